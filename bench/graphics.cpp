// Cost of one full frame of typical drawing in each personality: a 640 x 480
// background, 200 fills and 300 keyed 32 x 32 sprites, then present; of one
// plain full-screen blit; and of a full screen of text (30 lines of 40
// characters, Japanese and Latin) with the common text font, with its glyph
// caches and without. Each figure is also given as "copies": its time over
// that of a memory copy of one frame's bytes measured in the same run, which
// keeps figures of different machines and loads comparable.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "frame_scene.h"
#include "platform/text.h"

namespace {

class cScene {
public:
    cScene(bool bD3D, int32_t bpp)
    {
        dir_ = std::filesystem::temp_directory_path() / ("rt_bench_gfx_" + std::to_string(getpid()));
        scene::WritePictures(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ok_ = scene::Start(bD3D, bpp, 0, sds_, defs_);
    }
    ~cScene()
    {
        DDRelease();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool Ok() const { return ok_; }
    DDSURFACEDATA* Sds() { return sds_; }

private:
    std::filesystem::path dir_, old_;
    DDSURFACEDATA sds_[scene::kPicCount];
    cPictureDef defs_[scene::kPicCount];
    bool ok_ = false;
};

using Clock = std::chrono::steady_clock;

// One frame's bytes at 32 bits.
constexpr size_t kFrameBytes = 640u * 480u * 4u;

// Seconds of one memory copy of a frame: the best of several rounds, so that
// a busy moment of the machine does not make every figure look small.
double FrameCopySeconds()
{
    static const double seconds = [] {
        std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
        double best = 1e9;
        for (int32_t round = 0; round < 20; ++round) {
            auto t0 = Clock::now();
            for (int32_t i = 0; i < 50; ++i) {
                std::memcpy(b.data(), a.data(), kFrameBytes);
                benchmark::DoNotOptimize(b.data());
                a[static_cast<size_t>(i)] ^= 1;
            }
            best = std::min(best, std::chrono::duration<double>(Clock::now() - t0).count() / 50);
        }
        return best;
    }();
    return seconds;
}

// Runs body per iteration and reports its time as a number of frame copies.
template <class Fn>
void Measure(benchmark::State& state, Fn&& body)
{
    double copy = FrameCopySeconds();
    auto t0 = Clock::now();
    for (auto _ : state) body();
    double each = std::chrono::duration<double>(Clock::now() - t0).count() / static_cast<double>(state.iterations());
    state.counters["copies"] = each / copy;
    state.counters["copy_us"] = copy * 1e6;
}

void BM_MemoryCopy(benchmark::State& state)
{
    std::vector<uint8_t> a(kFrameBytes, 1), b(kFrameBytes, 2);
    Measure(state, [&] {
        std::memcpy(b.data(), a.data(), kFrameBytes);
        benchmark::DoNotOptimize(b.data());
    });
}

void Frame(benchmark::State& state, bool bD3D, int32_t bpp, bool batch)
{
    cScene s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    uint32_t n = 0;
    Measure(state, [&] {
        if (batch) DDBeginBatch(0);
        scene::Draw(s.Sds(), n++);
        if (batch) DDEndBatch();
        scene::Present();
    });
}

// One opaque full-screen blit of the background, no present.
void Blit(benchmark::State& state, bool bD3D, int32_t bpp)
{
    cScene s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    Measure(state, [&] { DDBlt(&BackBuffer, 0, 0, 640, 480, &s.Sds()[scene::kPicBack], 0, 0, 0); });
}

void Text(benchmark::State& state, bool bD3D, int32_t bpp, int32_t cache)
{
    cScene s(bD3D, bpp);
    Font font;
    if (!s.Ok() || !font.Create(SJ("ＭＳ ゴシック"), 0, 16, 16, 16, 241, nullptr, 1, 240, nullptr, cache)) {
        state.SkipWithError("start-up failed");
        return;
    }
    // Characters of the fixed cache table, others the game would add, and ASCII.
    std::string line = SJ("スコア 0123456 こんにちは世界！漢字の表示 Stage 1-2 ﾃｷｽﾄ");
    std::string screen;
    for (int32_t i = 0; i < 30; ++i) screen += line + "\n";
    Measure(state, [&] {
        DDBlt(&BackBuffer, 0, 0, 640, 480, &s.Sds()[scene::kPicBack], 0, 0, 0);
        font.DrawText(&BackBuffer, 0, 0, screen.c_str(), 0);
        scene::Present();
    });
    font.Release();
}

void BM_TextDirect3D32Cached(benchmark::State& s) { Text(s, true, 32, 1); }
void BM_TextDirect3D32Uncached(benchmark::State& s) { Text(s, true, 32, 0); }
void BM_TextDirectDraw8Cached(benchmark::State& s) { Text(s, false, 8, 1); }
void BM_TextDirectDraw8Uncached(benchmark::State& s) { Text(s, false, 8, 0); }

void BM_FrameDirect3D32(benchmark::State& s) { Frame(s, true, 32, false); }
void BM_FrameDirect3D32Batched(benchmark::State& s) { Frame(s, true, 32, true); }
void BM_FrameDirectDraw8(benchmark::State& s) { Frame(s, false, 8, false); }
void BM_FrameDirectDraw32(benchmark::State& s) { Frame(s, false, 32, false); }
// Full screen at 16 bits: the device converts every texel and target pixel.
void BM_FrameDirect3D16(benchmark::State& s) { Frame(s, true, 16, false); }
void BM_FrameDirectDraw16(benchmark::State& s) { Frame(s, false, 16, false); }

void BM_BlitDirect3D32(benchmark::State& s) { Blit(s, true, 32); }
void BM_BlitDirectDraw8(benchmark::State& s) { Blit(s, false, 8); }
void BM_BlitDirectDraw32(benchmark::State& s) { Blit(s, false, 32); }
void BM_BlitDirect3D16(benchmark::State& s) { Blit(s, true, 16); }
void BM_BlitDirectDraw16(benchmark::State& s) { Blit(s, false, 16); }

BENCHMARK(BM_MemoryCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirect3D32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirect3D32Batched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirect3D16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirect3D32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirectDraw8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirectDraw32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirect3D16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BlitDirectDraw16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirect3D32Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirect3D32Uncached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirectDraw8Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextDirectDraw8Uncached)->Unit(benchmark::kMicrosecond);

}  // namespace
