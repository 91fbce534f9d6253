#include "platform/clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <thread>

namespace {

struct VirtualClock {
    explicit VirtualClock(uint64_t start) { plat::UseVirtualClock(start); }
    ~VirtualClock()
    {
        plat::SetFrameThread(false);
        plat::UseRealClock();
    }
};

TEST(Clock, VirtualClockWrapsPast32Bits)
{
    VirtualClock vc(0xFFFFFFF0ull);
    DWORD before = timeGetTime();
    EXPECT_EQ(before, 0xFFFFFFF0u);
    plat::AdvanceVirtualClock(0x20);
    DWORD after = timeGetTime();
    EXPECT_EQ(after, 0x10u);
    EXPECT_EQ(static_cast<DWORD>(after - before), 0x20u);  // unsigned differences still work
}

TEST(Clock, OnlyTheFrameThreadMovesVirtualTime)
{
    VirtualClock vc(1000);
    Sleep(16);  // not the frame thread: real time passes, virtual time does not
    SleepPoll(1);
    EXPECT_EQ(timeGetTime(), 1000u);
    plat::SetFrameThread(true);
    Sleep(16);
    Sleep(17);
    EXPECT_EQ(timeGetTime(), 1033u);
    std::thread other([] { Sleep(500); });
    other.join();
    EXPECT_EQ(timeGetTime(), 1033u);
}

// Not the time since the process started: the start-up seed taken from it must vary.
TEST(Clock, RealClockCountsFromTheSystemStart)
{
    plat::UseRealClock();
    timespec ts{};
    ASSERT_EQ(clock_gettime(CLOCK_MONOTONIC, &ts), 0);
    auto sinceBoot = static_cast<DWORD>(static_cast<uint64_t>(ts.tv_sec) * 1000 + static_cast<uint64_t>(ts.tv_nsec) / 1000000);
    EXPECT_LT(static_cast<DWORD>(timeGetTime() - sinceBoot), 1000u);
}

TEST(Clock, RealClockIsMonotonic)
{
    plat::UseRealClock();
    DWORD a = timeGetTime();
    Sleep(5);
    DWORD b = timeGetTime();
    EXPECT_GE(static_cast<DWORD>(b - a), 4u);
}

}  // namespace
