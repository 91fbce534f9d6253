#include <gtest/gtest.h>

#include <cstring>

#include "gfx_fixture.h"

using namespace gfxtest;

namespace {

TEST(DDInit, Direct3DAt8BitsFailsAndDirectDrawTakesOver)
{
    test::LogAndWindow env;
    DDSURFACEDATA table[1];
    cPictureDef defs[1];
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

TEST(DDInit, SixteenBitsRunAtThirtyTwo)
{
    for (int32_t d3d : {1, 0}) {
        test::LogAndWindow env;
        DDSURFACEDATA table[1];
        cPictureDef defs[1];
        ASSERT_TRUE(DDInit(d3d, hWndMain, 640, 480, 16, 1, 1, 1, 60, 0, table, defs, 1, 0));
        EXPECT_EQ(DDInitParams.nBpp, 32);
        EXPECT_EQ(DDInitParams.nBytesPerPixel, 4);
        EXPECT_NE(env.Log().find("Bpp=16: 16-bit colour is drawn at 32 bits"), std::string::npos);
        EXPECT_NE(env.Log().find("VSync : 1"), std::string::npos);
        EXPECT_EQ(ChannelMasks.nShift[CH_RED], 16);
        EXPECT_EQ(ChannelMasks.dwMask[CH_GREEN], 255u);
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
    defs[1].bOptional = 1;
    EXPECT_TRUE(DDLoadPictures(table, both, 2));
    EXPECT_EQ(table[1].lpDDS, nullptr);
    defs[1].bOptional = 0;
    EXPECT_FALSE(DDLoadPictures(table, both, 2));
    EXPECT_NE(env.Log().find("bmp\\missing.bmp"), std::string::npos);  // the box text, headless or not
    int32_t bad[] = {5};
    EXPECT_FALSE(DDLoadPictures(table, bad, 1));
    DDRelease();
}

}  // namespace
