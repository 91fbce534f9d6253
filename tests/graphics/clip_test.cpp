/*
 * Checks how DDClip trims a copy to the destination and the source, and how DDMirrorCell turns a
 * span round for mirrored reading. Each table row gives a renderer mode, a destination and a
 * source rectangle, and the values both must have afterwards; one parameterised body builds a
 * Renderer in that mode and runs the row. Both functions change their arguments in place, so the
 * tests hand them local copies and compare those. The mode matters for stretched copies: the same
 * stretch from off the left is trimmed under kDD8 but keeps its full destination under kD3D32.
 */
#include <gtest/gtest.h>

#include <climits>

#include "gfx_fixture.h"

using namespace gfxtest;

namespace {

// Rows are filled by position: eight input numbers, the expected result, then the eight outputs in
// the same order as the inputs.
struct ClipCase {
    const char* what;
    Mode mode;
    int32_t x, y, w, h, sx, sy, sw, sh;                      // in
    bool ok;                                                 // expected result
    int32_t ex, ey, ew, eh, esx, esy, esw, esh;              // expected out (when ok)
};

// Destination 160 x 120; source: the 256 x 16 strip or the 64 x 32 sheet.
const ClipCase kCases[] = {
    {"left edge", Mode::kDD8, -10, 0, 50, 16, 0, 0, 50, 16, true, 0, 0, 40, 16, 10, 0, 40, 16},
    {"right edge", Mode::kDD8, 140, 0, 50, 16, 0, 0, 50, 16, true, 140, 0, 20, 16, 0, 0, 20, 16},
    {"wider than the screen from the left", Mode::kDD8, -20, 0, 256, 16, 0, 0, 256, 16, true, 0, 0, 160, 16, 20, 0, 160, 16},
    {"taller than the screen from the top", Mode::kD3D32, 0, -4, 16, 300, 0, 0, 16, 300, true, 0, 0, 16, 12, 0, 4, 16, 12},
    {"negative source only trims", Mode::kDD8, 100, 30, 32, 16, -8, 0, 32, 16, true, 100, 30, 24, 16, 0, 0, 24, 16},
    {"wholly off the left", Mode::kDD8, -60, 0, 50, 16, 0, 0, 50, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"empty width", Mode::kD3D32, 0, 0, 0, 16, 0, 0, 0, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"stretch from off the left", Mode::kDD8, -64, 0, 128, 16, 0, 0, 64, 16, true, 0, 0, 64, 16, 32, 0, 32, 16},
    {"stretch off the right", Mode::kDD8, 100, 0, 128, 16, 0, 0, 64, 16, true, 100, 0, 60, 16, 0, 0, 30, 16},
    {"stretch: the device clips the destination", Mode::kD3D32, -64, 0, 128, 16, 0, 0, 64, 16, true, -64, 0, 128, 16, 0, 0, 64, 16},
    {"stretch past the source end", Mode::kD3D32, 0, 0, 128, 16, 224, 0, 64, 16, true, 0, 0, 64, 16, 224, 0, 32, 16},
    {"reversed span clamped", Mode::kD3D32, 0, 0, 64, 16, 16, 0, -32, 16, true, 0, 0, 32, 16, 16, 0, -16, 16},
    // At the limits of 32 bits the far edge must not wrap round to the near side.
    {"x near INT32_MAX", Mode::kDD8, INT_MAX - 10, 0, 32, 16, 0, 0, 32, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"y near INT32_MAX", Mode::kD3D32, 0, INT_MAX - 10, 32, 16, 0, 0, 32, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"x at INT32_MIN", Mode::kDD32, INT_MIN, 0, 32, 16, 0, 0, 32, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"INT32_MAX wide runs to the edge", Mode::kDD8, 100, 0, INT_MAX, 16, 0, 0, INT_MAX, 16, true, 100, 0, 60, 16, 0, 0, 60, 16},
    {"INT32_MAX tall from above", Mode::kD3D32, 0, -3, 16, INT_MAX, 0, 0, 16, INT_MAX, true, 0, 0, 16, 13, 0, 3, 16, 13},
    {"source offset near INT32_MAX", Mode::kD3D32, 0, -3, 120, INT_MAX, 0, INT_MAX - 14, 120, INT_MAX, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"source offset INT32_MIN", Mode::kDD8, 10, 10, INT_MAX, 16, INT_MIN, 0, INT_MAX, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"stretch near INT32_MAX", Mode::kDD8, INT_MAX - 10, 0, 64, 16, 0, 0, 32, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"stretch from INT32_MIN", Mode::kDD32, INT_MIN, 0, 64, 16, 0, 0, 32, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"stretch INT32_MAX wide off the right", Mode::kDD8, 100, 0, INT_MAX, 16, 0, 0, 64, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"stretch INT32_MAX tall: the device keeps the quad", Mode::kD3D32, 0, 100, 32, INT_MAX, 0, 0, 32, 16, true, 0, 100, 32, INT_MAX, 0, 0, 32, 16},
    {"stretch span of INT32_MIN", Mode::kD3D32, 10, 10, 32, 16, 40, 0, INT_MIN, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"stretch span of INT32_MAX", Mode::kD3D32, 0, 0, 64, 16, 0, 0, INT_MAX, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
    {"stretch source near INT32_MAX", Mode::kDD8, 0, 0, 64, 16, INT_MAX - 4, 0, 32, 16, false, 0, 0, 0, 0, 0, 0, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ClipCase. Failures then show the row's name instead of raw bytes.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.what; }

class ClipTest : public ::testing::TestWithParam<ClipCase> {};

TEST_P(ClipTest, Clips)
{
    const ClipCase& c = GetParam();
    Renderer r(c.mode);
    ASSERT_TRUE(r.Ok());
    int32_t x = c.x, y = c.y, w = c.w, h = c.h, sx = c.sx, sy = c.sy, sw = c.sw, sh = c.sh;
    // Trimming moves both rectangles together. At the left edge, x -10 and width 50 become x 0 and
    // width 40 with sx 10. For a 2:1 stretch from x -64, the 64 columns cut from the destination
    // take 32 from the source.
    bool ok = DDClip(&BackBuffer, x, y, w, h, r.Pic(kPicStrip), sx, sy, sw, sh);
    ASSERT_EQ(ok, c.ok) << c.what;
    // A rejected copy has no defined rectangle here; the zeros in such rows are filler and are not
    // compared.
    if (!ok) return;
    EXPECT_EQ((std::vector<int32_t>{x, y, w, h, sx, sy, sw, sh}),
              (std::vector<int32_t>{c.ex, c.ey, c.ew, c.eh, c.esx, c.esy, c.esw, c.esh}))
        << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipTest, ::testing::ValuesIn(kCases));

TEST(MirrorCell, ReadsSharedCellsMirrored)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    // The third case shows the arithmetic: 40 lies 8 into the cell from 32 to 64, so its mirror
    // image starts 8 before the end, at 56, and width -8 reads back to 48. A span of 64 covers two
    // cells and stays as it is.
    struct {
        int32_t sx, sw, esx, esw;
    } cases[] = {{0, 32, 32, -32}, {32, 32, 64, -32}, {40, 8, 56, -8}, {0, 64, 0, 64}};
    for (auto& c : cases) {
        int32_t sx = c.sx, sy = 0, sw = c.sw, sh = 32;
        DDMirrorCell(r.Pic(kPicShared), sx, sy, sw, sh);
        EXPECT_EQ(sx, c.esx);
        EXPECT_EQ(sw, c.esw);
        EXPECT_EQ(sh, 32);  // no vertical cells
    }
    // Only shared surfaces are read this way.
    int32_t sx = 0, sy = 0, sw = 32, sh = 32;
    DDMirrorCell(r.Pic(kPicChara), sx, sy, sw, sh);
    // A mirrored span would have come back as -32, so an unchanged 32 shows that this picture was
    // left alone.
    EXPECT_EQ(sw, 32);
}

}  // namespace
