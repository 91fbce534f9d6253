// Cost of firings: the editor's largest lightning (127 x 21 passes of 50
// columns, 133,350 elements) laid out without realising them, a firing cut at
// the element bound, and 2,667 shots (a spread of 127 with 20 clones)
// registered in the scene's lists.
#include <benchmark/benchmark.h>

#include <memory>

#include "../tests/objects/scene_fixture.h"
#include "flow/flow_run.h"
#include "globals.h"
#include "objects/chara.h"
#include "objects/fire_pattern.h"
#include "stage/block_map.h"
#include "stage/flow_cmd.h"

namespace {

// Times FireShotPattern for one character, with a command of kind kCmdFlowOp where the layout
// alone is wanted and of kind kCmdShot where shots are to be registered. cFiringBench prepares the
// global Stage, BlockMap and CharaList, and empties the last two again so that the next benchmark
// does not find this one's character or map. Each item count is the sum of what FireShotPattern
// returned.
struct cFiringBench {
    objtest::cTestScene scene{1};
    cFlowCmd cmd;
    cCmdRun run;
    cChara* chara = nullptr;

    cFiringBench()
    {
        Stage.m_anCharaExtraBox[0] = Stage.m_anCharaExtraBox[1] = 16;
        BlockMap.Build(120, 35, {});
        chara = &CharaList.emplace_back();
        chara->Setup(1, 1, 0, 1, 1, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveWalk, 0);
        chara->m_vTarget.assign(kTargetSlots, nullptr);
        chara->m_rcPos.left = 700;
        chara->m_rcPos.top = 500;
        chara->UpdateScreenRect();
        run.m_pCmd = &cmd;
    }
    // The shots go first, while the character that fired them still exists.
    ~cFiringBench()
    {
        Clear();
        CharaList.clear();
        BlockMap.Build(0, 0, {});
    }
    void Clear()
    {
        scene.m_scene.m_lstShot.clear();
        for (auto& g : scene.m_scene.m_vGroupWork) g.clear();
    }
};

// Makes 127 x (clones + 1) passes of m_nFormParam[1] = 50 columns: 20 clones give 127 x 21 x 50 =
// 133,350 elements.
cEdShot Lightning(int8_t clones)
{
    cEdShot d;
    d.SetDefault();
    d.m_nPattern = 3;
    d.m_nCount = 127;
    d.m_nDir = 7;
    d.m_nFormBase = 2;
    d.m_nFormParam[1] = 50;
    d.m_nClones = clones;
    d.m_nSpeed = 10;
    return d;
}

void BM_LayOutLargestFiring(benchmark::State& state)
{
    cFiringBench b;
    b.cmd.m_nKind = kCmdFlowOp;  // counted, not realised
    const cEdShot def = Lightning(20);
    int64_t n = 0;
    for (auto _ : state) n += FireShotPattern(b.scene.m_scene, *b.chara, b.run, def);
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_LayOutLargestFiring)->Unit(benchmark::kMillisecond);

void BM_FiringCutAtTheBound(benchmark::State& state)
{
    cFiringBench b;
    b.cmd.m_nKind = kCmdFlowOp;
    // Without the bound this would come to 127 x 128 x 50 = 812,800 elements.
    const cEdShot def = Lightning(127);
    int64_t n = 0;
    for (auto _ : state) n += FireShotPattern(b.scene.m_scene, *b.chara, b.run, def);
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_FiringCutAtTheBound)->Unit(benchmark::kMillisecond);

void BM_RegisterSpreadShots(benchmark::State& state)
{
    cFiringBench b;
    b.cmd.m_nKind = kCmdShot;
    cEdShot def;
    def.SetDefault();
    def.m_nPattern = 2;
    def.m_nCount = 127;
    def.m_nFormParam[0] = 2;
    def.m_nClones = 20;
    def.m_nSpeed = 10;
    int64_t n = 0;
    for (auto _ : state) {
        n += FireShotPattern(b.scene.m_scene, *b.chara, b.run, def);
        // Shots of earlier passes would pile up in the lists, so they are removed after each
        // firing, with the timer stopped to keep the removal out of the figure.
        state.PauseTiming();
        b.Clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(n);
}
BENCHMARK(BM_RegisterSpreadShots)->Unit(benchmark::kMillisecond);

}  // namespace
