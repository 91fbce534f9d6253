#include "platform/clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

std::atomic<bool> gVirtual{false};
std::atomic<uint64_t> gVirtualMs{0};
thread_local bool tFrameThread = false;

// Counted from the system's start, as the multimedia timer is, so that a seed
// taken from it at start-up differs from run to run.
uint64_t RealMs()
{
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const uint64_t gRealStartMs = RealMs();

}  // namespace

namespace plat {

void UseVirtualClock(uint64_t startMs)
{
    gVirtualMs = startMs;
    gVirtual = true;
}

void UseRealClock() { gVirtual = false; }
bool IsVirtualClock() { return gVirtual; }

void AdvanceVirtualClock(uint64_t ms)
{
    if (gVirtual) gVirtualMs += ms;
}

uint64_t ClockMs64() { return gVirtual ? gVirtualMs.load() : RealMs(); }
uint64_t RunMs() { return gVirtual ? gVirtualMs.load() : RealMs() - gRealStartMs; }

void SetFrameThread(bool isFrameThread) { tFrameThread = isFrameThread; }
bool IsFrameThread() { return tFrameThread; }

}  // namespace plat

DWORD timeGetTime() { return static_cast<DWORD>(plat::ClockMs64()); }

// The real clock always has millisecond resolution here.
UINT timeBeginPeriod(UINT) { return 0; }
UINT timeEndPeriod(UINT) { return 0; }

void Sleep(DWORD ms)
{
    if (gVirtual && tFrameThread) {
        gVirtualMs += ms;
        // Let other threads run, as a real sleep would.
        std::this_thread::yield();
        return;
    }
    if (gVirtual) {
        // Threads that do not run frames keep their turn short in virtual time.
        std::this_thread::sleep_for(std::chrono::microseconds(ms ? 200 : 0));
        return;
    }
    if (ms == 0) {
        std::this_thread::yield();
        return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void SleepPoll(DWORD ms)
{
    if (gVirtual)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}
