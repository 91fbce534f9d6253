/*
 * Moves the cursor of the innermost open menu and works out the dot position it is drawn at. Both
 * movers change the top level's cell from the direction bits in keys, bring it back into range and
 * only then derive m_nX and m_nY, so the position is as fresh as the last move. Push and Pop
 * decide which cell a sub-menu starts on and which one its parent gets back.
 */
#include "screens/cursor.h"

#include <algorithm>

#include "shell/input.h"
#include "shell/services.h"

namespace {

// Clamp that lets the lower bound win when the bounds cross (an empty list).
int32_t ClampLow(int32_t v, int32_t lo, int32_t hi) { return std::max(lo, std::min(v, hi)); }

// An overshoot lands on the opposite edge: of 5 cells, -1 gives 4 and 5 gives 0.
int32_t Wrap(int32_t v, int32_t count)
{
    if (v < 0) return count - 1;
    if (v >= count) return 0;
    return v;
}

}  // namespace

void cCursorStack::Reset() { m_vLevels.assign(1, cCursor{}); }

cCursor* cCursorStack::Push(int32_t mode)
{
    // Held by value, because growing the vector may move its levels.
    const cCursor top = Cur();
    m_vLevels.push_back(mode == 1 ? top : cCursor{});
    return Prev();
}

void cCursorStack::Pop(int32_t mode)
{
    // The last level stays, since Cur() needs one to return.
    if (m_vLevels.Count() < 2) return;
    const cCursor removed = Cur();
    m_vLevels.pop_back();
    if (mode == 0) Cur() = cCursor{};
    else if (mode == 2) Cur() = removed;
}

void cCursorStack::MoveGrid(int32_t keys, int32_t x0, int32_t y0, int32_t dx, int32_t dy, int32_t columns, int32_t rows)
{
    if (columns < 0 || rows < 0) return;
    cCursor& c = Cur();
    // Left wins when both bits are set, as up does over down.
    if (keys & kPadLeft) --c.m_nCol;
    else if (keys & kPadRight) ++c.m_nCol;
    if (keys & kPadUp) --c.m_nRow;
    else if (keys & kPadDown) ++c.m_nRow;
    c.m_nRow = Wrap(c.m_nRow, rows);
    c.m_nCol = Wrap(c.m_nCol, columns);
    c.m_nX = x0 + dx * c.m_nCol;
    c.m_nY = y0 + dy * c.m_nRow;
}

void cCursorStack::MoveList(int32_t keys, int32_t vertical, int32_t& top, int32_t origin, int32_t step, int32_t other,
                            int32_t visible, int32_t total, int32_t paging)
{
    cCursor& c = Cur();
    int32_t& index = vertical ? c.m_nRow : c.m_nCol;
    if (keys & kPadUp) {
        // On the first visible entry the window scrolls along; the clamps below undo a step past
        // either end.
        if (index - top < 1) --top;
        --index;
    } else if (keys & kPadDown) {
        if (index - top >= visible - 1) ++top;
        ++index;
    }
    if (paging) {
        const int32_t page = visible - 1;
        if (keys & kPadRight) {
            if (top == total - visible) {
                index = total - 1;
            } else {
                // Index and top move together, so the cursor keeps its place on screen. With 10 of
                // 25 visible, top 0 and index 4 become 9 and 13, then 15 (clamped from 18) and 22;
                // a third press jumps to 24.
                top += page;
                index += page;
            }
        } else if (keys & kPadLeft) {
            if (top != 0) {
                top -= page;
                index -= page;
            } else {
                index = 0;
            }
        }
    }
    index = ClampLow(index, 0, total - 1);
    top = ClampLow(top, 0, std::max(0, total - visible));
    const int32_t along = origin + step * (index - top);
    c.m_nX = vertical ? other : along;
    c.m_nY = vertical ? along : other;
}

void PlayCursorSound(int32_t keys, int32_t mask, int32_t slot)
{
    auto& s = ShellServices();
    if ((mask & 1) && (keys & (kPadLeft | kPadRight))) s.DSPlay(slot);
    if ((mask & 2) && (keys & (kPadUp | kPadDown))) s.DSPlay(slot);
}
