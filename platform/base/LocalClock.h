// The C run time's local clock: the time-zone refresh, the time-of-day text and the local
// broken-down time. Reached through Seam<LocalClock>, so tests can feed a time of their choosing.
#pragma once

#include "platform/base/CString.h"

class LocalClock {
public:
    virtual ~LocalClock() = default;

    // Re-reads TZ, or the system's zone when TZ is unset.
    virtual void Tzset();
    // The local time of day as exactly eight characters, HH:MM:SS.
    virtual CString TimeOfDay();
    // The local hour and minute now; false when the clock cannot be converted.
    virtual bool LocalHourMinute(int& hour, int& minute);
};
