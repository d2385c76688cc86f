#include "core/Scheduler.h"
#include "core/ScheduleView.h"
#include "platform/base/CommandInterpreter.h"
#include "platform/base/LocalClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// The controls as the data exchange sees them: a number field holds its parsed value, or
// nothing when its text does not parse.
struct Controls {
    std::string program;
    std::string time;
    std::optional<UINT> hour = 0u;
    std::optional<UINT> minute = 0u;
    int radio = 0;
    bool hourReadOnly = false;
    bool minuteReadOnly = false;
};

// Pulls and pushes with the partial-update rules of the real exchange and logs each call.
class FakeView : public ScheduleView {
public:
    explicit FakeView(ScheduleState& state) : m_state(state) {}

    BOOL Pull() override
    {
        log.push_back("pull");
        m_state.m_strProgram = controls.program;
        m_state.m_strTime = controls.time;
        if (!pullNumber(controls.hour, m_state.m_nHour, schedule::kMaxHour) ||
            !pullNumber(controls.minute, m_state.m_nMinute, schedule::kMaxMinute))
            return FALSE;
        m_state.m_nStatus = controls.radio;
        return TRUE;
    }

    void Push() override
    {
        log.push_back("push");
        controls.program = m_state.m_strProgram.Bytes();
        controls.time = m_state.m_strTime.Bytes();
        controls.hour = m_state.m_nHour;
        controls.minute = m_state.m_nMinute;
        controls.radio =
            (m_state.m_nStatus == 0 || m_state.m_nStatus == 1) ? m_state.m_nStatus : -1;
    }

    void SetTimeFieldsReadOnly(BOOL readOnly) override
    {
        log.push_back(readOnly ? "readonly" : "writable");
        controls.hourReadOnly = controls.minuteReadOnly = readOnly != 0;
    }

    Controls controls;
    std::vector<std::string> log;
    int messages = 0;

private:
    bool pullNumber(const std::optional<UINT>& text, UINT& member, UINT max)
    {
        if (!text) {
            ++messages;
            return false;
        }
        member = *text;
        if (member > max) {
            ++messages;
            return false;
        }
        return true;
    }

    ScheduleState& m_state;
};

class FakeClock : public LocalClock {
public:
    void Tzset() override { ++tzsets; }
    CString TimeOfDay() override
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
        return CString(text);
    }
    bool LocalHourMinute(int& h, int& m) override
    {
        h = hour;
        m = minute;
        return convertible;
    }

    void set(int h, int m, int s)
    {
        hour = h;
        minute = m;
        second = s;
    }
    void advance()
    {
        int t = ((hour * 60 + minute) * 60 + second + 1) % 86400;
        set(t / 3600, t / 60 % 60, t % 60);
    }

    int hour = 0, minute = 0, second = 0, tzsets = 0;
    bool convertible = true;
};

class RecordingInterpreter : public CommandInterpreter {
public:
    int System(const CString& command) override
    {
        commands.push_back(command.Bytes());
        if (during)
            during();
        return 0;
    }
    std::vector<std::string> commands;
    std::function<void()> during;
};

class SchedulerTest : public ::testing::Test {
protected:
    ScheduleState state;
    FakeView view{state};
    FakeClock clock;
    RecordingInterpreter shell;
    Scheduler scheduler{state, view, clock, shell};

    void armAt(UINT hour, UINT minute)
    {
        view.controls.hour = hour;
        view.controls.minute = minute;
        view.controls.radio = 1;
        scheduler.OnRadioStart();
    }

    // Ticks once a second for the given number of seconds, the clock advancing after each.
    void tickFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            scheduler.OnTimer();
            clock.advance();
        }
    }
};

TEST_F(SchedulerTest, StartInRangeArmsAndLocksTheTimeFields)
{
    armAt(7, 30);
    EXPECT_EQ(state.m_bArmed, 1);
    EXPECT_EQ(state.m_nStatus, 1);
    EXPECT_EQ(view.controls.radio, 1);
    EXPECT_TRUE(view.controls.hourReadOnly && view.controls.minuteReadOnly);
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "readonly", "push"}));
}

TEST_F(SchedulerTest, StartWithHour24ResetsTheHourAndDisarms)
{
    state.m_nMinute = 15;
    view.controls.minute = 45; // not reached: the pull stops at the hour
    view.controls.hour = 24;
    view.controls.radio = 1;
    scheduler.OnRadioStart();
    EXPECT_EQ(view.messages, 1);
    EXPECT_EQ(state.m_nHour, 0u);
    EXPECT_EQ(state.m_nMinute, 15u);
    EXPECT_EQ(state.m_nStatus, 0);
    EXPECT_EQ(state.m_bArmed, 0);
    EXPECT_EQ(view.controls.radio, 0);
    EXPECT_FALSE(view.controls.hourReadOnly || view.controls.minuteReadOnly);
}

// The edges of both ranges: the last minute of the day can be set, one past either edge not.
TEST_F(SchedulerTest, StartArmsUpToTheLastMinuteOfTheDay)
{
    const struct {
        UINT hour, minute;
        bool arms;
    } cases[] = {{0, 0, true},   {23, 59, true}, {23, 0, true},   {0, 59, true},
                 {24, 0, false}, {0, 60, false}, {24, 60, false}, {4294967295u, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        state = ScheduleState{};
        armAt(c.hour, c.minute);
        EXPECT_EQ(state.m_bArmed, c.arms ? 1 : 0);
        EXPECT_EQ(state.m_nStatus, c.arms ? 1 : 0);
        EXPECT_EQ(view.controls.hourReadOnly, c.arms);
    }
}

// Settings saved with Status=1 and Hour=24: the start-up's Start refuses them and disarms, so
// nothing runs at hour 0 each night.
TEST_F(SchedulerTest, ARefusedStartAtStartUpDisarmsTheLoadedStatus)
{
    state.m_nStatus = 1;
    state.m_nHour = 24;
    view.Push(); // the dialog's initialisation shows what was loaded
    scheduler.OnRadioStart();
    EXPECT_EQ(state.m_nStatus, 0);
    EXPECT_EQ(state.m_nHour, 0u);
    clock.set(0, 0, 0);
    tickFor(90);
    EXPECT_TRUE(shell.commands.empty());
}

TEST_F(SchedulerTest, StartWithMinute75ResetsOnlyTheMinute)
{
    armAt(5, 75);
    EXPECT_EQ(state.m_nHour, 5u);
    EXPECT_EQ(state.m_nMinute, 0u);
    EXPECT_EQ(state.m_nStatus, 0);
    EXPECT_EQ(view.controls.radio, 0);
}

TEST_F(SchedulerTest, UnparsableHourArmsWithTheOldStatus)
{
    state.m_nHour = 6;
    view.controls.hour = std::nullopt;
    view.controls.radio = 1;
    scheduler.OnRadioStart();
    EXPECT_EQ(view.messages, 1);
    EXPECT_EQ(state.m_bArmed, 1);
    EXPECT_EQ(state.m_nHour, 6u);
    EXPECT_EQ(state.m_nStatus, 0);
    EXPECT_EQ(view.controls.radio, 0);
    EXPECT_TRUE(view.controls.hourReadOnly);
}

TEST_F(SchedulerTest, StopAlwaysLeavesTheTimeFieldsWritable)
{
    armAt(7, 30);
    view.controls.hour = std::nullopt;
    view.controls.radio = 0;
    scheduler.OnRadioStop();
    EXPECT_EQ(state.m_bArmed, 0);
    EXPECT_FALSE(view.controls.hourReadOnly || view.controls.minuteReadOnly);
    EXPECT_EQ(view.log.back(), "push");
}

TEST_F(SchedulerTest, StoredStatus2CountsAsActive)
{
    state.m_nStatus = 2;
    state.m_nHour = 7;
    state.m_nMinute = 30;
    view.Push();
    EXPECT_EQ(view.controls.radio, -1);
    scheduler.OnRadioStart();
    EXPECT_EQ(state.m_nStatus, -1);
    clock.set(7, 30, 0);
    scheduler.OnTimer();
    EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(SchedulerTest, LaunchesOnceAtTheFirstTickOfTheMinuteAndAgainNextDay)
{
    view.controls.program = "backup";
    armAt(7, 30);
    clock.set(7, 29, 50);
    std::vector<std::string> launchedAt;
    shell.during = [&] { launchedAt.push_back(clock.TimeOfDay().Bytes()); };
    tickFor(10);
    EXPECT_TRUE(launchedAt.empty());
    EXPECT_EQ(state.m_strTime, "07:29:59");
    tickFor(80);
    EXPECT_EQ(launchedAt, (std::vector<std::string>{"07:30:00"}));
    clock.set(7, 29, 59);
    tickFor(2);
    EXPECT_EQ(launchedAt, (std::vector<std::string>{"07:30:00", "07:30:00"}));
    EXPECT_EQ(shell.commands, (std::vector<std::string>{"backup", "backup"}));
}

TEST_F(SchedulerTest, ArmingInsideTheMinuteLaunchesOnTheNextTick)
{
    view.controls.hour = 7;
    view.controls.minute = 30;
    clock.set(7, 29, 0);
    tickFor(100); // disarmed since before 07:30
    EXPECT_TRUE(shell.commands.empty());
    armAt(7, 30);
    scheduler.OnTimer();
    EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(SchedulerTest, DisarmedTicksNeitherRefreshNorLaunch)
{
    view.controls.hour = 7;
    view.controls.minute = 30;
    clock.set(7, 30, 0);
    tickFor(3);
    EXPECT_TRUE(shell.commands.empty());
    EXPECT_TRUE(state.m_strTime.IsEmpty());
    EXPECT_TRUE(view.log.empty());
    EXPECT_EQ(clock.tzsets, 0);
}

TEST_F(SchedulerTest, StopAndStartInsideTheLaunchedMinuteDoNotLaunchAgain)
{
    armAt(7, 30);
    clock.set(7, 30, 0);
    tickFor(5);
    view.controls.radio = 0;
    scheduler.OnRadioStop();
    tickFor(5);
    armAt(7, 30);
    tickFor(5);
    EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(SchedulerTest, MidnightLaunchesAtTheFirstTickAfterIt)
{
    armAt(0, 0);
    clock.set(23, 59, 58);
    tickFor(2);
    EXPECT_TRUE(shell.commands.empty());
    tickFor(1);
    EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(SchedulerTest, AClockThatCannotBeConvertedNeverMatches)
{
    armAt(7, 30);
    clock.set(7, 30, 0);
    clock.convertible = false;
    tickFor(3);
    EXPECT_TRUE(shell.commands.empty());
    EXPECT_EQ(state.m_bMatched, 0);
    clock.convertible = true;
    tickFor(1);
    EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(SchedulerTest, TickPullsRefreshesTimeZoneAndPushes)
{
    armAt(7, 30);
    view.log.clear();
    view.controls.program = "edited";
    clock.set(12, 0, 1);
    scheduler.OnTimer();
    EXPECT_EQ(view.log, (std::vector<std::string>{"pull", "push"}));
    EXPECT_EQ(clock.tzsets, 1);
    EXPECT_EQ(state.m_strProgram, "edited");
    EXPECT_EQ(view.controls.time, "12:00:01");
}

TEST_F(SchedulerTest, EmptyCommandRunsThePlaceholderAndStaysEmpty)
{
    std::string during;
    shell.during = [&] { during = state.m_strProgram.Bytes(); };
    scheduler.OnLaunchNow();
    EXPECT_EQ(shell.commands, (std::vector<std::string>{"xyz.exe"}));
    EXPECT_EQ(during, "xyz.exe");
    EXPECT_TRUE(state.m_strProgram.IsEmpty());
    EXPECT_EQ(view.controls.program, "");
}

TEST_F(SchedulerTest, BlanksAreHandedOnUnchanged)
{
    view.controls.program = "  ";
    scheduler.OnLaunchNow();
    EXPECT_EQ(shell.commands, (std::vector<std::string>{"  "}));
    EXPECT_EQ(view.controls.program, "  ");
}

TEST_F(SchedulerTest, LaunchTakesOverTheEditAndLeavesTheFlagsAlone)
{
    armAt(7, 30);
    state.m_bMatched = 1;
    view.controls.program = "typed just now";
    scheduler.OnLaunchNow();
    EXPECT_EQ(shell.commands, (std::vector<std::string>{"typed just now"}));
    EXPECT_EQ(state.m_nStatus, 1);
    EXPECT_EQ(state.m_bArmed, 1);
    EXPECT_EQ(state.m_bMatched, 1);
}

TEST_F(SchedulerTest, LaunchWaitsForTheRealShell)
{
    testing_support::TempDir dir;
    CommandInterpreter realShell;
    Scheduler real{state, view, clock, realShell};
    view.controls.program = "sleep 0.3; echo done > " + dir.file("out");
    real.OnLaunchNow();
    EXPECT_EQ(testing_support::readFile(dir.file("out")), "done\n")
        << "the launch returned before the shell ended";
}

} // namespace
