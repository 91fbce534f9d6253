/*
 * Picks one character out of a collection: the nearest to a point, the first match, or the last
 * match under a key. Each search puts its candidates through PassesTargetFilter, whose switches
 * decide which tests run. FindNearestChara also skips inactive characters, whereas the list and
 * vector searches do not look at that flag. NearestCharaToCenter hands its own screen centre to
 * FindNearestCharaAt, which fixes the filter and takes the mode from Stage.
 */
#include "objects/target_search.h"

#include <cstdlib>
#include <limits>

#include "stage/stage_load.h"

namespace {

// Operators of the variable test; |INT_MIN| and INT_MIN % -1 are formed in
// 64 bits, where they exist.
bool CompareVar(int32_t v, int32_t op, int32_t w)
{
    const int64_t absV = std::llabs(int64_t{v});
    switch (op) {
    case 0: return v == w;
    case 1: return v != w;
    case 2: return v >= w;
    case 3: return v <= w;
    case 4: return v > w;
    case 5: return v < w;
    // A zero divisor counts as divisible here and fails operator 7, so the two stay exact
    // opposites and no modulo by zero is formed.
    case 6: return w == 0 || absV % w == 0;
    case 7: return w != 0 && absV % w != 0;
    default: return false;
    }
}

}  // namespace

bool PassesTargetFilter(cCharaBase& c, const cTargetFilter& f)
{
    if (f.bCid && c.m_Def.m_nCid != f.nCid) return false;
    if (c.m_bDying) return false;
    if (f.bExcludeId && c.m_nId == f.nExcludeId) return false;
    if (f.bNotInvincible1 && c.m_Def.m_nInvincible == 1) return false;
    if (f.bNotInvincible2 && c.m_Def.m_nInvincible == 2) return false;
    if (f.bNotSolid && c.m_Def.m_bBlockChara) return false;
    if (f.bVar && !CompareVar(c.m_vVar.At(f.nVar), f.nOp, f.nValue)) return false;
    return true;
}

cCharaBase* FindNearestChara(int32_t x, int32_t y, const std::list<cCharaBase*>& list, int32_t mode,
                             const cTargetFilter& filter)
{
    cCharaBase* best[2] = {nullptr, nullptr};  // on screen, off screen
    int64_t bestDist[2] = {std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max()};
    for (cCharaBase* c : list) {
        if (!c || !c->m_bActive || !PassesTargetFilter(*c, filter)) continue;
        const int32_t k = c->m_bOnScreen ? 0 : 1;
        if (k == 1 && mode == kNearestOnScreen) continue;
        // Off-screen characters compete with the others in mode 1.
        const int32_t slot = mode == kNearestPreferOnScreen ? k : 0;
        // City-block distance: 30 across and 40 down gives 70, not 50. Widening to 64 bits first
        // keeps far-apart coordinates from overflowing.
        const int64_t d = std::llabs(int64_t{c->ScreenCenterX()} - x) + std::llabs(int64_t{c->ScreenCenterY()} - y);
        if (d < bestDist[slot]) {
            bestDist[slot] = d;
            best[slot] = c;
        }
    }
    // Only mode 0 fills best[1], so there an on-screen character 300 away still beats an
    // off-screen one 10 away.
    return best[0] ? best[0] : best[1];
}

cCharaBase* FindNearestCharaAt(int32_t x, int32_t y, const std::list<cCharaBase*>& list)
{
    cTargetFilter filter;
    filter.bNotInvincible2 = 1;
    return FindNearestChara(x, y, list, Stage.m_bOnScreenOnly ? kNearestOnScreen : kNearestPreferOnScreen, filter);
}

cCharaBase* cObj::NearestCharaToCenter(const std::list<cCharaBase*>& list) const
{
    return FindNearestCharaAt(ScreenCenterX(), ScreenCenterY(), list);
}

cCharaBase* FindCharaInList(const std::list<cCharaBase*>& list, const cTargetFilter& filter)
{
    for (cCharaBase* c : list)
        if (c && PassesTargetFilter(*c, filter)) return c;
    return nullptr;
}

cCharaBase* FindCharaInVector(const std::vector<cBackRef>& entries, int32_t key, const cTargetFilter& filter)
{
    // Walks backwards so that the latest matching entry wins; entries whose pObj is null are
    // passed over.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->nKind == key && it->pObj && PassesTargetFilter(*it->pObj, filter)) return it->pObj;
    return nullptr;
}
