/*
 * Reads the wall clock to the microsecond and converts it to local time through the C library.
 * FromTimespec clamps far-off times to kLatest or its negative, and toLocal refuses those bounds
 * and anything beyond them, so a clamped time gets no local time.
 */
#include "platform/base/LocalClock.h"

#include <ctime>

namespace {

bool toLocal(LocalClock::TimePoint when, std::tm& local)
{
    if (when >= LocalClock::kLatest ||
        when.time_since_epoch() <= -LocalClock::kLatest.time_since_epoch())
        return false;
    // Flooring maps a time half a second before the epoch to second -1, not 0.
    const std::time_t seconds = static_cast<std::time_t>(
        std::chrono::floor<std::chrono::seconds>(when.time_since_epoch()).count());
    return ::localtime_r(&seconds, &local) != nullptr;
}

} // namespace

LocalClock::TimePoint LocalClock::Now()
{
    // time() is served from the kernel's coarse clock, which lags the second that has just
    // begun by up to one kernel tick; clock_gettime(CLOCK_REALTIME) does not.
    std::timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return FromTimespec(now);
}

LocalClock::TimePoint LocalClock::FromTimespec(const std::timespec& when)
{
    constexpr auto kLimit = std::chrono::floor<std::chrono::seconds>(kLatest.time_since_epoch());
    if (when.tv_sec >= kLimit.count())
        return kLatest;
    if (when.tv_sec <= -kLimit.count())
        return TimePoint(-kLatest.time_since_epoch());
    // tv_nsec is truncated to microseconds: 999999999 adds 999999.
    return TimePoint(std::chrono::seconds(when.tv_sec) +
                     std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::nanoseconds(when.tv_nsec)));
}

void LocalClock::Tzset()
{
    ::tzset();
}

CString LocalClock::TimeOfDay()
{
    // Because the buffer starts empty, it gives an empty string when conversion fails.
    char buffer[128] = "";
    if (std::tm local; toLocal(Now(), local))
        std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return CString(buffer);
}

bool LocalClock::LocalHourMinute(int& hour, int& minute)
{
    std::tm local;
    // On false, hour and minute keep their old values.
    if (!toLocal(Now(), local))
        return false;
    hour = local.tm_hour;
    minute = local.tm_min;
    return true;
}
