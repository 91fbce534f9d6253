// Cost of one drawn frame of each screen-effect routine over the whole
// 640 x 480 picture, and of a set screen colour, in each personality: the
// routine's copy into its work picture, the fill and the redraw (the effect
// repeats, so it never ends under the measurement). Blink is measured in its
// shown phase and covered phase alike, over a stage without backgrounds. The
// colour fades over a long time, at 50 %.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "frame_scene.h"
#include "globals.h"
#include "objects/sprite_info.h"
#include "play/scene_game.h"
#include "project/database.h"
#include "project/effect_param_defs.h"

namespace {

constexpr int32_t kColour = kScrEffKinds;  // the set colour after the routines
const char* const kNames[kScrEffKinds + 1] = {"None",   "Move",   "ShakeX", "ShakeY", "SplitX", "SplitY", "WaveX",
                                              "WaveY",  "Blink",  "Rotate", "Circle", "Zoom",   "Lens",   "Mosaic",
                                              "Colour50"};

class cBench {
public:
    cBench(bool bD3D, int32_t bpp)
    {
        dir_ = std::filesystem::temp_directory_path() / ("rt_bench_scrfx_" + std::to_string(getpid()));
        scene::WritePictures(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ok_ = scene::Start(bD3D, bpp, 0, sds_, defs_);
        // The screen effects' work pictures, as the fixed table makes them.
        for (int32_t i : {67, 68})
            ok_ = ok_ && DDCreateSurface(&SysBitmapSDs[i], 640, 480, 1, i == 68, 0, nullptr, 0);
        lpEffectWorkSD = &SysBitmapSDs[67];
        Database.m_vecScrEffect.resize(kScrEffKinds);
        for (int32_t k = 0; k < kScrEffKinds; ++k) {
            cScrEffectRec& r = Database.m_vecScrEffect.At(k);
            r.SetDefault();
            r.m_nKind = k;
            for (int32_t n = 1; n <= 5; ++n) r.m_nParam[n - 1] = ScrEffectParamDefault(k, n);
        }
        Database.MakeEffectWorkCopies();
        BuildScrEffectTables(ScrEffectRt0, ScrEffectRt1);
        game_ = std::make_unique<cSceneGame>();
    }
    ~cBench()
    {
        game_.reset();
        ScrEffectRt0.clear();
        ScrEffectRt1.clear();
        Database.m_vecScrEffect.clear();
        Database.m_vecScrEffectWork.clear();
        lpEffectWorkSD = nullptr;
        for (int32_t i : {67, 68}) DDReleaseSurface(&SysBitmapSDs[i]);
        DDRelease();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool Ok() const { return ok_; }
    cSceneGame& Game() { return *game_; }
    DDSURFACEDATA* Pictures() { return sds_; }

private:
    std::filesystem::path dir_, old_;
    DDSURFACEDATA sds_[scene::kPicCount];
    cPictureDef defs_[scene::kPicCount];
    std::unique_ptr<cSceneGame> game_;
    bool ok_ = false;
};

void Measure(benchmark::State& state, bool bD3D, int32_t bpp, int32_t kind)
{
    cBench b(bD3D, bpp);
    if (!b.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    cSceneGame& g = b.Game();
    // A long fade keeps 8-bit DirectDraw blending its palette every frame.
    if (kind == kColour) g.m_scrColor.Set(255, 96, 0, 50, 0, 9999, 0, 0);
    else g.m_scrEffect.Start(kind, 2, 1);
    uint32_t n = 0;
    for (auto _ : state) {
        if (kind != kColour) DDSetVirBackBuffer(1);
        state.PauseTiming();
        scene::Draw(b.Pictures(), n++);
        state.ResumeTiming();
        g.DrawScreenEffect(0);
        g.DrawScreenColor(0);
        benchmark::ClobberMemory();
    }
}

const bool kRegistered = [] {
    for (const scene::cMode& m : scene::kModes)
        for (int32_t k = 1; k <= kColour; ++k) {
            std::string name = std::string("BM_Screen") + kNames[k] + "/" + m.name;
            benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { Measure(st, m.bD3D, m.bpp, k); })
                ->Unit(benchmark::kMillisecond);
        }
    return true;
}();

}  // namespace
