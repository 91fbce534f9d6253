// The block map of a running stage: a cell per placed block, found by its
// column and row. Only placed cells hold a block; the map keeps one index per
// map cell, so a large, mostly empty stage costs four bytes a cell.
#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "stage/block.h"

class cBlockMap {
public:
    // The placements' cells on a map of width x height blocks, each a copy with
    // its latch cleared; a later placement on a cell replaces an earlier one.
    // A placement outside the map is skipped, never moved onto another cell.
    void Build(int32_t width, int32_t height, const std::vector<cBlock>& placements);
    // The cell at a column and row; null outside the map and for an empty cell.
    cBlockCell* At(int32_t x, int32_t y);
    // Puts a block on a cell of the map (a summoned block); false outside the map.
    bool Set(int32_t x, int32_t y, const cBlock& block);

    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
    size_t CellCount() const { return m_vecCell.size(); }

private:
    int64_t IndexOf(int32_t x, int32_t y) const;

    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    std::vector<int32_t> m_vecIndex;  // per map cell: its entry in m_vecCell, or -1
    // A deque: a block put on an empty cell during play must not move the
    // cells that objects point at as their floor.
    std::deque<cBlockCell> m_vecCell;
};
