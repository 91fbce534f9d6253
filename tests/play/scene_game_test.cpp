// The game-play scene in this process, over the demo project's pictures: the
// state tables of a stage run and the pause thread's waits.
#include "play/scene_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "../shell/frame_fixture.h"
#include "free_scene_setup.h"
#include "../tools/demo_fixture.h"
#include "../tools/demo_graphics.h"
#include "globals.h"
#include "flow/cmd_handlers.h"
#include "flow/present_cmds.h"
#include "flow/flow_run.h"
#include "objects/item_cmds.h"
#include "base/random.h"
#include "play/state_log.h"
#include "project/database.h"
#include "project/patterns.h"
#include "project/record_default.h"
#include "objects/player.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/savefile.h"
#include "platform/text.h"
#include "play/replay_input.h"
#include "play/replay_requests.h"
#include "screens/cursor.h"
#include "base/log.h"
#include "shell/scene_manager.h"
#include "project/world_map.h"
#include "project/option_data.h"
#include "screens/start_from_file.h"
#include "screens/rank_set.h"
#include "shell/key_config.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/threads.h"
#include "stage/stage_load.h"

namespace {

// What the main window was sent: the sound requests and the closes.
std::vector<WPARAM> gSounds;
// Kept at file scope because the window procedure in SetUp is a lambda without captures and can
// reach globals but no fixture members.
std::atomic<int> gCloses{0};
// The replay saves asked for (slots); each is written to one file.
std::vector<WPARAM> gReplaySaves;
// Both replay slots are written to this one path, so a test tells F1 from F2 by the slot numbers
// in gReplaySaves and not by the file.
constexpr const char* kHotKeyReplay = "user_data\\rpl4\\hot.rpl4_786";

// Runs the game scene in this process against a main window that records what it is sent. SetUp
// copies the process-wide records the tests change and TearDown puts them back, so a global that a
// new test alters needs the same treatment or it leaks into later tests.
class SceneGameTest : public test::ShellTest {
protected:
    // The order matters in places: the globals are copied before a test can touch them, and the
    // project is on disk and the graphics are up before the free game scene is prepared.
    void SetUp() override
    {
        ShellTest::SetUp();
        ASSERT_EQ(demotest::WriteDemoProject("."), 0);
        plat::UseVirtualClock();
        plat::SetFrameThread(true);
        gSounds.clear();
        gCloses = 0;
        gReplaySaves.clear();
        keepReplay_ = SysData.m_bReplay;
        // The project's records and the player's progress the tests change
        // (a clear's next entry, the challenge's open stages, the options).
        keepSys_ = std::make_unique<cSysData>(SysData);
        keepSave_ = std::make_unique<cSaveData>(SaveData);
        keepOption_ = std::make_unique<cOptionData>(OptionData);
        keepTitleItem_ = SceneManager.m_nTitleItem;
        keepPlayMode_ = SceneManager.m_nPlayMode;
        oldMain_ = hWndMain;
        // Takes over as the main window for the length of a test. Sound requests and closes are
        // just recorded, so a WM_CLOSE is counted and nothing is torn down.
        hWndMain = CreateWindowPlat("GameTestMain", "", [](HWND, UINT msg, WPARAM w, LPARAM) -> LRESULT {
            if (msg == WM_USER_PLAY_SE) gSounds.push_back(w);
            if (msg == WM_CLOSE) ++gCloses;
            if (msg == WM_USER_SAVE_REPLAY) {
                gReplaySaves.push_back(w);
                // The save runs inside the message itself, with a fixed path in place of a file
                // dialog. Its return value is dropped and the two dialog flags are set either way,
                // so a failed write still looks like a dialog that finished with a chosen file.
                SaveReplayFile(static_cast<int32_t>(w), kHotKeyReplay);
                nFileDlgResult = 1;
                bFileDlgDone = 1;
            }
            return 0;
        });
        // Key bindings, cursor and fade state are process-wide too, and the tests press default
        // keys such as Z, X and Space, so they start from known values here.
        DefaultKeyConfig(KeyConfig);
        MenuCursor.Reset();
        DDFadeAngles = DDFADEANGLES{};
        gfx_ = std::make_unique<demotest::DemoGraphics>(gfxtest::Mode::kD3D32);
        ASSERT_TRUE(gfx_->m_bOk);
        test::SetUpFreeGameScene(5, 5);
    }
    // The scenes go first, then the object lists, then the graphics and the window. The base
    // TearDown comes last, once hWndMain points at the earlier window again.
    void TearDown() override
    {
        SceneManager.DestroyAll();
        Heroes.clear();
        CharaList.clear();  // the stage's objects, which later tests of the process would meet
        ItemList.clear();
        ClearScreenSDs();
        gfx_.reset();
        DestroyWindow(hWndMain);
        hWndMain = oldMain_;
        plat::SetFrameThread(false);
        bFreeStage = 0;
        SysData.m_bReplay = keepReplay_;
        SysData = *keepSys_;
        SaveData = *keepSave_;
        OptionData = *keepOption_;
        // A playback's title item would turn a later test's play frames into playback.
        SceneManager.m_nTitleItem = keepTitleItem_;
        SceneManager.m_nPlayMode = keepPlayMode_;
        ReplayRec.Clear();
        ReplayRecPrev.Clear();
        // The stage the game loaded, whose placements a later test's stage
        // start would otherwise put on its own map.
        Stage.SetDefault();
        ShellTest::TearDown();
    }
    static void Pump() { test::DispatchPosted(); }
    static cSceneGame* Game() { return GameScene(); }
    // Returns how many frames it ran to reach the state. Callers take a result of zero or less as
    // the state not being reached within the limit.
    static int FramesUntil(int32_t state, int limit = 400) { return test::FramesUntilGameState(state, limit); }
    static void Frame() { test::SceneFrame(); }

    std::unique_ptr<demotest::DemoGraphics> gfx_;
    HWND oldMain_ = nullptr;
    int32_t keepReplay_ = 0;
    std::unique_ptr<cSysData> keepSys_;
    std::unique_ptr<cSaveData> keepSave_;
    std::unique_ptr<cOptionData> keepOption_;
    int32_t keepTitleItem_ = 0;
    int32_t keepPlayMode_ = 0;
};

// A caption costs 79 frames and one more frame starts play, so one caption gives 79 + 1 = 80 and
// two give 2 * 79 + 1 = 159. A playback shows a single caption of its own even with both stage
// switches on, which makes 80 again.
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
        // Dropping the scenes first makes the case's switches apply to a newly entered game scene
        // instead of one already in play.
        SceneManager.DestroyAll();
        Stage.m_bLivesCaption = c.area;
        Stage.m_bStartCaption = c.start;
        SceneManager.m_nTitleItem = c.titleItem;
        ASSERT_GT(FramesUntil(kGameIntro), 0) << c.name;
        // The count starts where the previous call stopped, at the intro, so it holds the intro
        // frames alone.
        EXPECT_EQ(FramesUntil(kGamePlay), c.introFrames) << c.name;
        EXPECT_EQ(Game()->m_nCaptionCt, 0) << c.name;
    }
}

// Calls ReplayHotkeys directly, without running scene frames, so the numbers below are calls. It
// returns 1 when a save was requested and 0 when nothing was done.
TEST_F(SceneGameTest, ReplayHotKeysRefuseAnEmptyRecordOncePerSixtyCallsAndPreferF1)
{
    SysData.m_bReplay = 1;
    // The refusal sound is limited by a counter that outlives a call. Resetting it makes the first
    // call below sound at once.
    ResetReplayHotkeys();
    ReplayRec.Clear();
    ReplayRecPrev.Clear();
    plat::KeySet(VK_F1, true);
    for (int i = 0; i < 120; ++i) EXPECT_EQ(ReplayHotkeys(), 0);
    EXPECT_EQ(gSounds, (std::vector<WPARAM>{3, 3}));  // calls 1 and 61
    // This is call 121, the first of the third block of sixty, so it adds the third refusal sound.
    EXPECT_EQ(ReplayHotkeys(), 0);
    EXPECT_EQ(gSounds.size(), 3u);

    // Gives both slots something to save: ReplayRec is what F1 saves as slot 0, and ReplayRecPrev
    // is what F2 saves as slot 1.
    ReplayRec.Record(4, 1);
    ReplayRecPrev.Record(8, 0);
    gSounds.clear();
    plat::KeySet(VK_F2, true);
    // Both keys are down here and slot 0 is requested. With F1 released the next call requests
    // slot 1, which gives the order {0, 1} checked below.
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
    // Still the two saves from before: F2 stayed down through both refused calls and neither added
    // a request.
    EXPECT_EQ(gReplaySaves.size(), 2u);
    plat::KeysReleaseAll();
}

// Follows a failing save through the whole chain: the hot key in a play frame, the request to the
// window, the write error, its message in the run log, and then play going on without a close.
TEST_F(SceneGameTest, AFailedReplaySaveShowsItsBoxAndTheNextPlayFrameRuns)
{
    RunLogOpen("Report_Game.txt");
    std::filesystem::create_directories("user_data/rpl4");
    SysData.m_bReplay = 1;
    ASSERT_GT(FramesUntil(kGamePlay), 0);
    Frame();
    ASSERT_FALSE(ReplayRec.Empty());  // the play frames record the hero's words
    // Makes the file writes fail from here until the hook is removed, so the hook must be cleared
    // before anything else in the process writes a file.
    plat::SetWriteFaultHook([](size_t) { return false; });
    plat::KeySet(VK_F1, true);
    // Read before the F1 frame, because the check is that this frame leaves the counter alone and
    // that the one after it adds exactly one.
    const int32_t frames = Game()->m_nFrameCt;
    Frame();
    plat::KeySet(VK_F1, false);
    plat::SetWriteFaultHook(nullptr);
    // The request did reach the window, so the missing file below comes from the failed write and
    // not from a key that was ignored.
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

// LoseLife returns 1 when the stage may be entered and 0 when no life is left. A free stage and
// the unlimited value 999999 enter without a charge. A count of 1 still enters and drops to 0,
// while 0 and -2 are refused and stay as they are.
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
        // The record is passed in, so the table runs on a local one and leaves the global SaveData
        // alone.
        cSaveData save;
        save.m_nLives = c.lives;
        EXPECT_EQ(game.LoseLife(save), c.result) << c.freeStage << " " << c.lives;
        EXPECT_EQ(save.m_nLives, c.after) << c.freeStage << " " << c.lives;
    }
    bFreeStage = 0;
    // The same charge seen through the real entry into the stage: a start value of 4 leaves 3 once
    // the intro is reached.
    SaveData.m_nLivesStart = 4;
    FramesUntil(kGameIntro);
    EXPECT_EQ(SaveData.m_nLives, 3);
}

// Outside a playback, no lives means game over; otherwise the next attempt costs one life, so 2
// becomes 1. The continue menu appears in story mode with its switch on; free play restarts
// directly even though the switch is on.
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
        // Needed for the replay case, whose restart brings back the lives the stage began with and
        // so ignores the 0 set on the next line.
        const int32_t livesAtStart = SaveData.m_nLives;
        // Set after play has begun, because entering the stage charges a life itself and would
        // change the number under test.
        SaveData.m_nLives = c.lives;
        Heroes.At(0).m_bDying = 1;
        // The hero's death display lasts about a second.
        for (int n = 0; n < 120 && Game()->m_nState == kGamePlay; ++n) Frame();
        // If the loop ran out of its 120 frames, the state is still play and this check fails,
        // since no case expects play.
        EXPECT_EQ(Game()->m_nState, c.state) << c.name;
        // A replay restarts from the stage-start snapshot, lives included.
        EXPECT_EQ(SaveData.m_nLives, c.titleItem == kTitleItemReplay ? livesAtStart : c.livesAfter) << c.name;
        // A restart builds a fresh hero.
        if (c.state == kGameIntro) {
            EXPECT_EQ(Heroes.At(0).m_bDying, 0) << c.name;
        }
    }
}

// Quit and resume are enabled in every case, with the cursor on resume. Retry in story and
// challenge needs the stage to be cleared before and that mode's switch on. Give-up is offered in
// story alone, with its own switch and the same cleared condition. Free play and playback offer
// retry without either condition.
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
    // Stage number 2 is looked up in two ways: the story's clear flags use the number itself,
    // index 2, while the challenge list counts from zero and uses index 1. Both are filled with
    // the same value so that the play mode decides which one counts.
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
        // One frame with Space down switches to the pause state. The entries are filled in by the
        // following frame, hence the second Frame() before the menu is read.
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

// Confirms the menu row with one press of Z; the sounds of that frame.
std::vector<WPARAM> ConfirmRow(int32_t row)
{
    // Placing the cursor directly avoids arrow presses, whose cursor sounds would mix with the
    // sounds returned here.
    MenuCursor.Cur().m_nRow = row;
    gSounds.clear();
    plat::KeySet('Z', true);
    SceneManager.Frame();
    plat::KeySet('Z', false);
    // Returned by value before the caller pumps messages, so it holds the sounds that reached the
    // window during this single frame.
    return gSounds;
}

// Row 0 restarts the stage with a new hero, and row 1 marks the save as left to the map and makes
// the world map the next scene.
TEST_F(SceneGameTest, TheContinueMenuRetriesTheStageOrGoesBackToTheMap)
{
    struct Case {
        int32_t row;
        int32_t state, leftToMap, next;
    } cases[] = {{0, kGameIntro, 0, kSceneGame}, {1, kGameLeave, 1, kSceneWorldMap}};
    for (const Case& c : cases) {
        SceneManager.DestroyAll();
        SceneManager.m_nPlayMode = kPlayStory;
        SceneManager.m_nTitleItem = kTitleItemNewGame;
        SysData.m_bDeathMenu = 1;
        ASSERT_GT(FramesUntil(kGamePlay), 0) << c.row;
        // With lives left the death leads to the continue menu; at 0 it would be game over and the
        // wait below would run out.
        SaveData.m_nLives = 2;
        SaveData.m_bLeftToMap = 0;
        Heroes.At(0).m_bDying = 1;
        ASSERT_GT(FramesUntil(kGameContinue, 120), 0) << c.row;
        Frame();  // opens the menu on its first entry
        EXPECT_EQ(MenuCursor.Cur().m_nRow, 0);
        EXPECT_EQ(Game()->m_nSubState, 1);
        // Preset so that both rows are checked for real: row 0 must leave it alone and row 1 must
        // replace it with the world map.
        SceneManager.m_nSceneNext = kSceneGame;
        EXPECT_EQ(ConfirmRow(c.row), std::vector<WPARAM>{1}) << c.row;
        Pump();
        EXPECT_EQ(Game()->m_nState, c.state) << c.row;
        EXPECT_EQ(SaveData.m_bLeftToMap, c.leftToMap) << c.row;
        EXPECT_EQ(SceneManager.m_nSceneNext, c.next) << c.row;
        if (c.row == 0) { EXPECT_EQ(Heroes.At(0).m_bDying, 0) << "a fresh hero"; }
    }
}

// Both entries bring the score back from 999 to 100, but they differ in the lives: retry returns
// to 3, give-up stays at 1.
TEST_F(SceneGameTest, PauseRetryRestoresTheStageStartAndGiveUpLeavesForTheMap)
{
    struct Case {
        int32_t entry;
        int32_t state, lives, score, leftToMap, next;
    } cases[] = {
        // Retry restores the lives too (forced), give-up only the score.
        {kPauseRetry, kGameIntro, 3, 100, 0, kSceneGame},
        {kPauseGiveUp, kGameLeave, 1, 100, 1, kSceneWorldMap},
    };
    SaveData.m_nStageNo = 2;
    for (const Case& c : cases) {
        SceneManager.DestroyAll();
        SceneManager.m_nPlayMode = kPlayStory;
        SceneManager.m_nTitleItem = kTitleItemNewGame;
        SysData.m_bStoryPauseA = SysData.m_bStoryPauseB = 1;
        // The score and lives are rolled back under this switch, and the two above it enable retry
        // and give-up, which also need the clear flag set below.
        SysData.m_bStoryRestore = 1;
        SaveData.m_vClearFlags.assign(1000, 0);
        SaveData.m_vClearFlags.At(2) = 1;
        SaveData.m_bLeftToMap = 0;
        ASSERT_GT(FramesUntil(kGamePlay), 0) << c.entry;
        // The start values are overwritten after the stage has begun, so they differ from the
        // current ones and a restored value can be told from one that never changed.
        SaveData.m_nLivesAtStart = 3;
        SaveData.m_nTotalScoreAtStart = 100;
        SaveData.m_nLives = 1;
        SaveData.m_nTotalScore = 999;
        plat::KeySet(VK_SPACE, true);
        Frame();
        plat::KeySet(VK_SPACE, false);
        ASSERT_EQ(Game()->m_nState, kGamePause) << c.entry;
        Frame();
        SceneManager.m_nSceneNext = kSceneGame;
        EXPECT_EQ(ConfirmRow(c.entry), std::vector<WPARAM>{1}) << c.entry;  // all four entries are enabled
        Pump();
        EXPECT_EQ(Game()->m_nState, c.state) << c.entry;
        EXPECT_EQ(Game()->m_bHoldButtons, 1) << c.entry;
        EXPECT_EQ(SaveData.m_nTotalScore, c.score) << c.entry;
        EXPECT_EQ(SaveData.m_bLeftToMap, c.leftToMap) << c.entry;
        EXPECT_EQ(SceneManager.m_nSceneNext, c.next) << c.entry;
        EXPECT_EQ(SaveData.m_nLives, c.lives) << c.entry;  // the retry's new start takes no life
    }
}

// The pause key saves the state and sub-state it interrupts, and cancel must put back exactly
// these rather than simply going to play.
TEST_F(SceneGameTest, CancelReturnsToTheStateThePauseKeyLeft)
{
    ASSERT_GT(FramesUntil(kGamePlay), 0);
    // Game over with sub-state 5 is forced here because neither is what a fresh play state has, so
    // a cancel that always resumed play would fail.
    Game()->m_nState = kGameOver;
    Game()->m_nSubState = 5;
    gSounds.clear();
    plat::KeySet(VK_SPACE, true);
    Frame();
    plat::KeySet(VK_SPACE, false);
    EXPECT_EQ(Game()->m_nState, kGamePause);
    EXPECT_EQ(Game()->m_nSavedState, kGameOver);
    EXPECT_EQ(gSounds, std::vector<WPARAM>{4});
    // This frame builds the menu; X is pressed after it so that the menu is there to receive the
    // cancel.
    Frame();
    plat::KeySet('X', true);
    Frame();
    plat::KeySet('X', false);
    EXPECT_EQ(Game()->m_nState, kGameOver);
    EXPECT_EQ(Game()->m_nSubState, 5);
    EXPECT_EQ(Game()->m_bHoldButtons, 1);
    // Sound 4 came with opening the pause and sound 2 with the cancel.
    EXPECT_EQ(gSounds, (std::vector<WPARAM>{4, 2}));
}

// Starts each test in play and supplies two threads: the halt blocks on a game thread while the
// test thread keeps handling the main window's messages, and key presses are scheduled by
// presented frame because the test thread cannot step the frames of a wait.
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
        // Written on the game thread and read after OnGameThread has joined it, so the join orders
        // the two accesses.
        int32_t result = 0;
        OnGameThread([&] { result = game.HaltGame(); }, meanwhile);
        return result;
    }
    // The loop pumps messages until the work has returned, since a blocking halt relies on another
    // thread to handle the main window. The optional callback runs on the test thread about once a
    // millisecond, and the last Pump() after the join picks up messages posted just before the
    // work ended.
    static void OnGameThread(const std::function<void()>& run, const std::function<void()>& meanwhile = {})
    {
        std::atomic<bool> done{false};
        std::thread gameThread([&] {
            run();
            done = true;
        });
        while (!done) {
            Pump();
            if (meanwhile) meanwhile();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gameThread.join();
        Pump();
    }
    // Keys by frame number, counted from the frames presented so far.
    static void Keys(const std::string& lines)
    {
        test::WriteFile("keys.txt", lines);
        ASSERT_TRUE(plat::KeysLoadTimeline("keys.txt", nullptr));
    }
    static std::string At(uint64_t offset, const char* event)
    {
        // The offset becomes an absolute frame number at the moment of the call, so a timeline has
        // to be built right before the wait it belongs to. With 200 frames presented, offset 5
        // gives frame 205.
        return std::to_string(FramesPresented() + offset) + " " + event + "\n";
    }
};

// A wait of 30 frames must present exactly 30, reset its counter to -1, let go of the pause thread
// and make no sound.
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

// Message and effect waits get the same key timeline. A Z held from before counts for neither. The
// message also ignores the press on frame 5 and ends on the one on frame 15 after 14 presented
// frames, while the effect takes frame 5 and ends after 4.
TEST_F(PauseThreadTest, AMessageWaitIgnoresEarlyAndHeldPresses)
{
    struct Case {
        int32_t mode;
        WPARAM sound;
    } cases[] = {{kWaitMessage, 12}, {kWaitEffect, 1}};
    for (const Case& c : cases) {
        gSounds.clear();
        cSceneGame& game = *Game();
        // The case before leaves this flag set, as checked at the end of the loop, so it is
        // cleared to give both cases the same start.
        game.m_bHoldButtons = 0;
        // Z held from before the wait, released, pressed again inside the
        // guard of a message, and pressed once more after it.
        plat::KeySet('Z', true);
        Keys(At(3, "Z up") + At(5, "Z down") + At(7, "Z up") + At(15, "Z down") + At(17, "Z up"));
        game.m_wait.Set(c.mode, 1, 0, 0);
        const uint64_t before = FramesPresented();
        Halt(game);
        const uint64_t presented = FramesPresented() - before;
        if (c.mode == kWaitMessage) { EXPECT_EQ(presented, 14u); }
        else EXPECT_EQ(presented, 4u);  // no guard: the press on frame 5
        EXPECT_EQ(gSounds, std::vector<WPARAM>{c.sound}) << c.mode;
        EXPECT_EQ(game.m_bHoldButtons, 1);
        // The wait ends on a press, so the timeline's later entries have not run and Z is still
        // down. Both are cleared or the next case would inherit them.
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
        // The case before leaves the quit flag set, and with it set the next wait would end
        // without doing anything.
        game.m_bQuit = 0;
        // Far more frames than the test can run through, so an end to the wait has to come from
        // the close.
        game.m_wait.Set(kWaitGame, 0, 1000000, 0);
        bool closed = false;
        const DWORD start = timeGetTime();
        // The window's close handling, once the wait has shown a few frames
        // (by the clock: the frame count is the presenting thread's own).
        Halt(game, [&] {
            // The callback runs over and over; the flag makes the close happen once, and the 100
            // ms give the pause thread time to start and have a thread id to post to.
            if (closed || timeGetTime() - start < 100) return;
            closed = true;
            ShellServices().SetGameQuitRequest();
            if (c.postQuit) PostThreadMessageA(thPause.ThreadId(), WM_QUIT, 0, 0);
        });
        EXPECT_EQ(game.m_bQuit, 1);
        EXPECT_FALSE(thPause.IsHeld());
        EXPECT_GE(timeGetTime() - start, c.minMs);
        gCloses = 0;
        // The flag is still set after the wait, and the next play frame turns it into exactly one
        // WM_CLOSE to the main window.
        Frame();
        EXPECT_EQ(gCloses, 1);
    }
    // With the quit request set, a wait does nothing at all.
    const uint64_t before = FramesPresented();
    // Called directly on this thread: it returns at once with 0 and presents nothing, because the
    // last case left the quit flag set.
    EXPECT_EQ(PauseThreadProc(&game), 0u);
    EXPECT_EQ(FramesPresented(), before);
}


// The halting commands, run on a game thread of their own as a flow runs them.
cFlowCmd HaltCmd(int8_t kind, std::vector<int32_t> params, const char* text = "")
{
    cFlowCmd c;
    c.m_nKind = kind;
    c.m_vecParam = std::move(params);
    c.m_strText = text;
    return c;
}

// Runs three halting commands by three routes each. A halt may present frames, but the frame
// counter, the logic hash and the random state must be the same after it, and the next normal
// frame must add one to the counter.
TEST_F(PauseThreadTest, HaltingCommandsPresentTheirFramesWhileTheLogicStandsStill)
{
    cSceneGame& game = *Game();
    cPlayer& hero = Heroes.front();
    // Effect 1: two frames, 2 and 3 tenths long.
    const auto keepEffects = Database.m_vecEffect;
    cEffectRec effect;
    effect.SetDefault();
    effect.m_nCellW = effect.m_nCellH = 32;
    // The two frames last 2 + 3 = 5 tenths of a second, which is the 30 presented frames expected
    // below at 60 a second. By the same rate a wait of 20 tenths gives 120 and a message of 10
    // tenths gives 60.
    effect.m_vecFrame.assign(2, MakeDefaultRecord<cEffectFrameRec>());
    effect.m_vecFrame.At(0).m_nTime = 2;
    effect.m_vecFrame.At(1).m_nTime = 3;
    // Two equal entries, so the command's effect number 1 finds this effect whether the list is
    // counted from 0 or from 1.
    Database.m_vecEffect = {effect, effect};
    // The patterns are derived from the database list, so they are rebuilt after it changes, here
    // and again at the end when the old list is put back.
    BuildEffectPatterns(EffectPatterns);
    std::vector<int32_t> timedMessage(18, 0);
    timedMessage[6] = 2;   // timed
    timedMessage[7] = 10;  // a second
    timedMessage[8] = 1;   // halting
    struct Case {
        const char* name;
        int32_t (*body)(cCharaBase&, const cFlowCmd&);
        cFlowCmd cmd;
        uint64_t frames;
    } cases[] = {
        {"game wait", &CmdGameWait, HaltCmd(18, {20}), 120},
        {"timed message", &CmdMessage, HaltCmd(kCmdMessage, timedMessage, "TIMED"), 60},
        {"effect", &CmdEffect, HaltCmd(kCmdEffect, {1, 0, 0, 0, 0, 0, 100, 1}), 30},
    };
    // Each body alone, sent through the flow command table, and from an item list.
    enum eRoute { kBody, kFlowTable, kItemList };
    for (Case& c : cases) {
        for (eRoute route : {kBody, kFlowTable, kItemList}) {
            SCOPED_TRACE(route);
            const size_t texts = game.m_lstMsgText.size();
            const int32_t frameCt = game.m_nFrameCt;
            // The random state is part of the hash, so a halt that drew even one random number
            // would show up as a difference.
            const uint64_t hash = LogicStateHash(game, RandState());
            const uint64_t before = FramesPresented();
            gSounds.clear();
            OnGameThread([&] {
                if (route == kBody) {
                    c.body(hero, c.cmd);
                } else if (route == kFlowTable) {
                    cCmdRun run;
                    run.m_pCmd = &c.cmd;
                    cCharaBase::ExecCmd(hero, run);
                } else {
                    cFlowCmd item = c.cmd;
                    item.m_nList = 1;
                    // An item's list numbers its commands lower than a flow does, by
                    // kItemCmdKindOffset. Subtracting it makes the item list run the same command
                    // as the other two routes.
                    item.m_nKind = static_cast<int8_t>(c.cmd.m_nKind - kItemCmdKindOffset);
                    std::vector<cFlowCmd> list = {item};
                    RunItemCmds(hero, list);
                }
            });
            EXPECT_EQ(FramesPresented() - before, c.frames) << c.name;
            EXPECT_TRUE(gSounds.empty()) << c.name;
            EXPECT_EQ(game.m_nFrameCt, frameCt) << c.name;
            EXPECT_EQ(LogicStateHash(game, RandState()), hash) << c.name;
            // What stood for the halt is gone; the effect ends by itself.
            EXPECT_EQ(game.m_lstMsgText.size(), texts) << c.name;
            // The offscreen count must match the text list again, so a halted message has to give
            // up both its list entry and its surface.
            EXPECT_EQ(Off_Msg.Count(), static_cast<int32_t>(texts)) << c.name;
            Frame();
            EXPECT_EQ(game.m_nFrameCt, frameCt + 1) << c.name;
        }
    }
    game.m_lstEffect.clear();
    Database.m_vecEffect = keepEffects;
    BuildEffectPatterns(EffectPatterns);
}

// The message that opens a sequence plays sound 11 and ignores the press on frame 5, so it ends on
// frame 15 after 14 frames. A continuation plays no opening sound and has no guard, so the press
// on frame 5 ends it after 4. Both end with sound 12.
TEST_F(PauseThreadTest, OnlyAMessageThatStartsASequenceSoundsAndGuardsItsWait)
{
    cSceneGame& game = *Game();
    std::vector<int32_t> p(18, 0);
    p[8] = 1;  // halting, waiting for a button
    cFlowCmd msg = HaltCmd(kCmdMessage, p, "WAIT");
    struct Case {
        int32_t continuation;
        uint64_t frames;
        std::vector<WPARAM> sounds;
    } cases[] = {{0, 14, {11, 12}}, {1, 4, {12}}};
    for (const Case& c : cases) {
        gSounds.clear();
        game.m_bHoldButtons = 0;
        // Pressed inside the guard of a message, and once more after it.
        Keys(At(5, "Z down") + At(7, "Z up") + At(15, "Z down") + At(17, "Z up"));
        const uint64_t before = FramesPresented();
        // CmdMessageBody is called directly because the continuation flag is an argument of its
        // own and not part of the command.
        OnGameThread([&] { CmdMessageBody(Heroes.front(), msg, c.continuation); });
        EXPECT_EQ(FramesPresented() - before, c.frames) << c.continuation;
        EXPECT_EQ(gSounds, c.sounds) << c.continuation;
        EXPECT_TRUE(game.m_lstMsgText.empty());
        EXPECT_EQ(Off_Msg.Count(), 0);
        plat::KeysClearTimeline();
        plat::KeysReleaseAll();
    }
}

// The clear of a stage run, driven as the stage-clear command drives it: the
// stage request set in play. Frames that start a worker thread (the extra-life
// halts, the ranking display) run on a game thread of their own while this
// thread serves the main window.
class StageClearTest : public PauseThreadTest {
protected:
    // Extra lives and rankings start switched off, so a clear neither halts nor takes a ranking
    // unless a test turns them on. The ranking tables and the registered name are prepared here
    // for the tests that do.
    void SetUp() override
    {
        PauseThreadTest::SetUp();
        // The demo's stage files are read as this version's runtime reads them.
        keepVersion_ = nCurVersion;
        nCurVersion = 786;
        SysData.m_bExtraLife = 0;
        SceneManager.m_bRankingOn = 0;
        cSysRankMode& free = SysData.m_vRankModes.At(kPlayFree);
        free.m_bRanking = 1;
        free.m_vKinds.assign(kRankKindCount, 1);
        OptionData.m_nRankEntryMode = 1;
        OptionData.m_strRankName = "REG";
        RankSet.Reset();
        gIcons = 0;
        SetPresentHook(&CountIcons);
        ASSERT_GT(FramesUntil(kGamePlay), 0);
        gSounds.clear();
    }
    void TearDown() override
    {
        // The hook reads the current game scene on each presented frame, so it is removed before
        // the base TearDown destroys that scene.
        SetPresentHook(nullptr);
        plat::KeysClearTimeline();
        plat::KeysReleaseAll();
        nCurVersion = keepVersion_;
        PauseThreadTest::TearDown();
    }
    // Hides the version in PauseThreadTest. The work here may run whole scene frames, so the
    // worker is marked as the frame thread for its duration, which the inherited one does not do.
    static void OnGameThread(const std::function<void()>& work)
    {
        std::atomic<bool> done{false};
        std::thread gameThread([&] {
            plat::SetFrameThread(true);
            work();
            plat::SetFrameThread(false);
            done = true;
        });
        while (!done) {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        gameThread.join();
        Pump();
    }
    // Frames presented while an extra-life icon is in the message list.
    static void CountIcons(uint64_t)
    {
        // Adds one per icon per presented frame, so a single icon shown for 30 frames counts 30.
        for (const cMsgText& m : Game()->m_lstMsgText)
            if (m.m_nKind == kMsgExtraLife) ++gIcons;
    }
    static void Clear()
    {
        // The request is picked up by the next play frame, which moves to the clear state. That
        // frame is used up here, so tests count clear-screen frames from the one after it.
        Game()->m_nStageRequest = 1;
        Frame();
        ASSERT_EQ(Game()->m_nState, kGameClear);
    }
    static int Count(WPARAM sound) { return static_cast<int>(std::count(gSounds.begin(), gSounds.end(), sound)); }
    // Atomic because the hook counts on whichever thread presents the frame, while the test thread
    // resets and reads the total. Static because the hook is a plain function without access to
    // the fixture object.
    static inline std::atomic<int> gIcons{0};
    int32_t keepVersion_ = 0;
};

// A life is gained for each multiple of the points per life that the total passes: 9900 + 2200 =
// 12100 crosses 10000, 11000 and 12000, so three lives. Gains stop at 99, yet a count already
// above it is kept. Unlimited lives and a zero step give nothing.
TEST_F(StageClearTest, AccountingAddsTheRunAndHaltsThirtyFramesPerExtraLife)
{
    struct Case {
        const char* name;
        int32_t totalBefore, stageScore, perLife, lives, timeStop;
        int32_t livesAfter, gains;
    } cases[] = {
        {"three thresholds", 9900, 2200, 1000, 3, 0, 6, 3},
        {"the last life below the cap", 0, 1000, 1000, 98, 0, 99, 1},
        {"at the cap", 0, 5000, 1000, 99, 0, 99, 0},
        {"above the cap stays", 0, 5000, 1000, 120, 0, 120, 0},
        {"unlimited lives", 0, 5000, 1000, 999999, 0, 999999, 0},
        {"no points per life", 0, 5000, 0, 3, 0, 3, 0},
        {"time stopped", 0, 500, 1000, 3, 1, 3, 0},
    };
    cSceneGame& game = *Game();
    SysData.m_bExtraLife = 1;
    for (const Case& c : cases) {
        SysData.m_nExtraLifeScore = c.perLife;
        SaveData.m_nTotalScore = c.totalBefore;
        SaveData.m_nScore = c.stageScore;
        SaveData.m_nLives = c.lives;
        SaveData.m_nTotalRemainTime = 10;
        SaveData.m_nTotalClearTime = 20;
        game.m_nTimeLeft = 7;
        game.m_nPlayTime = 300;
        game.m_bTimeStop = c.timeStop;
        Heroes.At(0).m_nHp = 4;
        SaveData.m_nTotalHp = 1;
        gSounds.clear();
        gIcons = 0;
        const uint64_t before = FramesPresented();
        // Each gain blocks for 30 frames, so three gains present 90, which is why this call needs
        // a thread of its own.
        OnGameThread([&] { game.StageClearAccounting(); });
        EXPECT_EQ(SaveData.m_nTotalScore, c.totalBefore + c.stageScore) << c.name;
        // The 7 left on the timer are added to 10 unless time is stopped. The play time is added
        // in both cases, 20 + 300 = 320.
        EXPECT_EQ(SaveData.m_nTotalRemainTime, c.timeStop ? 10 : 17) << c.name;
        EXPECT_EQ(SaveData.m_nTotalClearTime, 320) << c.name;
        EXPECT_EQ(SaveData.m_nTotalHp, 5) << c.name;
        EXPECT_EQ(SaveData.m_nLives, c.livesAfter) << c.name;
        EXPECT_EQ(Count(15), c.gains) << c.name;
        EXPECT_EQ(FramesPresented() - before, uint64_t(30 * c.gains)) << c.name;
        EXPECT_EQ(gIcons, 30 * c.gains) << c.name;
        EXPECT_TRUE(game.m_lstMsgText.empty()) << c.name;
    }
}

// Covers 2 * 2 * 4 = 16 combinations of caption, automatic advance and ranking entry mode. The
// entry mode must make no difference to when or how the screen is left, since rankings are off
// here.
TEST_F(StageClearTest, TheClearScreenAcceptsConfirmOnceItsCounterIsReady)
{
    struct Case {
        int32_t caption, autoAdvance, entryMode;
    };
    std::vector<Case> cases;
    for (int32_t caption : {0, 1})
        for (int32_t autoAdvance : {0, 1})
            for (int32_t mode = 0; mode < 4; ++mode) cases.push_back({caption, autoAdvance, mode});
    for (const Case& c : cases) {
        const std::string name = "caption " + std::to_string(c.caption) + " auto " + std::to_string(c.autoAdvance) +
                                 " mode " + std::to_string(c.entryMode);
        SceneManager.DestroyAll();
        Stage.m_bClearCaption = c.caption;
        Stage.m_bQuickClear = c.autoAdvance;
        OptionData.m_nRankEntryMode = c.entryMode;
        ASSERT_GT(FramesUntil(kGamePlay), 0) << name;
        Clear();
        gSounds.clear();
        // The frame from which the result can be left: 50 frames of caption,
        // or the one frame that shows the screen.
        const int ready = c.caption ? 51 : 2;
        for (int n = 1; n < ready; ++n) {
            // A press on every frame before that is ignored.
            plat::KeySet('Z', n % 2 == 1);
            Frame();
            ASSERT_EQ(Game()->m_nState, kGameClear) << name << " frame " << n;
        }
        // Released first, so that the confirm further down is a new press, and so that an
        // automatic advance is seen to happen without any key.
        plat::KeySet('Z', false);
        if (c.autoAdvance) {
            Frame();
            EXPECT_EQ(Game()->m_nState, kGameLeave) << name;
            EXPECT_TRUE(gSounds.empty()) << name;  // no confirm, no entry
            continue;
        }
        // Not left by itself.
        for (int n = 0; n < 5; ++n) Frame();
        EXPECT_EQ(Game()->m_nState, kGameClear) << name;
        plat::KeySet('Z', true);
        Frame();
        plat::KeySet('Z', false);
        EXPECT_EQ(Game()->m_nState, kGameLeave) << name;
        EXPECT_EQ(SceneManager.m_nSceneNext, kSceneGame) << name;  // free play restarts the stage
        EXPECT_EQ(gSounds, std::vector<WPARAM>{1}) << name;
    }
}

// F3 is held for the whole run, yet the entry is made once. The table then blocks the game thread
// while its own thread presents, so its keys come from a timeline in presented frames.
TEST_F(StageClearTest, F3HeldEntersTheRankingsOnceAndTheTableShowsOnItsOwnThread)
{
    SceneManager.m_bRankingOn = 1;
    std::filesystem::create_directories("user_data/free");  // made at start-up
    // The ranking file is tied to the stage path, and the same path is used at the end to load the
    // tables back from disk.
    SaveData.SetCurrentStage("data\\stg4\\demo.stg4_000", 0, 0, 0);
    SaveData.m_nScore = 1234;
    Clear();
    cSceneGame& game = *Game();
    ASSERT_EQ(game.m_bRankIn, 1);
    // The tables were reset in SetUp, so the run takes first place, position 0, in all five kinds.
    EXPECT_EQ(game.m_vRankPos, (std::vector<int32_t>{0, 0, 0, 0, 0}));
    gSounds.clear();
    // The table steps its kind with button 8 and ends on confirm.
    Keys(std::to_string(FramesPresented() + 5) + " V down\n" + std::to_string(FramesPresented() + 7) + " V up\n" +
         std::to_string(FramesPresented() + 10) + " Z down\n" + std::to_string(FramesPresented() + 12) + " Z up\n");
    plat::KeySet(VK_F3, true);
    const uint64_t before = FramesPresented();
    OnGameThread([] {
        for (int n = 0; n < 30; ++n) Frame();
    });
    plat::KeySet(VK_F3, false);
    EXPECT_EQ(game.m_bRankEntered, 1);
    // Sound 16 marks the entry, and a count of one shows that the held key did not enter again.
    // Sound 6 is the single step of the table's kind by V, and the entry's sound came before it.
    EXPECT_EQ(Count(16), 1);
    EXPECT_EQ(Count(6), 1);
    EXPECT_EQ(gSounds.front(), 16u);
    EXPECT_FALSE(thRanking.IsHeld());
    // The table's frames count, and the clear screen goes on after them.
    EXPECT_GE(FramesPresented() - before, 30u + 9u);
    EXPECT_EQ(game.m_nState, kGameClear);
    EXPECT_EQ(RankSet.m_vTables.At(0).m_vEntries.At(0).m_strName, "REG");
    // Read into a separate set, so the check is on what was written to the file and not on the
    // tables in memory.
    cRankSet saved;
    ASSERT_EQ(LoadRankSet(saved, kPlayFree, SaveData.m_strStage, 0, 0, 0), 1);
    EXPECT_EQ(saved.m_vTables.At(0).m_vEntries.At(0).m_nValue, 1234);
}

// Rankings are taken at the last part of a run only: a part whose next part
// exists takes none, unless a stage file is played on its own.
TEST_F(StageClearTest, RankingsWaitForTheLastPart)
{
    struct Case {
        const char* name;
        const char* stage;
        int32_t nextNo, freeStage, rankingOn;
        bool taken;
    } cases[] = {
        {"part 2 exists", "data\\stg4\\demo2-1.stg4_000", 2, 0, 1, false},
        {"no part 3", "data\\stg4\\demo2-1.stg4_000", 3, 0, 1, true},
        {"no next part asked", "data\\stg4\\demo2-1.stg4_000", 0, 0, 1, true},
        {"single file", "data\\stg4\\demo.stg4_000", 2, 0, 1, true},
        {"a stage file on its own", "data\\stg4\\demo2-1.stg4_000", 2, 1, 1, true},
        {"rankings off", "data\\stg4\\demo.stg4_000", 0, 0, 0, false},
    };
    // StageEnd is called directly for each case. With demo2-1, number 2 finds a next part and
    // takes no ranking, while number 3 finds none and does. The plain demo file has no part number
    // in its name, so asking for part 2 leads nowhere and it counts as the last.
    cSceneGame& game = *Game();
    for (const Case& c : cases) {
        bFreeStage = c.freeStage;
        SceneManager.m_bRankingOn = c.rankingOn;
        SaveData.SetCurrentStage(c.stage, 0, 0, 0);
        SaveData.m_nScore = 1234;
        game.m_nNextStageNo = c.nextNo;
        game.m_strNextStage.clear();
        // Emptied for each case, otherwise an earlier case's entries would be in the tables and
        // position 0 would not be certain.
        RankSet.Reset();
        game.StageEnd();
        EXPECT_EQ(game.m_bRankIn, c.taken ? 1 : 0) << c.name;
        EXPECT_EQ(game.m_vRankPos, std::vector<int32_t>(5, c.taken ? 0 : -1)) << c.name;
        EXPECT_EQ(game.m_vResult.At(0), c.taken ? SaveData.m_nTotalScore : 0) << c.name;
        // Cleared so that a case taking no ranking is compared with zeros and not with the results
        // of the case before it.
        game.m_vResult.assign(5, 0);
    }
    bFreeStage = 0;
}

// Calls StageClearResults directly for each kind of run. An existing next part is loaded and play
// goes on in it, except on a free stage or in a playback, which start the same stage over. Without
// a next part the title item decides the next scene and what is saved.
TEST_F(StageClearTest, ResultsDecideWhereAClearedRunGoesOn)
{
    RunLogOpen("Report_Game.txt");
    struct Case {
        const char* name;
        int32_t titleItem, freeStage, nextNo;
        const char* stage;
        int32_t afterClear;
        bool saveFails;
        int32_t scene;
        const char* loaded;  // the stage file in play after, or null for unchanged
    } cases[] = {
        {"story: part 2 exists", kTitleItemNewGame, 0, 2, "data\\stg4\\demo2-1.stg4_000", 0, false, kSceneGame,
         "demo2-2.stg4_000"},
        {"story: no part 3, cleared", kTitleItemContinue, 0, 3, "data\\stg4\\demo2-1.stg4_000", 0, false,
         kSceneWorldMap, nullptr},
        {"story: single file", kTitleItemNewGame, 0, 2, "data\\stg4\\demo.stg4_000", 0, false, kSceneWorldMap, nullptr},
        {"story: next round", kTitleItemNewGame, 0, 0, "data\\stg4\\demo.stg4_000", 1, false, kSceneWorldMap, nullptr},
        {"story: to the title", kTitleItemNewGame, 0, 0, "data\\stg4\\demo.stg4_000", 2, false, kSceneTitle, nullptr},
        {"challenge: part 2", kTitleItemChallenge, 0, 2, "data\\stg4\\demo2-1.stg4_000", 0, false, kSceneGame,
         "demo2-2.stg4_000"},
        {"challenge: saved", kTitleItemChallenge, 0, 0, "data\\stg4\\c01-1.stg4_000", 0, false, kSceneStageSelect,
         nullptr},
        {"challenge: save fails", kTitleItemChallenge, 0, 0, "data\\stg4\\c01-1.stg4_000", 0, true,
         kSceneStageSelect, nullptr},
        {"free play: single file restarts", kTitleItemFreePlay, 0, 2, "data\\stg4\\demo.stg4_000", 0, false,
         kSceneGame, nullptr},
        {"free play: part 2", kTitleItemFreePlay, 0, 2, "data\\stg4\\demo2-1.stg4_000", 0, false, kSceneGame,
         "demo2-2.stg4_000"},
        {"free play: no part 3 ends", kTitleItemFreePlay, 0, 3, "data\\stg4\\demo2-1.stg4_000", 0, false, kSceneTitle,
         nullptr},
        {"free play: the last part ends", kTitleItemFreePlay, 0, 0, "data\\stg4\\demo2-1.stg4_000", 0, false,
         kSceneTitle, nullptr},
        {"free stage restarts", kTitleItemFreePlay, 1, 2, "data\\stg4\\demo2-1.stg4_000", 0, false, kSceneGame,
         nullptr},
        {"replay restarts", kTitleItemReplay, 0, 2, "data\\stg4\\demo2-1.stg4_000", 0, false, kSceneGame, nullptr},
        {"other item", kTitleItemOption, 0, 0, "data\\stg4\\demo.stg4_000", 0, false, kSceneStageSelect, nullptr},
    };
    cSceneGame& game = *Game();
    // SaveData gets a pointer to this local entry in the loop, so the pointer is set back to null
    // after the loop, before the entry goes out of scope.
    cWorldStageEntry entry;
    SysData.m_nChallengeStages = 2;
    std::filesystem::create_directories("user_data/challenge");
    for (const Case& c : cases) {
        SceneManager.m_nTitleItem = c.titleItem;
        bFreeStage = c.freeStage;
        SaveData.Reset();
        SaveData.SetCurrentStage(c.stage, 0, 0, 0);
        SaveData.m_vClearFlags.assign(10, 0);
        SaveData.m_nStageNo = 1;
        SaveData.m_nPart = 1;
        SaveData.m_nTotalScore = 500;
        SaveData.m_nRound = 0;
        SaveData.m_bNextEntry = 1;
        SaveData.m_vChallenge.assign(2, cChallengeStageRec{});
        SaveData.m_vChallenge.At(0).m_nBest = 200;
        // One of two challenge stages is open, so clearing the first must open the second, and the
        // total of 500 must replace the best of 200.
        SaveData.m_nChallengeOpen = 1;
        entry.m_nAfterClear = c.afterClear;
        SaveData.m_pMapEntry = &entry;
        // A marker that no real stage path matches: if it is still there afterwards, no stage file
        // was loaded.
        Stage.m_strFile = "unchanged";
        // Gives the record something to lose, so that finding it empty shows that loading the next
        // part cleared it.
        ReplayRec.Record(1, 1);
        game.m_nNextStageNo = c.nextNo;
        game.m_strNextStage.clear();
        // Removed before each case, so a file found afterwards was written by this case.
        std::filesystem::remove("user_data/challenge/Challenge.dat");
        if (c.saveFails) plat::SetWriteFaultHook([](size_t) { return false; });
        EXPECT_EQ(game.StageClearResults(), c.scene) << c.name;
        plat::SetWriteFaultHook(nullptr);
        if (c.loaded) {
            EXPECT_NE(Stage.m_strFile.find(c.loaded), std::string::npos) << c.name << " " << Stage.m_strFile;
            EXPECT_EQ(SaveData.m_nPart, c.nextNo) << c.name;
            EXPECT_TRUE(ReplayRec.Empty()) << c.name;
        } else {
            EXPECT_EQ(Stage.m_strFile, "unchanged") << c.name;
        }
        const bool story = c.titleItem == kTitleItemNewGame || c.titleItem == kTitleItemContinue;
        // A story run that ends here sets the flag of stage 1 and stores the total as the stage's
        // score. Going to the title keeps the flag, while a new round raises the count from 0 to 1
        // and wipes the flags.
        if (story && !c.loaded) {
            // A new round clears every flag again.
            EXPECT_EQ(SaveData.m_vClearFlags.At(1), c.afterClear == 1 ? 0 : 1) << c.name;
            EXPECT_EQ(SaveData.GetStageScore(SaveData.m_strStageKey), 500) << c.name;
            EXPECT_EQ(SaveData.m_nRound, c.afterClear == 1 ? 1 : 0) << c.name;
        }
        if (c.titleItem == kTitleItemChallenge && !c.loaded) {
            EXPECT_EQ(SaveData.m_vChallenge.At(0).m_bCleared, 1) << c.name;
            EXPECT_EQ(SaveData.m_vChallenge.At(0).m_nBest, 500) << c.name;
            EXPECT_EQ(SaveData.m_nChallengeOpen, 2) << c.name;
            // The failed save costs the file alone: the cleared mark, the best score and the newly
            // opened stage are still updated in memory, and the scene is still the stage select.
            EXPECT_EQ(std::filesystem::exists("user_data/challenge/Challenge.dat"), !c.saveFails) << c.name;
        }
        // A free play that starts the same stage again drops the next-entry flag, which was set to
        // 1 above.
        if (c.titleItem == kTitleItemFreePlay && c.scene == kSceneGame && !c.loaded) {
            EXPECT_EQ(SaveData.m_bNextEntry, 0) << c.name;
        }
    }
    bFreeStage = 0;
    SaveData.m_pMapEntry = nullptr;
    std::ifstream in("Report_Game.txt", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(SJ("user_data\\challenge\\Challenge.dat の保存に失敗しました！")), std::string::npos);
    EXPECT_EQ(gCloses, 0);
    RunLogReset();
}

// The next part replaces the number after the dash, so demo2-1 becomes demo2-2, and the file has
// to exist. A given name takes precedence: it ends in a dot, gets the stage extension added, and
// here leads to c02-1 although part 2 was asked for.
TEST_F(StageClearTest, NextStageFileNames)
{
    struct Case {
        const char* stage;
        int32_t nextNo;
        const char* nextName;
        const char* file;  // "" for none
    } cases[] = {
        {"data\\stg4\\demo2-1.stg4_000", 2, "", "data\\stg4\\demo2-2.stg4_000"},
        {"data\\stg4\\demo2-1.stg4_000", 3, "", ""},
        {"data\\stg4\\demo2-1.stg4_000", 0, "", ""},
        {"data\\stg4\\demo.stg4_000", 2, "", ""},
        {"data\\stg4\\demo2-1.stg4_000", 2, "data\\stg4\\c02-1.", "data\\stg4\\c02-1.stg4_000"},
        {"-1", 2, "", ""},  // the stage path is empty: no next part
    };
    cSceneGame& game = *Game();
    for (const Case& c : cases) {
        SaveData.SetCurrentStage(c.stage, 0, 0, 0);
        game.m_nNextStageNo = c.nextNo;
        game.m_strNextStage = c.nextName;
        // Starts out non-empty, so the cases without a next part also check that the output is
        // cleared and not just left alone.
        std::string out = "x";
        EXPECT_EQ(game.NextStageFileName(out, c.nextNo), *c.file ? 1 : 0) << c.stage << " " << c.nextNo;
        EXPECT_EQ(out, c.file) << c.stage << " " << c.nextNo;
        EXPECT_EQ(game.NoNextStage(c.nextNo), *c.file ? 0 : 1);
    }
}

// The same step to part 2 as in the table of results, but driven through real frames and keys,
// from the clear screen to play in the new part.
TEST_F(StageClearTest, FreePlayFromTheTitleGoesOnToPartTwo)
{
    SceneManager.DestroyAll();
    ASSERT_EQ(StartFromFile("data\\stg4\\demo2-1.stg4_000", 1), 1);
    SceneManager.m_nTitleItem = kTitleItemFreePlay;
    SceneManager.m_nScenePrev = 0;
    // Without the caption the screen needs one frame to show and accepts confirm on the next,
    // hence the single Frame() between the clear and the Z press.
    Stage.m_bClearCaption = 0;
    ASSERT_GT(FramesUntil(kGamePlay), 0);
    Game()->m_nNextStageNo = 2;
    Clear();
    Frame();
    plat::KeySet('Z', true);
    Frame();
    plat::KeySet('Z', false);
    ASSERT_EQ(Game()->m_nState, kGameLeave);
    // Leaving the clear screen enters the game scene again, so this wait passes through the new
    // part's intro before the loaded file is checked.
    ASSERT_GT(FramesUntil(kGamePlay), 0);
    EXPECT_NE(Stage.m_strFile.find("demo2-2.stg4_000"), std::string::npos) << Stage.m_strFile;
    EXPECT_EQ(SaveData.m_nPart, 2);
    EXPECT_EQ(SceneManager.m_nSceneCur, kSceneGame);
    EXPECT_EQ(gCloses, 0);
}

}  // namespace
