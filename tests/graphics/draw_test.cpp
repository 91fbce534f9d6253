/*
 * Checks fills, single pixels, digits, circles, batches, mirrored loading and the surface
 * containers. Most tests draw to the back buffer or a picture and read single pixels back through
 * PixelAt; the batch tests also compare run counts, which are read after the batch is closed.
 * Surfaces that a test creates itself are released while its Renderer is still alive.
 */
#include <gtest/gtest.h>

#include "gfx_fixture.h"
#include "platform/bmp.h"

using namespace gfxtest;

namespace {

// A failed lock returns 0xDEADBEEF, which no test here expects, so it shows up as a mismatch. The
// coordinates are not checked: x and y must lie inside the surface.
DWORD PixelAt(DDSURFACEDATA* sd, int32_t x, int32_t y)
{
    cSurfaceLock lock;
    if (!lock.Lock(sd)) return 0xDEADBEEF;
    return lock.m_pBits[static_cast<size_t>(y) * lock.m_nPitch + x];
}

TEST(Fill, LargerThanTheSurfaceFillsExactlyIt)
{
    for (Mode m : {Mode::kD3D32, Mode::kDD8, Mode::kDD32}) {
        Renderer r(m);
        ASSERT_TRUE(r.Ok());
        DDSURFACEDATA* t = r.Pic(kPicTarget);
        DDFillRect(t, -100, -100, 1000, 1000, kGreen);
        // Column 64 is the first one past the right edge, so pixel (63, 63) must stay green.
        DDFillRect(t, 64, 0, 10, 10, kRed);  // wholly outside
        // Going through PalNumToRGB lets one comparison serve index surfaces and true-colour
        // surfaces alike.
        DWORD green = PalNumToRGB(kGreen);
        EXPECT_EQ(PixelAt(t, 0, 0), green) << ModeName(m);
        EXPECT_EQ(PixelAt(t, 63, 63), green) << ModeName(m);
    }
}

TEST(Fill, PaletteZeroUnderDirect3D)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    DDSURFACEDATA* t = r.Pic(kPicTarget);
    // The red ground shows whether the fill with palette 0 wrote anything.
    DDFillSurface(t, kRed);
    DDFillRect(t, 0, 0, 8, 8, 0);
    EXPECT_EQ(PixelAt(t, 1, 1), 0u);  // a keyed render target becomes transparent
    DDFillSurface(&BackBuffer, kBlue);
    DDFillRect(&BackBuffer, 0, 0, 8, 8, 0);
    EXPECT_EQ(PixelAt(&BackBuffer, 1, 1), 0xFF2850DCu);  // the back buffer is left alone
    // (-1, 0) is just outside and (159, 119) is the last pixel of the 160 x 120 back buffer, so
    // both sides of the clipping limit are tried.
    DDPutPixel(&BackBuffer, -1, 0, kRed);
    DDPutPixel(&BackBuffer, 159, 119, kRed);
    EXPECT_EQ(PixelAt(&BackBuffer, 159, 119), 0xFFDC2828u);
}

TEST(Shapes, NumberAndCircle)
{
    Renderer r(Mode::kDD8);
    ASSERT_TRUE(r.Ok());
    DDFillSurface(&BackBuffer, kBlack);
    // 7 in three cells, centred: starts one cell right of x.
    DDNumber(&BackBuffer, 10, 10, 8, 12, r.Pic(kPicDigits), 0, 0, 1, 7, 3, 1, 0);
    // Two of the three 8-pixel cells are free, and half of them is 8 pixels, so the digit covers x
    // 18 to 25. The sample at x 21 hits it, while x 13 falls in the empty first cell.
    EXPECT_EQ(PixelAt(&BackBuffer, 10 + 8 + 3, 15), static_cast<DWORD>(kRamp + 7 * 20));
    EXPECT_EQ(PixelAt(&BackBuffer, 10 + 3, 15), kBlack);
    // The value 0 still draws one digit, starting at x itself.
    DDNumber(&BackBuffer, 10, 40, 8, 12, r.Pic(kPicDigits), 0, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(PixelAt(&BackBuffer, 13, 45), static_cast<DWORD>(kRamp));
    // Radius 1 sets the four direct neighbours only: the centre and the diagonals stay black.
    // Radius 0 further down draws nothing, not even its centre.
    DDCircle(&BackBuffer, 50, 50, 1, kWhite);
    for (auto [x, y] : {std::pair{51, 50}, {49, 50}, {50, 51}, {50, 49}}) EXPECT_EQ(PixelAt(&BackBuffer, x, y), kWhite);
    EXPECT_EQ(PixelAt(&BackBuffer, 50, 50), kBlack);
    EXPECT_EQ(PixelAt(&BackBuffer, 51, 51), kBlack);
    DDCircle(&BackBuffer, 2, 2, 30, kWhite);  // mostly outside: clipped point by point
    DDCircle(&BackBuffer, 80, 80, 0, kWhite);
    EXPECT_EQ(PixelAt(&BackBuffer, 80, 80), kBlack);
}

TEST(Batch, RunsAndOrder)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    DDSURFACEDATA *a = r.Pic(kPicChara), *b = r.Pic(kPicStrip);
    // With 0 the draws keep their call order, so the surfaces a, b, a make three runs.
    DDBeginBatch(0);
    DDBlt(&BackBuffer, 0, 0, 32, 32, a, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 32, 16, b, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 32, 32, a, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(dd::LastSpriteRuns(), 3);
    // With 1 the draws are grouped by surface: both draws of a share a run, b has the other.
    // Registering a twice adds no run.
    DDBeginBatch(1);
    DDBatchRegister(a);
    DDBatchRegister(a);
    DDBlt(&BackBuffer, 0, 0, 32, 32, a, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 32, 16, b, 0, 0, 1);
    DDBlt(&BackBuffer, 0, 0, 32, 32, a, 0, 0, 1);
    DDEndBatch();
    EXPECT_EQ(dd::LastSpriteRuns(), 2);
    // Fills: same surface twice, another, the first again.
    DDBeginFillBatch();
    DDFillRect(&BackBuffer, 0, 0, 4, 4, kRed);
    DDFillRect(&BackBuffer, 4, 0, 4, 4, kRed);
    DDFillRect(r.Pic(kPicTarget), 0, 0, 4, 4, kRed);
    DDFillRect(&BackBuffer, 8, 0, 4, 4, kRed);
    DDEndFillBatch();
    EXPECT_EQ(dd::LastFillRuns(), 3);
    // Opening again drops what was recorded; an empty batch draws nothing.
    DDFillSurface(&BackBuffer, kBlack);
    DDBeginBatch(0);
    DDBlt(&BackBuffer, 0, 0, 32, 32, a, 0, 0, 1);
    DDBeginBatch(0);
    DDEndBatch();
    EXPECT_EQ(dd::LastSpriteRuns(), 0);
    EXPECT_EQ(PixelAt(&BackBuffer, 5, 5), 0xFF000000u);
    // A fill while only the sprite batch is open is drawn at once.
    DDBeginBatch(0);
    DDFillRect(&BackBuffer, 0, 0, 4, 4, kGreen);
    // Read before DDEndBatch, so the pixel can only come from an immediate fill.
    EXPECT_EQ(PixelAt(&BackBuffer, 1, 1), 0xFF28B43Cu);
    DDEndBatch();
}

TEST(Batch, DirectDrawDrawsAtOnce)
{
    Renderer r(Mode::kDD8);
    ASSERT_TRUE(r.Ok());
    DDBeginBatch(1);
    DDBlt(&BackBuffer, 0, 0, 32, 32, r.Pic(kPicChara), 0, 0, 0);
    // The batch is still open here, which shows that the blit did not wait for its end.
    EXPECT_EQ(PixelAt(&BackBuffer, 5, 5), kYellow);
    DDEndBatch();
}

TEST(Mirror, PartialLastCellStaysEmptyUnderDirect3D)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    // The pixels are palette indices, which is why the file is saved with a palette. At a cell
    // width of 32, the 100 columns make three whole cells (0 to 95) and a rest of four.
    std::vector<uint32_t> px(100 * 8, kRed);
    uint32_t pal[256];
    for (int i = 0; i < 256; ++i) pal[i] = PaletteColour(i);
    for (int32_t y = 0; y < 8; ++y) px[static_cast<size_t>(y) * 100] = kWhite;  // column 0 of cell 0
    ASSERT_TRUE(plat::SaveBmp("bmp/wide.bmp", 100, 8, px.data(), pal));
    DDSURFACEDATA sd;
    ASSERT_EQ(DDCreateSurfaceFromFile(&sd, "bmp\\wide.bmp", 1, 32, 0, 0, nullptr, 0, 32, 0, 0), 0);
    EXPECT_EQ(PixelAt(&sd, 31, 0), 0xFFFFFFFFu);  // column 0 mirrored to 31
    EXPECT_EQ(PixelAt(&sd, 0, 0), 0xFFDC2828u);
    // Columns 96 to 99 belong to no whole cell, so they are not mirrored and stay transparent.
    for (int32_t x = 96; x < 100; ++x) EXPECT_EQ(PixelAt(&sd, x, 0), 0u);
    DDReleaseSurface(&sd);
}

TEST(Containers, ListsAndVectors)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    cListChk<DDSURFACEDATA> list;
    cListChk<cPictureDef> defs;
    ASSERT_TRUE(DDAddSurfaceList(list, defs, 8, 8, 1, 0, 0, nullptr));
    // A negative position inserts at the front.
    ASSERT_TRUE(DDInsertSurfaceList(list, defs, -3, 16, 16, 1, 0, 0, nullptr));
    EXPECT_EQ(list.front().nWidth, 16);
    DDSURFACEDATA stranger;
    // A surface that is not in the list is refused, and both lists keep their entries. A
    // successful removal takes one entry from each, so surfaces and definitions stay paired.
    EXPECT_FALSE(DDRemoveSurfaceList(list, defs, &stranger));
    EXPECT_TRUE(DDRemoveSurfaceList(list, defs, &list.front()));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_EQ(defs.size(), 1u);
    DDReleaseSurfaceList(list);

    // Growing a vector of surfaces keeps the texture list pointing at them.
    cVecChk<DDSURFACEDATA> vec;
    cVecChk<cPictureDef> vdefs;
    // Twenty additions force the vector to move its elements. TextureList holds their addresses,
    // so those must follow each move or they would dangle.
    for (int i = 0; i < 20; ++i) ASSERT_TRUE(DDAddSurface(vec, vdefs, 4 + i, 4, 0, 0, 0, nullptr));
    for (auto& sd : vec) EXPECT_NE(std::find(TextureList.begin(), TextureList.end(), &sd), TextureList.end());
    DDReleaseSurfaceVec(vec);
    for (auto* e : TextureList) EXPECT_TRUE(e < vec.data() || e >= vec.data() + vec.size());
}

}  // namespace
