/*
 * Checks how palette numbers turn into pixel values, where the transparent colour comes from, and
 * how palette entries are read from a picture or swapped for a file dialog. The tests build a
 * Renderer for one Mode, assert Ok() and then inspect the global drawing state that goes with it,
 * such as DDInitParams, lpDDPalette and PaletteCur. That state is shared, so a Renderer leaves its
 * scope before the next mode is set up.
 */
#include <gtest/gtest.h>

#include "gfx_fixture.h"
#include "platform/bmp.h"

using namespace gfxtest;

namespace {

TEST(PalNumToRGB, ByPersonality)
{
    // The same index gives a different kind of value per mode: kRed is an opaque ARGB pixel under
    // Direct3D, the index itself at 8 bits, and RGB with a zero top byte in 32-bit DirectDraw.
    struct {
        Mode mode;
        DWORD num;
        DWORD expected;
    } cases[] = {
        {Mode::kD3D32, 0, 0},                         // fully transparent
        {Mode::kD3D32, kRed, 0xFFDC2828},
        {Mode::kD3D32, 256, 0},                       // refused
        {Mode::kDD8, 0, 0},                           // a real colour: entry 0
        {Mode::kDD8, kRed, kRed},
        {Mode::kDD32, 0, 0xFF00FF},
        {Mode::kDD32, kRed, 0xDC2828},
        {Mode::kDD32, 300, 0},                        // refused as under Direct3D, not read past the palette
    };
    for (auto& c : cases) {
        Renderer r(c.mode);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(PalNumToRGB(c.num), c.expected) << ModeName(c.mode) << " " << c.num;
    }
}

TEST(Transmit, FromTheTopLeftPixelOfPictureZero)
{
    {
        Renderer r(Mode::kD3D32);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(lpDTCon->dwBackTransparent, 0xFFFF00FFu);
        EXPECT_EQ(lpDTCon->dwTransparent, 0u);
        EXPECT_EQ(DDInitParams.dwTransmit, 0u);
        // Key-coloured texels of file pictures are fully transparent, the rest opaque.
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(r.Pic(kPicChara)));
        EXPECT_EQ(lock.m_pBits[0], 0u);
        // The pitch counts pixels, not bytes, so this is column 5 of row 5.
        EXPECT_EQ(lock.m_pBits[5 * lock.m_nPitch + 5], 0xFFF0DC28u);
    }
    {
        Renderer r(Mode::kDD8);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(DDInitParams.dwTransmit, 0u);
        EXPECT_EQ(lpDDPalette->aEntries[kBlue].peBlue, 0xDC);  // the display palette came from picture 0
        EXPECT_EQ(PaletteFile[3].peFlags, PC_EXPLICIT);
        EXPECT_EQ(PaletteFile[100].peFlags, PC_RESERVED);
    }
    {
        Renderer r(Mode::kDD32);
        ASSERT_TRUE(r.Ok());
        EXPECT_EQ(DDInitParams.dwTransmit, 0xFF00FFu);
        EXPECT_EQ(lpDDCon->rgbTransmit.rgbtRed, 255);
        DDSetTransmit(1, 2, 3);
        EXPECT_EQ(DDInitParams.dwTransmit, 0x010203u);
    }
}

TEST(SetPaletteUnPal, ReadsTheBlockAndSkipsWhatThePictureLacks)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    // A 16 x 12 picture holds only the first 64 entries of the block.
    std::vector<uint32_t> px(16 * 12, 0x102030);
    // Entry n sits at column n % 16 of row 8 + n / 16. Entry 18 is at column 2 of row 9, with red
    // 18 and blue 7; rows 8 to 11 hold 4 x 16 = 64 entries.
    for (int32_t n = 0; n < 64; ++n) px[static_cast<size_t>(8 + n / 16) * 16 + n % 16] = 0x010000u * n + 7;
    px[8 * 16 + 3] = 0xFF00FF;  // the transparent colour leaves its entry alone
    ASSERT_TRUE(plat::SaveBmp("bmp/small.bmp", 16, 12, px.data(), nullptr));
    PALETTEENTRY pal[256];
    // The value 9 marks entries the call did not write.
    for (auto& e : pal) e = PALETTEENTRY{9, 9, 9, 9};
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\small.bmp", 0, 32, 1, 1, nullptr, 0, 0, 0, 0), 0);
    EXPECT_EQ(DDSetPalette_UnPal(pal, &sd), 1);
    DDReleaseSurface(&sd);
    EXPECT_EQ(pal[2].peRed, 2);
    EXPECT_EQ(pal[2].peBlue, 7);
    EXPECT_EQ(pal[2].peFlags, 255);
    EXPECT_EQ(pal[3].peRed, 9);
    EXPECT_EQ(pal[63].peRed, 63);
    EXPECT_EQ(pal[64].peRed, 9);
    EXPECT_EQ(pal[255].peRed, 9);
}

TEST(FileDialogPalette, EntryZeroIsBlackWhileOpenIn8BitDirectDrawOnly)
{
    for (Mode m : {Mode::kDD8, Mode::kDD32, Mode::kD3D32}) {
        Renderer r(m);
        ASSERT_TRUE(r.Ok());
        // A colour with red and blue set makes both the blackening and the return visible.
        PaletteCur[0] = PALETTEENTRY{200, 0, 200, PC_EXPLICIT};
        // Not every mode need have a display palette, so the pointer is tested before each use
        // outside the 8-bit branch.
        if (lpDDPalette) lpDDPalette->aEntries[0] = PaletteCur[0];
        DDFileDlgPalette(true);
        if (m == Mode::kDD8) {
            const PALETTEENTRY& e = lpDDPalette->aEntries[0];
            EXPECT_EQ(e.peRed + e.peGreen + e.peBlue, 0);
            EXPECT_EQ(e.peFlags, PC_EXPLICIT);
            EXPECT_EQ(lpDDPalette->aEntries[kRed].peRed, PaletteCur[kRed].peRed);  // only entry 0
        } else if (lpDDPalette) {
            EXPECT_EQ(lpDDPalette->aEntries[0].peRed, 200) << ModeName(m);
        }
        DDFileDlgPalette(false);
        if (lpDDPalette) {
            EXPECT_EQ(lpDDPalette->aEntries[0].peRed, 200) << ModeName(m);
            EXPECT_EQ(lpDDPalette->aEntries[0].peBlue, 200) << ModeName(m);
        }
    }
    // Without a drawing library it does nothing.
    DDFileDlgPalette(true);
}

}  // namespace
