#include "base/timing.h"

#include "base/strformat.h"
#include "platform/clock.h"
#include "platform/msgqueue.h"

namespace {

constexpr int kRing = 16;

struct Ring {
    DWORD value[kRing] = {};
    int pos = 0;
    DWORD average = 0;

    void Add(DWORD v)
    {
        value[pos] = v;
        pos = (pos + 1) % kRing;
        if (pos != 0) return;
        DWORD sum = 0;
        for (DWORD x : value) sum += x;
        average = sum / kRing;
    }
};

struct Timing {
    DWORD dwFrameStart = 0;
    int nFrameTime = 1;

    DWORD dwEveryN = 0;

    bool bFpsStarted = false;
    DWORD dwFpsStart = 0;
    DWORD dwFpsFrames = 0;
    DWORD dwFpsLast = 0;

    bool bDDStarted = false;
    DWORD dwDDLast = 0;      // the call that found the last frame due
    DWORD dwDDInterval = 0;  // 0: the first frame is due at once

    bool bD3DStarted = false;
    DWORD dwTime_OneSec = 0;
    int nFrameCt_OneSec = 0;

    Ring frameTimes;
    Ring fpsCounts;
    bool bSample = true;
};

Timing gTiming;
bool gPacingD3D = false;
PacingTextFunc gPacingText = nullptr;

}  // namespace

void FrameStartTime() { gTiming.dwFrameStart = timeGetTime(); }

int FrameTime(int measure)
{
    if (measure) gTiming.nFrameTime = static_cast<int>(timeGetTime() - gTiming.dwFrameStart);
    return gTiming.nFrameTime;
}

int EveryNFrames(int mode, int n)
{
    Timing& t = gTiming;
    if (mode == 0) {
        t.dwEveryN = 0;
        return 0;
    }
    if (mode == 2) return t.dwEveryN == 0 ? 1 : 0;
    if (++t.dwEveryN >= static_cast<DWORD>(n)) {
        t.dwEveryN = 0;
        return 1;
    }
    return 0;
}

int CountFps(int tick)
{
    Timing& t = gTiming;
    DWORD now = timeGetTime();
    if (!t.bFpsStarted) {
        t.bFpsStarted = true;
        t.dwFpsStart = now;
    }
    if (!tick) return static_cast<int>(t.dwFpsLast);
    if (now - t.dwFpsStart >= 1000) {
        // This frame belongs to neither window.
        t.dwFpsStart = now;
        t.dwFpsLast = t.dwFpsFrames;
        t.dwFpsFrames = 0;
        return static_cast<int>(t.dwFpsLast);
    }
    ++t.dwFpsFrames;
    return static_cast<int>(t.dwFpsLast);
}

bool WaitFrameDD(int fps)
{
    Timing& t = gTiming;
    DWORD now = timeGetTime();
    if (!t.bDDStarted) {
        t.bDDStarted = true;
        t.dwDDLast = now;
        t.dwDDInterval = 0;
    }
    // A negative rate (a damaged stage) would otherwise never let a frame start.
    if (fps <= 0) return true;
    if (now - t.dwDDLast < t.dwDDInterval) return false;
    t.dwDDLast = now;
    t.dwDDInterval = static_cast<DWORD>(1000 / fps);
    return true;
}

bool WaitFrameD3D(int fps, int stats, DDSURFACEDATA* font)
{
    Timing& t = gTiming;
    if (!gPacingD3D || fps <= 0) return true;
    DWORD now = timeGetTime();
    if (!t.bD3DStarted) {
        t.bD3DStarted = true;
        t.dwTime_OneSec = now;
    }
    bool draw = stats && font;
    if (draw && t.bSample) {
        t.bSample = false;
        t.frameTimes.Add(static_cast<DWORD>(FrameTime(0)));
        t.fpsCounts.Add(static_cast<DWORD>(CountFps(0)));
    }
    double due = (1000.0 / fps) * t.nFrameCt_OneSec;
    if (static_cast<double>(now - t.dwTime_OneSec) < due) return false;

    // Reaching (or, after a lower rate was set, passing) fps restarts the window.
    if (++t.nFrameCt_OneSec >= fps) {
        t.nFrameCt_OneSec = 0;
        t.dwTime_OneSec = now;
    }
    if (draw) {
        if (gPacingText) {
            std::string text = StrPrintf("FPS-Ave %u(%u)\ndwTime_OneSec %u\nnFrameCt_OneSec %u", t.fpsCounts.average,
                                         t.frameTimes.average, t.dwTime_OneSec,
                                         static_cast<unsigned>(t.nFrameCt_OneSec));
            gPacingText(font, 0, 16, 8, 16, text);
        }
        t.bSample = true;
    }
    return true;
}

namespace {

// One millisecond of a frame's wait. On the virtual clock the frame thread
// steps the clock without giving its turn away: on a busy machine each turn
// given up waits a round of the scheduler, and a --fast run would take as
// long as the machine is busy.
void WaitStep()
{
    if (plat::IsVirtualClock() && plat::IsFrameThread()) plat::AdvanceVirtualClock(1);
    else Sleep(1);
}

}  // namespace

void PaceFrameDD(int fps)
{
    while (!WaitFrameDD(fps) && !plat::StopRequested()) WaitStep();
}

void PaceFrameD3D(int fps, int stats, DDSURFACEDATA* font)
{
    while (!WaitFrameD3D(fps, stats, font) && !plat::StopRequested()) WaitStep();
}

void SetPacingD3D(bool direct3d) { gPacingD3D = direct3d; }
void SetPacingTextFunc(PacingTextFunc func) { gPacingText = func; }

void FrameTimingReset() { gTiming = Timing{}; }
