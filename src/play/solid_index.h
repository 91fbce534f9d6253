// A broad phase for the solid characters kept during a logic sub-step: every
// walker tests its rectangle against them, and nearly all are far away.
#pragma once
#include <cstdint>
#include <vector>

#include "base/rect.h"
#include "play/rect_index.h"

class cChara;

// Whether two rectangles share a dot; a NaN edge meets nothing.
inline bool RectsMeet(const cRectD& a, const cRectD& b)
{
    return a.left <= b.right && a.right >= b.left && a.top <= b.bottom && a.bottom >= b.top;
}

class cSolidIndex {
public:
    // The kept list has changed: its indices no longer hold.
    void Invalidate() { m_bValid = false; }
    // The indices into solids, ascending, of the solids whose rectangles meet
    // r: what a scan of the whole list finds, in its order. The result lives
    // until the next call.
    const std::vector<uint32_t>& Meeting(const std::vector<cChara*>& solids, const cRectD& r);
    // The same by a scan of every solid, for lists that are not kept.
    const std::vector<uint32_t>& Scan(const std::vector<cChara*>& solids, const cRectD& r);

private:
    void Build(const std::vector<cChara*>& solids);

    cRectIndex m_index;
    std::vector<uint32_t> m_vHits;
    // The watched-move count the index was built at, and the one at the
    // last query that found it out of date.
    uint64_t m_nBuiltAt = 0;
    uint64_t m_nStaleAt = UINT64_MAX;
    bool m_bValid = false;
};
