/*
 * Builds and fills the sparse block map: an index with one slot per map cell, and a store of cell
 * records that grows on the first write to a cell. Build and BuildStage size the index through
 * Layout and then copy the placements in with Set, which goes through WriteAt. A later Layout
 * drops the cells, so pointers to them do not survive a rebuild.
 */
#include "stage/block_map.h"

#include <new>

int32_t StageStrideBits(int64_t v)
{
    int32_t bits = 0;
    while (v > 0) {
        ++bits;
        v >>= 1;
    }
    return bits;
}

const cBlockCell& cBlockMap::Empty()
{
    static const cBlockCell empty = [] {
        cBlockCell c;
        c.m_nChip = 0;
        c.m_nHitKind = 0;
        c.m_bProtected = 0;
        c.m_bCondMet = 0;
        return c;
    }();
    return empty;
}

bool cBlockMap::Layout(int32_t cols, int32_t rows, int32_t bits)
{
    m_vecCell.clear();
    m_vecIndex.clear();
    // Gives the old index back before the new one is allocated, so that two large maps are not
    // held at once.
    m_vecIndex.shrink_to_fit();
    m_nWidth = cols > 0 ? cols : 0;
    m_nHeight = rows > 0 ? rows : 0;
    m_nBits = bits;
    if (m_nWidth == 0 || m_nHeight == 0) m_nWidth = m_nHeight = 0;
    try {
        m_vecIndex.assign(static_cast<size_t>(int64_t{m_nWidth} * m_nHeight), -1);
    } catch (const std::bad_alloc&) {
        m_nWidth = m_nHeight = 0;
        return false;
    }
    return true;
}

bool cBlockMap::Build(int32_t cols, int32_t rows, const std::vector<cBlock>& placements)
{
    if (!Layout(cols, rows, 0)) return false;
    try {
        for (const cBlock& b : placements) Set(b.m_nX, b.m_nY, b);
    } catch (const std::bad_alloc&) {
        Layout(0, 0, 0);
        return false;
    }
    return true;
}

bool cBlockMap::BuildStage(int32_t width, int32_t height, const std::vector<cBlock>& placements)
{
    const int64_t w = width > 0 ? width : 0;
    const int64_t h = height > 0 ? height : 0;
    // Width 44 gives 63, 6 bits and a stride of 64, exactly 44 + 20; width 45 gives 64, 7 bits and
    // a stride of 128.
    const int32_t bits = StageStrideBits(w + 2 * kMapMargin - 1);
    const int64_t stride = int64_t{1} << bits;
    const int64_t rows = h + 2 * kMapMargin;
    // Sides come bounded from the stage reader; a map past int32 is refused.
    if (stride > INT32_MAX || rows > INT32_MAX || stride * rows > (int64_t{1} << 40)) {
        Layout(0, 0, 0);
        return false;
    }
    if (!Layout(static_cast<int32_t>(stride), static_cast<int32_t>(rows), bits)) return false;
    try {
        for (const cBlock& b : placements) {
            // Tested against the stage, not the map: with width 44, x = 50 would give column 60 of
            // 64, which Set accepts, and put a block in the margin.
            if (b.m_nX < 0 || b.m_nY < 0 || b.m_nX >= w || b.m_nY >= h) continue;
            Set(b.m_nX + kMapMargin, b.m_nY + kMapMargin, b);
        }
    } catch (const std::bad_alloc&) {
        Layout(0, 0, 0);
        return false;
    }
    return true;
}

cBlockCell* cBlockMap::WriteAt(int64_t index)
{
    if (index < 0 || index >= SlotCount()) return nullptr;
    int32_t& slot = m_vecIndex[static_cast<size_t>(index)];
    if (slot < 0) {
        // The slot is set only after push_back succeeds, so a failed allocation leaves it at -1. A
        // deque's push_back leaves references to existing cells valid.
        m_vecCell.push_back(Empty());
        slot = static_cast<int32_t>(m_vecCell.size() - 1);
    }
    return &m_vecCell[static_cast<size_t>(slot)];
}

bool cBlockMap::Set(int32_t col, int32_t row, const cBlock& block)
{
    cBlockCell* cell = WriteAt(IndexOf(col, row));
    if (!cell) return false;
    *cell = cBlockCell(block);
    return true;
}

size_t cBlockMap::StorageBytes() const
{
    return m_vecIndex.capacity() * sizeof(int32_t) + m_vecCell.size() * sizeof(cBlockCell);
}
