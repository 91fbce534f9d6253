// Logic time of a displayed play frame: 500 characters walking on a long
// floor, at one and at four logic sub-steps a frame; and the same with the
// characters in three groups and 1000 of the hero's shots in view, so that
// the group hits meet every shot with every character.
#include <benchmark/benchmark.h>

#include "../tests/objects/scene_fixture.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/player.h"
#include "objects/shot.h"
#include "play/scene_game.h"
#include "stage/block_map.h"
#include "stage/stage_load.h"

namespace {

constexpr int32_t kBlocks = 600;
constexpr int32_t kFloorRow = 20;

void Place(cCharaBase& c, int32_t id, int32_t side, double x)
{
    c.Setup(id, side, 0, side, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 1, kMoveWalk, 0);
    c.m_Def.m_nGiant = 1;
    c.m_nLife = kEndlessLife;
    c.m_nHp = 1;
    // Acting wherever they are, as if the whole stage were their area.
    if (auto* chara = dynamic_cast<cChara*>(&c)) chara->m_bFreeAxisX = chara->m_bFreeAxisY = 1;
    c.m_rcPos.left = x;
    c.m_rcPos.top = kFloorRow * 32 - 40;
    c.m_rcPos.right = x + 31;
    c.m_rcPos.bottom = c.m_rcPos.top + 31;
}

void BM_PlayFrame(benchmark::State& state)
{
    const int32_t subSteps = static_cast<int32_t>(state.range(0));
    objtest::cTestScene scene(subSteps);
    objtest::SetAxis(scene.X(), kBlocks, 640);
    Stage.m_dGravity = 0.4;
    Stage.SetSpeedLevel(subSteps);
    BlockMap.Build(kBlocks + 20, 35, {});
    for (int32_t col = 0; col < kBlocks + 20; ++col) {
        cBlock b;
        b.m_nChip = 1;
        b.m_nPassGroup = -1;
        BlockMap.Set(col, kFloorRow, b);
    }
    Heroes.clear();
    CharaList.clear();
    Place(Heroes.emplace_back(), 0, 0, 400);
    for (int32_t i = 0; i < 500; ++i) Place(CharaList.emplace_back(), i + 1, 1, 480 + i * 36.5);
    cSceneGame& game = scene.m_scene;
    game.m_bTimeStop = 1;
    for (auto _ : state) game.StatePlay();
    state.counters["sub-steps"] = Stage.m_nSubSteps;
    state.counters["characters"] = static_cast<double>(CharaList.size());
    Heroes.clear();
    CharaList.clear();
    BlockMap.Build(0, 0, {});
}
BENCHMARK(BM_PlayFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

void BM_PlayFrameWithShots(benchmark::State& state)
{
    const int32_t subSteps = static_cast<int32_t>(state.range(0));
    objtest::cTestScene scene(subSteps);
    objtest::SetAxis(scene.X(), kBlocks, 640);
    Stage.m_dGravity = 0.4;
    Stage.SetSpeedLevel(subSteps);
    Stage.m_nHitLevel = 0;
    Stage.m_bOnScreenOnly = 1;
    BlockMap.Build(kBlocks + 20, 35, {});
    for (int32_t col = 0; col < kBlocks + 20; ++col) {
        cBlock b;
        b.m_nChip = 1;
        b.m_nPassGroup = -1;
        BlockMap.Set(col, kFloorRow, b);
    }
    cSceneGame& game = scene.m_scene;
    Heroes.clear();
    CharaList.clear();
    Place(Heroes.emplace_back(), 0, 0, 400);
    game.m_vGroupList.At(0).push_back(&Heroes.front());
    // Characters of groups 1 to 3, the first thirty in view.
    for (int32_t i = 0; i < 500; ++i) {
        cChara& c = CharaList.emplace_back();
        Place(c, i + 1, 1, i < 30 ? 330 + i * 20.0 : 980 + i * 36.5);
        c.m_nGroup = 1 + i % 3;
        c.m_nHp = c.m_Def.m_nMhp = 1000000;
        game.m_vGroupList.At(c.m_nGroup).push_back(&c);
    }
    // Piercing shots that stand still above the floor: each hits a character
    // once, and none is used up.
    cEdShot def;
    def.m_nPower = 1;
    def.m_bPierce = def.m_bPierceBlock = 1;
    def.m_nSize = 1;
    def.m_nBlockHit = 1;
    game.m_bTimeStop = 1;
    for (auto _ : state) {
        state.PauseTiming();
        game.m_lstShot.clear();
        for (auto& g : game.m_vGroupWork) g.clear();
        for (int32_t i = 0; i < 1000; ++i) {
            cShotElement el;
            el.m_nX = 330 + (i * 7) % 620;
            el.m_nY = 560 + (i * 13) % 60;
            AddShot(game, i, &Heroes.front(), kCmdShot, def, el);
        }
        state.ResumeTiming();
        game.StatePlay();
    }
    state.counters["sub-steps"] = Stage.m_nSubSteps;
    state.counters["shots"] = static_cast<double>(game.m_lstShot.size());
    game.m_lstShot.clear();
    for (auto& g : game.m_vGroupWork) g.clear();
    for (auto& g : game.m_vGroupList) g.clear();
    Heroes.clear();
    CharaList.clear();
    BlockMap.Build(0, 0, {});
}
BENCHMARK(BM_PlayFrameWithShots)->Arg(1)->Arg(4)->Unit(benchmark::kMicrosecond);

}  // namespace
