// The runtime as a child process: every start-up failure we can cause ends it
// with exit code 0 after its report, and a clean run shuts down in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "platform/png.h"
#include "shell_fixture.h"

namespace {

using test::LineIndex;
using test::RunRuntime;
using namespace std::string_literals;

struct Failure {
    const char* name;
    const char* env;        // RT_TEST_FAIL=... or nothing
    const char* iniText;    // System.ini, or null for none
    bool bRemoveData;       // no data\ and no default\ folder
    bool bRemoveSystem;     // no data\System.dat
    const char* report;     // in the run log (a box or a run-log line); null: none
    const char* errLine;    // an error-log line the failure leaves; null: none
    bool bGraphicsStarted;  // the shutdown releases the graphics library
};

const Failure kFailures[] = {
    {"no data folder", "", nullptr, true, false,
     "Box [エラー] 「data」フォルダの作成に失敗…\n「default」フォルダに問題がある可能性があります。", nullptr, false},
    {"databases", "RT_TEST_FAIL=LoadDatabases", nullptr, false, false, "Box [エラー] データベースの読み込みに失敗…",
     nullptr, false},
    {"damaged database", "", nullptr, false, false, "Box [エラー] データベースの読み込みに失敗…", nullptr, false},
    {"System.dat missing", "", nullptr, false, true, "Box [エラー] data\\System.dat の読み込みに失敗…", nullptr,
     false},
    {"boot dialog cancelled", "RT_TEST_FAIL=RunBootDialog", nullptr, false, false, nullptr, nullptr, false},
    {"screen mode", "", "Bpp=24\nExit\n", false, false,
     "Box [エラー] 画面モードが不正です！\nSystem.iniと画面の設定を見直して下さい！", nullptr, false},
    {"window depth", "", "Direct3D=1\nWindowMode=1\nBpp=16\nExit\n", false, false,
     "画面モードが不正です！\nウインドウモードではSystem.iniの設定と画面の色の設定を合わせて下さい！", nullptr, false},
    {"DDInit", "RT_TEST_FAIL=DDInit", nullptr, false, false, nullptr, "DDInit失敗", true},
    {"palette", "RT_TEST_FAIL=DDLoadPaletteFromFile", nullptr, false, false, nullptr, "DDLoadPaletteFromFile失敗",
     true},
    {"transparent colour", "RT_TEST_FAIL=DDSetTransmitFromFile", nullptr, false, false, nullptr, "DDSetTransmit失敗",
     true},
    {"fixed picture", "RT_TEST_FAIL=DDLoadPictures", nullptr, false, false, nullptr, "1", true},
    {"fonts", "RT_TEST_FAIL=CreateFonts", nullptr, false, false, nullptr, "[ReleaseFonts]", true},
    {"digit strips", "RT_TEST_FAIL=CreateDigitSurfaces", nullptr, false, false, nullptr, "[ReleaseDigitSurfaces]",
     true},
    {"blend table", "RT_TEST_FAIL=LoadHbtPalette", "Direct3D=0\nBpp=8\nExit\n", false, false, nullptr, "3", true},
    {"no sound at all", "RT_TEST_FAIL=DS_Init,DS_InitSilent", nullptr, false, false, nullptr, "DS_Init失敗！", true},
    {"world map", "RT_TEST_FAIL=LoadWorldMap", nullptr, false, false, "Box [エラー] data\\WorldMap.dat のロードに失敗！",
     "DSCreate", true},
    {"world map missing", "", nullptr, false, false, "Box [エラー] data\\WorldMap.dat のロードに失敗！", "DSCreate",
     true},
    {"common palette", "RT_TEST_FAIL=LoadCommonPalette", nullptr, false, false,
     "Box [エラー] data\\CommonPalette.cplt4 のロードに失敗！", nullptr, true},
};

void PrintTo(const Failure& f, std::ostream* os) { *os << f.name; }

class StartupFailure : public ::testing::TestWithParam<Failure> {};

TEST_P(StartupFailure, EndsWithItsReportAndExitCodeZero)
{
    const Failure& f = GetParam();
    test::TempDir dir;
    test::MakeProject(dir.Path());
    if (f.bRemoveData) std::filesystem::remove_all(dir.Path() / "data");
    if (f.bRemoveSystem) std::filesystem::remove(dir.Path() / "data" / "System.dat");
    if (std::string(f.name) == "world map missing") std::filesystem::remove(dir.Path() / "data" / "WorldMap.dat");
    if (std::string(f.name) == "damaged database") test::WriteFile(dir.Path() / "data" / "database" / "Sound.dat", "x");
    if (f.iniText) test::WriteFile(dir.Path() / "System.ini", f.iniText);

    auto r = RunRuntime(dir.Path(), f.env, "");
    EXPECT_EQ(r.code, 0);
    if (f.report) {
        EXPECT_NE(r.log.find(test::AsLogged(f.report)), std::string::npos) << r.log;
    }
    if (f.errLine) {
        EXPECT_GE(LineIndex(r, f.errLine), 0) << r.errLog;
    }
    // The game never started, and the shutdown ran against what had started.
    EXPECT_LT(LineIndex(r, "GameLoop WM_QUIT!"), 0);
    EXPECT_LT(LineIndex(r, "[DestroyAllScenes]"), LineIndex(r, "[UnHook]"));
    EXPECT_EQ(LineIndex(r, "[DDRelease]") >= 0, f.bGraphicsStarted) << r.errLog;
}

INSTANTIATE_TEST_SUITE_P(Shell, StartupFailure, ::testing::ValuesIn(kFailures),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(StartupRun, CleanStartAndCloseShutDownInOrder)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Exit\n");
    auto r = RunRuntime(dir.Path(), "", "", 30);
    EXPECT_EQ(r.code, 0);
    const char* order[] = {"[SetIniDefaults]", "[RunBootDialog]", "[SelectScreenMode]",
                           "VSync : 1", "DDInit成功", "1", "[CreateFonts]", "3",
                           "[DS_Init]", "DSCreate", "[LoadWorldMap]", "4",
                           "WM_CLOSE 成功！", "[BgmStop]", "thPause.Exit()", "GameLoop WM_QUIT!",
                           "thGame.Exit()", "WM_DESTROY", "[DS_Release]", "[BgmRelease]", "[DestroyAllScenes]",
                           "[ReleaseFonts]", "[ReleaseDigitSurfaces]", "[DDRelease]", "[UnHook]"};
    // In this order; a line may also come earlier (the title's music request
    // stops the music before the close does).
    int last = -1;
    for (const char* line : order) {
        int at = LineIndex(r, line, static_cast<size_t>(last + 1));
        EXPECT_GT(at, last) << line << "\n" << r.errLog;
        if (at >= 0) last = at;
    }
    EXPECT_NE(r.log.find("Device HAL-HARD"), std::string::npos) << r.log;  // Direct3D came up
    // A new project's System.ini reads fine: no box.
    EXPECT_EQ(r.log.find("Box ["), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("DS_Init"), std::string::npos);
}

TEST(StartupRun, MissingSystemIniShowsItsBoxAndGoesOn)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    auto r = RunRuntime(dir.Path(), "", "");
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.log.find("Box [エラー] System.ini の読み込みに失敗しました！"), std::string::npos);
    EXPECT_GE(LineIndex(r, "GameLoop WM_QUIT!"), 0);
}

TEST(StartupRun, NoAudioDeviceFallsBackToSilenceWithOneLine)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Exit\n");
    auto r = RunRuntime(dir.Path(), "RT_TEST_FAIL=DS_Init", "");
    EXPECT_EQ(r.code, 0);
    size_t first = r.log.find("DS_Init失敗！");
    ASSERT_NE(first, std::string::npos);
    EXPECT_EQ(r.log.find("DS_Init失敗！", first + 1), std::string::npos);
    EXPECT_GE(LineIndex(r, "[DS_InitSilent]"), 0);
    EXPECT_GE(LineIndex(r, "GameLoop WM_QUIT!"), 0);
}

TEST(StartupRun, Direct3DFailureFallsBackToDirectDrawOnce)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Direct3D=1\nExit\n");
    auto r = RunRuntime(dir.Path(), "RT_TEST_FAIL=DDInit.Direct3D", "");
    EXPECT_EQ(r.code, 0);
    int first = LineIndex(r, "[DDRelease]");
    EXPECT_GT(first, 0);
    EXPECT_GT(LineIndex(r, "DDInit成功"), first);
    EXPECT_GE(LineIndex(r, "GameLoop WM_QUIT!"), 0);
    // The display report names what came up: DirectDraw's video memory.
    EXPECT_NE(r.log.find("VRAM Total : 512.000MB"), std::string::npos) << r.log;
}

TEST(StartupRun, BootDatDecidesWithoutTheDialog)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Bpp=32\nExit\n");
    int32_t boot[] = {786, 2, 0, 1, 0};  // DirectDraw, do not ask
    test::WriteFile(dir.Path() / "user_data" / "Boot.dat", std::string(reinterpret_cast<char*>(boot), sizeof boot));
    auto r = RunRuntime(dir.Path(), "", "");
    EXPECT_EQ(r.code, 0);
    EXPECT_LT(LineIndex(r, "[RunBootDialog]"), 0);
    EXPECT_EQ(r.log.find("Device HAL-HARD"), std::string::npos) << r.log;  // no Direct3D device
    EXPECT_NE(r.log.find("VRAM Total"), std::string::npos) << r.log;
}

struct StartFile {
    const char* name;
    std::vector<const char*> files;  // created under data\stg4, one byte each
    const char* stage;               // a stage with a hero written there too; null: none
    const char* arg;     // typed in Linux form
    const char* opened;  // the file StartFromFile gets; null: the title screen with the line
    bool bReplay = false;  // opened as a replay (StartReplay), without a stage's numbered search
};

const StartFile kStartFiles[] = {
    {"latest", {"foo.stg4_001"}, "foo.stg4_003", "data/stg4/foo.stg4", "data\\stg4\\foo.stg4_003"},
    {"numbered name", {"bar.stg4_002"}, nullptr, "data/stg4/bar.stg4_002", "data\\stg4\\bar.stg4_002"},
    {"replay", {"bar.rpl4_786", "bar.stg4_001"}, nullptr, "data/stg4/bar.rpl4_786", "data\\stg4\\bar.rpl4_786", true},
    {"missing", {}, nullptr, "data/stg4/none.stg4", nullptr},
    {"no numbered variant", {"plain.txt"}, nullptr, "data/stg4/plain.txt", nullptr},
};

std::string Backslashed(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

void PrintTo(const StartFile& c, std::ostream* os) { *os << c.name; }

class StartFileTest : public ::testing::TestWithParam<StartFile> {};

TEST_P(StartFileTest, OpensTheLatestOrGoesToTheTitle)
{
    const StartFile& c = GetParam();
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Exit\n");
    for (const char* f : c.files) test::WriteFile(dir.Path() / "data" / "stg4" / f, "x");
    if (c.stage) test::WriteHeroStage(dir.Path() / "data" / "stg4" / c.stage, "mini");
    auto r = RunRuntime(dir.Path(), "", c.arg);
    // Only a stage the loader takes starts the game; a file it cannot read
    // as one ends the program with status 1.
    const bool bLoads = c.stage != nullptr;
    EXPECT_EQ(r.code, c.opened && !bLoads ? 1 : 0);
    if (!c.opened) {
        EXPECT_GE(LineIndex(r, "GameLoop WM_QUIT!"), 0);
        EXPECT_NE(r.log.find("「" + Backslashed(c.arg) + "」の読み込みに失敗しました！"), std::string::npos) << r.log;
        EXPECT_LT(LineIndex(r, "[EnterFreePlay]"), 0);
        return;
    }
    EXPECT_GE(LineIndex(r, std::string(c.bReplay ? "[StartReplay] " : "[StartFromFile] ") + c.opened), 0) << r.errLog;
    EXPECT_EQ(LineIndex(r, "GameLoop WM_QUIT!") >= 0, bLoads) << r.errLog;
    EXPECT_EQ(LineIndex(r, "[EnterFreePlay]") >= 0, bLoads);
    EXPECT_EQ(r.log.find(std::string("Stage : ") + c.opened + " (mini)") != std::string::npos, bLoads) << r.log;
}

INSTANTIATE_TEST_SUITE_P(Shell, StartFileTest, ::testing::ValuesIn(kStartFiles), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (ch == ' ') ch = '_';
    return n;
});

TEST(StartupRun, StartFileOutsideTheProjectOpensAndPlays)
{
    test::TempDir dir;
    const std::filesystem::path project = dir.Path() / "proj";
    test::MakeProject(project);
    test::WriteFile(project / "System.ini", "Exit\n");
    test::WriteHeroStage(dir.Path() / "elsewhere" / "Far.stg4_002", "far");
    test::WriteFixedGamePictures(project);
    for (const std::string& arg : {(dir.Path() / "elsewhere" / "Far.stg4").string(), std::string("../elsewhere/Far.stg4")}) {
        auto r = RunRuntime(project, "", "'" + arg + "'", 30);
        EXPECT_EQ(r.code, 0) << arg;
        EXPECT_NE(r.log.find("Stage : ..\\elsewhere\\Far.stg4_002 (far)"), std::string::npos) << arg << "\n" << r.log;
        EXPECT_EQ(r.log.find("失敗"), std::string::npos) << r.log;
        EXPECT_GE(LineIndex(r, "[EnterFreePlay]"), 0) << arg;
        EXPECT_GE(LineIndex(r, "GameLoop WM_QUIT!"), 0) << arg;  // the frames ran to the end
    }
}

TEST(StartupRun, StartFileThatFailsToLoadEndsTheProgram)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Exit\n");
    test::WriteFile(dir.Path() / "s.stg4_000", "x");
    auto r = RunRuntime(dir.Path(), "RT_TEST_FAIL=StartFromFile", "s.stg4");
    EXPECT_EQ(r.code, 1);
    EXPECT_LT(LineIndex(r, "GameLoop WM_QUIT!"), 0);
    EXPECT_GE(LineIndex(r, "[DDRelease]"), 0);
}

// The player's options and a stage passed around are outside input: a count
// beyond what their version stores is damage, never the close of a bad index.
TEST(StartupRun, SurplusCountsInOutsideFilesNeverCloseTheRuntime)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Exit\n");
    std::string option = "\x12\x03\0\0"s + "\x05\0\0\0"s;  // five numbers instead of four
    for (int32_t v : {0, 1, 7, 0, 9, 1}) option.append(reinterpret_cast<const char*>(&v), 4);
    test::WriteFile(dir.Path() / "user_data" / "Option.dat", option);
    test::WriteHeroStage(dir.Path() / "data" / "stg4" / "good.stg4_000", "mini");
    test::WriteFixedGamePictures(dir.Path());
    const std::string good = test::ReadFile(dir.Path() / "data" / "stg4" / "good.stg4_000");

    auto r = RunRuntime(dir.Path(), "", "data/stg4/good.stg4_000", 600);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.log.find("Frames : 600 "), std::string::npos) << r.log;
    EXPECT_GE(LineIndex(r, "[EnterFreePlay]"), 0) << r.errLog;
    EXPECT_NE(r.log.find("Option.dat : the file holds more entries than its version stores"), std::string::npos)
        << r.log;
    EXPECT_EQ(r.log.find("err V["), std::string::npos) << r.log;
    EXPECT_EQ(r.log.find("の読み込みに失敗しました"), std::string::npos) << r.log;

    // The stage's settings claim one number more than they hold.
    std::string bad = good;
    ++bad[4];
    test::WriteFile(dir.Path() / "data" / "stg4" / "bad.stg4_000", bad);
    r = RunRuntime(dir.Path(), "", "data/stg4/bad.stg4_000", 600);
    EXPECT_EQ(r.code, 1);  // the refused start file ends the run
    EXPECT_NE(r.log.find("bad.stg4_000 の読み込みに失敗しました！"), std::string::npos) << r.log;
    EXPECT_NE(r.log.find("bad.stg4_000 : the file holds more entries than its version stores; it is not used"),
              std::string::npos)
        << r.log;
    EXPECT_EQ(r.log.find("err V["), std::string::npos) << r.log;
}

int32_t I32(const std::string& b, size_t i)
{
    int32_t v = 0;
    if (b.size() >= (i + 1) * 4) std::memcpy(&v, b.data() + i * 4, 4);
    return v;
}

TEST(StartupRun, WindowModeSavesThePlacementAtCloseAndClampsItAtStart)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "WindowMode=1\nExit\n");
    auto r = RunRuntime(dir.Path(), "", "");
    ASSERT_EQ(r.code, 0);
    std::string w = test::ReadFile(dir.Path() / "user_data" / "Window.dat");
    ASSERT_EQ(w.size(), 32u);
    EXPECT_EQ(I32(w, 0), 786);
    EXPECT_EQ(I32(w, 1), 5);
    EXPECT_EQ(I32(w, 2), (1920 - 640) / 2);  // centred on the desktop
    EXPECT_EQ(I32(w, 3), (1080 - 480) / 2);
    EXPECT_EQ(I32(w, 4), 640);
    EXPECT_EQ(I32(w, 5), 480);

    int32_t bad[] = {786, 5, -50, 100000, 640, 480, 0, 0};
    test::WriteFile(dir.Path() / "user_data" / "Window.dat", std::string(reinterpret_cast<char*>(bad), sizeof bad));
    r = RunRuntime(dir.Path(), "", "");
    ASSERT_EQ(r.code, 0);
    w = test::ReadFile(dir.Path() / "user_data" / "Window.dat");
    EXPECT_EQ(I32(w, 2), 0);
    EXPECT_EQ(I32(w, 3), 1080);
}

// The player's start-up files with one count more than they store: each is
// named in the run log, what it held before the count is used, and the game
// runs on (no checked-access failure closes it).
TEST(StartupRun, BootAndWindowFilesWithASurplusCountAreNamedAndTheGameRunsOn)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "WindowMode=1\nBpp=32\nExit\n");
    int32_t window[] = {786, 6, 30, 40, 640, 480, 0, 0};
    int32_t boot[] = {786, 3, 0, 1, 0};  // DirectDraw, do not ask
    test::WriteFile(dir.Path() / "user_data" / "Window.dat", std::string(reinterpret_cast<char*>(window), sizeof window));
    test::WriteFile(dir.Path() / "user_data" / "Boot.dat", std::string(reinterpret_cast<char*>(boot), sizeof boot));
    auto r = RunRuntime(dir.Path(), "", "--state-log states.txt", 120);
    ASSERT_EQ(r.code, 0);
    EXPECT_EQ(r.log.find("err V["), std::string::npos) << r.log;
    for (const char* file : {"user_data\\Window.dat", "user_data\\Boot.dat"})
        EXPECT_NE(r.log.find(std::string(file) + " : the file holds more entries than its version stores"),
                  std::string::npos)
            << file << "\n" << r.log;
    // Every frame ran.
    const std::string states = test::ReadFile(dir.Path() / "states.txt");
    EXPECT_NE(states.find("\n120 "), std::string::npos) << states.substr(0, 200);
    // The stored choice held: no dialog, DirectDraw.
    EXPECT_LT(LineIndex(r, "[RunBootDialog]"), 0);
    EXPECT_EQ(r.log.find("Device HAL-HARD"), std::string::npos);
    // The placement read before the surplus count was applied and saved back at the close.
    const std::string w = test::ReadFile(dir.Path() / "user_data" / "Window.dat");
    EXPECT_EQ(I32(w, 1), 5);
    EXPECT_EQ(I32(w, 2), 30);
    EXPECT_EQ(I32(w, 3), 40);
}

uint32_t BigEndian32(const std::string& b, size_t at)
{
    if (b.size() < at + 4) return 0;
    auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
}

// Every back end hands its frames to the display: the shot of a frame is there.
TEST(StartupRun, FramesArePresentedInEveryMode)
{
    for (const char* ini : {"Direct3D=1\nExit\n", "Direct3D=0\nExit\n", "Direct3D=0\nBpp=8\nExit\n"}) {
        test::TempDir dir;
        test::MakeProject(dir.Path());
        test::WriteFile(dir.Path() / "System.ini", ini);
        auto r = RunRuntime(dir.Path(), "", "--shot 3:f.png", 5);
        ASSERT_EQ(r.code, 0) << ini;
        std::string png = test::ReadFile(dir.Path() / "f.png");
        EXPECT_EQ(BigEndian32(png, 16), 640u) << ini;  // the header's width and height
        EXPECT_EQ(BigEndian32(png, 20), 480u) << ini;
    }
}

struct FontCounters {
    const char* ini;
    const char* env;
    bool bLines;  // the renderer came up and the first two fonts have caches
};

// Shutdown names how many full-width characters the first two fonts cached.
TEST(StartupRun, ShutdownLogsTheFontCacheCountersWhenTheFontsHaveCaches)
{
    const FontCounters cases[] = {
        {"Direct3D=0\nExit\n", "", true},                   // DD_FontCache=1 by default
        {"Direct3D=1\nExit\n", "", false},                  // D3D_FontCache=0 by default
        {"Direct3D=1\nD3D_FontCache=1\nExit\n", "", true},
        {"Direct3D=0\nExit\n", "RT_TEST_FAIL=SelectScreenMode", false},  // no renderer
    };
    for (const FontCounters& c : cases) {
        test::TempDir dir;
        test::MakeProject(dir.Path());
        test::WriteFile(dir.Path() / "System.ini", c.ini);
        auto r = RunRuntime(dir.Path(), c.env, "");
        EXPECT_EQ(r.code, 0) << c.ini;
        size_t f10 = r.log.find("Font10 : ");
        size_t f16 = r.log.find("Font16 : ");
        EXPECT_EQ(f10 != std::string::npos, c.bLines) << c.ini << c.env << "\n" << r.log;
        EXPECT_EQ(f16 != std::string::npos, c.bLines) << c.ini << c.env;
        if (!c.bLines || f10 == std::string::npos || f16 == std::string::npos) continue;
        EXPECT_LT(f10, f16);
        // The fixed table of common characters is cached from the start.
        EXPECT_GT(std::atoi(r.log.c_str() + f10 + 9), 0) << r.log.substr(f10, 20);
        EXPECT_GT(std::atoi(r.log.c_str() + f16 + 9), 0) << r.log.substr(f16, 20);
    }
}

// Distinct colours inside a rectangle of a frame shot.
size_t ColoursIn(const std::vector<uint32_t>& px, int32_t w, int32_t x0, int32_t y0, int32_t x1, int32_t y1)
{
    std::set<uint32_t> seen;
    for (int32_t y = y0; y < y1; ++y)
        for (int32_t x = x0; x < x1; ++x) seen.insert(px[static_cast<size_t>(y * w + x)]);
    return seen.size();
}

// The frame-rate text goes into the back buffer: a box at 495, 463 with the
// second font, or plain text at 549, 469 with the first.
TEST(StartupRun, ShowFpsDrawsTheFrameRateText)
{
    for (int show : {0, 1, 2}) {
        test::TempDir dir;
        test::MakeProject(dir.Path());
        test::WriteFile(dir.Path() / "System.ini", "Direct3D=1\nShowFps=" + std::to_string(show) + "\nExit\n");
        auto r = RunRuntime(dir.Path(), "", "--shot 3:f.png", 5);
        ASSERT_EQ(r.code, 0) << show;
        int32_t w = 0, h = 0;
        std::vector<uint32_t> px;
        ASSERT_TRUE(plat::ReadPng((dir.Path() / "f.png").string(), w, h, px)) << show;
        ASSERT_EQ(w, 640);
        ASSERT_EQ(h, 480);
        const size_t box = ColoursIn(px, w, 495, 463, 549, 469);  // the box's frame, left of the plain text
        const size_t plain = ColoursIn(px, w, 549, 469, 640, 480);
        EXPECT_EQ(box > 1, show == 1) << show;
        EXPECT_EQ(plain > 1, show != 0) << show;
    }
}

TEST(StartupRun, FullScreenWritesNoWindowDat)
{
    test::TempDir dir;
    test::MakeProject(dir.Path());
    test::WriteFile(dir.Path() / "System.ini", "Exit\n");
    ASSERT_EQ(RunRuntime(dir.Path(), "", "").code, 0);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "user_data" / "Window.dat"));
    // The folder list was created.
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "bmp" / "hbt"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.Path() / "data" / "stg4" / "old_ver"));
}

}  // namespace
