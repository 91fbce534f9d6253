// The half-transparent blit, the tint and the colour change against their
// references on every path of each personality, and the examples that pin
// their arithmetic down.
#include <gtest/gtest.h>

#include <climits>

#include "fx_fixture.h"

using fxref::cCanvas;
using gfxtest::Mode;

namespace {

class FxBlendTest : public fxtest::FxPathTest {};

struct RectCase {
    int32_t x, y, w, h, sx, sy;
};
const RectCase kRects[] = {
    {10, 10, 40, 30, 0, 0},    {10, 10, 64, 48, 0, 0},    // inside; the whole picture
    {-10, -5, 40, 30, 3, 2},   {140, 100, 40, 30, 0, 0},  // across the destination's edges
    {20, 20, 40, 30, 40, 30},  {20, 20, 40, 30, -8, -6},  // across the source's edges
    {200, 20, 40, 30, 0, 0},   {20, 20, 0, 30, 0, 0},     // off the destination; empty
};

TEST_P(FxBlendTest, BltAlphaMatchesItsReferenceOnEveryPath)
{
    for (const fxtest::cPath& p : Paths())
        for (const RectCase& c : kRects)
            for (int32_t trans : {0, 1})
                for (int32_t alpha : {0, 90, 128, 255}) {
                    cCanvas src = fxref::Capture(p.lpSrc);
                    const cPixelBuffer tex = *fxref::Buffer(p.lpSrc);
                    EXPECT_EQ(Differ(
                                  p.lpDst,
                                  [&] {
                                      EXPECT_TRUE(DDBltAlpha(p.lpDst, c.x, c.y, c.w, c.h, p.lpSrc, c.sx, c.sy, trans,
                                                             BlendTable, alpha));
                                  },
                                  [&](cCanvas& d) {
                                      if (p.bQuad)
                                          fxref::Quad(d, tex, c.x, c.y, c.w, c.h, c.sx, c.sy, c.w, c.h,
                                                      ARGB(255u - static_cast<DWORD>(alpha), 255, 255, 255), D3DTOP_MODULATE,
                                                      D3DTOP_MODULATE);
                                      else
                                          fxref::BltAlphaPixels(d, src, c.x, c.y, c.w, c.h, c.sx, c.sy, trans, BlendTable);
                                  }),
                              "")
                        << p.szName << ": " << c.w << "x" << c.h << " at " << c.x << "," << c.y << " from " << c.sx << ","
                        << c.sy << " trans " << trans << " alpha " << alpha;
                }
}

TEST_P(FxBlendTest, BlendColorMatchesItsReferenceOnEveryPath)
{
    for (const fxtest::cPath& p : Paths())
        for (const RectCase& c : kRects)
            for (int32_t strength : {-2, 0, 1, 2, 3, 4, 7, 40})
                for (int32_t palNum : {3, 200}) {
                    const int32_t trans = strength % 2 == 0 ? 1 : 0;
                    cCanvas src = fxref::Capture(p.lpSrc);
                    const cPixelBuffer tex = *fxref::Buffer(p.lpSrc);
                    static constexpr int32_t kFactor[5] = {0, 128, 80, 48, 16};
                    const PALETTEENTRY& e = PaletteCur[palNum];
                    const DWORD factor = ARGB(strength >= 1 && strength <= 4 ? kFactor[strength] : 0, e.peRed, e.peGreen,
                                              e.peBlue);
                    EXPECT_EQ(Differ(
                                  p.lpDst,
                                  [&] {
                                      EXPECT_TRUE(DDBlendColor(p.lpDst, c.x, c.y, c.w, c.h, p.lpSrc, c.sx, c.sy, trans,
                                                               PaletteCur, BlendTable, palNum, strength));
                                  },
                                  [&](cCanvas& d) {
                                      if (p.bQuad && strength > 0)
                                          fxref::Quad(d, tex, c.x, c.y, c.w, c.h, c.sx, c.sy, c.w, c.h, 0xFFFFFFFF,
                                                      D3DTOP_BLENDFACTORALPHA, D3DTOP_SELECTARG1, factor);
                                      else if (!p.bQuad)
                                          fxref::BlendColorPixels(d, src, c.x, c.y, c.w, c.h, c.sx, c.sy, trans, PaletteCur,
                                                                  BlendTable, palNum, strength);
                                  }),
                              "")
                        << p.szName << ": " << c.w << "x" << c.h << " at " << c.x << "," << c.y << " strength " << strength
                        << " colour " << palNum;
                }
}

// A picture of one pixel value, and the pixel an effect left at (0, 0).
void FillWith(DDSURFACEDATA* sd, uint32_t pixel)
{
    cCanvas c = fxref::Capture(sd);
    std::fill(c.vPixels.begin(), c.vPixels.end(), pixel);
    fxref::Restore(sd, c);
}
uint32_t Corner(DDSURFACEDATA* sd) { return fxref::Capture(sd).At(0, 0); }

TEST_P(FxBlendTest, HalfMixExamples)
{
    const bool d3d = GetParam() == Mode::kD3D32;
    if (GetParam() == Mode::kDD8) {
        // Over index 0 the source index is copied; a source index 0 with the
        // key changes nothing; otherwise the table decides.
        struct Case {
            uint32_t s, d;
            int32_t trans;
            uint32_t want;
        };
        BlendTable[9 * 256 + 5] = 77;
        BlendTable[9 * 256 + 0] = 66;
        for (const Case& c : {Case{5, 0, 1, 5}, Case{0, 9, 1, 9}, Case{0, 9, 0, 66}, Case{5, 9, 1, 77}}) {
            FillWith(&m_work, c.d);
            FillWith(&m_sys, c.s);
            ASSERT_TRUE(DDBltHalf(&m_work, 0, 0, 4, 4, &m_sys, 0, 0, c.trans, BlendTable));
            EXPECT_EQ(Corner(&m_work), c.want) << c.s << " over " << c.d;
        }
        return;
    }
    // (200, 100, 0) over (0, 100, 200) on the pixel paths is (100, 100, 100),
    // opaque under Direct3D; DirectDraw keeps byte 3 of the destination.
    FillWith(&m_work, d3d ? 0xFF0064C8u : 0x120064C8u);
    FillWith(&m_sys, d3d ? 0xFFC86400u : 0x00C86400u);
    for (int32_t alpha : {0, 255}) {
        ASSERT_TRUE(DDBltAlpha(&m_work, 0, 0, 4, 4, &m_sys, 0, 0, 1, BlendTable, alpha));
        EXPECT_EQ(Corner(&m_work), d3d ? 0xFF646464u : 0x12646464u) << "alpha " << alpha;
        FillWith(&m_work, d3d ? 0xFF0064C8u : 0x120064C8u);
    }
    if (!d3d) {
        // A destination of the transmit colour takes the source.
        FillWith(&m_work, DDInitParams.dwTransmit);
        ASSERT_TRUE(DDBltHalf(&m_work, 0, 0, 4, 4, &m_sys, 0, 0, 1, BlendTable));
        EXPECT_EQ(Corner(&m_work), 0x00C86400u);
        return;
    }
    // The quad: alpha 0 draws opaque texels as they are, 255 leaves the screen.
    FillWith(&m_a, 0xFFC86400u);
    const cCanvas before = fxref::Capture(&BackBuffer);
    ASSERT_TRUE(DDBltAlpha(&BackBuffer, 0, 0, 4, 4, &m_a, 0, 0, 1, BlendTable, 255));
    EXPECT_EQ(fxref::Capture(&BackBuffer).vPixels, before.vPixels);
    ASSERT_TRUE(DDBltAlpha(&BackBuffer, 0, 0, 4, 4, &m_a, 0, 0, 1, BlendTable, 0));
    EXPECT_EQ(Corner(&BackBuffer), 0xFFC86400u);
}

TEST_P(FxBlendTest, TintExamples)
{
    if (GetParam() == Mode::kDD8) {
        // Each step of the table moves one index up: strength 3 is three steps,
        // and a damaged strength costs no more (2^31 - 1 steps of a 256-cycle).
        for (int32_t i = 0; i < kBlendTableSize; ++i) BlendTable[i] = static_cast<BYTE>((i / 256 + 1) & 0xFF);
        const uint32_t key = DDInitParams.dwTransmit;
        const uint32_t s = key == 10 ? 11 : 10;
        for (auto [strength, want] : {std::pair{3, s + 3}, {1, s + 1}, {-4, s}, {INT_MAX, (s + 255) & 0xFF}}) {
            FillWith(&m_sys, s);
            ASSERT_TRUE(DDBlendColor(&m_work, 0, 0, 4, 4, &m_sys, 0, 0, 1, PaletteCur, BlendTable, 7, strength));
            EXPECT_EQ(Corner(&m_work), want) << "strength " << strength;
        }
        return;
    }
    const bool d3d = GetParam() == Mode::kD3D32;
    PALETTEENTRY pal[256] = {};
    pal[9] = PALETTEENTRY{250, 20, 101, 0};
    FillWith(&m_sys, (d3d ? 0xFF000000u : 0u) | 0x10F064u);
    struct Case {
        int32_t strength;
        uint32_t want;
    };
    // Direct3D weighs 0x40, 0x20, 0x10 of 255 for the source; DirectDraw halves.
    const Case d3dCases[] = {{1, 0x858264}, {2, 0xBF4B64}, {3, 0xDC2F64}, {4, 0xEB2164}, {9, 0xFA1465}};
    const Case ddCases[] = {{1, 0x858264}, {2, 0xBF4B64}, {3, 0xDC2F64}, {9, 0xF91464}, {INT_MAX, 0xF91464}, {-1, 0x10F064}};
    for (const Case& c : d3d ? std::vector<Case>(std::begin(d3dCases), std::end(d3dCases))
                             : std::vector<Case>(std::begin(ddCases), std::end(ddCases))) {
        FillWith(&m_work, 0xAB000000u);
        ASSERT_TRUE(DDBlendColor(&m_work, 0, 0, 4, 4, &m_sys, 0, 0, 1, pal, BlendTable, 9, c.strength));
        EXPECT_EQ(Corner(&m_work), (d3d ? 0xFF000000u : 0xAB000000u) | c.want) << "strength " << c.strength;
    }
    // Strength 0 draws nothing.
    FillWith(&m_work, 0x01020304u);
    ASSERT_TRUE(DDBlendColor(&m_work, 0, 0, 4, 4, &m_sys, 0, 0, 1, pal, BlendTable, 9, 0));
    EXPECT_EQ(Corner(&m_work), 0x01020304u);
    if (!d3d) return;
    // The quad's texture factor: source x a + colour x (1 - a), a = 128 / 255.
    FillWith(&m_a, 0xFF10F064u);
    ASSERT_TRUE(DDBlendColor(&BackBuffer, 0, 0, 4, 4, &m_a, 0, 0, 1, pal, BlendTable, 9, 1));
    EXPECT_EQ(Corner(&BackBuffer), 0xFF858264u);
}

TEST_P(FxBlendTest, ChangeColorMultipliesTheWholeScreen)
{
    if (GetParam() != Mode::kD3D32) {
        // DirectDraw has no quad for it: the call only goes to the (switched
        // off) error-check log and changes nothing.
        const cCanvas before = fxref::Capture(&BackBuffer);
        EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 160, 120, 0, 255, 0, 0), 1);
        EXPECT_EQ(fxref::Capture(&BackBuffer).vPixels, before.vPixels);
        return;
    }
    fxtest::Randomise(&BackBuffer, 41, true);
    const cCanvas before = fxref::Capture(&BackBuffer);
    // nAlpha 255 leaves the picture; nAlpha 0 with red keeps only the red of
    // every pixel: the back buffer has no alpha (its byte 3, which blends
    // lower here, reads as opaque).
    EXPECT_EQ(DDChangeColor(&BackBuffer, 5, 5, 1, 1, 255, 255, 0, 0), 1);
    EXPECT_EQ(fxref::Capture(&BackBuffer).vPixels, before.vPixels);
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 0, 0, 0, 255, 0, 0), 1);
    const cCanvas red = fxref::Capture(&BackBuffer);
    for (size_t i = 0; i < red.vPixels.size(); ++i) {
        const uint32_t was = before.vPixels[i];
        ASSERT_EQ(red.vPixels[i], 0xFF000000u | (was & 0x00FF0000u)) << i;
    }
    // Over a half-transparent draw: all of its green and blue go.
    FillWith(&BackBuffer, 0x805080A0u);
    EXPECT_EQ(DDChangeColor(&BackBuffer, 0, 0, 160, 120, 0, 255, 0, 0), 1);
    EXPECT_EQ(Corner(&BackBuffer), 0xFF500000u);
    fxref::Restore(&BackBuffer, before);
    // Any level and colour: the quad reads each pixel as it was, opaque.
    for (const auto& level : {std::array{100, 40, 200, 255}, std::array{0, 255, 255, 255}, std::array{300, 9, 9, 9}}) {
        // Plain locals: clang 14 cannot capture structured bindings in a lambda.
        const int alpha = level[0], r = level[1], g = level[2], b = level[3];
        const DWORD diffuse = ARGB(255u - static_cast<DWORD>(alpha), r, g, b);
        EXPECT_EQ(Differ(
                      &BackBuffer,
                      [&] { DDChangeColor(&BackBuffer, 0, 0, 160, 120, alpha, BYTE(r), BYTE(g), BYTE(b)); },
                      [&](cCanvas& d) {
                          cPixelBuffer self(d.nWidth, d.nHeight);
                          self.vPixels = d.vPixels;
                          for (uint32_t& px : self.vPixels) px |= 0xFF000000u;
                          fxref::Quad(d, self, 0, 0, d.nWidth, d.nHeight, 0, 0, d.nWidth, d.nHeight, diffuse,
                                      D3DTOP_MODULATE, D3DTOP_MODULATE);
                      }),
                  "")
            << "level " << alpha;
    }
    // Not a render target, or a source in system memory: nothing to draw.
    const cCanvas work = fxref::Capture(&m_work);
    EXPECT_EQ(DDChangeColor(&m_work, 0, 0, 70, 50, 0, 255, 0, 0), 1);
    EXPECT_EQ(fxref::Capture(&m_work).vPixels, work.vPixels);
    EXPECT_EQ(DDChangeColorEx(&BackBuffer, 0, 0, 160, 120, &m_sys, 0, 255, 0, 0), 1);
    EXPECT_EQ(fxref::Capture(&BackBuffer).vPixels, before.vPixels);
}

INSTANTIATE_TEST_SUITE_P(Personalities, FxBlendTest, ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(gfxtest::ModeName(i.param)); });

}  // namespace
