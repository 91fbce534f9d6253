#include "base/timing.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/clock.h"

namespace {

// A frame thread on the virtual clock with fresh timing state.
struct VirtualFrames {
    explicit VirtualFrames(uint64_t start)
    {
        plat::UseVirtualClock(start);
        plat::SetFrameThread(true);
        FrameTimingReset();
        SetPacingD3D(true);
    }
    ~VirtualFrames()
    {
        SetPacingD3D(false);
        SetPacingTextFunc(nullptr);
        FrameTimingReset();
        plat::SetFrameThread(false);
        plat::UseRealClock();
    }
};

// Times (relative to start) at which the pacing let count frames go, the frames themselves taking no time.
template <class Pace>
std::vector<DWORD> FrameTimes(DWORD start, int count, Pace pace)
{
    std::vector<DWORD> times;
    for (int i = 0; i < count; ++i) {
        pace();
        times.push_back(timeGetTime() - start);
    }
    return times;
}

TEST(FrameTiming, DirectDrawFramesFollowEvery16msAtSixty)
{
    VirtualFrames vf(1000);
    std::vector<DWORD> t = FrameTimes(1000, 5, [] { PaceFrameDD(60); });
    EXPECT_EQ(t, (std::vector<DWORD>{0, 16, 32, 48, 64}));
}

TEST(FrameTiming, DirectDrawIntervalCountsFromTheCallThatFoundTheFrameDue)
{
    VirtualFrames vf(0);
    EXPECT_TRUE(WaitFrameDD(60));  // the first frame is due at once
    plat::AdvanceVirtualClock(15);
    EXPECT_FALSE(WaitFrameDD(60));
    plat::AdvanceVirtualClock(4);  // a late poll: the next interval starts here
    EXPECT_TRUE(WaitFrameDD(60));
    plat::AdvanceVirtualClock(15);
    EXPECT_FALSE(WaitFrameDD(60));
    plat::AdvanceVirtualClock(1);
    EXPECT_TRUE(WaitFrameDD(60));
}

TEST(FrameTiming, NoPacingAtRateZeroOrBelow)
{
    VirtualFrames vf(0);
    EXPECT_TRUE(WaitFrameDD(60));
    for (int fps : {0, -5}) {
        EXPECT_TRUE(WaitFrameDD(fps));
        EXPECT_TRUE(WaitFrameD3D(fps, 0, nullptr));
    }
    EXPECT_EQ(timeGetTime(), 0u);
}

TEST(FrameTiming, Direct3DTestPassesAtOnceUnderDirectDraw)
{
    VirtualFrames vf(0);
    SetPacingD3D(false);
    EXPECT_TRUE(WaitFrameD3D(60, 0, nullptr));
    EXPECT_TRUE(WaitFrameD3D(60, 0, nullptr));
}

TEST(FrameTiming, Direct3DScheduleIsInDoublePrecisionAndRestartsWithTheSixtiethFrame)
{
    VirtualFrames vf(5000);
    std::vector<DWORD> t = FrameTimes(5000, 122, [] { PaceFrameD3D(60, 0, nullptr); });
    // 0, 16.67, 33.33, 50 ... ms after the window start.
    EXPECT_EQ(t[0], 0u);
    EXPECT_EQ(t[1], 17u);
    EXPECT_EQ(t[2], 34u);
    EXPECT_EQ(t[3], 50u);
    EXPECT_EQ(t[59], 984u);
    // The 60th frame started the next window: its first frame is due at once.
    EXPECT_EQ(t[60], 984u);
    EXPECT_EQ(t[61], 1001u);
    EXPECT_EQ(t[120], 1968u);
}

TEST(FrameTiming, PacingContinuesAcrossTheWrapOfTheClock)
{
    {
        VirtualFrames vf(4294967290ull);
        EXPECT_TRUE(WaitFrameDD(60));
        plat::AdvanceVirtualClock(11);
        ASSERT_EQ(timeGetTime(), 5u);
        EXPECT_FALSE(WaitFrameDD(60));
        plat::AdvanceVirtualClock(5);
        EXPECT_TRUE(WaitFrameDD(60));
    }
    {
        VirtualFrames vf(4294967290ull);
        std::vector<DWORD> t = FrameTimes(4294967290u, 4, [] { PaceFrameD3D(60, 0, nullptr); });
        EXPECT_EQ(t, (std::vector<DWORD>{0, 17, 34, 50}));
    }
}

TEST(FrameTiming, FrameTimeMeasuresSinceTheFrameStart)
{
    VirtualFrames vf(0xFFFFFFFEull);
    EXPECT_EQ(FrameTime(0), 1);  // before the first measurement
    FrameStartTime();
    plat::AdvanceVirtualClock(7);
    EXPECT_EQ(FrameTime(1), 7);
    plat::AdvanceVirtualClock(3);
    EXPECT_EQ(FrameTime(0), 7);
    EXPECT_EQ(FrameTime(1), 10);
}

TEST(FrameTiming, CountFpsReportsTheLastCompleteWindow)
{
    VirtualFrames vf(100);
    for (int i = 0; i < 61; ++i) {
        EXPECT_EQ(CountFps(1), 0);
        plat::AdvanceVirtualClock(16);  // the 61st call is at 960 ms
    }
    plat::AdvanceVirtualClock(1000 - 61 * 16);
    EXPECT_EQ(CountFps(0), 0);
    EXPECT_EQ(CountFps(1), 61);  // at 1000 ms: this call counts in neither window
    EXPECT_EQ(CountFps(1), 61);
    plat::AdvanceVirtualClock(1000);
    EXPECT_EQ(CountFps(1), 1);
    EXPECT_EQ(CountFps(0), 1);
}

TEST(FrameTiming, EveryNFramesFiresOnEachNthCall)
{
    FrameTimingReset();
    EXPECT_EQ(EveryNFrames(0, 60), 0);
    EXPECT_EQ(EveryNFrames(2, 0), 1);
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i < 60; ++i) {
            ASSERT_EQ(EveryNFrames(1, 60), 0) << i;
            ASSERT_EQ(EveryNFrames(2, 60), 0) << i;
        }
        EXPECT_EQ(EveryNFrames(1, 60), 1);
        EXPECT_EQ(EveryNFrames(2, 60), 1);
    }
    EveryNFrames(1, 60);
    EXPECT_EQ(EveryNFrames(0, 60), 0);
    EXPECT_EQ(EveryNFrames(2, 60), 1);
}

struct DrawnText {
    DDSURFACEDATA* font = nullptr;
    int x = -1, y = -1, cw = 0, ch = 0, count = 0;
    std::string text;
};
DrawnText gDrawn;

void CaptureText(DDSURFACEDATA* font, int x, int y, int cw, int ch, const std::string& text)
{
    gDrawn = {font, x, y, cw, ch, gDrawn.count + 1, text};
}

TEST(FrameTiming, StatisticsAverageSixteenSamplesAndAreDrawnOnDueFrames)
{
    VirtualFrames vf(0);
    gDrawn = {};
    SetPacingTextFunc(CaptureText);
    int fontStandIn = 0;
    auto* font = reinterpret_cast<DDSURFACEDATA*>(&fontStandIn);

    // Without a font nothing is sampled or drawn.
    PaceFrameD3D(60, 1, nullptr);
    EXPECT_EQ(gDrawn.count, 0);

    for (int frame = 0; frame < 16; ++frame) {
        FrameStartTime();
        plat::AdvanceVirtualClock(5);
        FrameTime(1);
        PaceFrameD3D(60, 1, font);
        if (frame < 15) {
            EXPECT_EQ(gDrawn.text.rfind("FPS-Ave 0(0)\n", 0), 0u) << frame;
        }
    }
    EXPECT_EQ(gDrawn.count, 16);
    EXPECT_EQ(gDrawn.font, font);
    EXPECT_EQ(gDrawn.x, 0);
    EXPECT_EQ(gDrawn.y, 16);
    EXPECT_EQ(gDrawn.cw, 8);
    EXPECT_EQ(gDrawn.ch, 16);
    // 17 frames of the window have been due (the one without a font included).
    EXPECT_EQ(gDrawn.text, "FPS-Ave 0(5)\ndwTime_OneSec 0\nnFrameCt_OneSec 17");
}

// A frame's wait on the virtual clock gives no turn away: on a busy machine
// each one waits a round of the scheduler, and a run of the virtual clock
// took as long as the machine was busy. A thread spinning on the same
// processor takes every turn this one gives up.
TEST(FrameTiming, VirtualFrameWaitsGiveNoTurnAway)
{
    cpu_set_t own;
    ASSERT_EQ(sched_getaffinity(0, sizeof own, &own), 0);
    int cpu = 0;
    while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &own)) ++cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    std::atomic<bool> stop{false};
    std::thread spinner([&] {
        while (!stop.load(std::memory_order_relaxed)) {
        }
    });
    pthread_setaffinity_np(spinner.native_handle(), sizeof one, &one);

    long given = 0;
    {
        VirtualFrames vf(1000);
        rusage before{}, after{};
        getrusage(RUSAGE_THREAD, &before);
        for (int frame = 0; frame < 60; ++frame) {
            PaceFrameD3D(60, 0, nullptr);
            PaceFrameDD(60);
        }
        getrusage(RUSAGE_THREAD, &after);
        given = after.ru_nivcsw - before.ru_nivcsw;
    }
    stop = true;
    spinner.join();
    sched_setaffinity(0, sizeof own, &own);
    // A preemption or two by the spinner is the scheduler's own; a turn given
    // up in each millisecond of waiting would be some two thousand.
    EXPECT_LT(given, 60);
}

}  // namespace
