#include "core/Scheduler.h"
#include "core/ScheduleView.h"
#include "platform/base/CommandInterpreter.h"
#include "platform/base/LocalClock.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

// Records the scheduler's calls and the state at each push. A pull takes over what the test
// queued for it, or nothing when the controls still show what was pushed; how the real
// exchange parses, checks and stops partway is the dialog's, and is tested with it.
class RecordingView : public ScheduleView {
public:
    explicit RecordingView(ScheduleState& state) : m_state(state) {}

    BOOL Pull() override
    {
        calls.push_back("pull");
        if (pulls.empty())
            return TRUE;
        const std::function<void(ScheduleState&)> pull = std::move(pulls.front());
        pulls.pop_front();
        pull(m_state);
        return TRUE;
    }

    void Push() override
    {
        calls.push_back("push");
        pushed.push_back(m_state);
    }

    void SetTimeFieldsReadOnly(BOOL readOnly) override
    {
        calls.push_back(readOnly ? "readonly" : "writable");
    }

    // Whether the last switch of the time fields made them read-only.
    bool timeFieldsReadOnly() const
    {
        for (auto call = calls.rbegin(); call != calls.rend(); ++call)
            if (*call == "readonly" || *call == "writable")
                return *call == "readonly";
        return false;
    }

    std::deque<std::function<void(ScheduleState&)>> pulls;
    std::vector<std::string> calls;
    std::vector<ScheduleState> pushed;

private:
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
    RecordingView view{state};
    FakeClock clock;
    RecordingInterpreter shell;
    Scheduler scheduler{state, view, clock, shell};

    // The next pull takes over what pull sets, as the controls would hold it.
    void nextPull(std::function<void(ScheduleState&)> pull)
    {
        view.pulls.push_back(std::move(pull));
    }

    // "Start" clicked with this time in the fields.
    void armAt(UINT hour, UINT minute)
    {
        nextPull([=](ScheduleState& s) {
            s.m_nHour = hour;
            s.m_nMinute = minute;
            s.m_nStatus = 1;
        });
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
    BOOL armedAtPull = 0;
    nextPull([&](ScheduleState& s) {
        armedAtPull = s.m_bArmed;
        s.m_nHour = 7;
        s.m_nMinute = 30;
        s.m_nStatus = 1;
    });
    scheduler.OnRadioStart();
    EXPECT_EQ(armedAtPull, 1);
    EXPECT_EQ(state.m_bArmed, 1);
    EXPECT_EQ(state.m_nStatus, 1);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"pull", "readonly", "push"}));
    EXPECT_EQ(view.pushed.back().m_nStatus, 1);
}

TEST_F(SchedulerTest, StartWithHour24ResetsTheHourAndDisarms)
{
    state.m_nMinute = 15;
    nextPull([](ScheduleState& s) { s.m_nHour = 24; }); // the exchange stops at the hour
    scheduler.OnRadioStart();
    EXPECT_EQ(state.m_nHour, 0u);
    EXPECT_EQ(state.m_nMinute, 15u);
    EXPECT_EQ(state.m_nStatus, 0);
    EXPECT_EQ(state.m_bArmed, 0);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"pull", "writable", "push"}));
    EXPECT_EQ(view.pushed.back().m_nHour, 0u);
    EXPECT_EQ(view.pushed.back().m_nStatus, 0);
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
        EXPECT_EQ(view.timeFieldsReadOnly(), c.arms);
        EXPECT_EQ(state.m_nHour, c.hour > 23 ? 0u : c.hour);
        EXPECT_EQ(state.m_nMinute, c.minute > 59 ? 0u : c.minute);
    }
}

// Settings saved with Status=1 and Hour=24: the start-up's Start refuses them and disarms, so
// nothing runs at hour 0 each night.
TEST_F(SchedulerTest, ARefusedStartAtStartUpDisarmsTheLoadedStatus)
{
    state.m_nStatus = 1;
    state.m_nHour = 24;
    scheduler.OnRadioStart(); // the controls show what was loaded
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
    EXPECT_EQ(view.pushed.back().m_nStatus, 0);
}

// An hour that does not parse stops the pull before the radio index: the hour and status keep
// their old values, and the fields are locked though nothing ticks.
TEST_F(SchedulerTest, UnparsableHourArmsWithTheOldStatus)
{
    state.m_nHour = 6;
    nextPull([](ScheduleState&) {});
    scheduler.OnRadioStart();
    EXPECT_EQ(state.m_bArmed, 1);
    EXPECT_EQ(state.m_nHour, 6u);
    EXPECT_EQ(state.m_nStatus, 0);
    EXPECT_TRUE(view.timeFieldsReadOnly());
}

TEST_F(SchedulerTest, StopAlwaysLeavesTheTimeFieldsWritable)
{
    armAt(7, 30);
    view.calls.clear();
    nextPull([](ScheduleState& s) { s.m_nHour = 99; }); // even after a failed pull
    scheduler.OnRadioStop();
    EXPECT_EQ(state.m_bArmed, 0);
    EXPECT_EQ(view.calls, (std::vector<std::string>{"pull", "writable", "push"}));
}

// A stored status of 2 checks neither radio button, so the pull reads -1, which still ticks.
TEST_F(SchedulerTest, StoredStatus2CountsAsActive)
{
    state.m_nStatus = 2;
    state.m_nHour = 7;
    state.m_nMinute = 30;
    nextPull([](ScheduleState& s) { s.m_nStatus = -1; });
    scheduler.OnRadioStart();
    EXPECT_EQ(state.m_nStatus, -1);
    clock.set(7, 30, 0);
    scheduler.OnTimer();
    EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(SchedulerTest, LaunchesOnceAtTheFirstTickOfTheMinuteAndAgainNextDay)
{
    state.m_strProgram = "backup";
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

// The launch runs inside the tick, between the tick's own pull and push, and the time text is
// already the tick's when the launch pulls and pushes.
TEST_F(SchedulerTest, AMatchingTickLaunchesBetweenItsPullAndPush)
{
    armAt(7, 30);
    view.calls.clear();
    clock.set(7, 30, 0);
    shell.during = [&] { view.calls.push_back("system"); };
    scheduler.OnTimer();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"pull", "pull", "system", "push", "push"}));
    EXPECT_EQ(view.pushed.back().m_strTime, "07:30:00");
    EXPECT_EQ(view.pushed.back().m_bMatched, 1);
}

TEST_F(SchedulerTest, ArmingInsideTheMinuteLaunchesOnTheNextTick)
{
    state.m_nHour = 7;
    state.m_nMinute = 30;
    clock.set(7, 29, 0);
    tickFor(100); // disarmed since before 07:30
    EXPECT_TRUE(shell.commands.empty());
    armAt(7, 30);
    scheduler.OnTimer();
    EXPECT_EQ(shell.commands.size(), 1u);
}

TEST_F(SchedulerTest, DisarmedTicksNeitherRefreshNorLaunch)
{
    state.m_nHour = 7;
    state.m_nMinute = 30;
    clock.set(7, 30, 0);
    tickFor(3);
    EXPECT_TRUE(shell.commands.empty());
    EXPECT_TRUE(state.m_strTime.IsEmpty());
    EXPECT_TRUE(view.calls.empty());
    EXPECT_EQ(clock.tzsets, 0);
}

TEST_F(SchedulerTest, StopAndStartInsideTheLaunchedMinuteDoNotLaunchAgain)
{
    armAt(7, 30);
    clock.set(7, 30, 0);
    tickFor(5);
    nextPull([](ScheduleState& s) { s.m_nStatus = 0; });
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
    view.calls.clear();
    nextPull([](ScheduleState& s) { s.m_strProgram = "edited"; });
    clock.set(12, 0, 1);
    scheduler.OnTimer();
    EXPECT_EQ(view.calls, (std::vector<std::string>{"pull", "push"}));
    EXPECT_EQ(clock.tzsets, 1);
    EXPECT_EQ(state.m_strProgram, "edited");
    EXPECT_EQ(view.pushed.back().m_strTime, "12:00:01");
}

TEST_F(SchedulerTest, EmptyCommandRunsThePlaceholderAndStaysEmpty)
{
    std::string during;
    shell.during = [&] {
        during = state.m_strProgram.Bytes();
        view.calls.push_back("system");
    };
    scheduler.OnLaunchNow();
    EXPECT_EQ(shell.commands, (std::vector<std::string>{"xyz.exe"}));
    EXPECT_EQ(during, "xyz.exe");
    EXPECT_EQ(view.calls, (std::vector<std::string>{"pull", "system", "push"}));
    EXPECT_TRUE(state.m_strProgram.IsEmpty());
    EXPECT_TRUE(view.pushed.back().m_strProgram.IsEmpty());
}

TEST_F(SchedulerTest, BlanksAreHandedOnUnchanged)
{
    nextPull([](ScheduleState& s) { s.m_strProgram = "  "; });
    scheduler.OnLaunchNow();
    EXPECT_EQ(shell.commands, (std::vector<std::string>{"  "}));
    EXPECT_EQ(view.pushed.back().m_strProgram, "  ");
}

TEST_F(SchedulerTest, LaunchTakesOverTheEditAndLeavesTheFlagsAlone)
{
    armAt(7, 30);
    state.m_bMatched = 1;
    nextPull([](ScheduleState& s) { s.m_strProgram = "typed just now"; });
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
    state.m_strProgram = "sleep 0.3; echo done > " + dir.file("out");
    real.OnLaunchNow();
    EXPECT_EQ(testing_support::readFile(dir.file("out")), "done\n")
        << "the launch returned before the shell ended";
}

} // namespace
