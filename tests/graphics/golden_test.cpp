// Frames drawn by both personalities, compared with checked-in images that
// were looked at when they were made (RT_REGEN_GOLDEN=1 makes them again).
#include <gtest/gtest.h>

#include <functional>

#include "gfx_fixture.h"

using namespace gfxtest;

namespace {

void Background(Renderer& r) { DDBlt(&BackBuffer, 0, 0, r.m_nWidth, r.m_nHeight, r.Pic(kPicBack), 0, 0, 0); }

// Sprites cut by each edge, wide strips that overrun the right edge from a
// negative x, a source rectangle that starts left of the picture.
void SceneClip(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDBlt(&BackBuffer, -10, 10, 32, 32, c, 0, 0, 1);
    DDBlt(&BackBuffer, 140, 10, 32, 32, c, 0, 0, 1);
    DDBlt(&BackBuffer, 60, -12, 32, 32, c, 0, 0, 1);
    DDBlt(&BackBuffer, 60, 100, 32, 32, c, 32, 0, 1);
    DDBlt(&BackBuffer, -20, 50, 256, 16, r.Pic(kPicStrip), 0, 0, 1);
    DDBlt(&BackBuffer, 30, 72, 256, 16, r.Pic(kPicStrip), 0, 0, 1);
    DDBlt(&BackBuffer, 100, 30, 32, 32, c, -8, 0, 1);
    DDBlt(&BackBuffer, 10, -20, 16, 300, r.Pic(kPicStrip), 0, -4, 1);
}

// Mirror cells made from the file, shared cells read mirrored, and negative
// source spans (which DirectDraw refuses).
void SceneMirror(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDBlt(&BackBuffer, 8, 8, 32, 32, c, 0, 0, 1);
    DDBlt(&BackBuffer, 44, 8, 32, 32, c, 32, 0, 1);
    DDBlt(&BackBuffer, 8, 44, 32, 32, r.Pic(kPicMirror), 0, 0, 1);
    DDBlt(&BackBuffer, 44, 44, 32, 32, r.Pic(kPicMirror), 32, 0, 1);
    DDBlt(&BackBuffer, 84, 44, 32, 32, r.Pic(kPicShared), 0, 0, 1);
    DDBlt(&BackBuffer, 120, 44, 32, 32, r.Pic(kPicShared), 32, 0, 1);
    DDBlt(&BackBuffer, 8, 82, 16, 32, r.Pic(kPicShared), 8, 0, 1);
    DDDraw3D(&BackBuffer, 84, 8, 32, 32, c, 32, 0, -32, 32, 1);
    DDDraw3D(&BackBuffer, 120, 8, 32, 32, c, 0, 32, 32, -32, 1);
}

void SceneStretch(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDDraw3D(&BackBuffer, 4, 4, 64, 64, c, 0, 0, 32, 32, 1);
    DDDraw3D(&BackBuffer, 72, 4, 32, 16, c, 0, 0, 64, 32, 1);
    DDDraw3D(&BackBuffer, 108, 4, 48, 40, c, 32, 0, 32, 32, 1);
    DDDraw3D(&BackBuffer, -64, 80, 128, 16, r.Pic(kPicStrip), 0, 0, 64, 16, 1);
    DDDraw3D(&BackBuffer, 72, 24, 24, 24, c, 0, 0, 32, 32, 0);
    DDDraw3D(&BackBuffer, 100, 100, 96, 40, c, 0, 0, 64, 32, 1);
}

// The colour key with and without the key flag, a keyed work surface with a
// hole filled in by palette number 0, and palette number 0 on the back buffer.
void SceneKey(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDSURFACEDATA* t = r.Pic(kPicTarget);
    DDBlt(&BackBuffer, 8, 8, 32, 32, c, 0, 0, 1);
    DDBlt(&BackBuffer, 48, 8, 32, 32, c, 0, 0, 0);
    DDFillSurface(t, kPurple);
    DDFillRect(t, 8, 8, 24, 20, kKey);
    DDBlt(t, 28, 28, 32, 32, c, 32, 0, 1);
    DDBlt(&BackBuffer, 88, 8, 64, 64, t, 0, 0, 1);
    DDBlt(&BackBuffer, 88, 76, 40, 40, t, 0, 0, 0);
    DDFillRect(&BackBuffer, 8, 60, 40, 20, kKey);
    DDFillRect(&BackBuffer, 8, 90, 60, 10, kCyan);
    DDNumber(&BackBuffer, 8, 104, 8, 12, r.Pic(kPicDigits), 0, 0, 1, 907, 5, 0, 0);
}

// A sorted sprite batch (strip drawn first, the registered sprite's draws after
// it under Direct3D; call order under DirectDraw), a fill batch, outlines,
// a framed window and a circle.
void SceneBatch(Renderer& r)
{
    Background(r);
    DDSURFACEDATA* c = r.Pic(kPicChara);
    DDBeginBatch(1);
    DDBatchRegister(c);
    DDBlt(&BackBuffer, 20, 12, 32, 32, c, 0, 0, 1);
    DDBlt(&BackBuffer, 8, 24, 100, 16, r.Pic(kPicStrip), 40, 0, 1);
    DDBlt(&BackBuffer, 44, 20, 32, 32, c, 32, 0, 1);
    DDEndBatch();
    DDBeginFillBatch();
    DDFillRect(&BackBuffer, 8, 60, 40, 30, kRed);
    DDFillRect(&BackBuffer, 28, 70, 40, 30, kGreen);
    DDFillRect(&BackBuffer, 18, 80, 40, 30, kBlue);
    DDEndFillBatch();
    DDBox(&BackBuffer, 84, 8, 60, 30, 2, kYellow);
    DDWindow(&BackBuffer, 84, 50, 30, 20, c, 2, kWhite);
    DDCircle(&BackBuffer, 130, 90, 20, kOrange);
    DDCircle(&BackBuffer, 130, 90, 1, kBlack);
}

struct Case {
    const char* scene;
    std::function<void(Renderer&)> draw;
};

class GoldenTest : public ::testing::TestWithParam<std::tuple<Mode, int>> {};

const Case kCases[] = {
    {"clip", SceneClip}, {"mirror", SceneMirror}, {"stretch", SceneStretch}, {"key", SceneKey}, {"batch", SceneBatch},
};

TEST_P(GoldenTest, FrameMatches)
{
    auto [mode, index] = GetParam();
    const Case& c = kCases[index];
    Renderer r(mode);
    ASSERT_TRUE(r.Ok()) << r.Log();
    c.draw(r);
    std::vector<uint32_t> frame = r.Frame();
    ASSERT_EQ(frame.size(), 160u * 120u);
    std::string name = std::string(c.scene) + "_" + ModeName(mode);
    EXPECT_EQ(CheckGolden(name, frame, 160, 120), "");
}

INSTANTIATE_TEST_SUITE_P(Scenes, GoldenTest,
                         ::testing::Combine(::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kD3D16, Mode::kD3D16Window,
                                                            Mode::kDD16),
                                            ::testing::Range(0, 5)),
                         [](const auto& info) {
                             return std::string(kCases[std::get<1>(info.param)].scene) + "_" +
                                    ModeName(std::get<0>(info.param));
                         });

}  // namespace
