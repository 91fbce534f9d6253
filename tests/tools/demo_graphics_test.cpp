// The demo's pictures through the drawing library in each personality, and
// the frames a headless run writes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "demo_fixture.h"
#include "demo_graphics.h"
#include "../graphics/gfx_mode.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/display.h"
#include "platform/png.h"
#include "sys_pictures.h"

namespace {

using demotest::DemoGraphics;
using demotest::FileWritten;

using demotest::BuildDir;
using demotest::MakeDemoTest;
using demotest::RunShell;
using gfxtest::Mode;
using gfxtest::ModeName;
namespace fs = std::filesystem;

// Column i of a file lands here on a surface with mirror cells of w.
int32_t MirrorPlace(int32_t i, int32_t w) { return w > 0 ? w * (i / w + 1) - i % w - 1 : i; }


class DemoGraphicsTest : public MakeDemoTest, public ::testing::WithParamInterface<Mode> {};

TEST_P(DemoGraphicsTest, FixedPicturesLoadWithTheirFileSizesAndTransparentColour)
{
    DemoGraphics g(GetParam());
    ASSERT_TRUE(g.m_bOk) << env_->Log();
    ASSERT_TRUE(g.LoadFilePictures()) << env_->Log();
    const plat::BmpImage pal = Picture(BitmapFileTable[0].szFile);
    int32_t checked = 0;
    for (int32_t i = 0; i < kSysPictureCount; ++i) {
        const cSysPictureRow& row = SysPictureRows()[i];
        if (!FileWritten(row)) continue;
        SCOPED_TRACE(row.szFile + std::string(" entry ") + std::to_string(i));
        const plat::BmpImage im = Picture(row.szFile);
        DDSURFACEDATA* sd = &SysBitmapSDs[i];
        EXPECT_EQ(sd->nWidth, im.nWidth);
        EXPECT_EQ(sd->nHeight, im.nHeight);
        const int32_t source = SharedSurfaceSource(i);
        if (GetParam() == Mode::kD3D32 && source >= 0) {
            // A shared entry draws from its source's texture.
            EXPECT_EQ(sd->lpShareSD, &SysBitmapSDs[source]);
            continue;
        }
        EXPECT_EQ(sd->lpShareSD, nullptr);
        cPixelBuffer* px = DDSurfacePixels(sd);
        ASSERT_NE(px, nullptr);
        ASSERT_GE(px->nWidth, im.nWidth);
        ASSERT_GE(px->nHeight, im.nHeight);
        if (GetParam() != Mode::kD3D32) {
            EXPECT_EQ(sd->lpDDS->bColorKey, row.bTransmit == 1);
            EXPECT_EQ(sd->lpDDS->dwColorKey, DDInitParams.dwTransmit);
        }
        int32_t wrong = 0;
        for (int32_t y = 0; y < im.nHeight; ++y)
            for (int32_t x = 0; x < im.nWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * im.nWidth + x;
                const bool key = im.vIndices[at] == 0;
                const uint32_t rgb = im.vPixels[at];
                uint32_t want = 0;
                uint32_t got = 0;
                switch (GetParam()) {
                case Mode::kD3D32:  // key-coloured texels fully transparent, the rest opaque
                    want = key ? 0u : 0xFF000000u | rgb;
                    got = px->Row(y)[x];
                    break;
                case Mode::kDD8:  // the file's indices, index 0 the key
                    want = im.vIndices[at];
                    got = px->Row(MirrorPlace(y, row.nMirrorH))[MirrorPlace(x, row.nMirrorW)];
                    if (key != (got == DDInitParams.dwTransmit)) ++wrong;
                    break;
                case Mode::kDD32:  // the file's colours; only the key's equal the colour key
                    want = rgb;
                    got = px->Row(MirrorPlace(y, row.nMirrorH))[MirrorPlace(x, row.nMirrorW)] & 0xFFFFFF;
                    if (key != (got == DDInitParams.dwTransmit)) ++wrong;
                    break;
                }
                if (got != want) ++wrong;
            }
        EXPECT_EQ(wrong, 0);
        ++checked;
    }
    EXPECT_GT(checked, 0);
    // The colour key is palette entry 0: its index in 8 bits, its colour in 32.
    if (!lpDTCon) {
        EXPECT_EQ(DDInitParams.dwTransmit, DDInitParams.nBpp == 8 ? 0u : pal.aPalette[0] & 0xFFFFFF);
    }
    EXPECT_EQ(env_->Log().find("err"), std::string::npos) << env_->Log();
}

// A frame of the demo's sheets over a fill, the key colour showing the fill
// through; the mirrored sheet is drawn a cell at a time, as the game draws it.
// The frame goes into the build folder to be looked at.
TEST_P(DemoGraphicsTest, SheetsDrawWithTheKeyShowingThrough)
{
    DemoGraphics g(GetParam());
    ASSERT_TRUE(g.m_bOk) << env_->Log();
    ASSERT_TRUE(g.LoadFilePictures()) << env_->Log();
    const plat::BmpImage pal = Picture(BitmapFileTable[0].szFile);
    const uint8_t fill = 8;  // a mid grey, unlike any sheet's key
    DDFillSurface(&BackBuffer, fill);
    DDBlt(&BackBuffer, 0, 0, 640, 160, &SysBitmapSDs[45], 0, 0, 1);
    DDBlt(&BackBuffer, 0, 160, 320, 320, &SysBitmapSDs[2], 0, 0, 1);
    DDBlt(&BackBuffer, 320, 160, 320, 160, &SysBitmapSDs[4], 0, 0, 1);
    for (int32_t y = 0; y < 160; y += 32)
        for (int32_t x = 0; x < 320; x += 32) DDBlt(&BackBuffer, 320 + x, 320 + y, 32, 32, &SysBitmapSDs[5], x, y, 1);
    std::vector<uint32_t> frame = g.Frame();
    ASSERT_EQ(frame.size(), 640u * 480u);
    const fs::path shot = BuildDir() / (std::string("demo_sheets_") + ModeName(GetParam()) + ".png");
    EXPECT_TRUE(plat::WritePng(shot.string(), 640, 480, frame.data(), 640));

    // Where the character sheet holds the key the fill shows, elsewhere the
    // sheet, each cell flipped in its place on the mirrored copy.
    const plat::BmpImage im = Picture(BitmapFileTable[4].szFile);
    int32_t keyed = 0, wrong = 0;
    for (int32_t mirror : {0, 32})
        for (int32_t y = 0; y < 160 && y < im.nHeight; ++y)
            for (int32_t x = 0; x < 320 && x < im.nWidth; ++x) {
                const size_t at = static_cast<size_t>(y) * im.nWidth + x;
                const uint32_t want = im.vIndices[at] == 0 ? pal.aPalette[fill] : im.vPixels[at];
                keyed += im.vIndices[at] == 0;
                const size_t shown = static_cast<size_t>(160 + (mirror ? 160 : 0) + y) * 640 + 320 + MirrorPlace(x, mirror);
                if ((frame[shown] & 0xFFFFFF) != (want & 0xFFFFFF)) ++wrong;
            }
    EXPECT_GT(keyed, 0);
    EXPECT_EQ(wrong, 0) << shot;
}

INSTANTIATE_TEST_SUITE_P(Personalities, DemoGraphicsTest, ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32),
                         [](const auto& info) { return std::string(ModeName(info.param)); });

TEST_F(MakeDemoTest, HeadlessRunWritesTheSamePngForTheSameFrame)
{
    for (const char* name : {"a.png", "b.png"}) {
        std::string cmd = "cd '" + dir_.string() + "' && '" RT_RUNTIME_PATH "' --headless --fast --frames 30 --shot 20:" +
                          name + " >/dev/null 2>&1";
        ASSERT_EQ(RunShell(cmd), 0) << name;
    }
    const std::string a = test::ReadFile(dir_ / "a.png");
    ASSERT_GT(a.size(), 8u);
    EXPECT_EQ(a.substr(1, 3), "PNG");
    EXPECT_TRUE(a == test::ReadFile(dir_ / "b.png"));
    int32_t w = 0, h = 0;
    std::vector<uint32_t> px;
    ASSERT_TRUE(plat::ReadPng((dir_ / "a.png").string(), w, h, px));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
}

}  // namespace
