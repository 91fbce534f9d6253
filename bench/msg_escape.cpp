// Variable escapes of a message text: the expansion of 1,000 to 160,000
// escapes between full-width characters should grow linearly with their
// number (a refreshed text expands again every few frames).
#include <benchmark/benchmark.h>

#include <string>

#include "base/checked.h"
#include "objects/msg_escape.h"

namespace {

void BM_ExpandEscapes(benchmark::State& state)
{
    cVecChk<int32_t> common, stage;
    common.assign(kEscapeCommonMax + 1, 42);
    stage.assign(kEscapeStageMax + 1, -3);
    std::string source;
    for (int64_t i = 0; i < state.range(0) / 2; ++i) source += "#C5\x82\xA0#S7_3Z.";
    for (auto _ : state) {
        std::string text = source;
        ExpandEscapes(text, &common, &stage);
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(BM_ExpandEscapes)->Arg(1000)->Arg(10000)->Arg(160000)->Unit(benchmark::kMicrosecond);

}  // namespace
