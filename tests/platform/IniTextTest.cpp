/*
 * Tests pin down how the ini helpers read and rewrite one key in a named section, using
 * table-driven gtest cases where each row carries its own name. Read rows expect case-insensitive,
 * blank-trimmed matching with one pair of matching quotes stripped, the first match winning, and
 * any of LF, CRLF or lone CR ending a line. Write rows expect only the key line to change, new
 * keys to land after the section's last entry, the file's line break style to be kept, and values
 * to be quoted where trimming or quote stripping would alter them. Further tests check that
 * storable values read back exactly, that values with line breaks are refused, that bytes before
 * the section survive, and that UTF-16 files decode to UTF-8 and re-encode to the same bytes.
 */
#include "platform/base/IniText.h"
#include "platform/base/IniEncoding.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <random>

namespace {

// One read row: its name, which also becomes the test name, the file text, the key looked up in
// section "Merker", and the value expected, or nullopt when the key must not be found.
struct ReadCase {
    const char* name;
    std::string text;
    const char* key;
    std::optional<std::string> expected;
};

// What gtest prints for a case, in failures and in the list ctest reads: its name.
void PrintTo(const ReadCase& c, std::ostream* out)
{
    *out << c.name;
}

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, FindsTheValueUsersExpect)
{
    const ReadCase& c = GetParam();
    // The section is fixed, so a row's key is found only under a header naming Merker in some
    // letter case.
    EXPECT_EQ(ini::readValue(c.text, "Merker", c.key), c.expected);
}

// In "first_section_wins" Minute sits in a second [Merker] section and is not found, so only the
// first one is searched. In "unclosed_header", "[Merker" without its bracket still opens the
// section; "missing_section" shows a key before any header would not be found.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[Merker]\nProgram=abc\n", "Program", "abc"},
        ReadCase{"no_case", "[mERKER]\nPROGRAM=abc\n", "Program", "abc"},
        ReadCase{"blanks", "  [ Merker ]  \n\t Program \t= \tabc  \n", "Program", "abc"},
        ReadCase{"double_quotes", "[Merker]\nProgram=\"  x  \"\n", "Program", "  x  "},
        ReadCase{"single_quotes", "[Merker]\nProgram='a b'\n", "Program", "a b"},
        ReadCase{"one_pair_only", "[Merker]\nProgram=\"\"a\"\"\n", "Program", "\"a\""},
        ReadCase{"mismatched_quotes", "[Merker]\nProgram=\"a'\n", "Program", "\"a'"},
        ReadCase{"empty_value", "[Merker]\nProgram=\n", "Program", ""},
        ReadCase{"equals_in_value", "[Merker]\nProgram=a=b\n", "Program", "a=b"},
        ReadCase{"first_key_wins", "[Merker]\nHour=1\nHour=2\n", "Hour", "1"},
        ReadCase{"first_section_wins", "[Merker]\nHour=1\n[Merker]\nMinute=2\n", "Minute",
                 std::nullopt},
        ReadCase{"other_section", "[Other]\nHour=1\n[Merker]\n", "Hour", std::nullopt},
        ReadCase{"crlf", "[Merker]\r\nProgram=abc\r\nHour=3\r\n", "Program", "abc"},
        ReadCase{"lone_cr_lines", "[Merker]\rProgram=abc\rHour=3\r", "Hour", "3"},
        ReadCase{"lone_cr_in_a_crlf_file", "[Merker]\r\nProgram=abc\rHour=3\r\n", "Program", "abc"},
        ReadCase{"key_without_equals", "[Merker]\nHour\nMinute=4\n", "Hour", std::nullopt},
        ReadCase{"after_key_without_equals", "[Merker]\nHour\nMinute=4\n", "Minute", "4"},
        ReadCase{"no_final_line_break", "[Merker]\nProgram=abc", "Program", "abc"},
        ReadCase{"missing_section", "Program=abc\n", "Program", std::nullopt},
        ReadCase{"unclosed_header", "[Merker\nHour=5\n", "Hour", "5"}),
    [](const auto& row) { return std::string(row.param.name); });

// One write row: the text before, the key and value written into section "Merker", and the exact
// text expected after.
struct WriteCase {
    const char* name;
    std::string before;
    const char* key;
    std::string value;
    std::string after;
};

void PrintTo(const WriteCase& c, std::ostream* out)
{
    *out << c.name;
}

class IniWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(IniWrite, ChangesOnlyTheKeyLine)
{
    const WriteCase& c = GetParam();
    EXPECT_EQ(ini::writeValue(c.before, "Merker", c.key, c.value), c.after);
}

// In "new_key_ends_its_section" Minute=5 goes right after Hour=1, ahead of the blank line before
// [X]. In "lone_cr_at_the_end" the file breaks with LF, so the trailing lone CR gets an LF after
// it and the new line ends in LF.
INSTANTIATE_TEST_SUITE_P(
    Cases, IniWrite,
    ::testing::Values(
        WriteCase{"empty_file", "", "Program", "abc", "[Merker]\nProgram=abc\n"},
        WriteCase{"replace_keeps_the_rest",
                  "; note\n[Merker]\n  program = old \nHour=1\n[X]\nY=2\n", "Program", "new",
                  "; note\n[Merker]\nProgram=new\nHour=1\n[X]\nY=2\n"},
        WriteCase{"first_duplicate", "[Merker]\nHour=1\nHour=2\n", "Hour", "3",
                  "[Merker]\nHour=3\nHour=2\n"},
        WriteCase{"new_key_ends_its_section", "[Merker]\nHour=1\n\n[X]\nY=2\n", "Minute", "5",
                  "[Merker]\nHour=1\nMinute=5\n\n[X]\nY=2\n"},
        WriteCase{"no_final_line_break", "[Merker]\nHour=1", "Minute", "5",
                  "[Merker]\nHour=1\nMinute=5\n"},
        WriteCase{"crlf_kept", "[Merker]\r\nHour=1\r\n", "Minute", "5",
                  "[Merker]\r\nHour=1\r\nMinute=5\r\n"},
        WriteCase{"lone_cr_at_the_end", "[Merker]\nHour=1\r", "Minute", "5",
                  "[Merker]\nHour=1\r\nMinute=5\n"},
        WriteCase{"lone_cr_kept", "[Merker]\rHour=1\r", "Minute", "5",
                  "[Merker]\rHour=1\rMinute=5\r"},
        WriteCase{"lone_cr_replace", "[Merker]\rHour=1\rMinute=2\r", "Hour", "7",
                  "[Merker]\rHour=7\rMinute=2\r"},
        WriteCase{"crlf_replace", "[Merker]\r\nHour=1\r\n", "Hour", "2", "[Merker]\r\nHour=2\r\n"},
        WriteCase{"section_appended", "[X]\nY=2", "Hour", "0", "[X]\nY=2\n[Merker]\nHour=0\n"},
        WriteCase{"two_blanks_quoted", "", "Program", "  ", "[Merker]\nProgram=\"  \"\n"},
        WriteCase{"own_quotes_quoted", "", "Program", "\"q\"", "[Merker]\nProgram=\"\"q\"\"\n"}),
    [](const auto& row) { return std::string(row.param.name); });

// Each value is written into a file already holding Hour=1 and read back; the Hour check shows the
// write left its neighbour alone.
TEST(IniText, EveryStorableValueReadsBackExactly)
{
    const std::string values[] = {"",
                                  " ",
                                  "  ",
                                  " a",
                                  "a ",
                                  "\"a\"",
                                  "'a'",
                                  "\"",
                                  "'",
                                  "a\"",
                                  "\"a'",
                                  "=",
                                  "a=b",
                                  "[x]",
                                  "\t",
                                  "ü ß",
                                  "\"\"",
                                  "' '",
                                  std::string(100000, 'p')};
    // Values with edge blanks, quotes, "=" or brackets only survive if writeValue quotes them so
    // readValue's trimming and stripping undo exactly that.
    for (const std::string& value : values) {
        std::string text = ini::writeValue("[Merker]\nHour=1\n", "Merker", "Program", value);
        EXPECT_EQ(ini::readValue(text, "Merker", "Program"), value) << value;
        EXPECT_EQ(ini::readValue(text, "Merker", "Hour"), "1");
    }
}

// Such a value would break into extra lines when written: "a\nHour=5" would add a Hour key.
TEST(IniText, LineBreaksAreNotStorable)
{
    EXPECT_FALSE(ini::isStorable("a\nHour=5"));
    EXPECT_FALSE(ini::isStorable("a\r"));
    EXPECT_TRUE(ini::isStorable("a b"));
}

TEST(IniText, JunkBeforeTheSectionIsKeptByteForByte)
{
    // A fixed seed gives the same 4096 junk bytes on every run.
    std::mt19937 random(7);
    std::string junk(4096, '\0');
    for (char& c : junk)
        c = static_cast<char>(random() % 256);
    std::string text = ini::writeValue(junk, "Merker", "Status", "1");
    // The written text must begin with the junk, unchanged byte for byte, and the new key must
    // still read back.
    EXPECT_EQ(text.substr(0, junk.size()), junk);
    EXPECT_EQ(ini::readValue(text, "Merker", "Status"), "1");
}

} // namespace

namespace {

// A "Unicode" file from Windows at the edges of its encoding: the decoding to UTF-8 and back
// gives the same bytes, and the text holds what the characters are.
TEST(IniEncoding, Utf16FilesRoundTripAtTheEdges)
{
    // Builds UTF-16 little-endian bytes: the FF FE mark, then each 16-bit unit low byte first, so
    // 0x20AC gives AC 20.
    const auto le = [](std::initializer_list<unsigned> units) {
        std::string bytes = "\xFF\xFE";
        for (unsigned unit : units) {
            bytes += static_cast<char>(unit & 0xFF);
            bytes += static_cast<char>(unit >> 8);
        }
        return bytes;
    };
    // Each case pairs the file's bytes with the UTF-8 text decode must give; in the odd-byte case
    // the stray 0x42 is absent from the text yet must come back from encode.
    const struct {
        const char* name;
        std::string bytes;
        std::string text;
    } cases[] = {
        {"last character not ASCII, no line break", le({'A', '=', 0xFC}), "A=\xC3\xBC"},
        {"last character beyond 0x7FF", le({'A', '=', 0x20AC}), "A=\xE2\x82\xAC"},
        {"U+10000 exactly", le({'A', '=', 0xD800, 0xDC00}), "A=\xF0\x90\x80\x80"},
        {"U+FFFF", le({'A', '=', 0xFFFF}), "A=\xEF\xBF\xBF"},
        {"a lone high surrogate at the end", le({'A', '=', 0xD83D}), "A=\xED\xA0\xBD"},
        {"an odd byte at the end", le({'A', '=', 'b'}) + "\x42", "A=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The FF FE mark at the start is what the check below expects decode to report as Utf16Le.
        const ini::EncodedText file = ini::decode(c.bytes);
        EXPECT_EQ(file.encoding, ini::Encoding::Utf16Le);
        EXPECT_EQ(file.text, c.text);
        EXPECT_EQ(ini::encode(file), c.bytes);
    }
}

} // namespace
