#include "platform/systime.h"

#include <chrono>
#include <ctime>
#include <mutex>

namespace {
std::mutex gMutex;
std::optional<SYSTEMTIME> gFixed;
}  // namespace

void GetLocalTime(SYSTEMTIME* st)
{
    {
        std::lock_guard<std::mutex> lock(gMutex);
        if (gFixed) {
            *st = *gFixed;
            return;
        }
    }
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    localtime_r(&t, &tm);
    st->wYear = static_cast<WORD>(tm.tm_year + 1900);
    st->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    st->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    st->wDay = static_cast<WORD>(tm.tm_mday);
    st->wHour = static_cast<WORD>(tm.tm_hour);
    st->wMinute = static_cast<WORD>(tm.tm_min);
    st->wSecond = static_cast<WORD>(tm.tm_sec);
    st->wMilliseconds = static_cast<WORD>(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
}

namespace plat {
void SetLocalTimeForTests(std::optional<SYSTEMTIME> st)
{
    std::lock_guard<std::mutex> lock(gMutex);
    gFixed = st;
}
}  // namespace plat
