// One frame of each effect family side by side in every personality, compared
// with images that were looked at when they were made.
#include <gtest/gtest.h>

#include <climits>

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

// An 8-bit blend table of the fixture palette: the nearest entry to the mean.
void NearestMeanTable()
{
    for (int32_t below = 0; below < 256; ++below)
        for (int32_t above = 0; above < 256; ++above) {
            const PALETTEENTRY &a = PaletteCur[below], &b = PaletteCur[above];
            const int32_t r = (a.peRed + b.peRed) / 2, g = (a.peGreen + b.peGreen) / 2, bl = (a.peBlue + b.peBlue) / 2;
            int32_t best = 1, bestD = INT32_MAX;
            for (int32_t k = 1; k < 256; ++k) {
                const PALETTEENTRY& e = PaletteCur[k];
                const int32_t d = (e.peRed - r) * (e.peRed - r) + (e.peGreen - g) * (e.peGreen - g) +
                                  (e.peBlue - bl) * (e.peBlue - bl);
                if (d < bestD) best = k, bestD = d;
            }
            BlendTable[below * 256 + above] = static_cast<BYTE>(best);
        }
}

// Half transparency at three levels, the tint at its four strengths, then
// the whole screen multiplied toward blue (Direct3D only).
void SceneBlend(Renderer& r)
{
    NearestMeanTable();
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDSURFACEDATA* s = r.Pic(kPicStrip);
    DDBltHalf(&BackBuffer, 8, 8, 64, 32, c, 0, 0, 1, BlendTable);
    DDBltAlpha(&BackBuffer, 88, 8, 64, 32, c, 0, 0, 1, BlendTable, 64);
    DDBltAlpha(&BackBuffer, 168, 8, 144, 16, s, 0, 0, 0, BlendTable, 192);
    for (int32_t k = 0; k < 4; ++k) DDBlendColor(&BackBuffer, 8 + 76 * k, 52, 64, 32, c, 0, 0, 1, PaletteCur, BlendTable, kRed, k + 1);
    DDBlendColor(&BackBuffer, 8, 92, 144, 16, s, 0, 0, 1, PaletteCur, BlendTable, kBlue, 2);
    DDChangeColor(&BackBuffer, 0, 0, 320, 120, 200, 60, 90, 255);
}

// Lenses of two strengths, the picture turned by three angles, and circle
// copies row by row and in strips.
void SceneGeometry(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDSURFACEDATA* b = r.Pic(kPicBack);
    DDLens(&BackBuffer, 36, 36, 28, 24, b, 36, 36, 0, 0);
    DDLens(&BackBuffer, 36, 90, 24, 8, c, 16, 16, 0, 0);
    DDRotate(&BackBuffer, 110, 30, 32, 32, 16, 16, 30, c, 0, 0, 1);
    DDRotate(&BackBuffer, 160, 30, 64, 32, 32, 16, 90, c, 0, 0, 1);
    DDRotate(&BackBuffer, 110, 88, 64, 32, 32, 16, 200, c, 0, 0, 1);
    DDRotate(&BackBuffer, 180, 88, 32, 32, 16, 16, -45, c, 32, 0, 1);
    DDCircleCopy(&BackBuffer, 250, 30, 30, 30, 16, 1, c, 16, 16, 1);
    DDCircleCopy(&BackBuffer, 290, 30, 30, 30, 16, 3, c, 48, 16, 1);
    DDCircleCopy(&BackBuffer, 270, 90, 30, 10, 28, 1, c, 32, 16, 0);
}

using Case = std::tuple<Mode, int>;

class FxGoldenTest : public ::testing::TestWithParam<Case> {};

TEST_P(FxGoldenTest, FrameMatches)
{
    auto [mode, scene] = GetParam();
    Renderer r(mode, kW, kH);
    ASSERT_TRUE(r.Ok()) << r.Log();
    static const char* const kNames[] = {"fx_raster_", "fx_pixel_", "fx_blend_", "fx_geometry_"};
    static void (*const kScenes[])(Renderer&) = {SceneRaster, ScenePixel, SceneBlend, SceneGeometry};
    kScenes[scene](r);
    std::string name = std::string(kNames[scene]) + ModeName(mode);
    EXPECT_EQ(CheckGolden(name, r.Frame(), kW, kH), "");
}

INSTANTIATE_TEST_SUITE_P(Effects, FxGoldenTest,
                         ::testing::Combine(::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32, Mode::kD3D16,
                                                            Mode::kD3D16Window, Mode::kDD16),
                                            ::testing::Range(0, 4)));

}  // namespace
