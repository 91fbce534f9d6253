// Conditions of blocks, characters, items and flows, and their latches.
#include <vector>

#include "base/random.h"
#include "globals.h"
#include "objects/chara_base.h"
#include "objects/item.h"
#include "objects/player.h"
#include "objects/status_cond.h"
#include "play/scene_game.h"
#include "stage/block.h"
#include "stage/cond.h"
#include "stage/flow.h"

namespace {

enum : int8_t {
    kCondCommonVar = 1,
    kCondStageVar = 2,
    kCondOwnVar = 3,
    kCondStatus = 4,
    kCondStatus2 = 5,
    kCondStatus3 = 6,
    kCondDistance = 7,
};

cCharaBase* FirstHero() { return Heroes.empty() ? nullptr : &Heroes.front(); }

// Empty: holds. A set latch with its switch on: holds. Else the list, whose
// holding sets the latch whether or not the switch is on.
template <class Latch>
int32_t CheckLatched(cSceneGame& scene, const std::vector<cCond>& list, int32_t mode, int32_t latchOn, Latch& latched,
                     cCharaBase* subject)
{
    if (list.empty()) return 1;
    if (latchOn && latched) return 1;
    if (!scene.EvalCondList(list, mode, subject)) return 0;
    latched = 1;
    return 1;
}

bool CellCondsHold(const cBlock& block)
{
    cSceneGame* scene = GameScene();
    return scene && scene->EvalCondList(block.m_vecCond, block.m_nCondMode, FirstHero()) != 0;
}

}  // namespace

void InstallBlockCondTest() { SetBlockCondTest(&CellCondsHold); }

int32_t cSceneGame::EvalCond(const cCond& cond, cCharaBase* subject)
{
    switch (cond.m_nKind) {
    case kCondCommonVar: return CompareByOp(SaveData.m_vCommonVar.At(cond.m_nVarIdx), cond.m_nValue, cond.m_nOp);
    case kCondStageVar: return CompareByOp(m_vStageVar.At(cond.m_nVarIdx), cond.m_nValue, cond.m_nOp);
    case kCondOwnVar:
        return subject && CompareByOp(subject->m_vVar.At(cond.m_nVarIdx), cond.m_nValue, cond.m_nOp);
    // The lists are the running stage's own copies, never const objects; the
    // status condition keeps its right-hand value in the record.
    case kCondStatus: return subject && TestStatusCond(const_cast<cCond&>(cond), *subject);
    case kCondStatus2: return subject && subject->TestStatusCond2(cond);
    case kCondStatus3: return subject && subject->TestStatusCond3(cond);
    case kCondDistance: return subject && subject->TestDistanceCond(cond, FirstHero());
    default: return 0;
    }
}

int32_t cSceneGame::EvalCondList(const std::vector<cCond>& list, int32_t mode, cCharaBase* subject)
{
    if (mode == 0) {
        for (const cCond& c : list)
            if (!EvalCond(c, subject)) return 0;
        return 1;
    }
    if (mode == 1) {
        for (const cCond& c : list)
            if (EvalCond(c, subject)) return 1;
        return 0;
    }
    return 0;
}

// The cell's own test is the one with the latch; the hook supplies the list.
int32_t cSceneGame::CheckAppearBlock(cBlockCell& cell, int32_t frozen) { return cell.IsPresent(!frozen) ? 1 : 0; }

int32_t cSceneGame::CheckAppearChara(cCharaBase& chara)
{
    // Most have no conditions: their definition's line stays untouched.
    if (chara.m_bDefAlwaysAppears) return 1;
    const cCharaDef& d = chara.m_Def;
    return CheckLatched(*this, d.m_vecCond, d.m_nCondMode, d.m_bCondOnce, chara.m_cAppearLatched, &chara);
}

int32_t cSceneGame::CheckAppearItem(cItem& item)
{
    const cItemDef& d = item.m_Def;
    return CheckLatched(*this, d.m_vecCond, d.m_nCondMode, d.m_bCondOnce, item.m_cAppearLatched, FirstHero());
}

int32_t cSceneGame::CheckFlowStart(cFlowRun& run, cCharaBase& chara)
{
    if (!run.m_pFlow) return 0;
    const cFlow& f = *run.m_pFlow;
    return CheckLatched(*this, f.m_vecCond, f.m_nCondMode, f.m_bCondOnce, run.m_bCondLatched, &chara);
}
