/*
 * Gives the local date and time from one of three sources, tried in order: a fixed value, a start
 * date advanced by the millisecond clock, and the system clock in the local time zone. The two
 * setters choose the source under gMutex, and each clears the other's setting, so the last call
 * wins.
 */
#include "platform/systime.h"

#include <chrono>
#include <ctime>
#include <mutex>

#include "platform/clock.h"

namespace {
std::mutex gMutex;
std::optional<SYSTEMTIME> gFixed;
// Seconds of the start date (as UTC, so no zone or summer time shifts it).
std::optional<std::time_t> gClockStart;

void FromTm(const std::tm& tm, WORD ms, SYSTEMTIME* st)
{
    st->wYear = static_cast<WORD>(tm.tm_year + 1900);
    st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st->wDay = static_cast<WORD>(tm.tm_mday);
    st->wHour = static_cast<WORD>(tm.tm_hour);
    st->wMinute = static_cast<WORD>(tm.tm_min);
    st->wSecond = static_cast<WORD>(tm.tm_sec);
    st->wMilliseconds = ms;
}
}  // namespace

void GetLocalTime(SYSTEMTIME* st)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gFixed) {
            *st = *gFixed;
            return;
        }
        if (gClockStart) {
            const uint64_t ms = plat::ClockMs64();
            const std::time_t t = *gClockStart + static_cast<std::time_t>(ms / 1000);
            std::tm tm{};
            // Undoes the timegm of SetLocalTimeFromClock, so the start's fields come back
            // unshifted and the weekday is worked out from the date.
            gmtime_r(&t, &tm);
            FromTm(tm, static_cast<WORD>(ms % 1000), st);
            return;
        }
    }
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    FromTm(tm, static_cast<WORD>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000), st);
}

namespace plat {
void SetLocalTimeForTests(std::optional<SYSTEMTIME> st)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gFixed = st;
    gClockStart.reset();
}

void SetLocalTimeFromClock(const SYSTEMTIME& start)
{
    std::tm tm{};
    tm.tm_year = start.wYear - 1900;
    tm.tm_mon = start.wMonth - 1;
    tm.tm_mday = start.wDay;
    tm.tm_hour = start.wHour;
    tm.tm_min = start.wMinute;
    tm.tm_sec = start.wSecond;
    const std::time_t t = timegm(&tm);
    std::lock_guard<std::mutex> lock(gMutex);
    gFixed.reset();
    // Takes off the seconds already on the clock, because GetLocalTime adds the full reading. Set
    // at 5000 ms, it holds t - 5; at 7300 ms the result is t + 2 s and 300 ms. The start's own
    // milliseconds are not used.
    gClockStart = t - static_cast<std::time_t>(plat::ClockMs64() / 1000);
}
}  // namespace plat
