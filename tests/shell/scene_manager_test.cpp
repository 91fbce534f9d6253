/*
 * Drives the global SceneManager one frame at a time and checks which screens it creates, runs and
 * deletes, and in what order it calls the graphics, input and present hooks. Fake screens and
 * replaced hooks append short texts to gEvents, and a test compares the whole list, so a missing,
 * extra or misplaced step fails. Hooks and makers have to be set before the frame that uses them.
 * The fixture empties the list and starts the virtual clock before each test, which makes the
 * times in the list repeatable.
 */
#include <string>
#include <vector>

#include "base/log.h"
#include "platform/msgqueue.h"
#include "frame_fixture.h"

namespace {

std::vector<std::string> gEvents;

void Note(const std::string& e) { gEvents.push_back(e); }
// Adds the clock's time, so the list also shows whether the frame's pacing came before or after
// the step.
void NoteAt(const std::string& e) { gEvents.push_back(e + "@" + std::to_string(timeGetTime())); }

// A screen that logs its life and, after a given number of runs, moves to another id.
template <int Id>
class cFakeScene : public cScene {
public:
    // Static because the manager creates the object itself, so a test can only set these
    // beforehand, per id. The -1 never matches, as m_nRuns is raised before the comparison and
    // starts from 0.
    static inline int leaveAfter = -1;
    static inline int nextId = 0;
    cFakeScene() { Note("new " + std::to_string(Id)); }
    ~cFakeScene() override { Note("delete " + std::to_string(Id)); }
    int32_t Run() override
    {
        Note("run " + std::to_string(Id));
        // Only the ids change here; the object is still running, and the manager replaces it on
        // its next frame. With leaveAfter = 2 the second run asks for the move and the third frame
        // makes it.
        if (++m_nRuns == leaveAfter) {
            SceneManager.m_nScenePrev = Id;
            SceneManager.m_nSceneCur = nextId;
        }
        return 0;
    }
    int m_nRuns = 0;
};

// Gives SetSceneMaker a plain function for each id. The manager owns the returned screen and
// deletes it on a switch.
template <int Id>
cScene* MakeFake()
{
    return new cFakeScene<Id>;
}

class SceneManagerTest : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        gEvents.clear();
        // The statics outlive a test, so a title that leaves after two runs would otherwise carry
        // over into the next one.
        cFakeScene<kSceneTitle>::leaveAfter = -1;
        plat::UseVirtualClock();
        plat::SetFrameThread(true);
    }
    void TearDown() override
    {
        SetKeyHeldFunc(nullptr);
        plat::SetFrameThread(false);
        ShellTest::TearDown();
    }
};

TEST_F(SceneManagerTest, ScreenLeavingIsDeletedAndNextCreatedAndRunInOneFrame)
{
    SetSceneMaker(kSceneTitle, MakeFake<kSceneTitle>);
    SetSceneMaker(kSceneWorldMap, MakeFake<kSceneWorldMap>);
    cFakeScene<kSceneTitle>::leaveAfter = 2;
    cFakeScene<kSceneTitle>::nextId = kSceneWorldMap;

    for (int i = 0; i < 2; ++i) ASSERT_EQ(SceneManager.Frame(), 1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"new 0", "run 0", "run 0"}));
    gEvents.clear();

    ASSERT_EQ(SceneManager.Frame(), 1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"delete 0", "new 1", "run 1"}));
    EXPECT_EQ(SceneManager.m_pTitle, nullptr);
    EXPECT_NE(SceneManager.m_pWorldMap, nullptr);
    EXPECT_EQ(SceneManager.m_nScenePrev, kSceneTitle);
    EXPECT_EQ(nFrameCount, 3);
}

TEST_F(SceneManagerTest, GamePlaySceneIsKnownWhileItExistsAndHearsTheFrameRate)
{
    SetSceneMaker(kSceneGame, MakeFake<kSceneGame>);
    static int fpsCalls = 0;
    fpsCalls = 0;
    // Counts a call only when the scene passed is lpSceneGame, so the expected 1 checks the
    // pointer as well as the call.
    SetGameFpsFunc([](cScene* game, int32_t) { fpsCalls += game == lpSceneGame; });
    SceneManager.m_nSceneCur = kSceneGame;
    SceneManager.Frame();
    EXPECT_EQ(lpSceneGame, SceneManager.m_pGame);
    EXPECT_EQ(fpsCalls, 1);
    SceneManager.SwitchScene(7);  // an id without a screen deletes every screen
    EXPECT_EQ(lpSceneGame, nullptr);
    EXPECT_EQ(SceneManager.m_pGame, nullptr);
}

TEST_F(SceneManagerTest, UnknownIdRunsNothingAndKeepSwitchDeletesNothing)
{
    SetSceneMaker(kSceneTitle, MakeFake<kSceneTitle>);
    SceneManager.Frame();
    // With the switch set, id 9 leaves the title alive but does not run it, unlike the unknown id
    // 7 above, which deletes every screen.
    SceneManager.m_bKeepScenes = 1;
    SceneManager.m_nSceneCur = 9;
    SceneManager.Frame();
    EXPECT_NE(SceneManager.m_pTitle, nullptr);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"new 0", "run 0"}));
}

// The frame's steps in order, under both back ends. DirectDraw paces before the
// frame starts; Direct3D paces inside its present and restores no surfaces.
TEST_F(SceneManagerTest, FrameRunsItsStepsInOrder)
{
    cFrameGfx& g = FrameGfx();
    g.PrimaryLost = [] {
        NoteAt("restore");
        return false;
    };
    g.DrawFpsText = [](int32_t, const char*) { Note("fps"); };
    g.FlipPrimary = [](int32_t) { Note("present"); };
    g.PresentD3D = [](int32_t) -> int32_t {
        Note("present");
        return 1;
    };
    SetKeyHeldFunc([](int vk) {
        // Notes one key only, so a pass over many keys leaves a single entry.
        if (vk == VK_LEFT) Note("input");
        return false;
    });
    SetSceneMaker(kSceneTitle, [] {
        Note("create");
        return static_cast<cScene*>(new cFakeScene<kSceneTitle>);
    });
    IniValues.ShowFps = 1;

    SceneManager.Frame();
    SceneManager.Frame();
    // The second check for lost surfaces already reads 16 ms, so the wait lies before it. The
    // maker is called after input and only in the first frame.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"restore@0", "input", "create", "new 0", "run 0", "fps", "present",
                                                 "restore@16", "input", "run 0", "fps", "present"}));

    gEvents.clear();
    g.IsDirect3D = [] { return true; };
    SceneManager.Frame();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"input", "run 0", "fps", "present"}));
}

TEST_F(SceneManagerTest, FpsTextAverageChangesEvery16Frames)
{
    static std::vector<std::pair<int32_t, std::string>> texts;
    texts.clear();
    FrameGfx().DrawFpsText = [](int32_t plain, const char* text) { texts.push_back({plain, text}); };
    // Each frame's work takes 3 ms of the clock.
    class cBusy : public cScene {
        int32_t Run() override
        {
            plat::AdvanceVirtualClock(3);
            return 0;
        }
    };
    SetSceneMaker(kSceneTitle, [] { return static_cast<cScene*>(new cBusy); });
    IniValues.ShowFps = 2;
    for (int i = 0; i < 16; ++i) SceneManager.Frame();
    ASSERT_EQ(texts.size(), 16u);
    // The average stays at 0 through the fifteenth text and changes with the sixteenth: 16 frames
    // of 3 ms are 48 ms, and 48 / 16 = 3.
    EXPECT_EQ(texts[14], (std::pair<int32_t, std::string>{1, "FPS 0( 0)"}));
    EXPECT_EQ(texts[15], (std::pair<int32_t, std::string>{1, "FPS 0( 3)"}));

    IniValues.ShowFps = 1;
    SceneManager.Frame();
    EXPECT_EQ(texts.back().first, 0);  // the text box
    IniValues.ShowFps = 0;
    SceneManager.Frame();
    // The frame with ShowFps 0 draws no text, so the count stays at 16 + 1.
    EXPECT_EQ(texts.size(), 17u);
}

struct PresentCase {
    bool d3d, windowed, noFlip, fastStage, presentFails;
    std::vector<std::string> expect;
    int restores;
};

TEST_F(SceneManagerTest, PresentByBackEndAndMode)
{
    // DirectDraw waits for the blank only when windowed and not on a fast stage, and flips only in
    // full screen with neither noFlip nor a fast stage. A failed Direct3D present asks for a
    // restore only when windowed.
    const PresentCase cases[] = {
        {false, true, false, false, false, {"vblank", "copy"}, 0},
        {false, true, false, true, false, {"copy"}, 0},
        {false, false, false, false, false, {"flip"}, 0},
        {false, false, true, false, false, {"copy"}, 0},
        {false, false, false, true, false, {"copy"}, 0},
        {true, true, false, false, false, {"d3d"}, 0},
        {true, true, false, false, true, {"d3d"}, 1},
        {true, false, false, false, true, {"d3d"}, 0},
    };
    static int restores = 0;
    static bool fails = false, d3d = false;
    // Counts the restore messages sent to hWndMain. The test pumps no messages before it reads the
    // count.
    HWND wnd = CreateWindowPlat("Restore", "", [](HWND, UINT msg, WPARAM, LPARAM) -> LRESULT {
        restores += msg == WM_USER + 100;
        return 0;
    });
    HWND oldMain = hWndMain;
    hWndMain = wnd;
    cFrameGfx& g = FrameGfx();
    g.IsDirect3D = [] { return d3d; };
    g.WaitVBlank = [] { Note("vblank"); };
    g.FlipPrimary = [](int32_t copy) { Note(copy ? "copy" : "flip"); };
    g.PresentD3D = [](int32_t) -> int32_t {
        Note("d3d");
        return fails ? 0 : 1;
    };
    SetSceneMaker(kSceneGame, MakeFake<kSceneGame>);
    SetStageFpsFunc([] { return 120; });
    for (const PresentCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d3d << c.windowed << c.noFlip << c.fastStage << c.presentFails);
        d3d = c.d3d;
        fails = c.presentFails;
        bWindowed = c.windowed;
        bDDNoFlip = c.noFlip;
        SceneManager.m_nSceneCur = kSceneGame;
        // The rate hook returns 120 in every case, so fastStage works through the scene alone:
        // after a switch to the title the 120 must have no effect.
        SceneManager.SwitchScene(c.fastStage ? kSceneGame : kSceneTitle);
        restores = 0;
        // Cleared after the switch, so that the fake screen's own new and delete entries stay out
        // of the comparison.
        gEvents.clear();
        SceneManager.PresentFrame();
        EXPECT_EQ(gEvents, c.expect);
        EXPECT_EQ(restores, c.restores);
    }
    // Put back before the window is destroyed, so hWndMain never names a dead window.
    hWndMain = oldMain;
    DestroyWindow(wnd);
}

TEST_F(SceneManagerTest, LostSurfacesThatCannotBeRestoredFailTheFrame)
{
    static bool restoreOk = false;
    cFrameGfx& g = FrameGfx();
    g.PrimaryLost = [] { return true; };
    g.DDRestore = [] { return restoreOk; };
    g.RestoreSurfaceTables = [] { return false; };
    SetSceneMaker(kSceneTitle, MakeFake<kSceneTitle>);
    // Fails at DDRestore; the next frame gets past it and fails at RestoreSurfaceTables. Neither
    // may create or run the title, so the list at the end holds just the third frame's entries.
    EXPECT_EQ(SceneManager.Frame(), 0);
    restoreOk = true;
    EXPECT_EQ(SceneManager.Frame(), 0);  // a surface that cannot be reloaded
    g.RestoreSurfaceTables = [] { return true; };
    EXPECT_EQ(SceneManager.Frame(), 1);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"new 0", "run 0"}));
}

TEST_F(SceneManagerTest, ThrownTextWhileSwitchingClosesAndFailedAllocationReportsMemory)
{
    SetSceneMaker(kSceneTitle, []() -> cScene* { throw std::string("broken screen"); });
    // An exception from a maker does not leave Frame, which still returns 1; the failure shows as
    // a request to close. The second throw brings the total to 2.
    EXPECT_EQ(SceneManager.Frame(), 1);
    EXPECT_EQ(env.Closes(), 1);

    SetSceneMaker(kSceneTitle, []() -> cScene* { throw std::bad_alloc(); });
    EXPECT_EQ(SceneManager.Frame(), 1);
    EXPECT_EQ(SceneManager.m_pTitle, nullptr);
    EXPECT_NE(env.Log().find(SJ("メモリが不足しています！")), std::string::npos);
    EXPECT_EQ(env.Closes(), 2);
}

}  // namespace
