#include "shell/game_loop.h"

#include <string>
#include <vector>

#include "base/box.h"
#include "base/log.h"
#include "base/thread.h"
#include "platform/clock.h"
#include "platform/keys.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "shell/main_wnd.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"

namespace {

// The --input key timeline, played by frame number.
void StartKeyTimeline()
{
    const plat::Options& opt = plat::RunOptions();
    if (opt.inputFile.empty()) return;
    std::vector<std::string> errors;
    if (!plat::KeysLoadTimeline(opt.inputFile, &errors)) RunLog("--input: cannot read %s", opt.inputFile.c_str());
    for (const std::string& e : errors) RunLog("--input: %s", e.c_str());
}

}  // namespace

unsigned GameLoop(void*)
{
    plat::SetFrameThread(true);
    StartKeyTimeline();
    for (;;) {
        cThread::SuspendPoint();
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                ErrLogF("GameLoop WM_QUIT!");
                break;
            }
            continue;  // the start handshake arrives this way
        }
        if (plat::StopRequested()) break;
        if (FrameLimitReached()) {
            // The run's frames are done; wait for the close without moving the
            // clock. A close the pause thread put off is asked for again here,
            // since no play frame runs to ask for it.
            if (MainWnd.m_bCloseDeferred.exchange(false)) PostMessageA(hWndMain, WM_CLOSE, 0, 0);
            plat::WaitMessageFor(10);
            continue;
        }
        if (!bActiveApp) {
            Sleep(1);
            continue;
        }
        if (!SceneManager.Frame()) {
            PostMessageA(hWndMain, WM_CLOSE, 0, 0);
            break;
        }
    }
    plat::SetFrameThread(false);
    return 1;
}
