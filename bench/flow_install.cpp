// Installing one flow whose loop unrolls to the longest list (65,536
// commands), every command animated: the loop expansion, the command states
// and the animation timing, which should grow linearly with the list. And the
// unrolling of many small loops in a long list, whose copies should land in
// one pass over the list rather than one move of it per loop.
#include <benchmark/benchmark.h>

#include <vector>

#include "../tests/objects/scene_fixture.h"
#include "flow/unroll.h"
#include "globals.h"
#include "objects/chara.h"
#include "project/database.h"
#include "stage/flow.h"
#include "stage/flow_cmd.h"

namespace {

cFlowCmd Cmd(int8_t kind, int16_t time)
{
    cFlowCmd c;
    c.m_nKind = kind;
    c.m_nTime = time;
    return c;
}

void BM_InstallUnrolledAnimatedFlow(benchmark::State& state)
{
    objtest::cTestScene scene{1};
    const cVecChk<cAnimeRec> saved = Database.m_vecAnime;
    // Animation 1 winds up for 3 tenths before its locked frame.
    Database.m_vecAnime.resize(2);
    auto& frames = Database.m_vecAnime.At(1).m_vecFrame;
    frames.clear();
    frames.emplace_back().m_nTime = 3;
    frames.emplace_back().m_bLock = 1;

    cFlowCmd loop = Cmd(39, 0);
    loop.m_vecParam = {static_cast<int32_t>(state.range(0)), 1};
    // No command lasts long enough for the wind-up: each one is timed
    // against the whole flow before it.
    cFlowCmd animated = Cmd(1, 0);
    animated.m_nAnime = 1;
    cFlow flow;
    flow.SetDefault();
    flow.m_vecCmd = {loop, animated};
    const std::vector<cFlow> flows = {flow};
    cChara chara;
    for (auto _ : state) {
        chara.AddFlows(flows, 0, 0);
        benchmark::DoNotOptimize(chara.m_vFlowRun.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
    Database.m_vecAnime = saved;
}
BENCHMARK(BM_InstallUnrolledAnimatedFlow)->Arg(4096)->Arg(16384)->Arg(65536)->Unit(benchmark::kMillisecond);

// N loops, each copying the 50 after it once: the list still to scan grows
// with every loop taken, up to the copy bound.
void BM_UnrollManySmallLoops(benchmark::State& state)
{
    cFlowCmd loop = Cmd(39, 0);
    loop.m_vecParam = {2, 50};
    std::vector<cFlowCmd> list(static_cast<size_t>(state.range(0)), loop);
    list.push_back(Cmd(1, 1));  // a wait
    for (auto _ : state) {
        std::vector<cFlowCmd> cmds = list;
        UnrollLoops(cmds);
        benchmark::DoNotOptimize(cmds.data());
    }
}
BENCHMARK(BM_UnrollManySmallLoops)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
