// Saves two different schedules in turn, as fast as it can, until it is killed; the crash
// safety test kills it at random moments. It writes one byte to standard output before its
// first save and one after each save it finished, so that the test learns how long a save
// takes in this very process, on this machine, under this load.
#include "core/ScheduleState.h"
#include "platform/base/CWinAppProfile.h"
#include "settings/SettingsProfile.h"

#include <string>
#include <unistd.h>

int main()
{
    CWinAppProfile app("Tolvane.INI");
    ScheduleState states[2];
    states[0].m_strProgram = std::string(100000, 'a');
    states[0].m_nHour = 1;
    states[1].m_strProgram = std::string(100000, 'b');
    states[1].m_nHour = 2;
    states[1].m_nStatus = 1;
    (void)!::write(1, "r", 1);
    for (unsigned i = 0;; ++i) {
        SettingsProfile::Save(states[i % 2], app);
        (void)!::write(1, "s", 1);
    }
}
