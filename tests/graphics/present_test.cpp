/*
 * Draws whole frames through Renderer and checks what reaches the display: screenshot files,
 * palette lookup, page flips and the virtual back buffer. The tests draw into the global
 * BackBuffer, present it, then compare 0xRRGGBB pixels or the bytes of a shot. Run options are
 * global too, so shot requests are confined to a scope.
 */
#include <gtest/gtest.h>

#include "gfx_fixture.h"
#include "platform/display.h"
#include "platform/options.h"

using namespace gfxtest;

namespace {

class ShotOptions {
public:
    explicit ShotOptions(std::vector<plat::Shot> shots)
    {
        plat::Options o;
        o.bHeadless = true;
        o.shots = std::move(shots);
        plat::SetRunOptions(o);
    }
    ~ShotOptions()
    {
        // Sets headless options without shots rather than the earlier ones, so later tests write
        // no files.
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
    }
};

std::string ShotOfFrameTwo(Mode mode, const std::string& file)
{
    // Declared before the Renderer, so it is destroyed after it and the shots stay requested for
    // the renderer's whole life.
    ShotOptions opts({plat::Shot{2, file}});
    Renderer r(mode);
    if (!r.Ok()) return "";
    for (int frame = 0; frame < 3; ++frame) {
        DDBlt(&BackBuffer, 0, 0, 160, 120, r.Pic(kPicBack), 0, 0, 0);
        DDBlt(&BackBuffer, 10 * frame, 20, 32, 32, r.Pic(kPicChara), 0, 0, 1);
        r.Frame();
    }
    return test::ReadFile(file);
}

TEST(Present, ShotsAreTheSameOnEveryRun)
{
    test::TempDir dir;
    for (Mode m : {Mode::kD3D32, Mode::kDD8}) {
        std::string a = ShotOfFrameTwo(m, (dir.Path() / "a.png").string());
        std::string b = ShotOfFrameTwo(m, (dir.Path() / "b.png").string());
        ASSERT_GT(a.size(), 100u) << ModeName(m);
        EXPECT_EQ(a, b) << ModeName(m);
        // A PNG file starts with a non-letter byte, so the letters are at offsets 1 to 3.
        EXPECT_EQ(a.compare(1, 3, "PNG"), 0);
    }
}

TEST(Present, EightBitFramesGoWithThePaletteOfPresentTime)
{
    Renderer r(Mode::kDD8);
    ASSERT_TRUE(r.Ok());
    DDFillSurface(&BackBuffer, kRed);
    PALETTEENTRY dark{10, 20, 30, PC_RESERVED};
    DDSetDisplayPalette(kRed, 1, &dark);
    std::vector<uint32_t> first = r.Frame();
    PALETTEENTRY light{200, 210, 220, PC_RESERVED};
    // Nothing is redrawn between the frames: the palette entry alone turns 10, 20, 30 (0x0A141E)
    // into 200, 210, 220 (0xC8D2DC).
    DDSetDisplayPalette(kRed, 1, &light);
    std::vector<uint32_t> second = r.Frame();
    EXPECT_EQ(first[0], 0x0A141Eu);
    EXPECT_EQ(second[0], 0xC8D2DCu);
    EXPECT_EQ(plat::DisplayFrameCount(), 2u);
}

TEST(Present, FullScreenFlipSwapsFrontAndBack)
{
    Renderer r(Mode::kDD32, 160, 120, 0);
    ASSERT_TRUE(r.Ok());
    DDFillSurface(&BackBuffer, kRed);
    DDFlipPrimary(0);
    // After the first flip BackBuffer is the other surface, so blue leaves the displayed red
    // intact; the second flip brings red back here.
    DDFillSurface(&BackBuffer, kBlue);
    DDFlipPrimary(0);
    std::vector<uint32_t> rgb;
    int32_t w, h;
    ASSERT_TRUE(plat::DisplayLastFrame(rgb, w, h));
    EXPECT_EQ(rgb[0], 0x2850DCu);
    cSurfaceLock lock;
    ASSERT_TRUE(lock.Lock(&BackBuffer));
    EXPECT_EQ(lock.m_pBits[0], 0xDC2828u);  // the earlier front
}

TEST(Present, VirtualBackBufferKeepsTheFrame)
{
    Renderer r(Mode::kD3D32);
    ASSERT_TRUE(r.Ok());
    DDFillSurface(&BackBuffer, kBlack);
    DDSetVirBackBuffer(1);
    DDFillRect(&BackBuffer, 0, 0, 10, 10, kYellow);  // lands in the virtual back buffer
    {
        cSurfaceLock lock;
        ASSERT_TRUE(lock.Lock(&VirBackBuffer));
        EXPECT_EQ(lock.m_pBits[0], 0xFFF0DC28u);
    }
    DDSetVirBackBuffer(0);  // off in mid-frame: what was drawn reaches the back buffer
    std::vector<uint32_t> frame = r.Frame();
    // The same yellow as in the lock above, without the alpha byte.
    EXPECT_EQ(frame[0], 0xF0DC28u);
    EXPECT_EQ(frame[20 * 160 + 20], 0u);  // the whole virtual back buffer is copied, opaque
    EXPECT_EQ(DDPresent(60, 0, nullptr), 1);
    EXPECT_EQ(lpDTCon->bInScene, 0);
}

}  // namespace
