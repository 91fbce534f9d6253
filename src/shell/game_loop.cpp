#include "shell/game_loop.h"

#include <cstdint>

#include "base/box.h"
#include "base/log.h"
#include "base/thread.h"
#include "base/timing.h"
#include "graphics/dd_context.h"
#include "graphics/dd_scene.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "shell/shell_state.h"

// Until the scene manager exists a frame is only its pacing at 60 frames per
// second and the present of the back buffer, so a run goes from start-up to
// shutdown with the window showing frames.
namespace {

constexpr int kFps = 60;

class cFrameStandIn {
public:
    void Run()
    {
        if (DDIsD3D()) {
            DDBeginScene();
            DDPresent(kFps, 0, nullptr);  // paces the frame itself
        } else {
            PaceFrameDD(kFps);
            DDFlipPrimary(bDDNoFlip);
        }
        ++m_nFrames;
        int64_t limit = plat::RunOptions().nFrames;
        if (limit >= 0 && m_nFrames >= limit && !m_bClosed) {
            m_bClosed = true;
            PostMessageA(hWndMain, WM_CLOSE, 0, 0);
        }
    }
    bool Closed() const { return m_bClosed; }

private:
    int64_t m_nFrames = 0;
    bool m_bClosed = false;
};

}  // namespace

unsigned GameLoop(void*)
{
    plat::SetFrameThread(true);
    cFrameStandIn frame;
    for (;;) {
        MSG m;
        if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                ErrLogF("GameLoop WM_QUIT!");
                return 1;
            }
            continue;
        }
        if (plat::StopRequested()) return 1;
        cThread::SuspendPoint();
        if (!bActiveApp) {
            Sleep(1);
            continue;
        }
        if (frame.Closed()) {
            SleepPoll(1);  // waiting for the close to end this thread
            continue;
        }
        frame.Run();
    }
}
