/*
 * Checks starting and stopping the drawing library and what a start leaves behind: its contexts,
 * channel tables, surfaces, loaded pictures and palette. Some tests call DDInit and DDRelease
 * directly with tables of their own, the others go through Renderer, which does both. The
 * library's state is global, so each start is paired with a release before the next one. The last
 * tests cover the size check of bitmaps and the answer of a message box.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gfx_fixture.h"
#include "platform/options.h"

using namespace gfxtest;

namespace {

TEST(DDInit, Direct3DAt8BitsFailsAndDirectDrawTakesOver)
{
    test::LogAndWindow env;
    DDSURFACEDATA table[1];
    cPictureDef defs[1];
    // A failed start is followed by DDRelease too; only then is the same table handed to the
    // second start.
    EXPECT_FALSE(DDInit(1, hWndMain, 640, 480, 8, 0, 1, 1, 60, 0, table, defs, 1, 0));
    DDRelease();
    EXPECT_EQ(lpDTCon, nullptr);
    ASSERT_TRUE(DDInit(0, hWndMain, 640, 480, 8, 0, 1, 1, 60, 0, table, defs, 1, 0));
    EXPECT_EQ(lpDTCon, nullptr);
    ASSERT_NE(lpDDCon, nullptr);
    EXPECT_EQ(DDInitParams.nBpp, 8);
    EXPECT_EQ(DDInitParams.bRendererUp, 1);
    EXPECT_EQ(BackBuffer.nWidth, 640);
    DDRelease();
    DDRelease();  // twice is harmless
    EXPECT_EQ(lpDDCon, nullptr);
    EXPECT_EQ(DDInitParams.bRendererUp, 0);
}

// 16 bits stay 16 bits: the channel tables of each back end and layout.
TEST(DDInit, SixteenBitsKeepTheirChannelTables)
{
    struct Case {
        int32_t d3d, windowMode;
        CHANNELMASKS channels, back;
        const char* format;
        int32_t backFormat;
    };
    // Shifts come first, then masks, both in the order red, green, blue, alpha. In 5-6-5 a full
    // green sits at 63 << 5 = 0x07E0. Direct3D textures keep 1-5-5-5 in both rows, while the back
    // buffer follows the window flag.
    const CHANNELMASKS texture{{10, 5, 0, 15}, {31, 31, 31, 1}};
    const Case cases[] = {
        {1, 0, texture, {{11, 5, 0, 16}, {31, 63, 31, 0}}, "R5G6B5", PIXFMT_R5G6B5},
        {1, 1, texture, texture, "A1R5G5B5", PIXFMT_A1R5G5B5},
        {0, 0, {{11, 5, 0, 0}, {31, 63, 31, 0}}, {}, nullptr, PIXFMT_R5G6B5},
        {0, 1, {{11, 5, 0, 0}, {31, 63, 31, 0}}, {}, nullptr, PIXFMT_R5G6B5},
    };
    for (const Case& c : cases) {
        test::LogAndWindow env;
        DDSURFACEDATA table[1];
        cPictureDef defs[1];
        ASSERT_TRUE(DDInit(c.d3d, hWndMain, 640, 480, 16, 1, c.windowMode, 1, 60, 0, table, defs, 1, 0));
        EXPECT_EQ(DDInitParams.nBpp, 16);
        EXPECT_EQ(DDInitParams.nBytesPerPixel, 2);
        for (int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(ChannelMasks.nShift[k], c.channels.nShift[k]) << c.d3d << c.windowMode << k;
            EXPECT_EQ(ChannelMasks.dwMask[k], c.channels.dwMask[k]) << c.d3d << c.windowMode << k;
            // The DirectDraw rows leave the back buffer expectation empty, so there is nothing to
            // compare.
            if (!c.d3d) continue;
            EXPECT_EQ(BackBufferChannels.nShift[k], c.back.nShift[k]) << c.windowMode << k;
            EXPECT_EQ(BackBufferChannels.dwMask[k], c.back.dwMask[k]) << c.windowMode << k;
        }
        if (c.format) { EXPECT_NE(env.Log().find(c.format), std::string::npos); }
        EXPECT_EQ(DDSurfacePixels(&BackBuffer)->nFormat, c.backFormat);
        DDRelease();
    }
}

TEST(DDInit, Direct3DSurfacesAndCapabilities)
{
    Renderer r(Mode::kD3D32, 640, 480);
    ASSERT_TRUE(r.Ok());
    EXPECT_STREQ(BackBuffer.szName, "BackBuffer");
    EXPECT_STREQ(VirBackBuffer.szName, "VirBackBuffer");
    EXPECT_STREQ(WorkSD.szName, "WorkSD");
    EXPECT_EQ(BackBuffer.lpDT->nSerial, 0);
    EXPECT_EQ(lpDTCon->d3dCaps.MaxTextureWidth, 8192);
    EXPECT_EQ(lpDTCon->bPow2, 0);
    EXPECT_EQ(lpDTCon->bSquareOnly, 0);
    EXPECT_EQ(lpDTCon->nAlphaOp, D3DTOP_SELECTARG1);
    // A picture of 100 x 30 keeps its size: no power-of-two rule.
    DDSURFACEDATA sd;
    ASSERT_TRUE(DDCreateSurface(&sd, 100, 30, 1, 0, 0, nullptr, 0));
    EXPECT_EQ(sd.nTexWidth, 100);
    EXPECT_EQ(sd.nTexHeight, 30);
    // A new texture goes to the end of the list and has to leave it when released, or the list
    // would keep a pointer to this local variable.
    EXPECT_EQ(TextureList.back(), &sd);
    DDReleaseSurface(&sd);
    EXPECT_NE(TextureList.back(), &sd);
    // Too large a texture is logged and not made.
    EXPECT_FALSE(DDCreateSurface(&sd, 9000, 16, 0, 0, 0, nullptr, 0));
    EXPECT_NE(r.Log().find("8192"), std::string::npos);
    DDReleaseSurface(&sd);
}

TEST(DDInit, PicturesOfTheTableLoadInEveryPersonality)
{
    for (Mode m : {Mode::kD3D32, Mode::kDD8, Mode::kDD32}) {
        Renderer r(m);
        ASSERT_TRUE(r.Ok()) << ModeName(m);
        EXPECT_EQ(r.Pic(kPicChara)->nWidth, 64);
        EXPECT_EQ(r.Pic(kPicChara)->nHeight, 32);
        EXPECT_EQ(r.Pic(kPicTarget)->nWidth, 64);
        EXPECT_STREQ(r.Pic(kPicStrip)->szFileName, "bmp\\strip.bmp");
        // These colours went through pal.bmp: PaletteColour gives 0xDC2828 for kRed, and green 255
        // - 200 = 55 for number 200.
        EXPECT_EQ(PaletteFile[kRed].peRed, 0xDC) << ModeName(m);
        EXPECT_EQ(PaletteFile[200].peGreen, 55) << ModeName(m);
    }
}

TEST(DDLoadPictures, MissingPictures)
{
    test::LogAndWindow env;
    WritePictures();
    DDSURFACEDATA table[2];
    cPictureDef defs[2];
    std::strcpy(defs[0].szFile, "bmp\\pal.bmp");
    std::strcpy(defs[1].szFile, "bmp\\missing.bmp");
    ASSERT_TRUE(DDInit(0, hWndMain, 160, 120, 8, 0, 1, 1, 60, 0, table, defs, 2, 0));
    int32_t both[] = {0, 1};
    // The flag is changed after DDInit and still counts, so the library reads the caller's defs
    // array at load time. The array has to live as long as the library is up.
    defs[1].bOptional = 1;
    EXPECT_TRUE(DDLoadPictures(table, both, 2));
    EXPECT_EQ(table[1].lpDDS, nullptr);
    defs[1].bOptional = 0;
    EXPECT_FALSE(DDLoadPictures(table, both, 2));
    EXPECT_NE(env.Log().find("bmp\\missing.bmp"), std::string::npos);  // the box text, headless or not
    // Index 5 lies outside the table of two and has to be refused.
    int32_t bad[] = {5};
    EXPECT_FALSE(DDLoadPictures(table, bad, 1));
    DDRelease();
}

TEST(DDCheckBmpSize, TooWideOrTooTallUnderDirectDrawOnly)
{
    Renderer dd(Mode::kDD32);
    ASSERT_TRUE(dd.Ok());
    const struct {
        int32_t maxW, maxH, want;
    } cases[] = {{64, 32, 0}, {63, 32, 1}, {64, 31, 1}, {200, 200, 0}};
    // The limits are inclusive: the 64 x 32 picture fits 64 x 32, and one pixel less in either
    // direction sets out to 1. Being too large is not a failure, so the call still returns true.
    for (const auto& c : cases) {
        int32_t out = -1;
        EXPECT_TRUE(DDCheckBmpSize(out, "bmp\\chara.bmp", c.maxW, c.maxH));
        EXPECT_EQ(out, c.want) << c.maxW << "x" << c.maxH;
    }
    int32_t out = -1;
    EXPECT_FALSE(DDCheckBmpSize(out, "bmp\\missing.bmp", 10, 10));
    EXPECT_EQ(out, 0);
}

TEST(DDCheckBmpSize, Direct3DAcceptsEverySize)
{
    Renderer d3d(Mode::kD3D32);
    ASSERT_TRUE(d3d.Ok());
    int32_t out = -1;
    EXPECT_TRUE(DDCheckBmpSize(out, "bmp\\chara.bmp", 1, 1));
    // Direct3D leaves out untouched, so a caller has to give it a value first.
    EXPECT_EQ(out, -1);
}

// A full-screen box ends the open scene first and reports the button pressed.
TEST(DDMesBox, AnswersTheQuestion)
{
    // The options outlive the test, so the old set is kept here and put back at the end.
    plat::Options saved = plat::RunOptions(), o = saved;
    o.bHeadless = true;
    // The key is only part of the box text, without its question mark.
    o.answers["Quit now"] = "No";
    plat::SetRunOptions(o);
    {
        Renderer r(Mode::kD3D32, 160, 120, 0);
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(DDBeginScene());
        // 0 is no button, so IDNO can come only from the box.
        int answer = 0;
        EXPECT_EQ(DDMesBox("Quit now?", "Game", MB_YESNO, &answer), 1);
        EXPECT_EQ(answer, IDNO) << "not the default button";
        EXPECT_EQ(lpDTCon->bInScene, 0);
        EXPECT_EQ(DDMesBox("Other", "Game", MB_OK), 1);
    }
    plat::SetRunOptions(saved);
}

}  // namespace
