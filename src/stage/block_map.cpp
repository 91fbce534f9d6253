#include "stage/block_map.h"

int64_t cBlockMap::IndexOf(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) return -1;
    return int64_t{y} * m_nWidth + x;
}

void cBlockMap::Build(int32_t width, int32_t height, const std::vector<cBlock>& placements)
{
    m_nWidth = width > 0 ? width : 0;
    m_nHeight = height > 0 ? height : 0;
    m_vecCell.clear();
    m_vecIndex.assign(static_cast<size_t>(int64_t{m_nWidth} * m_nHeight), -1);
    for (const cBlock& b : placements) Set(b.m_nX, b.m_nY, b);
}

bool cBlockMap::Set(int32_t x, int32_t y, const cBlock& block)
{
    int64_t at = IndexOf(x, y);
    if (at < 0) return false;
    int32_t& slot = m_vecIndex[static_cast<size_t>(at)];
    if (slot < 0) {
        slot = static_cast<int32_t>(m_vecCell.size());
        m_vecCell.emplace_back(block);
    } else {
        m_vecCell[static_cast<size_t>(slot)] = cBlockCell(block);
    }
    return true;
}

cBlockCell* cBlockMap::At(int32_t x, int32_t y)
{
    int64_t at = IndexOf(x, y);
    if (at < 0) return nullptr;
    int32_t slot = m_vecIndex[static_cast<size_t>(at)];
    return slot < 0 ? nullptr : &m_vecCell[static_cast<size_t>(slot)];
}
