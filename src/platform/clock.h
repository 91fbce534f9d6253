// Millisecond clock of the runtime: a monotonic real clock, or the virtual clock
// of --fast runs and tests.
#pragma once
#include <cstdint>

#include "platform/wintypes.h"

// Milliseconds since the system started, wrapping at 2^32 like the multimedia timer.
DWORD timeGetTime();
UINT timeBeginPeriod(UINT ms);
UINT timeEndPeriod(UINT ms);

// Waits for ms milliseconds. On the thread that runs frames, under the virtual
// clock, the wait advances the clock instead of sleeping.
void Sleep(DWORD ms);

// A poll of a flag that another thread sets: always a short real sleep that
// leaves the virtual clock alone, so virtual time never depends on scheduling.
void SleepPoll(DWORD ms = 1);

namespace plat {

// Switches the process to the virtual clock, starting at startMs.
void UseVirtualClock(uint64_t startMs = 0);
void UseRealClock();
bool IsVirtualClock();
// Advances the virtual clock (no effect under the real clock).
void AdvanceVirtualClock(uint64_t ms);
// The full 64-bit clock value (the virtual one when active).
uint64_t ClockMs64();
// Milliseconds of this run: the virtual clock, or the real one since the
// process started (the real clock counts from the system's start).
uint64_t RunMs();

// Marks the calling thread as the one that runs frames (the game thread, or
// the pause and ranking threads while they hold the frames).
void SetFrameThread(bool isFrameThread);
bool IsFrameThread();

}  // namespace plat
