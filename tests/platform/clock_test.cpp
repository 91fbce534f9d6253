#include "platform/clock.h"

#include <gtest/gtest.h>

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

TEST(Clock, RealClockIsMonotonic)
{
    plat::UseRealClock();
    DWORD a = timeGetTime();
    Sleep(5);
    DWORD b = timeGetTime();
    EXPECT_GE(static_cast<DWORD>(b - a), 4u);
}

}  // namespace
