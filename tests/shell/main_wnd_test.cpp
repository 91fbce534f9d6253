// The main window's procedure on the test thread, with the services it calls
// recorded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "../support/test_support.h"
#include "base/record_file.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "project/save_data.h"
#include "shell/boot_window_data.h"
#include "shell/ini_values.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/threads.h"
#include "shell_fixture.h"
#include "stage/stage_load.h"

namespace {

std::vector<std::string> gCalls;
bool gStartOk = true;
bool gChoose = true;
int32_t gScreenBgm[4] = {0, 5, 0, 3};

class MainWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        nCurVersion = 786;
        plat::Options headless;
        headless.bHeadless = true;  // the window object only, no display
        plat::SetRunOptions(headless);
        ResetShellState();
        IniValues = cIniValues{};
        gCalls.clear();
        gStartOk = gChoose = true;
        auto& s = ShellServices();
        s = DefaultShellServices();
        s.DDSetDialogMode = [](int32_t on) { gCalls.push_back("dialog " + std::to_string(on)); };
        s.RunNameEntry = [] { gCalls.push_back("name entry"); };
        s.OpenFileDlg = [](HWND, const char*, const char* folder, const char*, const char*, const char*,
                           std::string* name) {
            gCalls.push_back(std::string("open ") + folder);
            if (gChoose) *name = "chosen";
            return gChoose;
        };
        s.StartFromFile = [](const std::string& name, int32_t direct) {
            gCalls.push_back("start " + name + " " + std::to_string(direct));
            return gStartOk;
        };
        s.LoadReplay = [](const std::string& name) {
            gCalls.push_back("load replay " + name);
            return gStartOk;
        };
        s.SetStageFileName = [](const std::string& name) { gCalls.push_back("stage name " + name); };
        s.AskReplayFileName = [](std::string* name) {
            *name = "r";
            return gChoose;
        };
        s.SaveReplay = [](int32_t prev, const std::string&) {
            gCalls.push_back("save replay " + std::to_string(prev));
            return gStartOk;
        };
        s.ScreenBgm = [](int32_t pos, int32_t* record, int32_t* loop) {
            *record = gScreenBgm[pos];
            *loop = 1;
        };
        s.BgmFileName = [](int32_t n) { return "bgm" + std::to_string(n); };
        s.BgmSetFile = [](int32_t slot, const std::string& p) { gCalls.push_back("set " + std::to_string(slot) + " " + p); };
        s.BgmPlay = [](int32_t ch, int32_t slot, int32_t loop, int32_t pause, int32_t force) {
            gCalls.push_back("play " + std::to_string(ch) + std::to_string(slot) + std::to_string(loop) +
                             std::to_string(pause) + std::to_string(force));
        };
        s.BgmStop = [] { gCalls.push_back("stop"); };
        s.DSPlay = [](int32_t slot) { gCalls.push_back("se " + std::to_string(slot)); };
        s.DDRestoreSurface = [] { gCalls.push_back("restore"); };
        s.SetGameQuitRequest = [] { gCalls.push_back("quit request"); };
        ASSERT_TRUE(MainWnd.Create());
        MainWnd.Attach();
    }
    void TearDown() override
    {
        if (MainWnd.m_hWnd) DestroyWindow(MainWnd.m_hWnd);
        test::DrainMessages();
        ResetShellState();  // the activation the messages set
        ShellServices() = DefaultShellServices();
        hWndMain = nullptr;
        plat::SetRunOptions(plat::Options{});
    }
    // Dispatches what was posted; counts the WM_CLOSE posts without handling them.
    int PostedCloses()
    {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_CLOSE) ++n;
        return n;
    }
    bool QuitPosted()
    {
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_QUIT) return true;
        return false;
    }
    LRESULT Send(UINT msg, WPARAM w = 0, LPARAM l = 0) { return SendMessageA(MainWnd.m_hWnd, msg, w, l); }

    test::TempDir dir_;
};

TEST_F(MainWndTest, CancelledFileDialogReturnsResultZero)
{
    gChoose = false;
    nFileDlgResult = 7;
    Send(WM_USER_OPEN_FILE);
    EXPECT_EQ(bFileDlgDone, 1);
    EXPECT_EQ(nFileDlgResult, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"dialog 1", "open data\\stg4\\", "dialog 0"}));
    EXPECT_EQ(PostedCloses(), 0);
}

TEST_F(MainWndTest, StageThatFailsToStartIsReportedAsCancelledAndKeepsTheProgram)
{
    gStartOk = false;
    nFileDlgResult = 7;
    Send(WM_USER_OPEN_FILE);
    EXPECT_EQ(bFileDlgDone, 1);
    EXPECT_EQ(nFileDlgResult, 0);
    EXPECT_EQ(gCalls.back(), "start chosen 0");
    EXPECT_EQ(PostedCloses(), 0);
}

TEST_F(MainWndTest, StageChosenOutsideTheProjectInTheFileDialogOpens)
{
    namespace fs = std::filesystem;
    const fs::path top = fs::current_path();
    test::WriteHeroStage(top / "elsewhere" / "Far.stg4_002", "far");
    fs::create_directories(top / "proj" / "data" / "stg4");  // the dialog's first folder
    test::ScopedCwd project(top / "proj");
    // The real dialog, answered with the file's full path, and the real start.
    plat::Options o = plat::RunOptions();
    o.answers["ステージファイルの読み込み"] = (top / "elsewhere" / "Far.stg4_002").string();
    plat::SetRunOptions(o);
    auto& s = ShellServices();
    s.OpenFileDlg = DefaultShellServices().OpenFileDlg;
    s.StartFromFile = DefaultShellServices().StartFromFile;

    Send(WM_USER_OPEN_FILE);
    EXPECT_EQ(nFileDlgResult, 1);
    EXPECT_EQ(PostedCloses(), 0);
    EXPECT_EQ(Stage.m_bLoaded, 1);
    EXPECT_EQ(Stage.m_strFile, "..\\elsewhere\\Far.stg4_002");
    EXPECT_EQ(Stage.m_strName, "far");
    SaveData.Reset();
    Stage.SetDefault();
    StageLoaded.SetDefault();
}

TEST_F(MainWndTest, ReplayRequestsLoadAndSave)
{
    Send(WM_USER_OPEN_REPLAY);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"dialog 1", "open user_data\\rpl4", "dialog 0", "load replay chosen",
                                                "stage name chosen"}));
    gCalls.clear();
    bFileDlgDone = 0;
    Send(WM_USER_SAVE_REPLAY, 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"save replay 1"}));
    EXPECT_EQ(bFileDlgDone, 1);
    EXPECT_EQ(nFileDlgResult, 1);
    gChoose = false;
    Send(WM_USER_SAVE_REPLAY, 0);
    EXPECT_EQ(nFileDlgResult, 0);
    EXPECT_EQ(PostedCloses(), 0);
}

TEST_F(MainWndTest, RefusedReplayLoadAndFailedSaveKeepTheProgramRunning)
{
    gStartOk = false;
    Send(WM_USER_OPEN_REPLAY);
    // The title stays on its menu, as after a cancel; the stage keeps its name.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"dialog 1", "open user_data\\rpl4", "dialog 0", "load replay chosen"}));
    EXPECT_EQ(bFileDlgDone, 1);
    EXPECT_EQ(nFileDlgResult, 0);
    gCalls.clear();
    Send(WM_USER_SAVE_REPLAY, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"save replay 0"}));
    EXPECT_EQ(nFileDlgResult, 1);
    EXPECT_EQ(PostedCloses(), 0);
}

TEST_F(MainWndTest, NameEntrySetsItsFlag)
{
    Send(WM_USER_NAME_ENTRY);
    EXPECT_EQ(bNameEntryDone, 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"dialog 1", "name entry", "dialog 0"}));
}

TEST_F(MainWndTest, MusicRequests)
{
    // The stage music goes through the real save data: the request stores its
    // record there and plays with the loop switch the requester left there.
    struct Case {
        WPARAM slot;
        LPARAM record;
        int32_t loop;  // SaveData.m_bBgmLoop before the request
        std::vector<std::string> calls;
        int32_t bgm;  // SaveData.m_nBgm after it
    };
    const Case cases[] = {
        {1, 0, 0, {"set 1 bgm5", "play 01101"}, 9},
        {2, 0, 0, {"stop"}, 9},  // no screen music at that position
        {4, 7, 0, {"set 4 bgm7", "play 04001"}, 7},
        {4, 6, 1, {"set 4 bgm6", "play 04101"}, 6},
        {4, 0, 1, {"set 4 bgm0", "stop"}, 0},
        {9, 3, 1, {}, 9},
    };
    for (const auto& c : cases) {
        gCalls.clear();
        SaveData.m_nBgm = 9;
        SaveData.m_bBgmLoop = c.loop;
        Send(WM_USER_BGM, c.slot, c.record);
        EXPECT_EQ(gCalls, c.calls) << c.slot << " " << c.record;
        EXPECT_EQ(SaveData.m_nBgm, c.bgm) << c.slot << " " << c.record;
    }
    SaveData.Reset();
}

TEST_F(MainWndTest, ActivationRestoresAFullScreenDirect3DDeviceOnce)
{
    ShellServices().IsDirect3DFullScreen = [] { return true; };
    Send(WM_ACTIVATEAPP, 1);
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"restore"}));
    EXPECT_EQ(bActiveApp, 1);
    Send(WM_ACTIVATEAPP, 0);
    EXPECT_EQ(bActiveApp, 0);
    Send(WM_ACTIVATEAPP, 1);
    EXPECT_EQ(gCalls.size(), 2u);
}

TEST_F(MainWndTest, EscapePostsClose)
{
    Send(WM_KEYDOWN, 27);
    Send(WM_KEYDOWN, 'A');
    EXPECT_EQ(PostedCloses(), 1);
}

unsigned WaitForQuit(void*)
{
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
    }
    return 0;
}

TEST_F(MainWndTest, CloseWhilePauseRunsOnlyStopsThePause)
{
    ASSERT_EQ(thPause.Start(&WaitForQuit, nullptr), 1);
    Send(WM_CLOSE);
    EXPECT_TRUE(IsWindow(MainWnd.m_hWnd));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"quit request"}));
    thPause.Wait();  // the WM_QUIT it was sent ends it
    Send(WM_CLOSE);
    EXPECT_EQ(MainWnd.m_hWnd, nullptr);
    EXPECT_EQ(hWndMain, nullptr);
    EXPECT_TRUE(QuitPosted());
}

struct BlockedGame {
    std::atomic<bool> sending{false};
    std::atomic<LRESULT> answer{-1};
    std::atomic<bool> ended{false};
};

// A game thread that asks for a sound effect just as the window closes, then
// draws its frame (which takes a while) and only then looks at its queue.
unsigned SendingGame(void* p)
{
    auto* g = static_cast<BlockedGame*>(p);
    g->sending = true;
    g->answer = SendMessageA(hWndMain, WM_USER_PLAY_SE, 3, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
    }
    g->ended = true;
    return 0;
}

TEST_F(MainWndTest, GameBlockedInASendAtCloseIsAnsweredAndEndsBeforeTheWindowGoes)
{
    BlockedGame game;
    ASSERT_EQ(thGame.Start(&SendingGame, &game), 1);
    while (!game.sending) std::this_thread::yield();
    // The close handling runs on this thread, which is not pumping: the game
    // thread's send waits for it.
    Send(WM_CLOSE);
    // Shutdown frees what the game thread draws with right after this: it
    // must have ended, its request served rather than cut off.
    EXPECT_TRUE(game.ended);
    EXPECT_FALSE(thGame.IsHeld());
    EXPECT_EQ(game.answer, 0);
    EXPECT_EQ(gCalls, (std::vector<std::string>{"stop", "se 3"}));
    EXPECT_EQ(MainWnd.m_hWnd, nullptr);
}

struct LateStarter {
    std::atomic<bool> sending{false};
    std::atomic<int> started{-1};
    std::atomic<bool> workerRan{false};
    std::atomic<bool> ended{false};
    std::atomic<bool> gameDone{false};
};

// Draws until the test lets it go: nothing posts it a WM_QUIT.
unsigned UnendedWorker(void* p)
{
    auto* g = static_cast<LateStarter*>(p);
    g->workerRan = true;
    while (!g->ended) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

// A game thread back from a request that the close has ended (the name
// entry) starts the ranking display and waits for it, as the stage clear
// does, and only then looks at its queue.
unsigned LateStartingGame(void* p)
{
    auto* g = static_cast<LateStarter*>(p);
    g->sending = true;
    SendMessageA(hWndMain, WM_USER_PLAY_SE, 1, 0);
    g->started = thRanking.Start(&UnendedWorker, g);
    thRanking.Wait();
    MSG m;
    while (GetMessageA(&m, nullptr, 0, 0)) {
    }
    g->gameDone = true;
    return 0;
}

TEST_F(MainWndTest, NoWorkerStartsBehindTheCloseSoTheGameThreadEnds)
{
    LateStarter game;
    ASSERT_EQ(thGame.Start(&LateStartingGame, &game), 1);
    while (!game.sending) std::this_thread::yield();
    Send(WM_CLOSE);
    // Shutdown frees what both would draw with right after this.
    const bool gameEnded = game.gameDone;
    EXPECT_TRUE(gameEnded);
    EXPECT_EQ(game.started, 0);
    EXPECT_FALSE(game.workerRan);
    // A worker that did start, and the game thread abandoned waiting for it,
    // are let go before the test's state goes.
    game.ended = true;
    while (!game.gameDone) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // A new run's threads start again.
    ResetShellState();
    ASSERT_EQ(thRanking.Start(&UnendedWorker, &game), 1);
    thRanking.Wait();
}

TEST_F(MainWndTest, CloseSavesThePlacementOnlyInAWindowAfterStartAndNotMinimised)
{
    struct Case {
        int32_t windowMode;
        int32_t started;
        WPARAM sizeKind;
        bool saved;
    };
    const Case cases[] = {{1, 1, SIZE_RESTORED, true}, {2, 1, SIZE_MAXIMIZED, true}, {1, 1, SIZE_MINIMIZED, false},
                          {0, 1, SIZE_RESTORED, false}, {1, 0, SIZE_RESTORED, false}};
    for (const auto& c : cases) {
        std::filesystem::remove_all("user_data");
        std::filesystem::create_directories("user_data");
        if (!MainWnd.m_hWnd) {
            ASSERT_TRUE(MainWnd.Create());
            MainWnd.Attach();
        }
        IniValues.WindowMode = c.windowMode;
        bGameStarted = c.started;
        Send(WM_MOVE, 0, (20 << 16) | 10);
        Send(WM_SIZE, c.sizeKind, (300 << 16) | 400);
        Send(WM_CLOSE);
        EXPECT_EQ(MainWnd.m_hWnd, nullptr);
        EXPECT_TRUE(QuitPosted());
        EXPECT_EQ(std::filesystem::exists("user_data/Window.dat"), c.saved) << c.windowMode << c.sizeKind;
        if (!c.saved) continue;
        cWindowData w;
        ASSERT_EQ(w.LoadFile("user_data\\Window.dat"), 1);
        EXPECT_EQ(w.m_nX, 10);
        EXPECT_EQ(w.m_nY, 20);
        EXPECT_EQ(w.m_nW, 400);
        EXPECT_EQ(w.m_nH, 300);
        EXPECT_EQ(w.m_bMaximised, c.sizeKind == SIZE_MAXIMIZED ? 1 : 0);
    }
}

}  // namespace
