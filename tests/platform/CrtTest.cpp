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

// Sleeps on the precise clock until just after each of several second boundaries, then reads:
// a clock served from the kernel's coarse clock would still give the second that has ended.
TEST(LocalClock, AReadJustAfterASecondBeginsSeesThatSecond)
{
    EnvGuard zone("TZ", "UTC0");
    LocalClock clock;
    clock.Tzset();
    for (int boundary = 0; boundary < 5; ++boundary) {
        std::timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        const std::timespec wake{now.tv_sec + 1, 200000}; // 0.2 ms into the next second
        while (::clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &wake, nullptr) != 0) {
        }
        const std::string shown = clock.TimeOfDay().GetString();
        std::tm utc;
        ::gmtime_r(&wake.tv_sec, &utc);
        char expected[16];
        std::strftime(expected, sizeof expected, "%H:%M:%S", &utc);
        EXPECT_EQ(shown, expected) << "boundary " << boundary;
    }
}

// The clock is read once, at a time of the test's choosing, so no minute can begin between
// the program's reading and the test's.
TEST(LocalClock, FollowsTzAfterTzset)
{
    struct FixedClock : LocalClock {
        TimePoint Now() override { return TimePoint(std::chrono::seconds(1797400000)); }
    } clock; // 2026-12-16 05:46:40 UTC
    EnvGuard zone("TZ", "XYZ-5:30");
    clock.Tzset();
    int hour = -1;
    int minute = -1;
    ASSERT_TRUE(clock.LocalHourMinute(hour, minute));
    EXPECT_EQ(hour, 11);
    EXPECT_EQ(minute, 16);
    EXPECT_EQ(std::string(clock.TimeOfDay().GetString()), "11:16:40");
}

} // namespace
