#include "settings/SettingsProfile.h"

#include "core/ScheduleState.h"
#include "platform/base/CWinAppProfile.h"
#include "platform/base/ProfileService.h"

#include <variant>

namespace SettingsProfile {

using namespace schedule;

namespace {

void load(CString& text, const Setting& setting, CWinAppProfile& app)
{
    text = app.GetProfileString(kSection, setting.key, "");
}
void load(UINT& number, const Setting& setting, CWinAppProfile& app)
{
    number = app.GetProfileInt(kSection, setting.key, setting.missing);
}
void load(int& number, const Setting& setting, CWinAppProfile& app)
{
    number = static_cast<int>(app.GetProfileInt(kSection, setting.key, setting.missing));
}

void save(const CString& text, const Setting& setting, CWinAppProfile& app)
{
    app.WriteProfileString(kSection, setting.key, text);
}
// Hour and minute are held unsigned but stored in signed decimal: an hour of 4294967295 is
// stored as -1, and reads back as the same 32 bits.
void save(UINT number, const Setting& setting, CWinAppProfile& app)
{
    app.WriteProfileInt(kSection, setting.key, static_cast<int>(number));
}
void save(int number, const Setting& setting, CWinAppProfile& app)
{
    app.WriteProfileInt(kSection, setting.key, number);
}

} // namespace

void Load(ScheduleState& state, CWinAppProfile& app)
{
    // The keys come from one read of the file, so they are of one version of it.
    const auto batch = app.BatchProfileReads();
    for (const Setting& setting : kSettings)
        std::visit([&](auto member) { load(state.*member, setting, app); }, setting.member);
    state.m_strTime.Empty();
    state.m_bArmed = 0;
    state.m_bMatched = 0;
}

void Save(const ScheduleState& state, CWinAppProfile& app)
{
    // The keys land together in one replace of the file, so neither a crash nor another copy
    // closing at the same moment can leave a mix of old and new values.
    const auto batch = app.BatchProfileWrites();
    for (const Setting& setting : kSettings)
        std::visit([&](auto member) { save(state.*member, setting, app); }, setting.member);
}

} // namespace SettingsProfile
