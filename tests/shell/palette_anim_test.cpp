/*
 * Checks the loading of colour sets into a 256-entry palette and the per-call animation of it, on
 * DirectDraw and on Direct3D. The fixture swaps the frame graphics hooks for ones that supply a
 * known palette and record requests, so no bitmap or display is needed. Tests then call
 * LoadHbtPalette or AnimatePalette and compare the current palette, the recorded ranges or
 * ColorAnimTable. Screen depth and the cycle settings are shared globals that decide which path
 * runs.
 */
#include <string>
#include <vector>

#include "graphics/dd_context.h"
#include "project/sysdata.h"
#include "frame_fixture.h"

namespace {

// Only the range of a display update is kept; its colours are checked through the current palette
// instead.
struct DisplaySet {
    int32_t first, count;
};
std::vector<DisplaySet> gDisplaySets;
std::vector<std::string> gBlendFiles;
PALETTEENTRY gSource[256];

// Entry i of the bitmap's palette carries i in its red byte.
bool SourcePalette(PALETTEENTRY* out)
{
    std::copy(gSource, gSource + 256, out);
    return true;
}

class PaletteTest : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gDisplaySets.clear();
        gBlendFiles.clear();
        for (int i = 0; i < 256; ++i) gSource[i] = PALETTEENTRY{static_cast<BYTE>(i), 0, 0, 0};
        cFrameGfx& g = FrameGfx();
        g.LoadPaletteFromFile = SourcePalette;
        // Succeeds without a file on disk, and the recorded path shows whether a load got this
        // far.
        g.LoadBlendTable = [](const char* path) {
            gBlendFiles.push_back(path);
            return true;
        };
        g.SetDisplayPalette = [](int32_t first, int32_t count, const PALETTEENTRY*) { gDisplaySets.push_back({first, count}); };
        nScreenBpp = 8;
        savedBpp = DDInitParams.nBpp;
        DDInitParams.nBpp = 8;  // the rotation works on the depth the library was started with
        savedStep = SysData.m_nPaletteAnimStep;
        savedCycle = SysData.m_bPaletteCycle;
    }
    void TearDown() override
    {
        SysData.m_nPaletteAnimStep = savedStep;
        SysData.m_bPaletteCycle = savedCycle;
        DDInitParams.nBpp = savedBpp;
        ShellTest::TearDown();
    }
    // Since the source's red bytes equal their indices, this tells which source entry now sits at
    // i.
    int Red(int i) const { return FrameGfx().PaletteCur()[i].peRed; }
    // Process-wide settings the tests change, kept so that TearDown can put them back for later
    // tests.
    int32_t savedStep = 0, savedCycle = 0, savedBpp = 0;
};

TEST_F(PaletteTest, ColourSetsShiftOrFillTheRows)
{
    // Only entries 16 to 207, twelve rows of 16, are affected. Sets 0 to 11 rotate them by 16
    // entries per set: for set 11, entry 207 takes 16 + (191 + 176) % 192 = 191. From set 12 on,
    // one row fills them all.
    const struct {
        int32_t set;
        int entry16, entry207, entry208;
    } cases[] = {
        {0, 16, 207, 208},
        {11, 16 + 176, 16 + (191 + 176) % 192, 208},
        {12, 16, 31, 208},   // every row a copy of row 1
        {23, 192, 207, 208}, // of row 12
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.set);
        gDisplaySets.clear();
        ASSERT_EQ(LoadHbtPalette(c.set), 1);
        EXPECT_EQ(Red(16), c.entry16);
        EXPECT_EQ(Red(207), c.entry207);
        EXPECT_EQ(Red(208), c.entry208);
        EXPECT_EQ(Red(15), 15);
        ASSERT_EQ(gDisplaySets.size(), 1u);
        EXPECT_EQ(gDisplaySets[0].first, 0);
        EXPECT_EQ(gDisplaySets[0].count, 255);
        EXPECT_EQ(FrameGfx().PaletteFile()[100].peRed, Red(100));
    }
    EXPECT_EQ(gBlendFiles.front(), "bmp\\hbt\\hbt00.dat");
    EXPECT_EQ(gBlendFiles.back(), "bmp\\hbt\\hbt23.dat");
}

TEST_F(PaletteTest, OnlyEightBitDirectDrawLoadsAColourSet)
{
    // Skipping the load still counts as success, hence 1 with no blend file requested.
    nScreenBpp = 32;
    EXPECT_EQ(LoadHbtPalette(5), 1);
    // Back to 8 bits, so that Direct3D alone causes the second skip.
    nScreenBpp = 8;
    FrameGfx().IsDirect3D = [] { return true; };
    EXPECT_EQ(LoadHbtPalette(5), 1);
    EXPECT_TRUE(gBlendFiles.empty());
}

TEST_F(PaletteTest, MissingBlendTableShowsItsName)
{
    // The real loader is needed here, as the recording one cannot fail.
    FrameGfx().LoadBlendTable = DefaultFrameGfx().LoadBlendTable;
    EXPECT_EQ(LoadHbtPalette(5), 0);
    EXPECT_NE(env.Log().find(std::string("bmp\\hbt\\hbt05.dat") + SJ(" の読み込みに失敗！")), std::string::npos);

    test::WriteFile("bmp/HBT/hbt05.dat", std::string(65536, '\0'));
    EXPECT_EQ(LoadHbtPalette(5), 1);
    // With the blend table now present, a failing palette load alone must also give 0.
    FrameGfx().LoadPaletteFromFile = [](PALETTEENTRY*) { return false; };
    EXPECT_EQ(LoadHbtPalette(5), 0);
}

TEST_F(PaletteTest, DirectDrawCycleTurnsOnEverySixthCall)
{
    SysData.m_bPaletteCycle = 1;
    LoadHbtPalette(0);
    // Drops the update made by the load, leaving only those of the animation.
    gDisplaySets.clear();
    std::vector<int> turns;
    for (int call = 1; call <= 12; ++call) {
        AnimatePalette();
        // A call is noted only if it added an update; without the size check, calls 7 to 11 would
        // count the sixth call's update again.
        if (!gDisplaySets.empty() && gDisplaySets.back().first == 208 && turns.size() < gDisplaySets.size())
            turns.push_back(call);
    }
    EXPECT_EQ(turns, (std::vector<int>{6, 12}));
    EXPECT_EQ(gDisplaySets.back().count, 32);
    // Two turns of (A, B, C, D) by one place toward lower indices.
    EXPECT_EQ(Red(208), 210);
    EXPECT_EQ(Red(211), 209);
    EXPECT_EQ(Red(236), 238);

    // The cycle is still switched on, so the count staying at 2 shows that the depth stops it.
    nScreenBpp = 16;
    for (int call = 0; call < 12; ++call) AnimatePalette();
    EXPECT_EQ(gDisplaySets.size(), 2u);
}

TEST_F(PaletteTest, Direct3DHighlightsPulse)
{
    FrameGfx().IsDirect3D = [] { return true; };
    SysData.m_nPaletteAnimStep = 16;
    AnimatePalette();
    EXPECT_EQ(ColorAnimTable[1].dwColor, 0xFF000000u);  // the value before the step
    AnimatePalette();
    EXPECT_EQ(ColorAnimTable[1].dwColor, 0xFF101010u);
    EXPECT_EQ(ColorAnimTable[1].nColorOp, kColorOpAdd);
    EXPECT_EQ(ColorAnimTable[2].nColorOp, kColorOpSubtract);
    EXPECT_EQ(ColorAnimTable[3].dwColor, 0xFF100000u);
    EXPECT_EQ(ColorAnimTable[7].dwColor, 0xFF100004u);
    EXPECT_EQ(ColorAnimTable[8].dwColor, 0xFF040010u);
    EXPECT_EQ(ColorAnimTable[9].dwColor, 0xFF100000u);  // phase 0: red
    EXPECT_EQ(ColorAnimTable[0].dwColor, 0u);

    // Up to 240 and back down to 16 turns at the low end: entry 9 goes green.
    for (int i = 0; i < 40; ++i) AnimatePalette();
    EXPECT_EQ(ColorAnimTable[9].dwColor & 0xFF0000u, 0u);
    EXPECT_NE(ColorAnimTable[9].dwColor & 0x00FF00u, 0u);
}

TEST_F(PaletteTest, PingPongStepTurnsInsideTheBounds)
{
    // A step that would pass 255 or land on 0 flips the direction and leaves the value: 240 + 16 =
    // 256 stays at 240. Only the turn at the low end returns 1, and a direction other than 0 or 1
    // changes nothing.
    const struct {
        int32_t value, direction;
        int32_t valueOut, directionOut, result;
    } cases[] = {
        {100, 0, 116, 0, 0}, {240, 0, 240, 1, 0}, {100, 1, 84, 1, 0}, {16, 1, 16, 0, 1}, {50, 2, 50, 2, 0},
    };
    for (const auto& c : cases) {
        int32_t v = c.value, d = c.direction;
        EXPECT_EQ(PingPongStep(v, d, 16, 0, 255), c.result);
        EXPECT_EQ(v, c.valueOut);
        EXPECT_EQ(d, c.directionOut);
    }
}

}  // namespace
