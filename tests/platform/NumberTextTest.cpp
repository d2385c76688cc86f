/*
 * Runs number::parseUnsigned over a table of texts, one test per case, checking both whether the
 * text parses and what it leaves in the output.
 */
#include "platform/base/NumberText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
    const char* name;
    const char* text;
    bool parses;
    // Only checked when parses is true.
    UINT value;
};

// What gtest prints for a case, in failures and in the list ctest reads: its name.
void PrintTo(const NumberCase& c, std::ostream* out)
{
    *out << c.name;
}

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, ParsesAsTheExchangeDoes)
{
    const NumberCase& c = GetParam();
    // A marker value: a text that is refused must leave the output at 77.
    UINT value = 77;
    EXPECT_EQ(number::parseUnsigned(c.text, value), c.parses);
    EXPECT_EQ(value, c.parses ? c.value : 77u);
}

// The table expects that "+0" and "-0" are refused while "+7" parses, and that "99999999999" gives
// 4294967295 rather than a wrapped value.
INSTANTIATE_TEST_SUITE_P(
    Cases, NumberText,
    ::testing::Values(
        NumberCase{"blank_seven_blank", " 7 ", true, 7}, NumberCase{"plus_seven", "+7", true, 7},
        NumberCase{"zero", "0", true, 0}, NumberCase{"double_zero", "00", true, 0},
        NumberCase{"tabs", "\t12\t", true, 12}, NumberCase{"plus_zero", "+0", false, 0},
        NumberCase{"two_blanks_after", "7  ", true, 7},
        NumberCase{"blank_tab_after", "7 \t", true, 7}, NumberCase{"minus_one", "-1", false, 0},
        NumberCase{"minus_zero", "-0", false, 0}, NumberCase{"empty", "", false, 0},
        NumberCase{"blanks", "  ", false, 0}, NumberCase{"plus_alone", "+", false, 0},
        NumberCase{"trailing_letter", "7a", false, 0}, NumberCase{"decimal", "7.5", false, 0},
        NumberCase{"hex", "0x7", false, 0}, NumberCase{"inner_blank", "1 2", false, 0},
        NumberCase{"eleven_nines", "99999999999", true, 4294967295u},
        NumberCase{"largest", "4294967295", true, 4294967295u}),
    [](const auto& row) { return std::string(row.param.name); });

} // namespace
