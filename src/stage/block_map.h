// The block map of a running stage: one 32-bit slot per map cell, and a cell
// record only where a block was placed or summoned, so that a large, mostly
// empty stage costs four bytes a cell. Cells never move once made: objects
// keep pointers to the cell they stand on while the stage runs.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "stage/block.h"

class cBlockMap {
public:
    // A plain map of cols x rows cells; the placements go to their own
    // column and row. A placement outside the map is skipped, never moved onto
    // another cell; a later placement on a cell replaces an earlier one.
    // false when memory ran out (the map is then empty).
    bool Build(int32_t cols, int32_t rows, const std::vector<cBlock>& placements);
    // A stage of width x height blocks with its margin of 10 empty cells on
    // every side: rows of a power-of-two stride of at least width + 20, so the
    // cell of stage block (x, y) is (x + 10) + ((y + 10) << StrideBits()).
    bool BuildStage(int32_t width, int32_t height, const std::vector<cBlock>& placements);

    // The cell at a map column and row; null outside the map and for an empty
    // cell, which reads as Empty(). Inline with IndexOf and AtIndex: the block
    // tests of every object call them millions of times a second.
    cBlockCell* At(int32_t col, int32_t row)
    {
        // The sides are never negative: one unsigned compare tests both ends.
        if (static_cast<uint32_t>(col) >= static_cast<uint32_t>(m_nWidth) ||
            static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_nHeight))
            return nullptr;
        return Slot(static_cast<size_t>(int64_t{row} * m_nWidth + col));
    }
    // Whether At(col, row) would give null, without forming the cell's address.
    bool IsEmpty(int32_t col, int32_t row) const
    {
        return static_cast<uint32_t>(col) >= static_cast<uint32_t>(m_nWidth) ||
               static_cast<uint32_t>(row) >= static_cast<uint32_t>(m_nHeight) ||
               m_vecIndex[static_cast<size_t>(int64_t{row} * m_nWidth + col)] < 0;
    }
    // Puts a block on a cell (a copy, latch cleared); false outside the map.
    bool Set(int32_t col, int32_t row, const cBlock& block);

    // The same by cell index (col + row x stride); -1 outside the map.
    int64_t IndexOf(int32_t col, int32_t row) const
    {
        if (col < 0 || row < 0 || col >= m_nWidth || row >= m_nHeight) return -1;
        return int64_t{row} * m_nWidth + col;
    }
    cBlockCell* AtIndex(int64_t index)
    {
        if (index < 0 || index >= SlotCount()) return nullptr;
        return Slot(static_cast<size_t>(index));
    }
    // The cell to write, made from the empty cell when there was none; null
    // outside the map.
    cBlockCell* WriteAt(int64_t index);
    // Graphic 0, collision 0, no protection, latch 0.
    static const cBlockCell& Empty();

    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    int32_t Stride() const { return m_nWidth; }
    int32_t StrideBits() const { return m_nBits; }
    int64_t SlotCount() const { return static_cast<int64_t>(m_vecIndex.size()); }
    size_t CellCount() const { return m_vecCell.size(); }
    // Bytes held by the slots and the cells.
    size_t StorageBytes() const;

private:
    bool Layout(int32_t cols, int32_t rows, int32_t bits);
    // The cell of a slot inside the map, null for an empty one.
    cBlockCell* Slot(size_t index)
    {
        const int32_t slot = m_vecIndex[index];
        return slot < 0 ? nullptr : &m_vecCell[static_cast<size_t>(slot)];
    }

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    int32_t m_nBits = 0;  // of the stride, for a stage map; 0 for a plain map
    std::vector<int32_t> m_vecIndex;  // per map cell: its entry in m_vecCell, or -1
    std::deque<cBlockCell> m_vecCell;
};

// Bits needed to write v (at least 1 for v > 0); the stride of a stage map
// is 1 << StageStrideBits(width + 19).
int32_t StageStrideBits(int64_t v);
// Margin of empty cells around a stage on every side.
constexpr int32_t kMapMargin = 10;
