// The nearest-target search over a stage's worth of characters: homing shots
// pay it every logic step.
#include <benchmark/benchmark.h>

#include <list>

#include "objects/chara.h"
#include "objects/target_search.h"

namespace {

// Times FindNearestChara over 50 and 500 characters placed by fixed arithmetic, so each run
// searches the same scene; the rate is given per character in the group.
void BM_FindNearestChara(benchmark::State& state)
{
    const int32_t count = static_cast<int32_t>(state.range(0));
    cCharaList charas;
    std::list<cCharaBase*> group;
    for (int32_t i = 0; i < count; ++i) {
        cChara& c = charas.emplace_back();
        c.Setup(i, 1, 0, 1, 0, nullptr, 0, 0, 0, 32, 32, 32, 32, 0, kMoveWalk, 0);
        // Scatters the characters over x from -1000 to 2999 and y from -500 to 999: i = 1 lands at
        // (2919, 729), off the screen.
        const int32_t x = (i * 7919) % 4000 - 1000, y = (i * 104729) % 1500 - 500;
        c.m_rcScreen = {x, y, x + 31, y + 31};
        c.m_bActive = i % 10 != 0;
        c.m_bOnScreen = x >= -32 && x < 640 && y >= -32 && y < 480;
        c.m_vVar.assign(kCharaVarCount, i);
        group.push_back(&c);
    }
    cTargetFilter filter;
    filter.bNotInvincible2 = 1;
    filter.bVar = 1, filter.nVar = 1, filter.nOp = 6, filter.nValue = 3;
    int32_t x = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(FindNearestChara(x, 240, group, kNearestPreferOnScreen, filter));
        // 13 and 640 share no factor, so x passes through all 640 columns before it repeats.
        x = (x + 13) % 640;
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FindNearestChara)->Arg(50)->Arg(500);

}  // namespace
