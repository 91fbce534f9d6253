/*
 * Presents tiny frames and reads the result back, once through a window on an off-screen driver
 * and once headless, where only the last frame is kept. Run options and the frame count are global
 * to the display code, so the tests set the options before creating the display and reset the
 * frames on both sides.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "../support/test_support.h"
#include "platform/display.h"
#include "platform/options.h"

namespace {

// The window path on SDL's off-screen video driver: no display is needed.
TEST(Display, WindowShowsTheFrameScaledWithBars)
{
    test::ScopedEnv driver("SDL_VIDEODRIVER", "dummy");
    // Default options, so that a headless setting from elsewhere cannot keep the window from being
    // created.
    plat::SetRunOptions(plat::Options{});
    plat::DisplayResetFrames();
    if (!plat::DisplayCreate("test", 4, 2, false)) GTEST_SKIP() << "no off-screen video driver";
    plat::DisplaySetWindowSize(16, 4);  // twice as high a scale fits: 8 x 4 with 4 columns of bar each side
    // An 8-bit frame and its palette.
    uint32_t palette[256] = {};
    palette[1] = 0x102030;
    palette[2] = 0xA0B0C0;
    // Two rows of palette indices, 1 2 2 1 and 2 1 1 2, so a wrong column or row shows as a wrong
    // colour.
    const uint32_t pixels[8] = {1, 2, 2, 1, 2, 1, 1, 2};
    plat::DisplayPresent(pixels, 4, 2, 4, palette);
    plat::DisplayPump(nullptr);
    std::vector<uint32_t> rgb;
    int32_t w = 0, h = 0;
    ASSERT_TRUE(plat::DisplayReadWindow(rgb, w, h));
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 4);
    EXPECT_EQ(rgb[0], 0u);  // bar
    EXPECT_EQ(rgb[4], 0x102030u);
    EXPECT_EQ(rgb[5], 0x102030u);
    EXPECT_EQ(rgb[6], 0xA0B0C0u);
    // Window row 3 shows frame row 1, since each row is doubled, and column 4 is the first after
    // the bar: index 2.
    EXPECT_EQ(rgb[3 * 16 + 4], 0xA0B0C0u);
    EXPECT_EQ(rgb[15], 0u);
    EXPECT_EQ(plat::DisplayFrameCount(), 1u);
    plat::DisplayDestroy();
    EXPECT_FALSE(plat::DisplayHasWindow());
    plat::DisplayResetFrames();
}

TEST(Display, HeadlessKeepsFramesWithoutAWindow)
{
    plat::Options o;
    o.bHeadless = true;
    plat::SetRunOptions(o);
    plat::DisplayResetFrames();
    EXPECT_TRUE(plat::DisplayCreate("test", 640, 480, false));
    EXPECT_FALSE(plat::DisplayHasWindow());
    // With no palette the values are colours themselves, and the top byte is dropped whether it is
    // FF or 00.
    const uint32_t px[2] = {0xFF123456, 0x00ABCDEF};
    plat::DisplayPresent(px, 2, 1, 2, nullptr);
    std::vector<uint32_t> rgb;
    int32_t w, h;
    ASSERT_TRUE(plat::DisplayLastFrame(rgb, w, h));
    EXPECT_EQ(rgb, (std::vector<uint32_t>{0x123456, 0xABCDEF}));
    EXPECT_EQ(plat::DisplayPump(nullptr), 0);
    plat::DisplayResetFrames();
    // Put back so that later tests can open a window again.
    plat::SetRunOptions(plat::Options{});
}

}  // namespace
