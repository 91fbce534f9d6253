// One frame of each effect family side by side in every personality, compared
// with images that were looked at when they were made.
#include <gtest/gtest.h>

#include "gfx_fixture.h"

using namespace gfxtest;

namespace {

constexpr int32_t kW = 320, kH = 120;

void Background(Renderer& r)
{
    DDBlt(&BackBuffer, 0, 0, 160, 120, r.Pic(kPicBack), 0, 0, 0);
    DDBlt(&BackBuffer, 160, 0, 160, 120, r.Pic(kPicBack), 0, 0, 0);
}

// Waves of rows and columns, a split each way, the turn at three phases and a burst.
void SceneRaster(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDSURFACEDATA* s = r.Pic(kPicStrip);
    DDWave(&BackBuffer, 8, 8, 64, 32, 2, 6.0, 0, 1, c, 0, 0, 1, 0);
    DDWave(&BackBuffer, 88, 8, 64, 32, 1, 4.0, 90, 2, c, 0, 0, 1, 1);
    DDWave(&BackBuffer, 168, 8, 140, 16, 3, 5.0, 0, 1, s, 0, 0, 1, 1);
    DDSplit(&BackBuffer, 8, 56, 64, 32, 4, 5, c, 0, 0, 1, 0);
    DDSplit(&BackBuffer, 88, 56, 64, 32, 8, 4, c, 0, 0, 1, 1);
    for (int32_t k = 0; k < 3; ++k)
        DDRotateDepth(&BackBuffer, 168 + 36 * k, 50, 32, 32, c, 0, 0, c, 32, 0, 32, 32, 1, 6 + 10 * k, 0);
    DDBurst(&BackBuffer, 24, 96, 32, 16, s, 0, 0, 3, 1);
    DDBurst(&BackBuffer, 200, 92, 64, 32, c, 0, 0, 6, 1);
}

// Blur at two reaches and mosaics of three blocks, with and without the key.
void ScenePixel(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDSURFACEDATA* s = r.Pic(kPicStrip);
    DDBlur(&BackBuffer, 8, 8, 64, 32, 1, 1, c, 0, 0, 1);
    DDBlur(&BackBuffer, 88, 8, 64, 32, 3, 2, c, 0, 0, 1);
    DDBlur(&BackBuffer, 168, 8, 144, 16, 4, 4, s, 0, 0, 0);
    DDMosaic(&BackBuffer, 8, 56, 64, 32, 2, c, 0, 0, 1);
    DDMosaic(&BackBuffer, 88, 56, 64, 32, 5, c, 0, 0, 1);
    DDMosaic(&BackBuffer, 168, 56, 144, 16, 8, s, 0, 0, 0);
    // The screen reworked in place: a mosaic of the frame drawn so far.
    DDMosaic(&BackBuffer, 168, 80, 144, 36, 6, &BackBuffer, 0, 0, 0);
}

using Case = std::tuple<Mode, int>;

class FxGoldenTest : public ::testing::TestWithParam<Case> {};

TEST_P(FxGoldenTest, FrameMatches)
{
    auto [mode, scene] = GetParam();
    Renderer r(mode, kW, kH);
    ASSERT_TRUE(r.Ok()) << r.Log();
    if (scene == 0) SceneRaster(r);
    else ScenePixel(r);
    std::string name = std::string(scene == 0 ? "fx_raster_" : "fx_pixel_") + ModeName(mode);
    EXPECT_EQ(CheckGolden(name, r.Frame(), kW, kH), "");
}

INSTANTIATE_TEST_SUITE_P(Effects, FxGoldenTest,
                         ::testing::Combine(::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32), ::testing::Range(0, 2)));

}  // namespace
