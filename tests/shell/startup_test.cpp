// Start-up run in this process, headless, with every other subsystem's service
// standing in (they succeed); what start-up itself decides is then visible:
// the start file it opens and the stage key of it, the main window's frame,
// the display report's detail.
#include <gtest/gtest.h>

#include <string>

#include "base/log.h"
#include "graphics/dd_context.h"
#include "platform/options.h"
#include "project/save_data.h"
#include "shell/ini_values.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/startup.h"
#include "shell_fixture.h"
#include "stage/stage_load.h"

namespace {

cIniValues gIni;
// -1 means that the display report has not been called, so a 1 can only have come from this run.
int gReportDetail = -1;
std::string gStarted;

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        plat::Options headless;
        headless.bHeadless = true;
        plat::SetRunOptions(headless);
        nCurVersion = 786;
        RunLogOpen("Report_Game.txt");
        ResetShellState();
        gIni = cIniValues{};
        gIni.Direct3D = 1;
        gIni.WindowMode = 1;
        gReportDetail = -1;
        gStarted.clear();

        auto& s = ShellServices();
        // Starting from the defaults undoes replacements made earlier, and a service not
        // overridden below keeps its default.
        s = DefaultShellServices();
        s.CreateDefaultData = [](HWND) { return 1; };
        s.LoadDatabases = [] { return true; };
        s.BuildDatabaseTables = [] {};
        s.LoadSystemData = [](const char*) { return true; };
        s.SetIniDefaults = [] { IniValues = gIni; };
        s.ReadSystemIni = [](const char*) { return 1; };
        s.DDInit = [](const cDDInitArgs&) { return true; };
        s.DDRelease = [] {};
        s.LinkSharedSurfaces = [] {};
        s.SysReportDisplay = [](int detail) {
            gReportDetail = detail;
            return 1;
        };
        s.HasPaletteToKeep = [] { return false; };
        s.DDLoadPicture1 = [] { return true; };
        s.CreateFonts = [] { return true; };
        s.CreateDigitSurfaces = [] { return true; };
        s.LoadHbtPalette = [](int32_t) { return 1; };
        s.LoadWorldMap = [](const char*) { return true; };
        s.LoadCommonPalette = [](const char*) { return true; };
        s.StartFromFile = [](const std::string& path, int32_t) {
            gStarted = path;
            return true;
        };
        s.EnterFreePlay = [] {};
        s.RendererExists = [] { return false; };
        s.DestroyAllScenes = [] {};
        ASSERT_TRUE(MainWnd.Create());
    }
    void TearDown() override
    {
        AppShutdown();
        if (MainWnd.m_hWnd) DestroyWindow(MainWnd.m_hWnd);
        MSG m;
        // Empties the message queue so that nothing left by this test's window reaches the next
        // test.
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
        ShellServices() = DefaultShellServices();
        ResetShellState();
        IniValues = cIniValues{};
        hWndMain = nullptr;
        RunLogReset();
        plat::SetRunOptions(plat::Options{});
    }

    // Built before SetUp and destroyed after TearDown, so the files outlive the shutdown. The
    // tests mix relative paths with dir_.Path(), which relies on this folder being the current
    // directory.
    test::TempDir dir_;
};

TEST_F(StartupTest, StartFileTypedWithSlashesOpensAsWithBackslashes)
{
    test::WriteFile("data/stg4/Forest.stg4_001", "x");
    test::WriteFile("data/stg4/Forest.stg4_002", "x");
    struct Case {
        const char* commandLine;
        const char* freeStage;
    };
    // With _001 and _002 present, each form must resolve to _002. The last case has an empty
    // command line, so the file comes from the FreeStage setting instead.
    const Case cases[] = {
        {"data/stg4/Forest.stg4", ""},
        {"data\\stg4\\Forest.stg4", ""},
        {"", "data/stg4/Forest.stg4"},
    };
    for (const auto& c : cases) {
        // Set in every round, since gIni keeps its value from one case to the next.
        gIni.FreeStage = c.freeStage;
        ASSERT_TRUE(AppStartup(c.commandLine, 10)) << c.commandLine << c.freeStage;
        EXPECT_EQ(gStarted, "data\\stg4\\Forest.stg4_002") << c.commandLine << c.freeStage;
        AppShutdown();
    }
}

TEST_F(StartupTest, SameStageTypedInBothFormsGetsOneStageKey)
{
    ShellServices().StartFromFile = DefaultShellServices().StartFromFile;
    test::WriteHeroStage(dir_.Path() / "data" / "stg4" / "Forest.stg4_002", "forest");
    std::string keys[2];
    const char* typed[2] = {"data/stg4/Forest.stg4", "data\\stg4\\Forest.stg4"};
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(AppStartup(typed[i], 10)) << typed[i];
        EXPECT_EQ(Stage.m_strFile, "data\\stg4\\Forest.stg4_002");
        // Copied before the shutdown and the next start can change it.
        keys[i] = SaveData.m_strStageKey;
        AppShutdown();
    }
    // The key keeps the path up to the dot, so Forest.stg4_002 gives "Forest." without extension
    // or number.
    EXPECT_EQ(keys[0], "data\\stg4\\Forest.");
    EXPECT_EQ(keys[1], keys[0]);
    // The real loader filled these globals and TearDown does not reset them, so the test does.
    SaveData.Reset();
    Stage.SetDefault();
    StageLoaded.SetDefault();
}

TEST_F(StartupTest, WindowFrameFollowsTheScreenMode)
{
    struct Case {
        int32_t direct3D, windowMode;
        bool direct3DFails;
        bool thickFrame, trackingLimits;
    };
    // The last row differs from {0, 2} although both end in DirectDraw: the thick frame follows
    // the Direct3D setting that was asked for, the tracking limits the mode that came up.
    const Case cases[] = {
        {1, 2, false, true, false},  // the one resizable window
        {1, 1, false, false, false},
        {1, 0, false, false, false},
        {0, 1, false, false, true},
        {0, 2, false, false, true},  // resizable only with Direct3D
        {0, 0, false, false, false},
        {1, 2, true, true, true},    // fallen back to DirectDraw: its limits apply
    };
    for (const auto& c : cases) {
        gIni.Direct3D = c.direct3D;
        gIni.WindowMode = c.windowMode;
        auto& s = ShellServices();
        if (c.direct3DFails) InjectShellFault(s, "DDInit.Direct3D");
        ASSERT_TRUE(AppStartup("", 10)) << c.direct3D << c.windowMode << c.direct3DFails;
        EXPECT_EQ(MainWnd.m_bThickFrame, c.thickFrame) << c.direct3D << c.windowMode << c.direct3DFails;
        EXPECT_EQ(MainWnd.m_bTrackingLimits, c.trackingLimits) << c.direct3D << c.windowMode << c.direct3DFails;
        AppShutdown();
        // The fault's DirectDraw start is the drawing library's own, which the
        // fixture's release leaves running.
        if (DDInitParams.bRendererUp) DDRelease();
        s.DDInit = [](const cDDInitArgs&) { return true; };
        // A new window for each case keeps the frame flags of the previous one from passing as
        // this one's result.
        DestroyWindow(MainWnd.m_hWnd);
        ASSERT_TRUE(MainWnd.Create());
    }
}

TEST_F(StartupTest, DisplayReportIsWrittenInDetail)
{
    ASSERT_TRUE(AppStartup("", 10));
    EXPECT_EQ(gReportDetail, 1);
}

}  // namespace
