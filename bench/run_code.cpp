// The code-execution evaluator over long texts: one run's time should grow
// linearly with the text's length (1 KB, 64 KB, 1 MB).
#include <benchmark/benchmark.h>

#include <string>

#include "flow/expr_eval.h"
#include "globals.h"
#include "objects/chara.h"
#include "play/scene_game.h"
#include "project/save_data.h"
#include "shell/scene_manager.h"

namespace {

// Assignments, nested brackets and rand calls, repeated to the length.
std::string MakeText(size_t bytes)
{
    const std::string unit = "C1 = C1 + 1 S2 = (C1 * (3 + rand(1, 6))) % 7 my.v1 = 2 * 3 ";
    std::string text;
    while (text.size() + unit.size() <= bytes) text += unit;
    return text;
}

void BM_RunCode(benchmark::State& state)
{
    cSceneGame scene;
    cScene* saved = lpSceneGame;
    lpSceneGame = &scene;
    scene.m_vStageVar.assign(1000, 0);
    SaveData.m_vCommonVar.assign(kCommonVarCount, 0);
    cChara chara;
    chara.m_vTarget.assign(4, nullptr);
    chara.m_vVar.assign(kCharaVarCount, 0);
    const std::string text = MakeText(static_cast<size_t>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(RunCode(text, chara));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
    lpSceneGame = saved;
}
BENCHMARK(BM_RunCode)->Arg(1 << 10)->Arg(64 << 10)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
