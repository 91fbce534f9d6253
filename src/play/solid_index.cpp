#include "play/solid_index.h"

#include <algorithm>

#include "objects/chara.h"

namespace {
// Look-ups of one list that scan before the id table is built: a rider or
// two a sub-step costs less scanned.
constexpr uint32_t kIdScansPerBuild = 4;
}  // namespace

void cSolidIndex::Build(const std::vector<cChara*>& solids)
{
    m_index.Clear();
    for (size_t i = 0; i < solids.size(); ++i) {
        cChara& c = *solids[i];
        // Every move of an indexed solid makes the index out of date.
        c.m_bMoveWatched = 1;
        m_index.Add(c.m_rcPos, static_cast<uint32_t>(i));
    }
    m_index.Sort();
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
    return m_index.Meeting(r, [&](uint32_t i) { return RectsMeet(r, solids[i]->m_rcPos); });
}

size_t cSolidIndex::ScanForId(const std::vector<cChara*>& solids, int32_t id)
{
    for (size_t i = 0; i < solids.size(); ++i)
        if (solids[i]->m_nId == id) return i;
    return solids.size();
}

void cSolidIndex::BuildIds(const std::vector<cChara*>& solids)
{
    m_vIds.clear();
    for (size_t i = 0; i < solids.size(); ++i) m_vIds.push_back({solids[i]->m_nId, static_cast<uint32_t>(i)});
    // Stable by id: of a repeated id, the first in list order comes first.
    std::stable_sort(m_vIds.begin(), m_vIds.end(), [](const cIdEntry& a, const cIdEntry& b) { return a.nId < b.nId; });
    m_bIdsValid = true;
}

size_t cSolidIndex::FirstWithId(const std::vector<cChara*>& solids, int32_t id)
{
    if (!m_bIdsValid && ++m_nIdScans > kIdScansPerBuild) BuildIds(solids);
    if (!m_bIdsValid) return ScanForId(solids, id);
    const auto it = std::lower_bound(m_vIds.begin(), m_vIds.end(), id,
                                     [](const cIdEntry& e, int32_t v) { return e.nId < v; });
    return it != m_vIds.end() && it->nId == id ? it->nIndex : solids.size();
}
