#include "play/solid_index.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "objects/chara.h"

namespace {

// Any solid with a left edge before this may be skipped: its right edge lies
// left of r's. The dot of slack covers the rounding of the widths, far below
// a dot for coordinates inside any map.
double FirstLeft(const cRectD& r, double maxW)
{
    if (std::isinf(maxW)) return -std::numeric_limits<double>::infinity();
    return r.left - maxW - 1;
}

}  // namespace

void cSolidIndex::Build(const std::vector<cChara*>& solids)
{
    m_vByLeft.clear();
    m_dMaxW = 0;
    for (size_t i = 0; i < solids.size(); ++i) {
        cChara& c = *solids[i];
        // Every move of an indexed solid makes the index out of date.
        c.m_bMoveWatched = 1;
        const cRectD& b = c.m_rcPos;
        // An edge that is not a number meets nothing.
        if (std::isnan(b.left) || std::isnan(b.right)) continue;
        m_vByLeft.push_back({b.left, static_cast<uint32_t>(i)});
        // max keeps its first argument against a NaN (infinite edges).
        m_dMaxW = std::max(m_dMaxW, b.right - b.left);
    }
    std::sort(m_vByLeft.begin(), m_vByLeft.end(), [](const cEntry& a, const cEntry& b) { return a.dLeft < b.dLeft; });
    m_nBuiltAt = cObj::s_nWatchedMoves;
    m_bValid = true;
}

const std::vector<uint32_t>& cSolidIndex::Scan(const std::vector<cChara*>& solids, const cRectD& r)
{
    m_vHits.clear();
    for (size_t i = 0; i < solids.size(); ++i)
        if (RectsMeet(r, solids[i]->m_rcPos)) m_vHits.push_back(static_cast<uint32_t>(i));
    return m_vHits;
}

const std::vector<uint32_t>& cSolidIndex::Meeting(const std::vector<cChara*>& solids, const cRectD& r)
{
    const uint64_t moves = cObj::s_nWatchedMoves;
    if (!m_bValid || m_nBuiltAt != moves) {
        // While the solids move between queries (their own pass), a build
        // would cost more than the scan: it waits for a second query that
        // finds them where the first did.
        if (m_bValid && m_nStaleAt != moves) {
            m_nStaleAt = moves;
            return Scan(solids, r);
        }
        Build(solids);
    }
    m_vHits.clear();
    if (std::isnan(r.left) || std::isnan(r.right)) return m_vHits;
    const double from = FirstLeft(r, m_dMaxW);
    auto it = std::lower_bound(m_vByLeft.begin(), m_vByLeft.end(), from,
                               [](const cEntry& e, double v) { return e.dLeft < v; });
    for (; it != m_vByLeft.end() && it->dLeft <= r.right; ++it)
        if (RectsMeet(r, solids[it->nIndex]->m_rcPos)) m_vHits.push_back(it->nIndex);
    if (m_vHits.size() > 1) std::sort(m_vHits.begin(), m_vHits.end());
    return m_vHits;
}
