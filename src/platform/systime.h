// Local calendar time as the runtime stores it in its save files.
#pragma once
#include <optional>

#include "platform/wintypes.h"

// Eight 16-bit values, in this order, as the files keep them.
struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};
static_assert(sizeof(SYSTEMTIME) == 16);

void GetLocalTime(SYSTEMTIME* st);

namespace plat {
// Tests fix the local time; nullopt returns to the real clock.
void SetLocalTimeForTests(std::optional<SYSTEMTIME> st);
// The local time runs on the millisecond clock from start (the virtual clock
// under --fast), so the dates a run stamps are the same on every run.
void SetLocalTimeFromClock(const SYSTEMTIME& start);
}  // namespace plat
