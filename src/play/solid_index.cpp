#include "play/solid_index.h"

#include "objects/chara.h"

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
