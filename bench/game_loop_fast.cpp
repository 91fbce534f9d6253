// Wall time of a fast headless run of 600 frames through the game loop (an
// empty title screen, DirectDraw pacing at 60 fps). The virtual clock's
// reading at the end is reported as a counter: the pacing schedule's time.
#include <benchmark/benchmark.h>

#include "base/box.h"
#include "base/thread.h"
#include "base/timing.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"
#include "platform/options.h"
#include "screens/scene.h"
#include "shell/game_loop.h"
#include "shell/input.h"
#include "shell/scene_manager.h"
#include "shell/shell_state.h"

namespace {

class cEmptyScene : public cScene {
    int32_t Run() override { return 0; }
};

int gCloses = 0;
LRESULT CountCloses(HWND, UINT msg, WPARAM, LPARAM)
{
    gCloses += msg == WM_CLOSE;
    return 0;
}

bool NoJoystick(int, plat::JoyPos*) { return false; }

void BM_FastHeadless600Frames(benchmark::State& state)
{
    hWndMain = CreateWindowPlat("BenchMain", "", CountCloses);
    plat::Options o;
    o.bHeadless = true;
    o.bFast = true;
    o.nFrames = 600;
    plat::SetRunOptions(o);
    SetJoyReadFunc(NoJoystick);
    SetSceneMaker(kSceneTitle, [] { return static_cast<cScene*>(new cEmptyScene); });
    DWORD virtualMs = 0;
    for (auto _ : state) {
        plat::UseVirtualClock();
        SceneManager.DestroyAll();
        SceneManager.m_nTargetFps = 60;
        ResetFrameDriver();
        FrameTimingReset();
        bActiveApp = 1;
        gCloses = 0;
        cThread th;
        th.Start(GameLoop, nullptr);
        th.PostUntilAccepted(WM_APP, true);
        while (gCloses == 0) {
            MSG m;
            while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
            if (gCloses == 0) SleepPoll(1);
        }
        th.Exit();
        virtualMs = timeGetTime();
    }
    state.counters["virtual_ms"] = virtualMs;
    state.counters["frames"] = static_cast<double>(FramesPresented());
    SceneManager.DestroyAll();
    DestroyWindow(hWndMain);
    hWndMain = nullptr;
    plat::UseRealClock();
}
BENCHMARK(BM_FastHeadless600Frames)->Unit(benchmark::kMillisecond);

}  // namespace
