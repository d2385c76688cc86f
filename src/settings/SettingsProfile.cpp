#include "settings/SettingsProfile.h"

#include "core/ScheduleState.h"
#include "platform/base/CWinAppProfile.h"
#include "platform/base/ProfileService.h"

namespace SettingsProfile {

using namespace schedule;

void Load(ScheduleState& state, CWinAppProfile& app)
{
    // The four keys come from one read of the file, so they are of one version of it.
    const auto batch = app.BatchProfileReads();
    state.m_strProgram = app.GetProfileString(kSection, kProgramKey, "");
    state.m_strTime.Empty();
    state.m_nHour = app.GetProfileInt(kSection, kHourKey, 0);
    state.m_nMinute = app.GetProfileInt(kSection, kMinuteKey, 0);
    state.m_nStatus = static_cast<int>(app.GetProfileInt(kSection, kStatusKey, 0));
    state.m_bArmed = 0;
    state.m_bMatched = 0;
}

void Save(const ScheduleState& state, CWinAppProfile& app)
{
    // The four keys land together in one replace of the file, so neither a crash nor another
    // copy closing at the same moment can leave a mix of old and new values.
    const auto batch = app.BatchProfileWrites();
    // Hour and minute are held unsigned but stored in signed decimal: an hour of 4294967295
    // is stored as -1, and reads back as the same 32 bits.
    app.WriteProfileString(kSection, kProgramKey, state.m_strProgram);
    app.WriteProfileInt(kSection, kHourKey, static_cast<int>(state.m_nHour));
    app.WriteProfileInt(kSection, kMinuteKey, static_cast<int>(state.m_nMinute));
    app.WriteProfileInt(kSection, kStatusKey, state.m_nStatus);
}

} // namespace SettingsProfile
