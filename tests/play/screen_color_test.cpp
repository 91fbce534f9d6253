// The screen colour frame by frame: set, restore and pulse in each
// personality, the ignored restores, and a paused game holding its tint.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "screen_fx_fixture.h"

namespace {

using gfxtest::Mode;
using screenfx::kGround;

class ScreenColour : public screenfx::ScreenEffectBase {
protected:
    void SetUp() override { MakeDemoTest::SetUp(); }
    cScreenColor& Colour() { return Scene().m_scrColor; }
    // Frames drawn until the block goes inactive (limit when it does not).
    int32_t FramesToEnd(int32_t limit = 2000)
    {
        int32_t n = 0;
        while (Colour().m_bActive && n < limit) {
            Frame(0);
            ++n;
        }
        return n;
    }
    // The 18 values of the block.
    static std::vector<int32_t> Values(const cScreenColor& c)
    {
        return {c.m_bPalTinted, c.m_nRed,     c.m_nGreen,  c.m_nBlue,    c.m_nPercent,   c.m_bRestore,
                c.m_nFrames,    c.m_bPulse,   c.m_nRepeats, c.m_bActive, c.m_nFrameCt,   c.m_nPulseCt,
                c.m_nLevel,     c.m_nPrevRed, c.m_nPrevGreen, c.m_nPrevBlue, c.m_nPrevPercent, c.m_nPrevLevel};
    }
    static bool SamePalette(const PALETTEENTRY* a, const PALETTEENTRY* b)
    {
        for (int32_t i = 0; i < 256; ++i)
            if (a[i].peRed != b[i].peRed || a[i].peGreen != b[i].peGreen || a[i].peBlue != b[i].peBlue) return false;
        return true;
    }
};

constexpr uint32_t kRed = 0xFF0000;

TEST_F(ScreenColour, Direct3DSetAtFullStrengthShowsTheColourAtOnceAndStaysUntilARestore)
{
    Start(Mode::kD3D32);
    // Through the virtual back buffer (as while an effect runs) the colour covers the picture.
    DDSetVirBackBuffer(1);
    Colour().Set(255, 0, 0, 100, 0, 0, 0, 0);
    for (int32_t i = 0; i < 120; ++i) {
        Frame(0);
        ASSERT_EQ(At(0, 0), kRed) << i;
        ASSERT_EQ(At(639, 479), kRed) << i;
    }
    EXPECT_TRUE(Colour().m_bActive);
    EXPECT_EQ(Colour().m_nLevel, 0);
    // A restore of time 0 clears it in one frame.
    Colour().Set(0, 0, 0, 0, 1, 0, 0, 0);
    Frame(0);
    EXPECT_EQ(At(200, 200), Rgb(kGround));
    EXPECT_FALSE(Colour().m_bActive);

    // A restore that follows a half-way fade starts from the level it reached.
    Colour().Set(0, 0, 255, 100, 0, 10, 0, 0);
    for (int32_t i = 0; i < 30; ++i) Frame(0);
    const int32_t reached = Colour().m_nLevel;
    EXPECT_EQ(reached, 131);  // drawn at t = 29 of 60
    Colour().Set(0, 0, 0, 0, 1, 10, 0, 0);
    EXPECT_EQ(Colour().m_nBlue, 255);
    Frame(0);
    EXPECT_EQ(Colour().m_nLevel, reached);
    EXPECT_EQ(FramesToEnd(), 60);
    EXPECT_EQ(Colour().m_nLevel, 255);
    EXPECT_EQ(At(200, 200), Rgb(kGround));
}

TEST_F(ScreenColour, PulsesRiseOverTheirTimeAndEndAfterTheirCount)
{
    for (Mode mode : {Mode::kD3D32, Mode::kDD8}) {
        Start(mode);
        Colour().Set(0, 255, 0, 100, 0, 10, 1, 3);
        std::vector<int32_t> levels;
        while (Colour().m_bActive && levels.size() < 1000) {
            Frame(0);
            levels.push_back(Colour().m_nLevel);
        }
        EXPECT_EQ(levels.size(), 3u * 61) << gfxtest::ModeName(mode);
        EXPECT_EQ(levels[0], 255);
        EXPECT_EQ(levels[30], 127);  // 255 - 30/60 * 255
        EXPECT_EQ(levels[59], 4);
        EXPECT_EQ(levels[61], 255);  // the next pulse starts again from nothing
        if (mode == Mode::kDD8) {
            // The end of a pulse shows the file palette itself.
            EXPECT_TRUE(SamePalette(lpDDPalette->aEntries, PaletteFile));
        }
        // Repeats of 0 pulse until the next colour command.
        Colour().Set(0, 255, 0, 100, 0, 1, 1, 0);
        EXPECT_EQ(FramesToEnd(200), 200) << gfxtest::ModeName(mode);
        m_scene.reset();
        m_gfx.reset();
    }
}

TEST_F(ScreenColour, RestoresWithNothingToRestoreAreIgnored)
{
    struct Case {
        Mode mode;
        bool tintFirst;  // a colour set and run to its end beforehand
    } cases[] = {{Mode::kD3D32, false}, {Mode::kD3D32, true}, {Mode::kDD8, false}};
    for (const Case& k : cases) {
        Start(k.mode);
        if (k.tintFirst) {
            // percent 0 ends the block under Direct3D: no colour is active.
            Colour().Set(10, 20, 30, 0, 0, 0, 0, 0);
            Frame(0);
            ASSERT_FALSE(Colour().m_bActive);
        }
        const std::vector<int32_t> before = Values(Colour());
        Colour().Set(1, 2, 3, 50, 1, 10, 0, 0);
        EXPECT_EQ(Values(Colour()), before) << gfxtest::ModeName(k.mode);
        EXPECT_FALSE(Colour().m_bActive);
        m_scene.reset();
        m_gfx.reset();
    }
    // 8-bit DirectDraw restores once a colour has ever been set, active or not.
    Start(Mode::kDD8);
    Colour().Set(255, 0, 0, 100, 0, 0, 0, 0);
    Frame(0);
    EXPECT_FALSE(Colour().m_bActive);
    Colour().Set(0, 0, 0, 0, 1, 0, 0, 0);
    EXPECT_TRUE(Colour().m_bActive);
    Frame(0);
    EXPECT_FALSE(Colour().m_bActive);
    EXPECT_EQ(Colour().m_nLevel, 255);
    EXPECT_NEAR(lpDDPalette->aEntries[kGround].peGreen, PaletteFile[kGround].peGreen, 1);
}

TEST_F(ScreenColour, DirectDrawAtEightBitsTintsThePaletteAndOtherDepthsSwitchOff)
{
    Start(Mode::kDD8);
    const std::vector<uint32_t> plain = (DrawPicture(), m_gfx->Frame());
    Colour().Set(255, 0, 0, 100, 0, 0, 0, 0);
    Frame(0);
    // The palette went all the way to the colour; the block is done, the palette keeps it.
    EXPECT_FALSE(Colour().m_bActive);
    EXPECT_EQ(lpDDPalette->aEntries[kGround].peRed, 255);
    EXPECT_EQ(lpDDPalette->aEntries[kGround].peGreen, 0);
    EXPECT_EQ(At(0, 0), kRed);
    m_scene.reset();
    m_gfx.reset();

    Start(Mode::kDD32);
    const std::vector<uint32_t> plain32 = (DrawPicture(), m_gfx->Frame());
    Colour().Set(255, 0, 0, 100, 0, 0, 0, 0);
    EXPECT_EQ(Frame(0), plain32);
    EXPECT_FALSE(Colour().m_bActive);
    // Frozen frames leave even that to the next play frame.
    Colour().Set(255, 0, 0, 100, 0, 0, 0, 0);
    Frame(1);
    EXPECT_TRUE(Colour().m_bActive);
}

TEST_F(ScreenColour, APausedGameHoldsBothTreatments)
{
    for (Mode mode : {Mode::kD3D32, Mode::kDD8}) {
        Start(mode);
        Run(screenfx::Rec(kScrEffMosaic, {10, 1, 60, 0, 0}));
        Colour().Set(0, 0, 255, 50, 0, 10, 0, 0);
        for (int32_t i = 0; i < 20; ++i) Frame(0);
        const double value = Scene().m_scrEffect.m_dValue;
        PALETTEENTRY shown[256];
        std::memcpy(shown, lpDDPalette ? lpDDPalette->aEntries : PaletteCur, sizeof shown);
        // The first paused frame draws the level of the count the last play frame left.
        const std::vector<uint32_t> paused = Frame(1);
        const std::vector<int32_t> colour = Values(Colour());
        for (int32_t i = 0; i < 30; ++i) EXPECT_EQ(Frame(1), paused) << gfxtest::ModeName(mode);
        EXPECT_EQ(Values(Colour()), colour) << gfxtest::ModeName(mode);
        EXPECT_EQ(Scene().m_scrEffect.m_dValue, value);
        if (lpDDPalette) { EXPECT_TRUE(SamePalette(shown, lpDDPalette->aEntries)); }
        // The picture is tinted, not the plain one.
        EXPECT_NE(paused[320 * 640 + 100] & 0xFFFFFF, Rgb(kGround)) << gfxtest::ModeName(mode);
        m_scene.reset();
        m_gfx.reset();
    }
}

}  // namespace
