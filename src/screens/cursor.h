// The program's one menu cursor: a stack of levels, one per open menu, so a
// sub-menu can push a level and give the parent's cursor back when it closes.
#pragma once
#include <cstdint>

#include "base/checked.h"

// One level: the grid cell and the dot position it is drawn at.
struct cCursor {
    int32_t m_nCol = 0;
    int32_t m_nRow = 0;
    int32_t m_nX = 0;
    int32_t m_nY = 0;
};

class cCursorStack {
public:
    cCursorStack() { Reset(); }

    // Exactly one level, all zero.
    void Reset();
    // Appends a level (mode 1: a copy of the top, else zeros) and makes it
    // current; the level below it, or null when there was none.
    cCursor* Push(int32_t mode);
    // With two or more levels removes the top. The new top: mode 0 zeros,
    // 1 kept (returning to a menu keeps its cursor), 2 takes the removed one.
    void Pop(int32_t mode);
    // Grid movement, one step per axis, wrapping at the edges; nothing with
    // a negative size.
    void MoveGrid(int32_t keys, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t columns, int32_t rows);
    // List movement without wrap: the row (vertical) or column is the index,
    // top the first visible index. Paging moves by a page less one entry.
    void MoveList(int32_t keys, int32_t vertical, int32_t& top, int32_t origin, int32_t step, int32_t other,
                  int32_t visible, int32_t total, int32_t paging);

    // The current level and the one below it (null with one level).
    cCursor& Cur() { return m_vLevels.At(m_vLevels.Count() - 1); }
    cCursor* Prev() { return m_vLevels.Count() >= 2 ? &m_vLevels.At(m_vLevels.Count() - 2) : nullptr; }
    int32_t Levels() const { return m_vLevels.Count(); }

private:
    cVecChk<cCursor> m_vLevels;
};

extern cCursorStack& MenuCursor;

// Plays the cursor sound: once when mask bit 1 is set and keys hold left or
// right, once more when mask bit 2 is set and they hold up or down.
void PlayCursorSound(int32_t keys, int32_t mask, int32_t slot);
