// The pause thread: while a blocking command (or the extra-life display)
// holds the game logic, the game thread waits and this thread presents frames
// of the frozen scene, reading the input itself, until the wait ends.
#include "base/box.h"
#include "base/thread.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "play/replay_requests.h"
#include "play/scene_game.h"
#include "shell/input.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"
#include "shell/threads.h"
#include "stage/stage_load.h"

namespace {

// After a close request the thread waits this long for its WM_QUIT.
constexpr DWORD kQuitGraceMs = 2000;
constexpr int32_t kSeConfirm = 1;
constexpr int32_t kSeMessageClosed = 12;

// One pass of the wait; true when the wait has ended.
bool WaitEnded(cSceneGame& game, const cInputState& input)
{
    cGameWait& w = game.m_wait;
    if (w.m_nKeyGuard > 0) {
        --w.m_nKeyGuard;
        return false;
    }
    if (w.m_bWaitKey) {
        // A press, not a button held from before.
        if (!(input.InputAgo(1, 0) & 1) || (input.InputAgo(1, 1) & 1)) return false;
        RequestSe(w.m_nWaitMode == kWaitMessage ? kSeMessageClosed : kSeConfirm);
        game.m_bHoldButtons = 1;
        return true;
    }
    return --w.m_nWaitFrames < 0;
}

// True when WM_QUIT has arrived; other messages are dropped.
bool QuitArrived()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        if (msg.message == WM_QUIT) return true;
    return false;
}

}  // namespace

unsigned PauseThreadProc(void* arg)
{
    cSceneGame& game = *static_cast<cSceneGame*>(arg);
    if (game.m_bQuit) return 0;
    plat::SetFrameThread(true);
    cVecChk<cInputState> inputs = InputStates;
    cInputState& input = inputs.At(0);
    input.ClearHistory();
    input.ResetTimelines();
    input.ClearDir();
    input.ClearButtons();

    bool quitTimed = false;
    DWORD quitSince = 0;
    while (!QuitArrived()) {
        if (plat::StopRequested()) break;
        if (!bActiveApp) {
            Sleep(1);
            continue;
        }
        if (game.m_bQuit) {
            if (!quitTimed) {
                quitTimed = true;
                quitSince = timeGetTime();
            } else if (timeGetTime() - quitSince >= kQuitGraceMs) {
                PostThreadMessageA(GetCurrentThreadId(), WM_QUIT, 0, 0);
            }
            // A pass a millisecond, so the grace period passes on the virtual clock too.
            Sleep(1);
            continue;
        }
        if (RestAtFrameLimit()) continue;
        WaitFrameTime();
        if (!SceneManager.RestoreLostSurfaces()) PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        SceneManager.UpdateInput(inputs);
        input.PushHistory();
        input.EdgeButtons(3);
        // A turn that saved a replay draws nothing and tests nothing, but it
        // is still a frame, as in the main loop: the frozen picture is shown
        // again and the run's frames go on.
        if (!ReplayHotkeys()) {
            if (WaitEnded(game, input)) break;
            game.Draw(0, 1, 0, 1);
        }
        SceneManager.PresentFrame();
    }
    plat::SetFrameThread(false);
    return 1;
}

int32_t cSceneGame::RunOnThread(cThread& th, unsigned (*proc)(void*))
{
    // Whatever walk the game thread stands in stays valid until it goes on.
    const int32_t halted = m_bHalted;
    m_bHalted = 1;
    const bool started = th.Start(proc, this);
    if (started) {
        th.PostUntilAccepted(WM_APP, true);
        th.Wait();
    }
    m_bHalted = halted;
    return started ? 1 : 0;
}

int32_t cSceneGame::HaltGame() { return RunOnThread(thPause, &PauseThreadProc); }
