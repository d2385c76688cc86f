// Loads and saves the four persistent members of the schedule state in section "Merker" of
// the application's profile. When to load and save is the main dialog's decision.
#pragma once

struct ScheduleState;
class CWinAppProfile;

namespace SettingsProfile {

// Fills the persistent members and clears the others; missing keys give their defaults.
void Load(ScheduleState& state, CWinAppProfile& app);
// Writes the members as they stand; a failed write is not reported.
void Save(const ScheduleState& state, CWinAppProfile& app);

} // namespace SettingsProfile
