/*
 * Each handler brackets its work with a pull from the controls into the state and a push back, so
 * the work sees the current fields and the controls show its result. OnTimer is edge-triggered
 * through m_bMatched, and OnLaunchNow is shared by the button and the tick.
 */
#include "core/Scheduler.h"

#include "core/ScheduleView.h"
#include "platform/base/CommandInterpreter.h"
#include "platform/base/LocalClock.h"

namespace {
constexpr const char* kPlaceholderCommand = "xyz.exe";
} // namespace

void Scheduler::OnRadioStart()
{
    m_state.m_bArmed = 1;
    // The result of the pull is ignored. The range check below re-examines whatever the state
    // holds afterwards, such as an hour of 24 left by a pull that stopped at the hour.
    m_view.Pull();
    // Only the field that is out of range is reset. For example, hour 5 with minute 75 becomes
    // 5:00 and disarmed.
    if (m_state.m_nHour > schedule::kMaxHour || m_state.m_nMinute > schedule::kMaxMinute) {
        m_state.m_bArmed = 0;
        m_state.m_nStatus = 0;
        if (m_state.m_nHour > schedule::kMaxHour)
            m_state.m_nHour = 0;
        if (m_state.m_nMinute > schedule::kMaxMinute)
            m_state.m_nMinute = 0;
    }
    m_view.SetTimeFieldsReadOnly(m_state.m_bArmed);
    m_view.Push();
}

void Scheduler::OnRadioStop()
{
    m_state.m_bArmed = 0;
    m_view.Pull();
    m_view.SetTimeFieldsReadOnly(FALSE);
    m_view.Push();
}

void Scheduler::OnTimer()
{
    if (!schedule::isActive(m_state.m_nStatus))
        return;
    m_view.Pull();
    m_clock.Tzset();
    m_state.m_strTime = m_clock.TimeOfDay();
    int hour = 0;
    int minute = 0;
    // A clock that cannot be converted has no hour and minute, so it never matches.
    const BOOL match = m_clock.LocalHourMinute(hour, minute) &&
                       m_state.m_nHour == static_cast<UINT>(hour) &&
                       m_state.m_nMinute == static_cast<UINT>(minute);
    // This launches only on the first matching tick: after a launch at 07:30:00, the ticks through
    // 07:30:59 keep m_bMatched set. Disarmed ticks return early and leave the flag alone, so Stop
    // and then Start inside that minute do not launch again.
    if (!m_state.m_bMatched && match)
        OnLaunchNow();
    m_state.m_bMatched = match;
    m_view.Push();
}

void Scheduler::OnLaunchNow()
{
    bool substituted = false;
    m_view.Pull();
    if (m_state.m_strProgram.IsEmpty()) {
        // The substitute is emptied again after the run, so it is never pushed or saved.
        m_state.m_strProgram = kPlaceholderCommand;
        substituted = true;
    }
    m_interpreter.System(m_state.m_strProgram);
    if (substituted)
        m_state.m_strProgram.Empty();
    m_view.Push();
}
