/*
 * Checks how a start's proof, a startup id and an activation token, is written as one word, read
 * back from one, taken from a start on some display, read from the environment, and how the user's
 * time is found at the end of the startup id. Each test runs a table of rows and adds the row's
 * name to every failing check, so a failure points at its case. Environment rows go through
 * EnvGuard from the shared test support.
 */
#include "platform/base/StartupProof.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace testing_support;

namespace {

// The proof goes over as one word of a line and comes back whole, whatever its bytes.
TEST(StartupProof, AWordGivesBackTheProofWhole)
{
    // The rows cover each field alone, both together, characters that could split or end a line,
    // bytes past ASCII, a percent sign, and a value of exactly kMaxValue bytes, which must still
    // come back whole.
    const struct Row {
        const char* name;
        StartupProof proof;
    } rows[] = {
        {"none", {}},
        {"a startup id", {"gtk-launch-24972-host-0_TIME0", ""}},
        {"a token", {"", "0d1f2e3c-4b5a"}},
        {"both", {"kde;host;1;2_TIME123456", "token"}},
        {"blanks, commas, tabs and line breaks", {"a b,c\td\ne", "x=y,z%20"}},
        {"bytes past ASCII and a percent sign", {"\xc3\xa4%\x7f", "\x01"}},
        {"the longest value taken", {std::string(StartupProof::kMaxValue, 'i'), ""}},
    };
    for (const Row& row : rows) {
        const std::string word = row.proof.word();
        // No blank, tab, carriage return or line feed may appear, so the word stays one word of a
        // line.
        EXPECT_EQ(word.find_first_of(" \t\n\r"), std::string::npos) << row.name << ": " << word;
        // An empty proof gives an empty word, and a non-empty proof a non-empty one.
        EXPECT_EQ(word.empty(), row.proof.empty()) << row.name;
        const StartupProof back = StartupProof::fromWord(word);
        EXPECT_EQ(back.startupId, row.proof.startupId) << row.name;
        EXPECT_EQ(back.activationToken, row.proof.activationToken) << row.name;
    }
}

// A start's proof holds on the display it came from only: a start from another display brings
// no proof to the window.
TEST(StartupProof, AProofHoldsOnItsOwnDisplayOnly)
{
    // One word serves the first three rows, so only the two display strings differ between them.
    const std::string word = StartupProof{"id_TIME42", "token"}.word();
    const struct Row {
        const char* name;
        std::string word, startDisplay, ownDisplay;
        bool proof;
    } rows[] = {
        {"the same display", word, "X display :1", "X display :1", true},
        {"another X display", word, "X display :2", "X display :1", false},
        {"a Wayland display beside X", word, "Wayland display wayland-0", "X display :1", false},
        {"the same display, no proof", "", "X display :1", "X display :1", false},
    };
    for (const Row& row : rows) {
        const StartupProof proof =
            StartupProof::fromStart(row.word, row.startDisplay, row.ownDisplay);
        // In these rows a proof comes through only where the start's display string equals the
        // window's own.
        EXPECT_EQ(!proof.empty(), row.proof) << row.name;
        if (row.proof) {
            EXPECT_EQ(proof.activationToken, "token") << row.name;
        }
    }
}

// What is not a proof's word passes nothing on, and spoils no other part of it.
TEST(StartupProof, WhatCannotBeReadIsLeftOut)
{
    // The rows show that a word is a list of NAME=value pairs split by commas, with names matched
    // in exact case and percent escapes of two hex digits in either case. A pair that cannot be
    // read is dropped alone: in "DESKTOP_STARTUP_ID=a%4,XDG_ACTIVATION_TOKEN=t" the escape stops
    // at the comma, so the id is empty while the token is still "t".
    const struct Row {
        const char* name;
        const char* word;
        const char* startupId;
        const char* token;
    } rows[] = {
        {"empty", "", "", ""},
        {"no name", "abc", "", ""},
        {"another name", "DISPLAY=:0,XDG_ACTIVATION_TOKEN=t", "", "t"},
        {"a broken escape", "DESKTOP_STARTUP_ID=a%4,XDG_ACTIVATION_TOKEN=t", "", "t"},
        {"an escape cut short", "DESKTOP_STARTUP_ID=a%", "", ""},
        {"an escape that is no number", "DESKTOP_STARTUP_ID=%zz", "", ""},
        {"an escape with one digit", "DESKTOP_STARTUP_ID=%4zb,XDG_ACTIVATION_TOKEN=t", "", "t"},
        {"an escape in small letters", "DESKTOP_STARTUP_ID=%c3%a4", "\xc3\xa4", ""},
        {"empty pairs", ",,DESKTOP_STARTUP_ID=s,,", "s", ""},
        {"a name in other letters", "desktop_startup_id=s", "", ""},
    };
    for (const Row& row : rows) {
        const StartupProof proof = StartupProof::fromWord(row.word);
        EXPECT_EQ(proof.startupId, row.startupId) << row.name;
        EXPECT_EQ(proof.activationToken, row.token) << row.name;
    }
    // One byte past kMaxValue empties the proof on reading, while on writing only the over-long
    // field is left out.
    const std::string tooLong =
        "DESKTOP_STARTUP_ID=" + std::string(StartupProof::kMaxValue + 1, 'i');
    EXPECT_TRUE(StartupProof::fromWord(tooLong).empty()) << "a value past the limit";
    EXPECT_EQ((StartupProof{std::string(StartupProof::kMaxValue + 1, 'i'), "t"}).word(),
              "XDG_ACTIVATION_TOKEN=t")
        << "a value past the limit is not sent";
}

// The time is the number after the last "_TIME", and it must run to the end of the id, hold only
// digits and fit 32 bits. So "a_TIME1_TIME42" gives 42, 4294967295 fits, but 4294967296 does not,
// and "_time" in small letters is no marker.
TEST(StartupProof, TheTimeOfTheUsersActionEndsTheStartupId)
{
    const struct Row {
        const char* id;
        std::optional<uint32_t> time;
    } rows[] = {
        {"gtk-launch-1-host-0_TIME0", 0u},
        {"kde;host;1;2_TIME123456", 123456u},
        {"a_TIME1_TIME42", 42u},
        {"a_TIME4294967295", 4294967295u},
        {"a_TIME4294967296", std::nullopt},
        {"a_TIME99999999999", std::nullopt},
        {"a_TIME", std::nullopt},
        {"a_TIME12x", std::nullopt},
        {"a_TIME-1", std::nullopt},
        {"a_time12", std::nullopt},
        {"no time", std::nullopt},
        {"", std::nullopt},
    };
    for (const Row& row : rows)
        EXPECT_EQ((StartupProof{row.id, ""}).timestamp(), row.time) << row.id;
}

// The launcher's variables, as they are, up to the limit; one past the limit is no launcher's.
TEST(StartupProof, TheEnvironmentGivesTheLaunchersProof)
{
    // The two values lie one byte either side of the limit.
    const std::string longest(StartupProof::kMaxValue, 'i');
    const std::string tooLong(StartupProof::kMaxValue + 1, 'i');
    const struct Row {
        const char* name;
        std::optional<std::string> id, token;
        const char* startupId;
        const char* activationToken;
    } rows[] = {
        {"a startup id", "launcher_TIME7", std::nullopt, "launcher_TIME7", ""},
        {"a startup id past the limit", tooLong, "t", "", "t"},
        {"a startup id of the limit", longest, std::nullopt, longest.c_str(), ""},
        {"a token of the limit", std::nullopt, longest, "", longest.c_str()},
    };
    for (const Row& row : rows) {
        // Both guards are declared inside the loop body, so they end with each row. The second row
        // shows that an id past the limit is dropped while its token is kept.
        EnvGuard id("DESKTOP_STARTUP_ID", row.id);
        EnvGuard token("XDG_ACTIVATION_TOKEN", row.token);
        const StartupProof proof = StartupProof::fromEnvironment();
        EXPECT_EQ(proof.startupId, row.startupId) << row.name;
        EXPECT_EQ(proof.activationToken, row.activationToken) << row.name;
    }
}

} // namespace
