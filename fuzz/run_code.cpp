// A code-execution text run on a small scene: a hero, a character with two
// filled and two empty target slots, common and stage variables. Whatever the
// text, the run ends, boxes are answered headless, and every value an
// assignment can reach stays within its range.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "flow/expr_eval.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "shell/scene_manager.h"
#include "platform/options.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "stage/stage_load.h"

namespace {

struct cFixture {
    cSceneGame scene;
    // The targets outlive the character that points at them.
    cChara tg1, tg2, chara;

    cFixture()
    {
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        lpSceneGame = &scene;
        Stage.SetSpeedLevel(2);
        Heroes.emplace_back();
    }

    void Reset()
    {
        SaveData.m_vCommonVar.assign(kCommonVarCount, 0);
        SaveData.m_nLives = 3;
        SaveData.m_nScore = 0;
        scene.m_vStageVar.assign(1000, 0);
        scene.m_nTimeLeft = 100;
        for (cCharaBase* c : {static_cast<cCharaBase*>(&chara), static_cast<cCharaBase*>(&tg1),
                              static_cast<cCharaBase*>(&tg2), static_cast<cCharaBase*>(&Heroes.front())}) {
            c->m_vTarget.assign(4, nullptr);
            c->m_vVar.assign(kCharaVarCount, 0);
            c->m_Def.m_nMhp = 50;
            c->m_nHp = 20;
            c->m_Def.m_nMsp = 10;
            c->m_nSp = 5;
        }
        chara.m_vTarget[0] = &tg1;
        chara.m_vTarget[1] = &tg2;
    }
};

bool InRange(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static cFixture f;
    f.Reset();
    int32_t ok = RunCode(std::string_view(reinterpret_cast<const char*>(data), size), f.chara);
    if (ok != (bEvalError ? 0 : 1)) std::abort();
    // Element 0 takes what a bad index writes; every other variable is assigned clamped.
    for (int32_t i = 1; i < kCommonVarCount; ++i)
        if (!InRange(SaveData.m_vCommonVar[i], -999999, 999999)) std::abort();
    for (size_t i = 1; i < f.scene.m_vStageVar.size(); ++i)
        if (!InRange(f.scene.m_vStageVar[i], -999999, 999999)) std::abort();
    if (!InRange(SaveData.m_nLives, 0, 99) || !InRange(SaveData.m_nScore, 0, 999999)) std::abort();
    for (cCharaBase* c : {static_cast<cCharaBase*>(&f.chara), static_cast<cCharaBase*>(&f.tg1),
                          static_cast<cCharaBase*>(&f.tg2)}) {
        if (!InRange(c->m_Def.m_nMhp, 1, 999999)) std::abort();
        // A status range is taken when its token is read, so an HP assigned
        // after a lower maximum in the same text may stay above it.
        if (!InRange(c->m_nHp, 0, 999999)) std::abort();
        if (!InRange(c->m_Def.m_nZ, 0, 7) || !InRange(c->m_Def.m_nImp, -20, 20)) std::abort();
    }
    return 0;
}
