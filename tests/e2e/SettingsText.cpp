// Prints the settings file that a save writes for a schedule whose persistent members have the
// values given and, for the others, those a load of an empty file gives. It goes by the
// program's one list of those members, so a case names the values it expects, not every key.
//   settings_text [KEY=VALUE]...     exits 2 for a key the list does not hold or a bad number
#include "tests/support/SavedSettings.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <type_traits>
#include <variant>

namespace {

bool parseNumber(const char* text, long long low, long long high, long long& number)
{
    char* end = nullptr;
    errno = 0;
    number = std::strtoll(text, &end, 10);
    return *text != '\0' && *end == '\0' && errno == 0 && number >= low && number <= high;
}

} // namespace

int main(int argc, char** argv)
{
    ScheduleState state;
    for (const schedule::Setting& setting : schedule::kSettings) {
        std::visit(
            [&](auto member) {
                if constexpr (!std::is_same_v<decltype(member), CString ScheduleState::*>)
                    state.*member = static_cast<std::remove_reference_t<decltype(state.*member)>>(
                        setting.missing);
            },
            setting.member);
    }
    for (int i = 1; i < argc; ++i) {
        const std::string_view word = argv[i];
        const auto equals = word.find('=');
        const schedule::Setting* found = nullptr;
        for (const schedule::Setting& setting : schedule::kSettings) {
            if (equals != std::string_view::npos && word.substr(0, equals) == setting.key)
                found = &setting;
        }
        if (found == nullptr) {
            std::fprintf(stderr, "settings_text: no setting in %s\n", argv[i]);
            return 2;
        }
        const char* value = argv[i] + equals + 1;
        bool good = true;
        std::visit(
            [&](auto member) {
                using Value = std::remove_reference_t<decltype(state.*member)>;
                long long number = 0;
                if constexpr (std::is_same_v<Value, CString>)
                    state.*member = value;
                else if ((good =
                              parseNumber(value, std::is_signed_v<Value> ? INT32_MIN : 0,
                                        std::is_signed_v<Value> ? INT32_MAX : UINT32_MAX, number)))
                    state.*member = static_cast<Value>(number);
            },
            found->member);
        if (!good) {
            std::fprintf(stderr, "settings_text: not a number in %s\n", argv[i]);
            return 2;
        }
    }
    std::fputs(testing_support::savedSettings(state).c_str(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
