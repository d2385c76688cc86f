// The C run time's local clock: the wall clock read precisely, the time-zone refresh, the
// time-of-day text and the local broken-down time. Every read goes through Now(), and the
// window timer keeps step with the same Now(), so a tick that lands after a second has begun
// sees that second. Reached through Seam<LocalClock>, so tests can feed a time of their choosing.
#pragma once

#include "platform/base/CString.h"

#include <chrono>
#include <ctime>

class LocalClock {
public:
    // Microseconds, unlike the library's nanoseconds, reach far past the year 2262.
    using TimePoint = std::chrono::time_point<std::chrono::system_clock, std::chrono::microseconds>;
    // The latest time told apart; later clocks read as this, which has no local time.
    static constexpr TimePoint kLatest{std::chrono::microseconds::max() / 2};

    virtual ~LocalClock() = default;

    // The wall clock now, to the kernel's full resolution (never its coarse, per-tick clock).
    virtual TimePoint Now();
    // A time as clock_gettime gives it, any time: one too far off to tell apart is kLatest
    // (or its negative), which has no local time.
    static TimePoint FromTimespec(const std::timespec& when);
    // Re-reads TZ, or the system's zone when TZ is unset.
    virtual void Tzset();
    // The local time of day as HH:MM:SS; empty when the clock cannot be converted.
    virtual CString TimeOfDay();
    // The local hour and minute now; false when the clock cannot be converted.
    virtual bool LocalHourMinute(int& hour, int& minute);
};
