// The scheduler: arming and disarming, the once-a-second clock tick with its edge trigger,
// and the launch of the command. It works on a schedule state through a view, a clock and a
// command interpreter, and leaves the timer, the controls and the settings to others.
#pragma once

#include "core/ScheduleState.h"

class CommandInterpreter;
class LocalClock;
class ScheduleView;

class Scheduler {
public:
    Scheduler(ScheduleState& state, ScheduleView& view, LocalClock& clock,
              CommandInterpreter& interpreter)
        : m_state(state), m_view(view), m_clock(clock), m_interpreter(interpreter)
    {
    }

    void OnRadioStart();
    void OnRadioStop();
    void OnTimer();
    void OnLaunchNow();

private:
    ScheduleState& m_state;
    ScheduleView& m_view;
    LocalClock& m_clock;
    CommandInterpreter& m_interpreter;
};
