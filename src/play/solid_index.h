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
    void Invalidate()
    {
        m_bValid = false;
        m_bIdsValid = false;
        m_nIdScans = 0;
    }
    // The indices into solids, ascending, of the solids whose rectangles meet
    // r: what a scan of the whole list finds, in its order. The result lives
    // until the next call.
    const std::vector<uint32_t>& Meeting(const std::vector<cChara*>& solids, const cRectD& r);
    // The same by a scan of every solid, for lists that are not kept.
    const std::vector<uint32_t>& Scan(const std::vector<cChara*>& solids, const cRectD& r);

    // The index into solids of the first solid with this id (the riders'
    // look-up), or solids.size(): what a scan from the front finds.
    size_t FirstWithId(const std::vector<cChara*>& solids, int32_t id);
    // The same by a scan, for lists that are not kept.
    static size_t ScanForId(const std::vector<cChara*>& solids, int32_t id);

private:
    void Build(const std::vector<cChara*>& solids);
    void BuildIds(const std::vector<cChara*>& solids);

    cRectIndex m_index;
    std::vector<uint32_t> m_vHits;
    // The watched-move count the index was built at, and the one at the
    // last query that found it out of date.
    uint64_t m_nBuiltAt = 0;
    uint64_t m_nStaleAt = UINT64_MAX;
    bool m_bValid = false;

    // The solids' ids with their first index, by id; built once a few
    // look-ups have scanned the same list.
    struct cIdEntry {
        int32_t nId;
        uint32_t nIndex;
    };
    std::vector<cIdEntry> m_vIds;
    uint32_t m_nIdScans = 0;
    bool m_bIdsValid = false;
};
