#include "shell/entry.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>

#include "base/box.h"
#include "base/log.h"
#include "base/sysreport.h"
#include "platform/box.h"
#include "platform/clock.h"
#include "platform/close_request.h"
#include "platform/display.h"
#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "platform/systime.h"
#include "platform/text.h"
#include "play/scene_game.h"
#include "play/state_log.h"
#include "screens/scene_stage_select.h"
#include "screens/scene_title.h"
#include "screens/scene_world_map.h"
#include "screens/scene_map_menu.h"
#include "shell/game_loop.h"
#include "shell/main_wnd.h"
#include "shell/services.h"
#include "shell/shell_state.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "shell/threads.h"
#include "shell/ui/drawn_box.h"
#include "shell/window_events.h"

namespace {

cSingleInstance SingleInstance;

// Test-only switches of the environment: RT_TEST_ERRLOG=1 switches the error
// log on, with a line for each key the window's events press or release (a
// script tapping keys waits until the runtime has seen them);
// RT_TEST_FAIL=step[,step...] makes those start-up services fail;
// RT_TEST_UI_LAG_MS=N holds every message of the user-interface loop N ms
// before it is handled, as a busy machine that runs the game thread first does.
DWORD nUiLagMs = 0;

void ApplyTestSwitches()
{
    if (const char* lag = std::getenv("RT_TEST_UI_LAG_MS"))
        nUiLagMs = static_cast<DWORD>(std::strtoul(lag, nullptr, 10));
    const char* errlog = std::getenv("RT_TEST_ERRLOG");
    if (errlog && *errlog == '1') {
        ErrLogInit(1, "EC_Game.txt");
        plat::SetKeyTrace([](int vk, bool down) { ErrLogF("[Key] %d %s", vk, down ? "down" : "up"); });
    }
    const char* fail = std::getenv("RT_TEST_FAIL");
    if (!fail) return;
    std::string list = fail;
    size_t pos = 0;
    while (pos <= list.size()) {
        size_t comma = list.find(',', pos);
        if (comma == std::string::npos) comma = list.size();
        std::string name = list.substr(pos, comma - pos);
        if (!name.empty() && !InjectShellFault(ShellServices(), name))
            std::fprintf(stderr, "runtime: RT_TEST_FAIL: unknown step %s\n", name.c_str());
        pos = comma + 1;
    }
}

// The one instance per project folder, headless or not: two runs in one
// folder would share the player's files. The question comes before the main
// window exists, so it is asked in a window of its own.
bool TakeSingleInstance()
{
    return SingleInstance.Acquire(SingleInstanceLockPath(), [](const char* text, const char* caption, UINT type) {
        const bool ownWindow = !plat::RunOptions().bHeadless && !plat::DisplayHasWindow() &&
                               plat::DisplayCreate(caption, kClientW, kClientH, false);
        int answer = MesBox(text, caption, type);
        if (ownWindow) plat::DisplayDestroy();
        return answer;
    });
}

// Said once, by whichever end of the run notices it first: the message loop,
// or a start-up that a box of its own left when the display went away.
void NoteDisplayLost()
{
    static bool bSaid = false;
    if (bSaid || !plat::DisplayConnectionLost()) return;
    bSaid = true;
    RunLog("Display : the connection to the display was lost");
}

// While inactive, the wait for a message also ends this often to look at the
// window's events (activation comes from there) and at a close request.
constexpr DWORD kInactiveEventPollMs = 10;

// Takes the window's events into the queue every turn; sleeps 1 ms after every
// message and every idle turn; waits for a message while the application is
// inactive. A close asked from outside (a signal, a lost display, the close box
// under a dialog) closes the main window once, as its close box would.
int RunMessageLoop()
{
    MSG m;
    bool bClosePosted = false;
    for (;;) {
        PumpWindowEvents();
        if (!bClosePosted && plat::CloseRequested() && hWndMain) {
            NoteDisplayLost();
            bClosePosted = PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        }
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) return static_cast<int>(m.wParam);
            if (nUiLagMs) std::this_thread::sleep_for(std::chrono::milliseconds(nUiLagMs));
            TranslateMessage(&m);
            // A file read for a request (a stage, a replay) that finds no
            // memory ends the program through its box, never by the exception.
            try {
                DispatchMessageA(&m);
            } catch (const std::bad_alloc&) {
                OutOfMemory();
            }
        } else if (!bActiveApp) {
            // Bounded, so that a close request is seen.
            plat::WaitMessageFor(kInactiveEventPollMs);
        }
        SleepPoll(1);
    }
}

int StartupFailed()
{
    NoteDisplayLost();
    AppShutdown();
    StateLogClose();
    if (bLaunchedByEditor) MainWnd.NotifyEditorEnd(0);
    MainWnd.CloseDisplay();
    SingleInstance.Release();
    // A script tells a refused start file from a good run.
    return StartFileRefused() ? 1 : 0;
}

}  // namespace

int WinMain(int argc, const char* const* argv)
{
    plat::Options options = plat::ParseOptions(argc, argv);
    if (options.bHelp) {
        std::fputs(plat::UsageText(), stdout);
        return 0;
    }
    if (!options.errors.empty()) {
        // A mistyped command line plays nothing: without a display it would run unseen.
        for (auto& e : options.errors) std::fprintf(stderr, "runtime: %s\n", e.c_str());
        std::fputs(plat::UsageText(), stderr);
        return 2;
    }
    plat::SetRunOptions(options);
    plat::InstallCloseSignals();
    if (options.bFast) {
        plat::UseVirtualClock();
        // Slot dates then repeat from run to run.
        plat::SetLocalTimeFromClock(SYSTEMTIME{2000, 1, 6, 1, 12, 0, 0, 0});
    }
    RegisterTitleScreen();
    RegisterWorldMapScreen();
    RegisterMapMenuScreen();
    RegisterStageSelectScreen();
    RegisterGameScene();

    ErrLogInit(0, "EC_Game.txt");
    if (!RunLogCreateAtStart(/*bHold=*/true)) return 0;
    SysReportMachine();
    ApplyTestSwitches();

    bLaunchedByEditor = options.bTestPlay ? 1 : 0;
    plat::InitBoxHost();
    InstallDrawnBox();
    if (!TakeSingleInstance()) {
        // The running game keeps its log; what this start wrote goes to the terminal.
        NoteDisplayLost();
        std::string lines = plat::SjisToUtf8(RunLogDropHeld());
        std::erase(lines, '\r');
        std::fputs(lines.c_str(), stderr);
        return 0;
    }
    RunLogRelease();

    if (!MainWnd.Create()) {
        ErrBox(SJ("ウインドウが生成出来ません！"));
        SingleInstance.Release();
        return 0;
    }
    SingleInstance.AnnounceWindow();
    MainWnd.CenterOnDesktop();
    if (bLaunchedByEditor) MainWnd.NotifyEditorStart();

    bool started = false;
    try {
        started = AppStartup(options.commandLine, bLaunchedByEditor ? SW_SHOW : SW_SHOWDEFAULT);
    } catch (const std::bad_alloc&) {
        OutOfMemory();
    }
    if (!started) return StartupFailed();

    bGameStarted = 1;
    thGame.Start(&GameLoop, nullptr);
    thGame.PostUntilAccepted(WM_APP, false);

    int code = RunMessageLoop();
    AppShutdown();
    StateLogClose();  // the game thread has ended: no frame writes after this
    MainWnd.CloseDisplay();
    SingleInstance.Release();
    return code;
}
