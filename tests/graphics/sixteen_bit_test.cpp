// The 16-bit rules: channel tables, colours at channel width, the transmit
// colour and its one-step nudge, the Direct3D transparency test, the
// full-screen back buffer's own layout and the widening for the display.
#include <gtest/gtest.h>

#include "gfx_fixture.h"
#include "platform/bmp.h"

using namespace gfxtest;

namespace {

constexpr uint32_t k565Magenta = 0xF81F, k1555Magenta = 0xFC1F;

uint32_t& PixelOf(DDSURFACEDATA* sd, int32_t x, int32_t y) { return DDSurfacePixels(sd)->Row(y)[x]; }

TEST(SixteenBits, ColoursAtChannelWidth)
{
    {
        Renderer r(Mode::kDD16);
        ASSERT_TRUE(r.Ok());
        // The palette holds the display's widths: red 0xDC -> 26 of 31.
        EXPECT_EQ(PaletteFile[kRed].peRed, 0xDC * 31 / 255);
        EXPECT_EQ(PaletteFile[kRed].peGreen, 0x28 * 63 / 255);
        EXPECT_EQ(PalNumToRGB(kRed), DWORD{26u << 11 | 9u << 5 | 4u});
        EXPECT_EQ(PalNumToRGB(kKey), DWORD{k565Magenta});
        EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{31, 63, 31, 0}), 0xFFFF);
        EXPECT_EQ(DDPalToRGB16(PALETTEENTRY{32, 64, 32, 0}), 0);
        EXPECT_EQ(DDInitParams.dwTransmit, k565Magenta);
        DDFillRect(&BackBuffer, 0, 0, 2, 2, kRed);
        EXPECT_EQ(PixelOf(&BackBuffer, 1, 1), PalNumToRGB(kRed));
        // An 8-bit colour asked for directly is scaled onto the display.
        DDSetTransmit(255, 128, 0);
        EXPECT_EQ(DDInitParams.dwTransmit, DWORD{31u << 11 | 31u << 5});
    }
    for (Mode mode : {Mode::kD3D16, Mode::kD3D16Window}) {
        Renderer r(mode);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(PalNumToRGB(kKey), 0u);
        // The palette came through the 5-bit pixel block: 0xDC -> 26 -> 213.
        EXPECT_EQ(PalNumToRGB(kRed), ARGB(255, 213, 32, 32));
        // Picture 0's top-left texel, read before any key was known; the
        // 8-bit picture's entry 0 keys every picture loaded after it.
        EXPECT_EQ(DDInitParams.dwTransmit, k1555Magenta);
        EXPECT_EQ(lpDTCon->rgbKey16.rgbtRed, 255);
        EXPECT_EQ(lpDTCon->rgbKey16.rgbtGreen, 0);
        EXPECT_EQ(lpDTCon->dwBackTransparent, ARGB(255, 31, 0, 31));
        EXPECT_EQ(PixelOf(r.Pic(kPicChara), 0, 0), 0u);
        const uint32_t yellow = 0x8000u | (0xF0 * 31 / 255) << 10 | (0xDC * 31 / 255) << 5 | 0x28 * 31 / 255;
        EXPECT_EQ(PixelOf(r.Pic(kPicChara), 5, 5), yellow);
        // A fill of a system-memory texture scales each channel, alpha to its bit.
        DDSURFACEDATA sys;
        ASSERT_TRUE(DDCreateSurface(&sys, 4, 4, 0, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        DDFillRectColor(&sys, 0, 0, 4, 4, ARGB(255, 200, 100, 50));
        EXPECT_EQ(PixelOf(&sys, 3, 3), 0x8000u | 24u << 10 | 12u << 5 | 6u);
        DDFillRectColor(&sys, 0, 0, 4, 4, ARGB(127, 200, 100, 50));
        EXPECT_EQ(PixelOf(&sys, 3, 3), 24u << 10 | 12u << 5 | 6u);
        DDReleaseSurface(&sys);
    }
}

// A 24-bit picture on the 16-bit display: the key colour becomes the
// transmit pixel, a colour that only scales onto it is moved by one.
TEST(SixteenBits, TrueColourKeyAndTheOneStepNudge)
{
    Renderer r(Mode::kDD16);
    ASSERT_TRUE(r.Ok());
    struct Case {
        uint32_t key, transmit, pixel, stored;
    } cases[] = {
        {0xFF00FF, k565Magenta, 0xFF00FF, k565Magenta},      // the key
        {0xFF00FF, k565Magenta, 0xFF03FF, k565Magenta - 1},  // blue at its maximum: one down
        {0x000000, 0x0000, 0x030303, 0x0001},                // otherwise one up
        {0x000000, 0x0000, 0x102030, 1u << 11 | 7u << 5 | 5u},
    };
    for (const Case& c : cases) {
        lpDDCon->rgbKey16 = RGBTRIPLE{static_cast<BYTE>(c.key), static_cast<BYTE>(c.key >> 8), static_cast<BYTE>(c.key >> 16)};
        DDInitParams.dwTransmit = c.transmit;
        uint32_t px[4] = {c.pixel, c.pixel, c.pixel, c.pixel};
        ASSERT_TRUE(plat::SaveBmp("bmp/true.bmp", 2, 2, px, nullptr));
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\true.bmp", 1, 16, 1, 0, nullptr, 0, 0, 0, 0), 0);
        EXPECT_EQ(PixelOf(&sd, 1, 1), c.stored) << std::hex << c.pixel;
        DDReleaseSurface(&sd);
    }
    // An 8-bit picture is scaled without the key rule: its magenta is the
    // transmit pixel because it scales onto it.
    EXPECT_EQ(PixelOf(r.Pic(kPicChara), 0, 0), k565Magenta);
}

// Texels count as opaque when bit 15 or bit 13 is set; on the full-screen
// back buffer an A1R5G5B5 texel takes the 5-6-5 layout.
TEST(SixteenBits, TransparencyTestAndTheFullScreenBackBuffer)
{
    for (Mode mode : {Mode::kD3D16, Mode::kD3D16Window}) {
        Renderer r(mode);
        ASSERT_TRUE(r.Ok());
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 4, 1, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        const uint32_t texels[4] = {0x2000, 0x1FFF, 0x8000u | 1u << 10 | 2u << 5 | 3u, 0};
        for (int32_t x = 0; x < 4; ++x) PixelOf(&src, x, 0) = texels[x];
        const uint32_t under = PixelOf(&BackBuffer, 0, 0) = PixelOf(&BackBuffer, 1, 0) = 0x1234;
        PixelOf(&BackBuffer, 3, 0) = under;
        DDBlt(&BackBuffer, 0, 0, 4, 1, &src, 0, 0, 1);
        const bool full = mode == Mode::kD3D16;
        EXPECT_EQ(PixelOf(&BackBuffer, 0, 0), full ? (8u << 11) : 0x2000u);  // 0x2000: red 8 of 31
        EXPECT_EQ(PixelOf(&BackBuffer, 1, 0), under);
        EXPECT_EQ(PixelOf(&BackBuffer, 2, 0), full ? (1u << 11 | 4u << 5 | 3u) : texels[2]);
        EXPECT_EQ(PixelOf(&BackBuffer, 3, 0), under);
        // The mosaic's cell test is the same.
        DDSURFACEDATA dst;
        ASSERT_TRUE(DDCreateSurface(&dst, 4, 1, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        for (int32_t x = 0; x < 4; ++x) PixelOf(&dst, x, 0) = 0x7777;
        DDMosaic(&dst, 0, 0, 4, 1, 1, &src, 0, 0, 1);
        EXPECT_EQ(PixelOf(&dst, 0, 0), 0x2000u);
        EXPECT_EQ(PixelOf(&dst, 1, 0), 0x7777u);
        // The lens skips a transparent texel and what lies off its source;
        // the clear flag, which writes 0 there, is the 32-bit lens's alone.
        for (int32_t x = 0; x < 4; ++x) PixelOf(&dst, x, 0) = 0x7777, PixelOf(&src, x, 0) = 0x1FFF;
        EXPECT_TRUE(DDLens(&dst, 1, 0, 2, 1, &src, 1, 0, 1, 1));
        EXPECT_TRUE(DDLens(&dst, 3, 0, 2, 1, &src, 100, 100, 1, 1));
        for (int32_t x = 0; x < 4; ++x) EXPECT_EQ(PixelOf(&dst, x, 0), 0x7777u) << x;
        // A keyed picture drawn without the key leaves the transmit colour on
        // the back buffer, in the back buffer's own layout.
        DDBlt(&BackBuffer, 0, 0, 32, 32, r.Pic(kPicChara), 0, 0, 0);
        EXPECT_EQ(PixelOf(&BackBuffer, 0, 0), full ? k565Magenta : k1555Magenta);
        // A key colour with green in it: the 5-6-5 layout takes its green at
        // the 6-bit place.
        uint32_t keyPal[256] = {0x40C020};
        const uint32_t keyIdx[4] = {};
        ASSERT_TRUE(plat::SaveBmp("bmp/greenkey.bmp", 2, 2, keyIdx, keyPal));
        ASSERT_TRUE(DDSetTransmitFromFile("bmp\\greenkey.bmp"));
        DDBlt(&BackBuffer, 0, 0, 32, 32, r.Pic(kPicChara), 0, 0, 0);
        const uint32_t r5 = 0x40 * 31 / 255, g5 = 0xC0 * 31 / 255, b5 = 0x20 * 31 / 255;
        EXPECT_EQ(PixelOf(&BackBuffer, 0, 0), full ? (r5 << 11 | g5 * 2 << 5 | b5) : (0x8000u | r5 << 10 | g5 << 5 | b5));
        DDReleaseSurface(&dst);
        DDReleaseSurface(&src);
    }
}

// The pixel paths of the tint and the half mix from a system-memory texture:
// on the full-screen back buffer the 5-bit source green meets the 6-bit
// layout (the strength-1 tint's plain sum, the other strengths' doubled
// green, the half mix's doubled source green); in the window layout every
// channel stays at 5 bits and the alpha bit is written.
TEST(SixteenBits, TintAndHalfMixOnTheFullScreenBackBuffer)
{
    PALETTEENTRY pal[256] = {};
    pal[9] = PALETTEENTRY{250, 20, 101, 0};  // (30, 2, 12) at 5 bits a channel
    const uint32_t texel = 0x8000u | 20u << 10 | 10u << 5 | 4u;
    auto rgb565 = [](uint32_t r, uint32_t g, uint32_t b) { return r << 11 | g << 5 | b; };
    auto argb1555 = [](uint32_t r, uint32_t g, uint32_t b) { return 0x8000u | r << 10 | g << 5 | b; };
    for (Mode mode : {Mode::kD3D16, Mode::kD3D16Window}) {
        Renderer r(mode);
        ASSERT_TRUE(r.Ok());
        const bool full = mode == Mode::kD3D16;
        DDSURFACEDATA src;
        ASSERT_TRUE(DDCreateSurface(&src, 2, 1, 1, 0, DTMEMORYTYPE_SYSTEM, nullptr, 0));
        PixelOf(&src, 0, 0) = texel;
        PixelOf(&src, 1, 0) = 0;  // transparent: skipped with the key
        struct Case {
            int32_t strength;
            uint32_t r, g5, g6, b;
        } cases[] = {{1, 25, 6, 12, 8}, {2, 27, 4, 8, 9}, {4, 29, 2, 4, 11}};
        for (const Case& c : cases) {
            PixelOf(&BackBuffer, 0, 0) = PixelOf(&BackBuffer, 1, 0) = 0x1234;
            ASSERT_TRUE(DDBlendColor(&BackBuffer, 0, 0, 2, 1, &src, 0, 0, 1, pal, BlendTable, 9, c.strength));
            EXPECT_EQ(PixelOf(&BackBuffer, 0, 0), full ? rgb565(c.r, c.g6, c.b) : argb1555(c.r, c.g5, c.b))
                << ModeName(mode) << " strength " << c.strength;
            EXPECT_EQ(PixelOf(&BackBuffer, 1, 0), 0x1234u) << ModeName(mode);
        }
        // The half mix over (10, 40, 30) at 5-6-5, or (10, 20, 30) at 5-5-5.
        PixelOf(&BackBuffer, 0, 0) = full ? rgb565(10, 40, 30) : argb1555(10, 20, 30);
        ASSERT_TRUE(DDBltHalf(&BackBuffer, 0, 0, 1, 1, &src, 0, 0, 1, BlendTable));
        EXPECT_EQ(PixelOf(&BackBuffer, 0, 0), full ? rgb565(15, 30, 17) : argb1555(15, 15, 17)) << ModeName(mode);
        DDReleaseSurface(&src);
    }
}

TEST(SixteenBits, TheDisplayWidensEachChannel)
{
    for (Mode mode : {Mode::kDD16, Mode::kD3D16, Mode::kD3D16Window}) {
        Renderer r(mode);
        ASSERT_TRUE(r.Ok());
        const bool l1555 = mode == Mode::kD3D16Window;
        PixelOf(&BackBuffer, 0, 0) = l1555 ? 0xFFFFu : 0xFFFFu;
        PixelOf(&BackBuffer, 1, 0) = l1555 ? (1u << 10 | 2u << 5 | 3u) : (1u << 11 | 2u << 5 | 3u);
        const std::vector<uint32_t> frame = r.Frame();
        EXPECT_EQ(frame[0], 0xFFFFFFu) << ModeName(mode);
        EXPECT_EQ(frame[1], l1555 ? (8u << 16 | 16u << 8 | 24u) : (8u << 16 | 8u << 8 | 24u)) << ModeName(mode);
    }
}

TEST(SixteenBits, PaletteFromPixels)
{
    std::vector<uint32_t> px(16 * 9, 0x102030);
    px[8 * 16 + 1] = 0xFF8040;
    for (Mode mode : {Mode::kDD16, Mode::kD3D16}) {
        Renderer r(mode);
        ASSERT_TRUE(r.Ok());
        ASSERT_TRUE(plat::SaveBmp("bmp/block.bmp", 16, 9, px.data(), nullptr));
        PALETTEENTRY pal[256];
        for (auto& e : pal) e = PALETTEENTRY{9, 9, 9, 9};
        DDSURFACEDATA sd;
        ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\block.bmp", 0, 16, 1, 1, nullptr, 0, 0, 0, 0), 0);
        if (lpDTCon) PixelOf(&sd, 2, 8) = 0x7FFF;  // no alpha bit: the entry stays
        DDSetPalette_UnPal(pal, &sd);
        DDReleaseSurface(&sd);
        if (lpDTCon) {
            EXPECT_EQ(pal[1].peRed, 255);
            EXPECT_EQ(pal[1].peGreen, (0x80 * 31 / 255) * 255 / 31);
            EXPECT_EQ(pal[2].peRed, 9);
        } else {
            EXPECT_EQ(pal[1].peRed, 31);
            EXPECT_EQ(pal[1].peGreen, 0x80 * 63 / 255);
            EXPECT_EQ(pal[1].peBlue, 0x40 * 31 / 255);
        }
        EXPECT_EQ(pal[1].peFlags, 9);
    }
}

}  // namespace
