#include "platform/base/LocalClock.h"

#include <ctime>

void LocalClock::Tzset()
{
    ::tzset();
}

CString LocalClock::TimeOfDay()
{
    char buffer[128] = "";
    std::time_t now = std::time(nullptr);
    std::tm local;
    if (::localtime_r(&now, &local))
        std::strftime(buffer, sizeof buffer, "%H:%M:%S", &local);
    return CString(buffer);
}

bool LocalClock::LocalHourMinute(int& hour, int& minute)
{
    std::time_t now = std::time(nullptr);
    std::tm local;
    if (now == static_cast<std::time_t>(-1) || !::localtime_r(&now, &local))
        return false;
    hour = local.tm_hour;
    minute = local.tm_min;
    return true;
}
