// Ranking tables and the results panel drawn into the back buffer over a
// filled background, in the Direct3D 32-bit and DirectDraw 8-bit personalities,
// with the runtime's fixed picture and font tables over pictures written here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <vector>

#include "../graphics/gfx_mode.h"
#include "../support/golden.h"
#include "../support/test_support.h"
#include "globals.h"
#include "graphics/dd.h"
#include "platform/bmp.h"
#include "platform/display.h"
#include "platform/options.h"
#include "platform/text.h"
#include "screens/rank_set.h"
#include "screens/result_panel.h"
#include "shell/ini_values.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "stage/stage_load.h"

namespace {

using gfxtest::Mode;

// Palette indexes, not colours; Colour gives the RGB value of each. The marker's two colours and
// the letters have entries of their own, so they stand out from the window and the fill in the
// golden pictures.
enum : uint32_t { kKey = 0, kFill = 7, kMarkA = 9, kMarkB = 10, kLetter = 11 };
// Positions in BitmapFileTable, used both for the names of the files written here and for loading
// them.
constexpr int32_t kPalette = 0, kWindow = 45, kAccessory = 49, kSymbol = 50;

uint32_t Colour(uint32_t i)
{
    switch (i) {
    case kKey: return 0xFF00FF;
    case kFill: return 0x304030;
    case kMarkA: return 0xF0D020;
    case kMarkB: return 0xC03020;
    case kLetter: return 0x20C0F0;
    case 240: return 0xC8C8DC;  // frame
    case 241: return 0xFFFFFF;  // text
    // A dark ramp for the remaining entries: 20 gives 10, 6, 50. None of them equals the fill,
    // since red 0x30 needs entry 96 or 97 and their green is 32, not 64; DrawnBox relies on that.
    default: return (i / 2) << 16 | (i / 3) << 8 | (40 + i / 2);
    }
}

// Takes w * h palette indexes, top line first, and writes them with the palette made by Colour.
// The table's paths use backslashes, which are turned round before the folder is created.
void Save(const char* winPath, int32_t w, int32_t h, const std::vector<uint32_t>& idx)
{
    uint32_t pal[256];
    for (uint32_t i = 0; i < 256; ++i) pal[i] = Colour(i);
    std::string real = winPath;
    std::replace(real.begin(), real.end(), '\\', '/');
    std::filesystem::create_directories(std::filesystem::path(real).parent_path());
    plat::SaveBmp(real, w, h, idx.data(), pal);
}

// The four fixed pictures the drawing uses: the palette, the text window, the
// marker sheet (a two-coloured arrow at (16, 48)) and the letters a to z.
void WritePictures()
{
    // The palette picture's layout: 8 rows, then the 256 entries 16 a row.
    std::vector<uint32_t> p(16 * 24, kKey);
    for (uint32_t n = 0; n < 256; ++n) p[(8 + n / 16) * 16 + n % 16] = n;
    Save(BitmapFileTable[kPalette].szFile, 16, 24, p);

    std::vector<uint32_t> w(640 * 480);
    // Bands 8 lines high in the colours 20 to 31, starting again every 96 lines, so a window cut
    // from the wrong height shows in the golden picture.
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 640; ++x) w[static_cast<size_t>(y) * 640 + x] = static_cast<uint32_t>(20 + (y / 8) % 12);
    Save(BitmapFileTable[kWindow].szFile, 640, 480, w);

    std::vector<uint32_t> a(256 * 256, kKey);
    for (int32_t y = 0; y < 16; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const int32_t d = y < 8 ? y : 15 - y;  // a right-pointing arrow
            if (x >= 2 && x <= 3 + d) a[static_cast<size_t>(48 + y) * 256 + 16 + x] = x == 3 + d ? kMarkB : kMarkA;
        }
    Save(BitmapFileTable[kAccessory].szFile, 256, 256, a);

    std::vector<uint32_t> s(26 * 16 * 16, kKey);
    for (int32_t k = 0; k < 26; ++k)
        for (int32_t y = 3; y < 13; ++y)
            for (int32_t x = 3; x < 13; ++x)
                if (x == 3 || x == 12 || y == 3 || y == 12 || (y == 8 && x < 4 + k % 8)) s[static_cast<size_t>(y) * 416 + k * 16 + x] = kLetter;
    Save(BitmapFileTable[kSymbol].szFile, 416, 16, s);
}

// Sets up the drawing with no shell around it, once for each mode. The pictures, fonts, save data
// and stage switches are globals that the drawing functions read, so they are filled here before a
// test draws.
class RankDraw : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override
    {
        // Headless must be set before DDInit creates the display.
        plat::Options o;
        o.bHeadless = true;
        plat::SetRunOptions(o);
        nCurVersion = 786;
        // The files must exist before the palette and picture loads further down read them.
        WritePictures();
        const Mode mode = GetParam();
        ASSERT_TRUE(DDInit(mode == Mode::kD3D32, hWndMain, 640, 480, mode == Mode::kDD8 ? 8 : 32, 0, 1, 1, 60, 0,
                           SysBitmapSDs, BitmapFileTable, kSysPictureCount, 0))
            << env_.Log();
        const char* palette = BitmapFileTable[kPalette].szFile;
        ASSERT_TRUE(DDLoadPaletteFromFile(PaletteFile, palette, 0));
        // The load fills PaletteFile, and the current palette is copied from it, so both start out
        // equal.
        std::memcpy(PaletteCur, PaletteFile, sizeof PaletteCur);
        ASSERT_TRUE(DDSetTransmitFromFile(palette));
        // Just the four pictures written above; the rest of the table has no files here.
        const int32_t pictures[] = {kPalette, kWindow, kAccessory, kSymbol};
        ASSERT_TRUE(DDLoadPictures(SysBitmapSDs, pictures, 4)) << env_.Log();
        // A copy, because ApplyFontChoice changes the definitions it is given and FontDefTable
        // must stay as it is for the next test.
        cFontDef defs[kSysFontCount];
        std::copy(FontDefTable, FontDefTable + kSysFontCount, defs);
        ApplyFontChoice(defs, kSysFontCount, SysFontRows()[1].szFace, 1);
        ASSERT_TRUE(CreateFonts(Fonts, defs, kSysFontCount));
        // The project draws lower-case letters from its letter picture.
        SysData.m_bTextBitmapFont = 1;
        Fonts[1].bBitmapLetters = 1;
        // The ranking mode whose result kinds count; the row test changes the same one through
        // m_vRankModes.At(2).
        SceneManager.m_nPlayMode = 2;
        Stage.m_vecResultKinds.assign(5, 1);
        // The score has seven digits on purpose: it is one of the values that make the panel's
        // widest column 8 characters.
        SaveData.m_nTotalScore = 1234567;
        SaveData.m_nTotalRemainTime = 250;
        SaveData.m_nTotalClearTime = 6543;
        SaveData.m_nTotalHp = 30;
        SaveData.m_nTotalSp = 5;
        DDFillSurface(&BackBuffer, kFill);
    }
    void TearDown() override
    {
        // The fonts are released while the graphics are still up, before DDRelease.
        for (Font& f : Fonts) f.Release();
        DDRelease();
        plat::DisplayResetFrames();
        SysData.SetDefault();
        IniValues = cIniValues{};
        SceneManager.m_nPlayMode = 0;
        bFreeStage = 0;
        plat::SetRunOptions(plat::Options{});
        nCurVersion = 0;
    }

    // Rectangle of back-buffer pixels that differ from the fill: x, y, w, h
    // (all 0 when nothing was drawn).
    std::vector<int32_t> DrawnBox()
    {
        const std::vector<uint32_t> frame = gfxtest::PresentFrame();
        // The box starts inside out, so the first differing pixel sets all four sides, and x1
        // still at -1 means that nothing was drawn.
        int32_t x0 = 640, y0 = 480, x1 = -1, y1 = -1;
        for (int32_t y = 0; y < 480; ++y)
            for (int32_t x = 0; x < 640; ++x)
                if ((frame[static_cast<size_t>(y) * 640 + x] & 0xFFFFFF) != Colour(kFill))
                    x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 < 0) return {0, 0, 0, 0};
        // Both ends are inclusive, hence the + 1.
        return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
    }

    test::LogAndWindow env_;
};

TEST_P(RankDraw, TablesAndResultPanelGolden)
{
    // The names mix lower case, upper case and two-byte characters, so both the letter picture and
    // the font are drawn. The tables have few entries, and their values range from one digit to
    // seven.
    cRankSet set;
    cRankTable& score = set.m_vTables.At(0);
    score.Insert("abc", 1234567);
    score.Insert(SJ("あい"), 99999);
    score.Insert("Zed", 120);
    score.Insert("q", 7);
    cRankTable& times = set.m_vTables.At(2);
    times.Insert("aaa", 6543);
    times.Insert("BOB", 599999);
    times.Insert("x", 3000);

    set.Draw(&BackBuffer, 8, 8, 0, 2);  // Japanese heading, row 2 marked
    // Switched on for one table and off again, because the heading and the panel read the same
    // global flag.
    IniValues.English = 1;
    set.Draw(&BackBuffer, 300, 8, 2, -1);  // English heading without bitmap letters
    IniValues.English = 0;
    // One number for each result row: -1 leaves the row without a marker, so the first and third
    // rows get one.
    DrawResultPanel(&BackBuffer, 336, 376, {0, -1, 3, -1, -1});  // two new places: two markers

    const std::vector<uint32_t> frame = gfxtest::PresentFrame();
    const std::string name = std::string("rankings_") + gfxtest::ModeName(GetParam());
    EXPECT_EQ(test::CheckGolden("screens", name, frame, 640, 480), "");
    EXPECT_EQ(env_.Closes(), 0) << env_.Log();
}

// A row is shown when both the stage's switch and the mode's kind byte are on; in free stage the
// switch alone decides. Lists shorter than five count as off past their end. The panel is measured
// by its pixels, so its width must also follow the widest label and value among the rows shown.
TEST_P(RankDraw, ResultPanelRowsFollowTheStageSwitchesAndTheModesKinds)
{
    struct Case {
        const char* what;
        std::vector<int32_t> switches;
        std::vector<uint8_t> modeKinds;
        int32_t freeStage;
        int32_t rows, width;  // width in characters: value + label + 3
    } cases[] = {
        // Labels of 5 characters (クリア時間), values of 8 (the clear time, the 7-digit score).
        {"every row", {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, 0, 5, 8 + 5 + 3},
        {"the mode's kinds", {1, 1, 1, 1, 1}, {0, 1, 0, 1, 0}, 0, 2, 3 + 4 + 3},
        {"free stage shows what the stage switches on", {0, 1, 0, 1, 1}, {0, 0, 0, 0, 0}, 1, 3, 3 + 4 + 3},
        {"every row off", {0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}, 1, 0, 0},
        {"a stage file with two switches", {0, 1}, {1, 1, 1, 1, 1}, 0, 1, 3 + 4 + 3},
        {"System.dat with three kind bytes", {1, 1, 1, 1, 1}, {0, 0, 1}, 0, 1, 8 + 5 + 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Stage.m_vecResultKinds = c.switches;
        SysData.m_vRankModes.At(2).m_vKinds.assign(c.modeKinds.begin(), c.modeKinds.end());
        bFreeStage = c.freeStage;
        // Wipes the previous case's panel, which would otherwise widen the measured box.
        DDFillSurface(&BackBuffer, kFill);
        // No markers, as their arrows could reach outside the window and change the box.
        DrawResultPanel(&BackBuffer, 100, 100, {-1, -1, -1, -1, -1});
        const std::vector<int32_t> box = DrawnBox();
        if (c.rows == 0) {
            EXPECT_EQ(box, (std::vector<int32_t>{0, 0, 0, 0}));
        } else {
            // The window frame lies one dot outside the box.
            EXPECT_EQ(box, (std::vector<int32_t>{99, 99, 16 * c.width + 2, 16 * c.rows + 2}));
        }
    }
    EXPECT_EQ(env_.Closes(), 0) << env_.Log();
}

// Each test runs once for each mode, with the mode's name in the test name.
INSTANTIATE_TEST_SUITE_P(Personalities, RankDraw, ::testing::Values(Mode::kD3D32, Mode::kDD8),
                         [](const auto& info) { return std::string(gfxtest::ModeName(info.param)); });

}  // namespace
