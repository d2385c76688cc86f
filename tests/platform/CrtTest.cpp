#include "platform/base/CommandInterpreter.h"
#include "platform/base/LocalClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <regex>
#include <sys/wait.h>

using namespace testing_support;

namespace {

TEST(CommandInterpreter, RunsTheTextInTheShellAndWaitsForIt)
{
    TempDir dir;
    const std::string out = dir.file("out");
    CommandInterpreter shell;
    int status = shell.System(CString("sleep 0.2; echo ran > '" + out + "'; exit 3"));
    EXPECT_EQ(readFile(out), "ran\n");
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
}

TEST(LocalClock, TimeOfDayHasEightCharacters)
{
    LocalClock clock;
    clock.Tzset();
    EXPECT_TRUE(std::regex_match(clock.TimeOfDay().GetString(),
                                 std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-5][0-9]")));
}

TEST(LocalClock, FollowsTzAfterTzset)
{
    EnvGuard zone("TZ", "XYZ-5:30");
    LocalClock clock;
    clock.Tzset();
    int hour = -1;
    int minute = -1;
    std::time_t now = std::time(nullptr);
    ASSERT_TRUE(clock.LocalHourMinute(hour, minute));
    std::tm utc;
    ::gmtime_r(&now, &utc);
    int expected = (utc.tm_hour * 60 + utc.tm_min + 330) % 1440;
    EXPECT_EQ(hour * 60 + minute, expected);
    ::unsetenv("TZ");
}

} // namespace
