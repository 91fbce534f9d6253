// Cost of each raster and pixel effect on the whole 640 x 480 screen in each
// personality, next to its plain per-pixel reference in the same run: a row
// wave with slice 1, a split of 15 strips, a depth turn, a burst, blurs of
// reach 1 and 4, a mosaic of 8.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "../tests/graphics/fx_reference.h"
#include "frame_scene.h"

namespace {

enum eFx { kWave, kSplit, kRotateDepth, kBurst, kBlur1, kBlur4, kMosaic8, kFxCount };
const char* const kFxNames[kFxCount] = {"Wave", "Split15", "RotateDepth", "Burst", "Blur1", "Blur4", "Mosaic8"};

class cScreen {
public:
    cScreen(bool bD3D, int32_t bpp)
    {
        dir_ = std::filesystem::temp_directory_path() / ("rt_bench_fx_" + std::to_string(getpid()));
        scene::WritePictures(dir_);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
        ok_ = scene::Start(bD3D, bpp, 0, sds_, defs_) && DDCreateSurface(&work_, 640, 480, 1, 1, 0, nullptr, 0);
        if (ok_) {
            // The work picture holds a finished frame, as the screen effects copy it.
            scene::Draw(sds_, 7);
            DDBlt(&work_, 0, 0, 640, 480, &BackBuffer, 0, 0, 0);
        }
    }
    ~cScreen()
    {
        DDReleaseSurface(&work_);
        DDRelease();
        std::filesystem::current_path(old_);
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    bool Ok() const { return ok_; }
    DDSURFACEDATA* Work() { return &work_; }

private:
    std::filesystem::path dir_, old_;
    DDSURFACEDATA sds_[scene::kPicCount];
    cPictureDef defs_[scene::kPicCount];
    DDSURFACEDATA work_;
    bool ok_ = false;
};

void RunEffect(int32_t fx, DDSURFACEDATA* work, int32_t n)
{
    switch (fx) {
    case kWave: DDWave(&BackBuffer, 0, 0, 640, 480, 4, 20.0, n % 360, 1, work, 0, 0, 0, 0); break;
    case kSplit: DDSplit(&BackBuffer, 0, 0, 640, 480, 32, 20 + n % 8, work, 0, 0, 0, 0); break;
    case kRotateDepth: DDRotateDepth(&BackBuffer, 0, 0, 640, 480, work, 0, 0, work, 0, 0, 640, 480, 0, 100 + n % 8, 0); break;
    case kBurst: DDBurst(&BackBuffer, 0, 0, 640, 480, work, 0, 0, 30 + n % 8, 1); break;
    case kBlur1: DDBlur(&BackBuffer, 0, 0, 640, 480, 1, 1, work, 0, 0, 1); break;
    case kBlur4: DDBlur(&BackBuffer, 0, 0, 640, 480, 4, 4, work, 0, 0, 1); break;
    default: DDMosaic(&BackBuffer, 0, 0, 640, 480, 8, work, 0, 0, 0); break;
    }
}

void RunReference(int32_t fx, fxref::cCanvas& dst, const fxref::cCanvas& src, const fxref::cBltRule& rule, int32_t n)
{
    switch (fx) {
    case kWave: fxref::Wave(dst, src, rule, 0, 0, 640, 480, 4, 20.0, n % 360, 1, 0, 0, 0, 0); break;
    case kSplit: fxref::Split(dst, src, rule, 0, 0, 640, 480, 32, 20 + n % 8, 0, 0, 0, 0); break;
    case kRotateDepth: fxref::RotateDepth(dst, src, src, rule, 0, 0, 640, 480, 0, 0, 0, 0, 640, 480, 0, 100 + n % 8, 0); break;
    case kBurst: fxref::Burst(dst, src, rule, 0, 0, 640, 480, 0, 0, 30 + n % 8, 1); break;
    case kBlur1: fxref::Blur(dst, src, 0, 0, 640, 480, 1, 1, 0, 0, 1); break;
    case kBlur4: fxref::Blur(dst, src, 0, 0, 640, 480, 4, 4, 0, 0, 1); break;
    default: fxref::Mosaic(dst, src, 0, 0, 640, 480, 8, 0, 0, 0); break;
    }
}

void Measure(benchmark::State& state, bool bD3D, int32_t bpp, int32_t fx, bool reference)
{
    cScreen s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    fxref::cCanvas dst = fxref::Capture(&BackBuffer), src = fxref::Capture(s.Work());
    fxref::cBltRule rule = fxref::RuleFor(&BackBuffer, s.Work());
    int32_t n = 0;
    for (auto _ : state) {
        if (reference) RunReference(fx, dst, src, rule, n++);
        else RunEffect(fx, s.Work(), n++);
        benchmark::ClobberMemory();
    }
}

// Registers Effect and Reference of every effect in every personality.
const bool kRegistered = [] {
    struct Mode {
        const char* name;
        bool bD3D;
        int32_t bpp;
    };
    for (const Mode& m : {Mode{"Direct3D32", true, 32}, Mode{"DirectDraw8", false, 8}, Mode{"DirectDraw32", false, 32}})
        for (int32_t fx = 0; fx < kFxCount; ++fx)
            for (bool ref : {false, true}) {
                std::string name = std::string("BM_") + kFxNames[fx] + "/" + m.name + (ref ? "/Reference" : "/Effect");
                benchmark::RegisterBenchmark(name.c_str(), [=](benchmark::State& st) { Measure(st, m.bD3D, m.bpp, fx, ref); })
                    ->Unit(benchmark::kMillisecond);
            }
    return true;
}();

}  // namespace
