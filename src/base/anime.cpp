#include "base/anime.h"

#include <array>

const cAnimeSet cAnimePattern::kNoPatterns;

namespace {

cAnimeStep StepAt(const int32_t* triplet)
{
    return {triplet[0], triplet[1], static_cast<uint32_t>(triplet[2]) & 0xFF};
}

// Whether a set holds exactly what MakeSet reads from the table.
bool SameAsTable(const cAnimeSet& set, const int32_t* const* table)
{
    size_t p = 0;
    for (; table[p]; ++p) {
        if (p >= set.size()) return false;
        const cAnimeStepList& steps = set[p];
        const int32_t* src = table[p];
        for (size_t s = 0;; ++s) {
            if (s >= steps.size() || !(steps[s] == StepAt(src + 3 * s))) return false;
            if (src[3 * s] < 0) {
                if (s + 1 != steps.size()) return false;
                break;
            }
        }
    }
    return p == set.size();
}

// The sets last built from tables, by the table's address (objects are set
// up on the game thread only). The contents are compared before a set is
// reused, so a table that changed or an address taken by another table gives
// a set of its own.
struct cTableSet {
    const int32_t* const* pTable = nullptr;
    cAnimeSetPtr spSet;
};
std::array<cTableSet, 4> gTableSets;
size_t gNextTableSet = 0;

}  // namespace

cAnimeSetPtr cAnimePattern::MakeSet(const int32_t* const* table)
{
    if (!table) return nullptr;
    int32_t count = 0;
    while (table[count]) ++count;
    cAnimeSet set(static_cast<size_t>(count));
    for (int32_t p = 0; p < count; ++p) {
        const int32_t* src = table[p];
        int32_t steps = 1;
        while (src[3 * (steps - 1)] >= 0) ++steps;
        cAnimeStepList& list = set.At(p);
        list.resize(static_cast<size_t>(steps));
        for (int32_t s = 0; s < steps; ++s) list.At(s) = StepAt(src + 3 * s);
    }
    return std::make_shared<const cAnimeSet>(std::move(set));
}

void cAnimePattern::Build(const int32_t* const* table)
{
    if (!table) return;
    m_nPattern = 0;
    m_nStep = 0;
    m_nTick = 0;
    for (const cTableSet& t : gTableSets) {
        if (t.pTable == table && SameAsTable(*t.spSet, table)) {
            m_spSet = t.spSet;
            return;
        }
    }
    m_spSet = MakeSet(table);
    gTableSets[gNextTableSet] = {table, m_spSet};
    gNextTableSet = (gNextTableSet + 1) % gTableSets.size();
}

cAnimeStepList& cAnimePattern::OwnSteps(int32_t pattern)
{
    // Every set is made non-const (make_shared), so the sole holder may write it.
    if (!m_spSet || m_spSet.use_count() != 1) m_spSet = std::make_shared<const cAnimeSet>(Patterns());
    return const_cast<cAnimeSet&>(*m_spSet).At(pattern);
}

int32_t cAnimePattern::Start(int32_t pattern, int32_t force)
{
    if (!force && Patterns().At(m_nPattern).At(m_nStep).m_nFlag != 0) return 0;
    m_nPattern = pattern;
    m_nStep = 0;
    m_nTick = 0;
    return 1;
}

int32_t cAnimePattern::Change(int32_t pattern, int32_t force)
{
    if (pattern == m_nPattern) return 1;
    return Start(pattern, force);
}

int32_t cAnimePattern::Tick()
{
    if (!m_spSet || m_spSet->empty()) return 0;
    ++m_nTick;
    const cAnimeStepList& steps = m_spSet->At(m_nPattern);
    if (m_nTick >= steps.At(m_nStep).m_nDuration) {
        m_nTick = 0;
        // The last step stays once its time is up: a pattern ends in a code that
        // stays, and stepping past it would be a fatal bad index.
        if (m_nStep + 1 < steps.Count()) {
            ++m_nStep;
            const cAnimeStep& step = steps.At(m_nStep);
            switch (step.m_nFrame) {
            case kAnimeJump: Start(step.m_nDuration, 1); break;
            case kAnimeLoop: m_nStep = 0; break;
            case kAnimeHold: --m_nStep; break;
            default: break;
            }
        }
    }
    return Frame();
}

// No patterns show frame 0, as Tick gives.
int32_t cAnimePattern::Frame() const
{
    if (!m_spSet || m_spSet->empty()) return 0;
    return m_spSet->At(m_nPattern).At(m_nStep).m_nFrame;
}
