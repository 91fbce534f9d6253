// The lens, the rotation (quad and pixel paths) and the circle copy against
// their references in each personality, with the examples that pin them down.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "fx_fixture.h"

using fxref::cCanvas;
using fxtest::Randomise;
using gfxtest::Mode;

namespace {

// Runs each effect on real surfaces and holds the result against the per-pixel references in
// fxref, or against single pixels worked out by hand. The table tests take a snapshot of the
// source, then hand Differ two callables: the effect on the live destination and the reference on
// a copy. Lens and rotation go through each pair from Paths(), while the circle copy draws from
// m_a to the screen only. The example tests draw straight to BackBuffer and read it back.
class FxGeometryTest : public fxtest::FxPathTest {};

TEST_P(FxGeometryTest, LensMatchesItsReference)
{
    struct Case {
        int32_t cx, cy, radius, strength, scx, scy, clear;
    };
    // Each row that should draw keeps isqrt(radius² + strength²) above strength. Radius 1 with
    // strength 10 would give 10, for which the reference draws nothing although the expected
    // result below would be true.
    const Case cases[] = {
        {60, 50, 10, 10, 30, 24, 0},   {60, 50, 20, 5, 30, 24, 1},     {60, 50, 30, 40, 30, 24, 1},
        {60, 50, 12, 0, 30, 24, 0},    // strength 0: the centre pixel, the rim its own
        {5, 110, 25, 8, 30, 24, 1},    // across the destination's corner
        {80, 60, 25, 8, 2, 45, 1},     // the source's corner
        {-30, 60, 25, 8, 30, 24, 1},   {80, 60, 25, 8, -40, 100, 1},  // centres outside either surface
        {80, 60, 0, 5, 30, 24, 1},     {80, 60, -1, 5, 30, 24, 1},    {80, 60, 5, -1, 30, 24, 1},  // nothing
    };
    for (const fxtest::cPath& p : Paths())
        for (const Case& c : cases) {
            cCanvas src = fxref::Capture(p.lpSrc);
            // The last three rows of the table end up false here, and Differ must then find the
            // destination unchanged.
            const bool drawn = c.radius > 0 && c.strength >= 0;
            EXPECT_EQ(Differ(
                          p.lpDst,
                          [&] {
                              // The return value is checked inside the callable, so one run of the
                              // effect serves for both result and pixels.
                              EXPECT_EQ(DDLens(p.lpDst, c.cx, c.cy, c.radius, c.strength, p.lpSrc, c.scx, c.scy, 1, c.clear),
                                        drawn);
                          },
                          [&](cCanvas& d) { fxref::Lens(d, src, c.cx, c.cy, c.radius, c.strength, c.scx, c.scy, c.clear); }),
                      "")
                << p.szName << ": lens at " << c.cx << "," << c.cy << " radius " << c.radius << " strength " << c.strength;
        }
}

TEST_P(FxGeometryTest, LensExamples)
{
    // Radius 10, strength 10: the sphere is 14 and (10, 0) shows (10, 0).
    cCanvas src = fxref::Capture(&m_plain);
    // Each pixel carries its own index, so a hit names the source position it came from. Under
    // Direct3D the values are unique and opaque; otherwise they run from 20 to 219 to fit a byte
    // and repeat every 200 pixels.
    for (int32_t i = 0; i < 64 * 48; ++i) src.At(i % 64, i / 64) = lpDTCon ? 0xFF000000u | i : (i % 200) + 20;
    fxref::Restore(&m_plain, src);
    auto at = [&](int32_t x, int32_t y) { return src.At(x, y); };
    // At offset (10, 0) the depth is sqrt(14² - 10²) = 9.8, and 10 * 10 / 9.8 + 0.5 = 10.7 is cut
    // to 10, so screen (90, 60) shows source (40, 20).
    ASSERT_TRUE(DDLens(&BackBuffer, 80, 60, 10, 10, &m_plain, 30, 20, 0, 0));
    cCanvas got = fxref::Capture(&BackBuffer);
    EXPECT_EQ(got.At(90, 60), at(40, 20));
    EXPECT_EQ(got.At(80, 60), at(30, 20));
    // Strength 0: the centre pixel everywhere but on the rim, where z is 0.
    Randomise(&BackBuffer, 3, false);
    // The screen was refilled first, so pixels left by the first lens cannot satisfy the checks
    // below.
    ASSERT_TRUE(DDLens(&BackBuffer, 80, 60, 5, 0, &m_plain, 30, 20, 0, 0));
    got = fxref::Capture(&BackBuffer);
    EXPECT_EQ(got.At(81, 62), at(30, 20));
    // 3² + 4² = 25 equals the squared sphere of 5, so the depth is 0 and the offset is used as it
    // is: (30 - 3, 20 - 4).
    EXPECT_EQ(got.At(77, 56), at(27, 16));  // (-3, -4) lies on the rim
    EXPECT_EQ(got.At(85, 60), at(35, 20));
}

struct RotateCase {
    // The pivot is counted from the corner of the w x h rectangle, not from the source's origin;
    // sx and sy place that rectangle in the source. The angle is in degrees and may be negative or
    // exceed a full turn.
    int32_t cx, cy, w, h, pivotX, pivotY, angle, sx, sy, trans;
};
const RotateCase kRotations[] = {
    {80, 60, 64, 48, 32, 24, 0, 0, 0, 1},      {80, 60, 64, 48, 32, 24, 30, 0, 0, 1},
    {80, 60, 64, 48, 32, 24, 45, 0, 0, 0},     {80, 60, 64, 48, 32, 24, 90, 0, 0, 1},
    {80, 60, 64, 48, 32, 24, 180, 0, 0, 1},    {80, 60, 63, 47, 31, 23, -77, 0, 0, 1},
    {80, 60, 40, 30, 5, 25, 200, 10, 8, 1},    // a pivot off the centre
    {80, 60, 64, 48, 32, 24, 3600 + 15, 0, 0, 1},
    {10, 110, 64, 48, 32, 24, 20, 0, 0, 1},    // across the destination's corner
    {80, 60, 64, 48, 32, 24, 60, 30, 20, 1},   // the source rectangle across its corner
    {400, 60, 64, 48, 32, 24, 60, 0, 0, 1},    {80, 60, 0, 48, 0, 24, 60, 0, 0, 1},  // nothing
};

TEST_P(FxGeometryTest, RotateMatchesItsReferenceOnEveryPath)
{
    // The pixel path leaves out positions beyond the source while the quad wraps them round, so
    // the row whose rectangle crosses the source's corner has different pictures on the two paths.
    for (const fxtest::cPath& p : Paths())
        for (const RotateCase& c : kRotations) {
            cCanvas src = fxref::Capture(p.lpSrc);
            // The quad reference wraps at the size of the buffer itself, so it needs the buffer
            // and not the canvas, whose logical size may be smaller.
            const cPixelBuffer tex = *fxref::Buffer(p.lpSrc);
            EXPECT_EQ(Differ(
                          p.lpDst,
                          [&] {
                              // True is expected for every row, also for the zero width and the
                              // centre far off the screen, where no pixel changes.
                              EXPECT_TRUE(DDRotate(p.lpDst, c.cx, c.cy, c.w, c.h, c.pivotX, c.pivotY, c.angle, p.lpSrc, c.sx,
                                                   c.sy, c.trans));
                          },
                          [&](cCanvas& d) {
                              if (!p.bQuad) {
                                  fxref::RotatePixels(d, src, c.cx, c.cy, c.w, c.h, c.pivotX, c.pivotY, c.angle, c.sx, c.sy,
                                                      c.trans);
                                  return;
                              }
                              if (c.w <= 0 || c.h <= 0) return;
                              // The corners as the quad places them, in double, kept as floats.
                              const double a = c.angle * 0.017453292519943278;
                              float corner[4][2];
                              // Strip order: top left, bottom left, top right, bottom right.
                              // CornerQuad assigns its texture coordinates in the same order.
                              const int32_t ox[4] = {0, 0, c.w, c.w}, oy[4] = {0, c.h, 0, c.h};
                              for (int k = 0; k < 4; ++k) {
                                  const double dx = ox[k] - c.pivotX, dy = oy[k] - c.pivotY;
                                  // The last term cancels the pivot at 0 degrees, leaving cx - w /
                                  // 2 - 0.5. With w = 64 and cx = 80 the left edge is 47.5, so
                                  // pixels 48 to 111 are covered. An off-centre pivot therefore
                                  // puts the quad elsewhere than the pixel path does.
                                  corner[k][0] = static_cast<float>(c.cx - 0.5 + dx * std::cos(a) - dy * std::sin(a) +
                                                                    (c.pivotX - c.w / 2));
                                  corner[k][1] = static_cast<float>(c.cy - 0.5 + dx * std::sin(a) + dy * std::cos(a) +
                                                                    (c.pivotY - c.h / 2));
                              }
                              // The diffuse colour and stage operations are the device's values
                              // before the effect runs, since Differ calls the reference first.
                              fxref::CornerQuad(d, tex, corner, c.sx, c.sy, c.w, c.h, lpDTCon->dwDiffuse, lpDTCon->nColorOp,
                                                lpDTCon->nAlphaOp);
                          }),
                      "")
                << p.szName << ": rotation by " << c.angle << " at " << c.cx << "," << c.cy << " " << c.w << "x" << c.h;
        }
}

TEST_P(FxGeometryTest, RotationExamples)
{
    // The pixel path: by 0 degrees a copy with the corner at the centre minus
    // the pivot; by 90 the top row becomes the rightmost column, read downward.
    DDSURFACEDATA* src = lpDTCon ? &m_sys : &m_plain;
    cCanvas s = fxref::Capture(src);
    // Flipping the lowest bit of key-coloured pixels leaves none for the transparency flag to
    // skip, so every pixel of the rectangle must arrive.
    for (uint32_t& p : s.vPixels)
        if (p == DDInitParams.dwTransmit) p ^= 1;
    fxref::Restore(src, s);
    ASSERT_TRUE(DDRotate(&BackBuffer, 50, 40, 20, 10, 10, 5, 0, src, 3, 4, 1));
    cCanvas got = fxref::Capture(&BackBuffer);
    for (int32_t y = 0; y < 10; ++y)
        for (int32_t x = 0; x < 20; ++x) ASSERT_EQ(got.At(40 + x, 35 + y), s.At(3 + x, 4 + y)) << x << "," << y;
    Randomise(&BackBuffer, 5, false);
    ASSERT_TRUE(DDRotate(&BackBuffer, 50, 40, 20, 10, 10, 5, 90, src, 3, 4, 1));
    got = fxref::Capture(&BackBuffer);
    // INT_MIN stands for not found. A match takes three successive texels of the top row, because
    // one value alone could recur among random pixels.
    int32_t right = INT_MIN, top = INT_MAX;
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x)
            if (got.At(x, y) == s.At(3, 4) && got.At(x, y + 1) == s.At(4, 4) && got.At(x, y + 2) == s.At(5, 4)) {
                right = x;
                top = y;
            }
    ASSERT_NE(right, INT_MIN) << "the top row was not found read downward";
    // By the reference's formula u = Y + 5 and v = 15 - X here, so row 0 falls on X = 15, which is
    // screen column 50 + 15 - 10 = 55, starting at y = 30.
    for (int32_t k = 0; k < 20; ++k) EXPECT_EQ(got.At(right, top + k), s.At(3 + k, 4)) << k;
    // It is the turned picture's rightmost column: its left neighbour holds row 1.
    EXPECT_EQ(got.At(right - 1, top), s.At(3, 5));
    EXPECT_NE(got.At(right + 1, top + 1), s.At(3, 3));
}

TEST_P(FxGeometryTest, QuadRotationByZeroEqualsTheStretchBlit)
{
    if (GetParam() != Mode::kD3D32) GTEST_SKIP() << "the quad exists only under Direct3D";
    // One size in full view, an odd size over the lower left corner and one over the upper right.
    // Both calls halve with the same integer division, so 33 gives 16 in each and the pictures
    // line up.
    for (auto [w, h, cx, cy] : {std::array{64, 48, 80, 60}, std::array{33, 17, 10, 110}, std::array{64, 48, 150, 5}}) {
        const cCanvas before = fxref::Capture(&BackBuffer);
        DDDraw3D(&BackBuffer, cx - w / 2, cy - h / 2, w, h, &m_a, 0, 0, w, h, 1);
        const cCanvas blit = fxref::Capture(&BackBuffer);
        fxref::Restore(&BackBuffer, before);
        ASSERT_TRUE(DDRotate(&BackBuffer, cx, cy, w, h, w / 2, h / 2, 0, &m_a, 0, 0, 1));
        EXPECT_EQ(fxref::Capture(&BackBuffer).vPixels, blit.vPixels) << w << "x" << h;
        // Without this check two draws that both did nothing would count as equal.
        EXPECT_NE(blit.vPixels, before.vPixels);
        fxref::Restore(&BackBuffer, before);
    }
}

struct CircleCase {
    // halfW and halfH bound the copied area around both centres, whatever the radius; stripH is
    // the number of rows that share one width.
    int32_t cx, cy, halfW, halfH, radius, stripH, scx, scy, flags;
};
const CircleCase kCircles[] = {
    {80, 60, 40, 40, 20, 1, 32, 24, 1},   {80, 60, 40, 40, 20, 3, 32, 24, 1},  {80, 60, 40, 40, 23, 7, 32, 24, 0},
    {80, 60, 12, 9, 20, 1, 32, 24, 1},    // cut by halfW and halfH
    {80, 60, 12, 9, 20, 4, 32, 24, 1},    {80, 60, 40, 5, 20, 30, 32, 24, 1},  // strips moved to halfH
    {80, 60, 40, 40, 20, 40, 32, 24, 1},  // one strip of the whole disc
    {5, 115, 40, 40, 20, 3, 32, 24, 1},   // across the destination's corner
    {80, 60, 40, 40, 20, 3, 5, 3, 1},     // across the source's corner: rows above it trim their strip
    {80, 60, 40, 40, 20, 2, -10, 24, 1},  {80, 60, 40, 40, 20, 2, 100, 24, 1},  // centres outside the source
    {-40, 60, 40, 40, 20, 1, 32, 24, 1},  {80, 60, 40, 40, 0, 1, 32, 24, 1},   {80, 60, 40, 40, 5, 0, 32, 24, 1},
};

TEST_P(FxGeometryTest, CircleCopyMatchesItsReference)
{
    for (const CircleCase& c : kCircles) {
        cCanvas src = fxref::Capture(&m_a);
        fxref::cBltRule rule = fxref::RuleFor(&BackBuffer, &m_a);
        // Success depends on radius and strip height alone: a circle wholly off the screen still
        // returns 1.
        const int32_t want = c.radius > 0 && c.stripH > 0 ? 1 : 0;
        EXPECT_EQ(Differ(
                      &BackBuffer,
                      [&] {
                          EXPECT_EQ(DDCircleCopy(&BackBuffer, c.cx, c.cy, c.halfW, c.halfH, c.radius, c.stripH, &m_a, c.scx,
                                                 c.scy, c.flags),
                                    want);
                      },
                      [&](cCanvas& d) {
                          fxref::CircleCopy(d, src, rule, c.cx, c.cy, c.halfW, c.halfH, c.radius, c.stripH, c.scx, c.scy,
                                            c.flags);
                      }),
                  "")
            << "circle at " << c.cx << "," << c.cy << " radius " << c.radius << " strip " << c.stripH << " from " << c.scx
            << "," << c.scy;
    }
}

TEST_P(FxGeometryTest, CircleCopyRowWidths)
{
    // Radius 5 row by row: offsets 4 down to -5, widths 6, 8, 8, 8, 8, 8, 8, 8, 6, 0.
    cCanvas s = fxref::Capture(&m_plain);
    // A single opaque colour lets the drawn runs be measured by comparing with one value.
    std::fill(s.vPixels.begin(), s.vPixels.end(), lpDTCon ? 0xFF123456u : 0x57u);
    fxref::Restore(&m_plain, s);
    Randomise(&BackBuffer, 9, false);
    const cCanvas before = fxref::Capture(&BackBuffer);
    ASSERT_EQ(DDCircleCopy(&BackBuffer, 80, 60, 10, 10, 5, 1, &m_plain, 20, 20, 0), 1);
    const cCanvas got = fxref::Capture(&BackBuffer);
    int32_t changed = 0;
    for (int32_t y = 0; y < 120; ++y)
        for (int32_t x = 0; x < 160; ++x) changed += got.At(x, y) != before.At(x, y);
    // Each row is one run centred on the circle: offset 4 covers 77..82.
    std::vector<int32_t> runs;
    for (int32_t m = 4; m >= -5; --m) {
        // The run is followed outward from the centre column and x1 ends one past it, so 77 to 82
        // gives 83 - 77 = 6.
        int32_t x0 = 80, x1 = 80;
        while (x0 > 0 && got.At(x0 - 1, 60 + m) == s.At(0, 0)) --x0;
        while (x1 < 160 && got.At(x1, 60 + m) == s.At(0, 0)) ++x1;
        runs.push_back(got.At(80, 60 + m) == s.At(0, 0) ? x1 - x0 : 0);
    }
    EXPECT_EQ(runs, (std::vector<int32_t>{6, 8, 8, 8, 8, 8, 8, 8, 6, 0}));
    // Only an upper bound, as a random background pixel may already hold the drawn colour and then
    // does not count as changed.
    EXPECT_LE(changed, 6 + 8 * 7 + 6);
    EXPECT_EQ(got.At(77, 64), s.At(0, 0));
    EXPECT_EQ(got.At(76, 64), before.At(76, 64));
}

// The quad comparison runs only in the kD3D32 instance and is skipped in the other two.
INSTANTIATE_TEST_SUITE_P(Personalities, FxGeometryTest, ::testing::Values(Mode::kD3D32, Mode::kDD8, Mode::kDD32),
                         [](const ::testing::TestParamInfo<Mode>& i) { return std::string(gfxtest::ModeName(i.param)); });

}  // namespace
