// The schedule state: the whole working memory of the program. The main dialog owns one;
// the settings load and save four of its members, the data exchange moves them to and from
// the controls, and the scheduler arms, ticks and launches on it.
#pragma once

#include "platform/base/CString.h"
#include "platform/base/WinTypes.h"

#include <variant>

// The facts about the schedule that the exchange, the scheduler, the settings and their tests
// all go by.
namespace schedule {

// The set time is valid up to these, compared as unsigned numbers.
constexpr UINT kMaxHour = 23;
constexpr UINT kMaxMinute = 59;

// Whether a radio index arms the clock tick: every value but 0 ("Stop"), -1 included.
constexpr bool isActive(int status)
{
    return status != 0;
}

// The profile section that keeps the persistent members.
constexpr const char* kSection = "Merker";

} // namespace schedule

struct ScheduleState {
    CString m_strProgram; // command line for the shell
    CString m_strTime;    // last displayed time, HH:MM:SS
    UINT m_nHour = 0;     // valid 0 to 23
    UINT m_nMinute = 0;   // valid 0 to 59
    int m_nStatus = 0;    // checked radio: 0 "Stop", 1 "Start", -1 neither; non-zero is active
    BOOL m_bArmed = 0;    // the last "Start" was accepted; the time fields are read-only
    BOOL m_bMatched = 0;  // the previous active tick was inside the set minute
};

namespace schedule {

// A persistent member of the schedule state: its key in the section, the member, and the
// number a missing key gives (a missing text is empty).
struct Setting {
    const char* key;
    std::variant<CString ScheduleState::*, UINT ScheduleState::*, int ScheduleState::*> member;
    int missing = 0;
};

// The persistent members in the order a save writes them; loading, saving and the tests all
// go by this one list.
inline constexpr Setting kSettings[] = {
    {"Program", &ScheduleState::m_strProgram},
    {"Hour", &ScheduleState::m_nHour},
    {"Minute", &ScheduleState::m_nMinute},
    {"Status", &ScheduleState::m_nStatus},
};

} // namespace schedule
