// The game-play scene in this process, over the demo project's pictures: the
// state tables of a stage run and the pause thread's waits.
#include "play/scene_game.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "../shell/frame_fixture.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "objects/player.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/savefile.h"
#include "platform/text.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "screens/cursor.h"
#include "shell/key_config.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/threads.h"
#include "stage/stage_load.h"

namespace {

// What the main window was sent: the sound requests and the closes.
std::vector<WPARAM> gSounds;
std::atomic<int> gCloses{0};
// The replay saves asked for (slots); each is written to one file.
std::vector<WPARAM> gReplaySaves;
constexpr const char* kHotKeyReplay = "user_data\\rpl4\\hot.rpl4_786";

class SceneGameTest : public test::ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        const auto tool = demotest::BuildDir() / "make-demo";
        ASSERT_EQ(demotest::RunShell("'" + tool.string() + "' . >/dev/null"), 0);
        plat::UseVirtualClock();
        plat::SetFrameThread(true);
        gSounds.clear();
        gCloses = 0;
        gReplaySaves.clear();
        keepReplay_ = SysData.m_bReplay;
        oldMain_ = hWndMain;
        hWndMain = CreateWindowPlat("GameTestMain", "", [](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_USER_PLAY_SE) gSounds.push_back(w);
            if (msg == WM_CLOSE) ++gCloses;
            if (msg == WM_USER_SAVE_REPLAY) {
                gReplaySaves.push_back(w);
                SaveReplayFile(static_cast<int32_t>(w), kHotKeyReplay);
                nFileDlgResult = 1;
                bFileDlgDone = 1;
            }
            return 0;
        });
        DefaultKeyConfig(KeyConfig);
        MenuCursor.Reset();
        DDFadeAngles = DDFADEANGLES{};
        gfx_ = std::make_unique<demotest::DemoGraphics>(gfxtest::Mode::kD3D32);
        ASSERT_TRUE(gfx_->m_bOk);
        Stage.SetDefault();
        Stage.m_bLivesCaption = 0;
        Stage.m_bStartCaption = 0;
        SaveData.Reset();
        SaveData.m_nLivesStart = SaveData.m_nLives = 3;
        SaveData.m_nStageNo = 1;
        bFreeStage = 0;
        bActiveApp = 1;  // the pause thread idles while the application is inactive
        RegisterGameScene();
        SceneManager.m_nSceneCur = kSceneGame;
        SceneManager.m_nPlayMode = kPlayFree;
        SceneManager.m_nTitleItem = kTitleItemFreePlay;
    }
    void TearDown() override
    {
        SceneManager.DestroyAll();
        Heroes.clear();
        ClearScreenSDs();
        gfx_.reset();
        DestroyWindow(hWndMain);
        hWndMain = oldMain_;
        plat::SetFrameThread(false);
        bFreeStage = 0;
        SysData.m_bReplay = keepReplay_;
        ReplayRec.Clear();
        ReplayRecPrev.Clear();
        ShellTest::TearDown();
    }
    static void Pump()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    static cSceneGame* Game() { return GameScene(); }
    // Runs frames until the scene is in that state; the frames it took.
    static int FramesUntil(int32_t state, int limit = 400)
    {
        for (int n = 1; n <= limit; ++n) {
            SceneManager.Frame();
            Pump();
            if (Game() && Game()->m_nState == state) return n;
        }
        return -1;
    }
    static void Frame()
    {
        SceneManager.Frame();
        Pump();
    }

    std::unique_ptr<demotest::DemoGraphics> gfx_;
    HWND oldMain_ = nullptr;
    int32_t keepReplay_ = 0;
};

TEST_F(SceneGameTest, IntroShowsEachCaptionFor79Frames)
{
    struct Case {
        const char* name;
        int32_t area, start, titleItem;
        int introFrames;  // frames run in the intro, the last one starts play
    } cases[] = {
        {"no caption", 0, 0, kTitleItemFreePlay, 1},
        {"area only", 1, 0, kTitleItemFreePlay, 80},
        {"both", 1, 1, kTitleItemFreePlay, 159},
        {"replay: its caption only", 1, 1, kTitleItemReplay, 80},
    };
    for (const Case& c : cases) {
        SceneManager.DestroyAll();
        Stage.m_bLivesCaption = c.area;
        Stage.m_bStartCaption = c.start;
        SceneManager.m_nTitleItem = c.titleItem;
        ASSERT_GT(FramesUntil(kGameIntro), 0) << c.name;
        EXPECT_EQ(FramesUntil(kGamePlay), c.introFrames) << c.name;
        EXPECT_EQ(Game()->m_nCaptionCt, 0) << c.name;
    }
}

TEST_F(SceneGameTest, ReplayHotKeysRefuseAnEmptyRecordOncePerSixtyCallsAndPreferF1)
{
    SysData.m_bReplay = 1;
    ResetReplayHotkeys();
    ReplayRec.Clear();
    ReplayRecPrev.Clear();
    plat::KeySet(VK_F1, true);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(ReplayHotkeys(), 0);
    EXPECT_EQ(gSounds, (std::vector<WPARAM>{3, 3}));  // calls 1 and 61
    EXPECT_EQ(ReplayHotkeys(), 0);
    EXPECT_EQ(gSounds.size(), 3u);

    ReplayRec.Record(4, 1);
    ReplayRecPrev.Record(8, 0);
    gSounds.clear();
    plat::KeySet(VK_F2, true);
    EXPECT_EQ(ReplayHotkeys(), 1);
    plat::KeySet(VK_F1, false);
    EXPECT_EQ(ReplayHotkeys(), 1);
    EXPECT_EQ(gReplaySaves, (std::vector<WPARAM>{0, 1}));
    EXPECT_EQ(gSounds, (std::vector<WPARAM>{1, 1}));

    // Nothing in a playback, nor when the project records no replays.
    SceneManager.m_nTitleItem = kTitleItemReplay;
    EXPECT_EQ(ReplayHotkeys(), 0);
    SceneManager.m_nTitleItem = kTitleItemFreePlay;
    SysData.m_bReplay = 0;
    EXPECT_EQ(ReplayHotkeys(), 0);
    EXPECT_EQ(gReplaySaves.size(), 2u);
    plat::KeysReleaseAll();
}

TEST_F(SceneGameTest, AFailedReplaySaveShowsItsBoxAndTheNextPlayFrameRuns)
{
    RunLogOpen("Report_Game.txt");
    std::filesystem::create_directories("user_data/rpl4");
    SysData.m_bReplay = 1;
    ASSERT_GT(FramesUntil(kGamePlay), 0);
    Frame();
    ASSERT_FALSE(ReplayRec.Empty());  // the play frames record the hero's words
    plat::SetWriteFaultHook([](size_t) { return false; });
    plat::KeySet(VK_F1, true);
    const int32_t frames = Game()->m_nFrameCt;
    Frame();
    plat::KeySet(VK_F1, false);
    plat::SetWriteFaultHook(nullptr);
    EXPECT_EQ(gReplaySaves, std::vector<WPARAM>{0});
    EXPECT_EQ(Game()->m_nFrameCt, frames);  // the frame of the dialog is skipped
    Frame();
    EXPECT_EQ(Game()->m_nFrameCt, frames + 1);
    EXPECT_EQ(Game()->m_nState, kGamePlay);
    EXPECT_EQ(gCloses, 0);
    EXPECT_FALSE(std::filesystem::exists("user_data/rpl4/hot.rpl4_786"));
    std::ifstream in("Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(SJ("リプレイファイル user_data\\rpl4\\hot.rpl4_786 の保存に失敗しました！")), std::string::npos);
    RunLogReset();
}

TEST_F(SceneGameTest, EnteringTakesALifeUnlessLivesAreUnlimited)
{
    struct Case {
        int32_t freeStage, lives;
        int32_t result, after;
    } cases[] = {
        {1, 3, 1, 3}, {0, 999999, 1, 999999}, {0, 0, 0, 0}, {0, -2, 0, -2}, {0, 3, 1, 2}, {0, 1, 1, 0},
    };
    cSceneGame game;
    for (const Case& c : cases) {
        bFreeStage = c.freeStage;
        cSaveData save;
        save.m_nLives = c.lives;
        EXPECT_EQ(game.LoseLife(save), c.result) << c.freeStage << " " << c.lives;
        EXPECT_EQ(save.m_nLives, c.after) << c.freeStage << " " << c.lives;
    }
    bFreeStage = 0;
    SaveData.m_nLivesStart = 4;
    FramesUntil(kGameIntro);
    EXPECT_EQ(SaveData.m_nLives, 3);
}

TEST_F(SceneGameTest, TheHerosDeathRestartsContinuesOrEndsTheGame)
{
    struct Case {
        const char* name;
        int32_t mode, titleItem, lives, deathMenu;
        int32_t state, livesAfter;
    } cases[] = {
        {"replay restarts", kPlayReplay, kTitleItemReplay, 0, 1, kGameIntro, 0},
        {"no life left", kPlayFree, kTitleItemFreePlay, 0, 1, kGameOver, 0},
        {"story with the continue menu", kPlayStory, kTitleItemNewGame, 2, 1, kGameContinue, 1},
        {"story without it", kPlayStory, kTitleItemNewGame, 2, 0, kGameIntro, 1},
        {"free play", kPlayFree, kTitleItemFreePlay, 2, 1, kGameIntro, 1},
    };
    for (const Case& c : cases) {
        SceneManager.DestroyAll();
        SceneManager.m_nPlayMode = c.mode;
        SceneManager.m_nTitleItem = c.titleItem;
        SysData.m_bDeathMenu = c.deathMenu;
        ASSERT_GT(FramesUntil(kGamePlay), 0) << c.name;
        const int32_t livesAtStart = SaveData.m_nLives;
        SaveData.m_nLives = c.lives;
        Heroes.At(0).m_bDying = 1;
        Frame();
        EXPECT_EQ(Game()->m_nState, c.state) << c.name;
        // A replay restarts from the stage-start snapshot, lives included.
        EXPECT_EQ(SaveData.m_nLives, c.titleItem == kTitleItemReplay ? livesAtStart : c.livesAfter) << c.name;
        // A restart builds a fresh hero.
        if (c.state == kGameIntro) {
            EXPECT_EQ(Heroes.At(0).m_bDying, 0) << c.name;
        }
    }
}

TEST_F(SceneGameTest, PauseMenuEntriesByPlayModeAndSwitches)
{
    struct Case {
        const char* name;
        int32_t mode, storyRetry, storyGiveUp, challengeRetry, cleared;
        int32_t retry, giveUp;
    } cases[] = {
        {"story, cleared", kPlayStory, 1, 1, 1, 1, 1, 1},
        {"story, not cleared", kPlayStory, 1, 1, 1, 0, 0, 0},
        {"story, switches off", kPlayStory, 0, 0, 1, 1, 0, 0},
        {"story, give-up only", kPlayStory, 0, 1, 1, 1, 0, 1},
        {"challenge, cleared", kPlayChallenge, 0, 1, 1, 1, 1, 0},
        {"challenge, not cleared", kPlayChallenge, 1, 1, 1, 0, 0, 0},
        {"challenge, switch off", kPlayChallenge, 1, 1, 0, 1, 0, 0},
        {"free play", kPlayFree, 0, 0, 0, 0, 1, 0},
        {"replay", kPlayReplay, 1, 1, 1, 1, 1, 0},
    };
    SaveData.m_nStageNo = 2;
    for (const Case& c : cases) {
        SceneManager.DestroyAll();
        SceneManager.m_nPlayMode = c.mode;
        SceneManager.m_nTitleItem = c.mode == kPlayReplay ? kTitleItemReplay : kTitleItemFreePlay;
        SysData.m_bStoryPauseA = c.storyRetry;
        SysData.m_bStoryPauseB = c.storyGiveUp;
        SysData.m_bChallengePause = c.challengeRetry;
        SaveData.m_vClearFlags.assign(1000, 0);
        SaveData.m_vClearFlags.At(2) = c.cleared;
        SaveData.m_vChallenge.resize(2);
        SaveData.m_vChallenge.At(1).m_bCleared = c.cleared;
        ASSERT_GT(FramesUntil(kGamePlay), 0) << c.name;
        plat::KeySet(VK_SPACE, true);
        Frame();
        plat::KeySet(VK_SPACE, false);
        ASSERT_EQ(Game()->m_nState, kGamePause) << c.name;
        Frame();
        const cCmd& menu = Game()->m_cmdMenu;
        ASSERT_EQ(menu.Count(), 4);
        EXPECT_EQ(menu.At(kPauseQuit).m_bEnabled, 1) << c.name;
        EXPECT_EQ(menu.At(kPauseResume).m_bEnabled, 1) << c.name;
        EXPECT_EQ(menu.At(kPauseRetry).m_bEnabled, c.retry) << c.name;
        EXPECT_EQ(menu.At(kPauseGiveUp).m_bEnabled, c.giveUp) << c.name;
        EXPECT_EQ(MenuCursor.Cur().m_nRow, kPauseResume) << c.name;
    }
}

TEST_F(SceneGameTest, CancelReturnsToTheStateThePauseKeyLeft)
{
    ASSERT_GT(FramesUntil(kGamePlay), 0);
    Game()->m_nState = kGameOver;
    Game()->m_nSubState = 5;
    gSounds.clear();
    plat::KeySet(VK_SPACE, true);
    Frame();
    plat::KeySet(VK_SPACE, false);
    EXPECT_EQ(Game()->m_nState, kGamePause);
    EXPECT_EQ(Game()->m_nSavedState, kGameOver);
    EXPECT_EQ(gSounds, std::vector<WPARAM>{4});
    Frame();
    plat::KeySet('X', true);
    Frame();
    plat::KeySet('X', false);
    EXPECT_EQ(Game()->m_nState, kGameOver);
    EXPECT_EQ(Game()->m_nSubState, 5);
    EXPECT_EQ(Game()->m_bHoldButtons, 1);
    EXPECT_EQ(gSounds, (std::vector<WPARAM>{4, 2}));
}

class PauseThreadTest : public SceneGameTest {
protected:
    void SetUp() override
    {
        SceneGameTest::SetUp();
        ASSERT_GT(FramesUntil(kGamePlay), 0);
        gSounds.clear();
    }
    // The halt from a game thread of its own, while this thread serves the
    // main window as the user-interface thread does (sound requests).
    static int32_t Halt(cSceneGame& game, const std::function<void()>& meanwhile = {})
    {
        std::atomic<bool> done{false};
        int32_t result = 0;
        std::thread gameThread([&] {
            result = game.HaltGame();
            done = true;
        });
        while (!done) {
            Pump();
            if (meanwhile) meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gameThread.join();
        Pump();
        return result;
    }
    // Keys by frame number, counted from the frames presented so far.
    static void Keys(const std::string& lines)
    {
        test::WriteFile("keys.txt", lines);
        ASSERT_TRUE(plat::KeysLoadTimeline("keys.txt", nullptr));
    }
    static std::string At(uint64_t offset, const char* event)
    {
        return std::to_string(FramesPresented() + offset) + " " + event + "\n";
    }
};

TEST_F(PauseThreadTest, AGameWaitPresentsItsFramesFromThePauseThread)
{
    cSceneGame& game = *Game();
    game.m_wait.Set(kWaitGame, 0, 30, 0);
    const uint64_t before = FramesPresented();
    EXPECT_EQ(Halt(game), 1);
    EXPECT_EQ(FramesPresented() - before, 30u);
    EXPECT_EQ(game.m_wait.m_nWaitFrames, -1);
    EXPECT_FALSE(thPause.IsHeld());
    EXPECT_TRUE(gSounds.empty());
    // The game goes on.
    Frame();
    EXPECT_EQ(game.m_nState, kGamePlay);
}

TEST_F(PauseThreadTest, AMessageWaitIgnoresEarlyAndHeldPresses)
{
    struct Case {
        int32_t mode;
        WPARAM sound;
    } cases[] = {{kWaitMessage, 12}, {kWaitEffect, 1}};
    for (const Case& c : cases) {
        gSounds.clear();
        cSceneGame& game = *Game();
        game.m_bHoldButtons = 0;
        // Z held from before the wait, released, pressed again inside the
        // guard of a message, and pressed once more after it.
        plat::KeySet('Z', true);
        Keys(At(3, "Z up") + At(5, "Z down") + At(7, "Z up") + At(15, "Z down") + At(17, "Z up"));
        game.m_wait.Set(c.mode, 1, 0, 0);
        const uint64_t before = FramesPresented();
        Halt(game);
        const uint64_t presented = FramesPresented() - before;
        if (c.mode == kWaitMessage) EXPECT_EQ(presented, 14u);
        else EXPECT_EQ(presented, 4u);  // no guard: the press on frame 5
        EXPECT_EQ(gSounds, std::vector<WPARAM>{c.sound}) << c.mode;
        EXPECT_EQ(game.m_bHoldButtons, 1);
        plat::KeysClearTimeline();
        plat::KeysReleaseAll();
    }
}

TEST_F(PauseThreadTest, ACloseDuringAWaitEndsItAndThePlayFrameClosesAgain)
{
    cSceneGame& game = *Game();
    struct Case {
        bool postQuit;  // the window posts WM_QUIT; else the thread waits its grace period
        DWORD minMs;
    } cases[] = {{true, 0}, {false, 2000}};
    for (const Case& c : cases) {
        game.m_bQuit = 0;
        game.m_wait.Set(kWaitGame, 0, 1000000, 0);
        bool closed = false;
        const DWORD start = timeGetTime();
        // The window's close handling, once the wait has shown a few frames
        // (by the clock: the frame count is the presenting thread's own).
        Halt(game, [&] {
            if (closed || timeGetTime() - start < 100) return;
            closed = true;
            ShellServices().SetGameQuitRequest();
            if (c.postQuit) PostThreadMessageA(thPause.ThreadId(), WM_QUIT, 0, 0);
        });
        EXPECT_EQ(game.m_bQuit, 1);
        EXPECT_FALSE(thPause.IsHeld());
        EXPECT_GE(timeGetTime() - start, c.minMs);
        gCloses = 0;
        Frame();
        EXPECT_EQ(gCloses, 1);
    }
    // With the quit request set, a wait does nothing at all.
    const uint64_t before = FramesPresented();
    EXPECT_EQ(PauseThreadProc(&game), 0u);
    EXPECT_EQ(FramesPresented(), before);
}

}  // namespace
