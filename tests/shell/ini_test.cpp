/*
 * Checks how System.ini is read and how a screen mode is chosen from its settings. The fixture
 * copies the key table of a new project and fills the settings from it; Read() then writes a file
 * and reads it over those settings. A key the file lacks keeps what it held before, so the reader
 * table applies the defaults again ahead of each row. The screen mode rows use no file: they fill
 * the settings directly and compare the return value, the globals, the settings written back and
 * the run log.
 */
#include <string>

#include "project/sysdata.h"
#include "frame_fixture.h"

namespace {

using std::string;

// Tests rename, resize and refill the key table, so they work on a copy and leave SysData as it
// is.
class IniTest : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        table = SysData.m_vIniSettings;  // the default key table of a new project
        SetIniDefaults(values, table);
    }
    int Read(const string& text)
    {
        // No defaults are applied here: a second Read() in one test starts from the values the
        // first one left.
        test::WriteFile("System.ini", text);
        return ReadSystemIni("System.ini", values, table);
    }
    cVecChk<cIniSetting> table;
    cIniValues values;
};

TEST_F(IniTest, DefaultsComeFromTheKeyTable)
{
    EXPECT_EQ(values.Direct3D, 2);
    EXPECT_EQ(values.WindowMode, 0);
    EXPECT_EQ(values.Bpp, 0);
    EXPECT_EQ(values.VSync, 2);
    EXPECT_EQ(values.D3D_FontCache, 0);
    EXPECT_EQ(values.DD_FontCache, 1);
    EXPECT_EQ(values.DD_VideoStretch, 0);
    EXPECT_EQ(values.ShowFps, 1);
    EXPECT_EQ(values.FreeStage, "");

    // Settings are tied to positions in the table: entry 8 is FreeStage and entry 9 is English.
    table.At(9).m_nDefault = 1;
    table.At(8).m_strDefault = "data\\stg4\\a.stg4";
    SetIniDefaults(values, table);
    EXPECT_EQ(values.English, 0);  // whatever the table says
    EXPECT_EQ(values.FreeStage, "data\\stg4\\a.stg4");
    table.At(8).m_strDefault = string(260, 'x');
    SetIniDefaults(values, table);
    EXPECT_EQ(values.FreeStage, "");  // does not fit the setting
}

TEST_F(IniTest, ShortKeyTableIsReportedByTheCheckedAccess)
{
    // Eight entries end at index 7, so the lookup of FreeStage at index 8 is the first one out of
    // range. It is logged and asks the window to close.
    table.resize(8);
    SetIniDefaults(values, table);
    EXPECT_NE(env.Log().find("err V[8]"), string::npos);
    EXPECT_GE(env.Closes(), 1);
}

TEST_F(IniTest, MissingFileFails) { EXPECT_EQ(ReadSystemIni("System.ini", values, table), 0); }

// One file text with the reader's return value and two settings after it. Direct3D starts at 2 and
// Bpp at 0, so those numbers in a row mean the file did not change them.
struct IniCase {
    const char* name;
    string text;
    int result;
    int32_t bpp;       // the setting after the read
    int32_t direct3d;
};

TEST_F(IniTest, ReaderTable)
{
    // A result of 0 does not undo earlier lines: without the line feed after Exit the read fails,
    // yet Bpp is already 16. A value cut off by the end of the file is not stored, so Direct3D
    // stays 2. The NUL row passes its length, 11, because a string built from the bare literal
    // would stop at the NUL.
    const IniCase cases[] = {
        {"exit line", "Bpp=16\nExit\n", 1, 16, 2},
        {"exit without line feed", "Bpp=16\nExit", 0, 16, 2},
        {"nul byte ends", string("Bpp=8\n\0junk", 11), 1, 8, 2},
        {"spaces around the key", "Direct3D = 1\nExit\n", 1, 0, 0},
        {"comment after slash", "Bpp=16/comment\nExit\n", 1, 16, 2},
        {"comment after space", "Bpp=16 ; comment\nExit\n", 1, 16, 2},
        {"crlf lines", "Bpp=32\r\nDirect3D=0\r\nExit\r\n", 1, 32, 0},
        {"unknown key and no value", "Colour=3\njunk line\nBpp=16\nExit\n", 1, 16, 2},
        {"eof inside value keeps earlier", "Bpp=16\nDirect3D=1", 0, 16, 2},
        {"signs and leading digits", "Bpp=-8x\nDirect3D=+7\nExit\n", 1, -8, 7},
        {"no digits", "Bpp=abc\nExit\n", 1, 0, 2},
        {"key matched exactly", "bpp=16\nExit\n", 1, 0, 2},
        {"too long key", string(2048, 'k') + "=1\nExit\n", 0, 0, 2},
        {"too long value", "Bpp=" + string(2048, '1') + "\nExit\n", 0, 0, 2},
        {"huge number saturates", "Bpp=99999999999\nExit\n", 1, 2147483647, 2},
    };
    for (const IniCase& c : cases) {
        SCOPED_TRACE(c.name);
        SetIniDefaults(values, table);
        EXPECT_EQ(Read(c.text), c.result);
        EXPECT_EQ(values.Bpp, c.bpp);
        EXPECT_EQ(values.Direct3D, c.direct3d);
    }
}

TEST_F(IniTest, FreeStageLengthsAndCrLf)
{
    // A name of one character is dropped without failing the read. Names of 2 to 259 characters
    // are taken, and one of 260 leaves the previous name in place.
    EXPECT_EQ(Read("FreeStage=a\nExit\n"), 1);
    EXPECT_EQ(values.FreeStage, "");
    Read("FreeStage=ab\nExit\n");
    EXPECT_EQ(values.FreeStage, "ab");  // the shortest name taken
    const string longest(259, 'p');
    Read("FreeStage=" + longest + "\nExit\n");
    EXPECT_EQ(values.FreeStage, longest);
    Read("FreeStage=" + string(260, 'q') + "\nExit\n");
    EXPECT_EQ(values.FreeStage, longest);
    // A CR LF line end is not part of the path.
    Read("FreeStage=data\\stg4\\x.stg4\r\nShowFps=2\r\nExit\r\n");
    EXPECT_EQ(values.FreeStage, "data\\stg4\\x.stg4");
    EXPECT_EQ(values.ShowFps, 2);
}

TEST_F(IniTest, FirstOfTwoEqualKeysReceivesTheValueAndEntriesAreBoundByPosition)
{
    // Entry 3 belongs to VSync. Once it is also called Bpp, the earlier Bpp entry takes the 16 and
    // VSync keeps its default 2. Entry 9 still feeds English under its new key Lang, and the line
    // English=5 matches nothing.
    table.At(3).m_strKey = "Bpp";
    table.At(9).m_strKey = "Lang";
    Read("Bpp=16\nLang=1\nEnglish=5\nExit\n");
    EXPECT_EQ(values.Bpp, 16);
    EXPECT_EQ(values.VSync, 2);
    EXPECT_EQ(values.English, 1);
}

TEST_F(IniTest, ReadingStopsAfter10000Entries)
{
    // The filler lines use up all 10000 entries, so Bpp=16 is never reached. Stopping at the limit
    // still returns 1, although no Exit was read.
    string text;
    for (int i = 0; i < 10000; ++i) text += "x\n";
    EXPECT_EQ(Read(text + "Bpp=16\n"), 1);
    EXPECT_EQ(values.Bpp, 0);
}

// --- screen modes ---

struct ModeCase {
    const char* name;
    // Inputs as System.ini gives them. A bpp of 0 and a vsync of 2 leave the choice to
    // SelectScreenMode: vsync 2 becomes 1 with Direct3D and 0 with DirectDraw.
    int32_t direct3d, windowMode, bpp, vsync;
    // Project settings that decide the depth of a full screen when bpp is 0. For DirectDraw,
    // colour mode 2 gives 8 bits, but 32 once transmit is set.
    int32_t colorModeD3D, colorModeDD, transmit;
    bool ok;
    int32_t windowed, screenBpp, vsyncOut;
    const char* box;  // the box text when refused
    bool resizable;
};

const char* kBadMode = "画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！";
// Shown for a 16-bit window on a 32-bit desktop; an 8-bit window gets the general text above
// instead.
const char* kBadWindowDepth = "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！";

TEST_F(IniTest, ScreenModeTable)
{
    const ModeCase cases[] = {
        {"d3d full auto", 1, 0, 0, 2, 0, 2, 0, true, 0, 32, 1, nullptr, false},
        {"d3d full colour mode 16", 1, 0, 0, 0, 1, 2, 0, true, 0, 16, 0, nullptr, false},
        {"d3d resizable window", 1, 2, 0, 2, 0, 2, 0, true, 1, 32, 1, nullptr, true},
        {"dd full auto 8-bit", 0, 0, 0, 2, 0, 2, 0, true, 0, 8, 0, nullptr, false},
        {"dd full 8-bit mode with key colour", 0, 0, 0, 1, 0, 2, 1, true, 0, 32, 1, nullptr, false},
        {"dd full colour mode 16", 0, 0, 0, 1, 0, 1, 0, true, 0, 16, 1, nullptr, false},
        {"dd window never syncs", 0, 1, 0, 1, 0, 2, 0, true, 1, 32, 0, nullptr, false},
        {"dd resizable is a plain window", 0, 2, 32, 1, 0, 2, 0, true, 1, 32, 0, nullptr, false},
        {"window 16 on 32 desktop", 0, 1, 16, 0, 0, 2, 0, false, 1, 16, 0, kBadWindowDepth, false},
        {"window 8", 0, 1, 8, 0, 0, 2, 0, false, 1, 8, 0, kBadMode, false},
        {"d3d full 8", 1, 0, 8, 0, 0, 2, 0, false, 0, 8, 0, kBadMode, false},
        {"d3d window 8", 1, 1, 8, 0, 0, 2, 0, false, 1, 8, 0, kBadMode, false},
        {"dd full 8 with key colour", 0, 0, 8, 0, 0, 2, 1, false, 0, 8, 0, kBadMode, false},
        {"full 24", 0, 0, 24, 0, 0, 2, 0, false, 0, 24, 0, kBadMode, false},
    };
    cSysData sys;
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new log for each row, so that a box from an earlier row cannot be found in this one.
        RunLogReset();
        RunLogOpen("Report_Game.txt");
        cIniValues v;
        v.Direct3D = c.direct3d;
        v.WindowMode = c.windowMode;
        v.Bpp = c.bpp;
        v.VSync = c.vsync;
        sys.m_nColorModeD3D = c.colorModeD3D;
        sys.m_nColorModeDD = c.colorModeDD;
        sys.m_bTransmit = c.transmit;
        bool resizable = false;
        EXPECT_EQ(SelectScreenMode(v, sys, &resizable), c.ok);
        EXPECT_EQ(bWindowed, c.windowed);
        EXPECT_EQ(nScreenBpp, c.screenBpp);
        // The chosen depth is written back to the settings even when the mode is refused; VSync is
        // compared only for accepted modes.
        EXPECT_EQ(v.Bpp, c.screenBpp);
        if (c.ok) {
            EXPECT_EQ(v.VSync, c.vsyncOut);
        }
        EXPECT_EQ(resizable, c.resizable);
        const string log = env.Log();
        if (c.box) {
            // The expected text is UTF-8 in this source and is turned into Shift-JIS to match the
            // log's bytes.
            EXPECT_NE(log.find(test::AsLogged(plat::Utf8ToSjis(c.box))), string::npos) << plat::SjisToUtf8(log);
        } else {
            EXPECT_EQ(log.find("Box"), string::npos) << plat::SjisToUtf8(log);
        }
    }
}

}  // namespace
