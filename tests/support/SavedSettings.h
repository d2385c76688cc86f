// The settings file that a save of a schedule state writes where none was, made from the one
// list of persistent members, so that a test names the values it expects and not the keys.
#pragma once

#include "core/ScheduleState.h"

#include <string>
#include <variant>

namespace testing_support {

inline std::string settingValue(const CString& text)
{
    return text.GetString();
}
inline std::string settingValue(UINT number)
{
    return std::to_string(static_cast<int>(number));
}
inline std::string settingValue(int number)
{
    return std::to_string(number);
}

inline std::string savedSettings(const ScheduleState& state, const std::string& eol = "\n")
{
    std::string text = std::string("[") + schedule::kSection + "]" + eol;
    for (const schedule::Setting& setting : schedule::kSettings) {
        text += setting.key;
        text += '=';
        std::visit([&](auto member) { text += settingValue(state.*member); }, setting.member);
        text += eol;
    }
    return text;
}

} // namespace testing_support
