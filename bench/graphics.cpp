// Cost of one full frame of typical drawing in each personality: a 640 x 480
// background, 200 fills and 300 keyed 32 x 32 sprites, then present.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "frame_scene.h"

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

void Frame(benchmark::State& state, bool bD3D, int32_t bpp, bool batch)
{
    cScene s(bD3D, bpp);
    if (!s.Ok()) {
        state.SkipWithError("start-up failed");
        return;
    }
    uint32_t n = 0;
    for (auto _ : state) {
        if (batch) DDBeginBatch(0);
        scene::Draw(s.Sds(), n++);
        if (batch) DDEndBatch();
        scene::Present();
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameDirect3D32(benchmark::State& s) { Frame(s, true, 32, false); }
void BM_FrameDirect3D32Batched(benchmark::State& s) { Frame(s, true, 32, true); }
void BM_FrameDirectDraw8(benchmark::State& s) { Frame(s, false, 8, false); }
void BM_FrameDirectDraw32(benchmark::State& s) { Frame(s, false, 32, false); }

BENCHMARK(BM_FrameDirect3D32)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirect3D32Batched)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameDirectDraw32)->Unit(benchmark::kMicrosecond);

}  // namespace
