#include "platform/ui/WindowTimer.h"

#include "platform/base/LocalClock.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/MessageBox.h"
#include "res/Resource.h"
#include "tests/support/ScriptedSystemCalls.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/UiTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <sys/timerfd.h>
#include <thread>
#include <vector>

using namespace ui_testing;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// A dialog whose only business is its one-second timer; each tick records the clock's time.
class TickingDialog : public CDialog {
public:
    TickingDialog() : CDialog(IDD_ABOUTBOX) {}

    std::vector<microseconds> ticks;
    std::vector<std::string> shown; // the time of day the real clock gave at each tick
    milliseconds blockFirstTick{0};
    UINT_PTR timer = 0; // what SetTimer gave at the initialisation

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        timer = SetTimer(1, 1000, nullptr);
        return TRUE;
    }

    void OnTimer(UINT_PTR)
    {
        LocalClock& clock = Seam<LocalClock>::current();
        ticks.push_back(duration_cast<microseconds>(clock.Now().time_since_epoch()));
        shown.push_back(clock.TimeOfDay().GetString());
        if (ticks.size() == 1)
            std::this_thread::sleep_for(blockFirstTick);
    }

    static const MessageMap* GetThisMessageMap()
    {
        static constexpr MessageMapEntry entries[] = {
            MessageEntry<&TickingDialog::OnTimer>(WM_TIMER),
        };
        static constexpr MessageMap map{&CDialog::GetThisMessageMap, entries};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

constexpr microseconds kDay = 24h;

// The kernel, noting the wall-clock time each timer tick is armed for: the clock's time at the
// call plus the delay asked for. A machine that is slow moves when a tick comes, not these.
class ArmedDues : public SystemCalls {
public:
    int timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old) override
    {
        const microseconds delay =
            seconds(value->it_value.tv_sec) +
            duration_cast<microseconds>(nanoseconds(value->it_value.tv_nsec));
        const microseconds due =
            duration_cast<microseconds>(Seam<LocalClock>::current().Now().time_since_epoch()) +
            delay;
        // A re-arm for the same tick (the clocks' drift) is the same due time.
        if (dues.empty() || due - dues.back() > 100ms) {
            dues.push_back(due);
            armedAt.push_back(due - delay);
        }
        return SystemCalls::timerfd_settime(fd, flags, value, old);
    }
    std::vector<microseconds> dues;
    std::vector<microseconds> armedAt; // the clock's time when each was armed
};

// Whether t lies just after a whole second, as a tick is armed for.
bool justAfterASecond(microseconds t)
{
    return t % 1s >= 50us && t % 1s < 1050us;
}

TEST(WindowTimer, delayToNextTick)
{
    struct Row {
        const char* name;
        microseconds now;
        UINT elapse;
        microseconds delay;
    } rows[] = {
        {"on a boundary", kDay, 1000, 1000050us},
        {"mid-second", kDay + 500ms, 1000, 500050us},
        {"a microsecond before", kDay - 1us, 1000, 51us},
        {"before 1970", -300ms, 1000, 300050us},
        {"two-second period", kDay + 1500ms, 2000, 500050us},
        {"a quarter-second period", kDay + 123ms, 250, 127050us},
        {"a half-second period", kDay + 700ms, 500, 300050us},
        {"a period that does not divide a second", kDay + 100ms, 300, 200050us},
    };
    for (const Row& row : rows)
        EXPECT_EQ(WindowTimer::delayToNextTick(row.now, row.elapse).count(), row.delay.count())
            << row.name;
}

TEST(WindowTimer, TicksJustAfterEachSecondOfItsClock)
{
    FedClock clock(kDay + 12h + 700ms); // 12:00:00.700
    ScopedSeam<LocalClock> seam(clock);
    ArmedDues kernel;
    ScopedSeam<SystemCalls> kernelSeam(kernel);
    TickingDialog dialog;
    runModal(dialog, [&] { waitFor([&] { return dialog.ticks.size() >= 2; }, 5000); });
    ASSERT_GE(dialog.ticks.size(), 2u);
    // The first tick waits for the next second of its clock (12:00:01, when the window is up
    // within 0.3 s), not for a second of the real clock; each tick reads the clock in the
    // second it was armed for, and arms the next for a later whole second.
    ASSERT_GE(kernel.dues.size(), dialog.ticks.size() + 1);
    EXPECT_GE(dialog.ticks[0], kDay + 12h + 1s);
    EXPECT_EQ(floor<seconds>(kernel.dues[0]), floor<seconds>(kernel.armedAt[0]) + 1s);
    for (size_t i = 0; i < dialog.ticks.size(); ++i) {
        EXPECT_TRUE(justAfterASecond(kernel.dues[i])) << "tick " << i;
        EXPECT_GE(dialog.ticks[i], kernel.dues[i]) << "tick " << i;
        EXPECT_GT(kernel.dues[i + 1], dialog.ticks[i]) << "tick " << i;
    }
}

TEST(WindowTimer, FollowsItsClockNotTheRealOne)
{
    // Fed just after a second began, the next tick is a whole second away, whatever the
    // real clock's phase.
    FedClock clock(kDay + 100us);
    ScopedSeam<LocalClock> seam(clock);
    ArmedDues kernel;
    ScopedSeam<SystemCalls> kernelSeam(kernel);
    TickingDialog dialog;
    runModal(dialog, [&] { waitFor([&] { return !dialog.ticks.empty(); }, 3000); });
    ASSERT_FALSE(dialog.ticks.empty());
    ASSERT_FALSE(kernel.dues.empty());
    EXPECT_GE(dialog.ticks[0], kDay + 1s);
    EXPECT_EQ(floor<seconds>(kernel.dues[0]), floor<seconds>(kernel.armedAt[0]) + 1s);
    EXPECT_TRUE(justAfterASecond(kernel.dues[0]));
}

TEST(WindowTimer, ABlockedThreadFindsOneTickDue)
{
    FedClock clock(kDay + 900ms);
    ScopedSeam<LocalClock> seam(clock);
    ArmedDues kernel;
    ScopedSeam<SystemCalls> kernelSeam(kernel);
    TickingDialog dialog;
    dialog.blockFirstTick = 2500ms;
    runModal(dialog, [&] { waitFor([&] { return dialog.ticks.size() >= 3; }, 8000); });
    ASSERT_GE(dialog.ticks.size(), 3u);
    ASSERT_GE(kernel.dues.size(), 3u);
    // One tick at once when the handler returns, though two seconds began meanwhile: it comes
    // before the whole second it arms the next one for, and that one is back in step.
    EXPECT_GE(dialog.ticks[1] - dialog.ticks[0], 2500ms);
    EXPECT_LT(dialog.ticks[1], kernel.dues[2]);
    EXPECT_TRUE(justAfterASecond(kernel.dues[2]));
    EXPECT_GE(dialog.ticks[2], kernel.dues[2]);
}

// A system out of timers refuses SetTimer, as the platform does: the user is told, in the
// framework's message box once the window is up, and the window runs on without ticks; a
// later SetTimer that the system grants ticks as usual.
TEST(WindowTimer, ATimerTheSystemRefusesIsReportedAndNotFatal)
{
    testing_support::ScriptedSystemCalls kernel;
    kernel.fail("timerfd_create", EMFILE, 1);
    ScopedSeam<SystemCalls> seam(kernel);
    RecordedMessageBoxes boxes;
    ScopedSeam<MessageBoxService> boxSeam(boxes);
    TickingDialog dialog;
    runModal(dialog, [&] {
        EXPECT_EQ(dialog.timer, 0u);
        ASSERT_TRUE(waitFor([&] { return !boxes.shown.empty(); }, 3000));
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_EQ(boxes.shown[0].text,
                  AfxFormatString2(AFX_IDP_NO_TIMER, std::strerror(EMFILE), "").Bytes());
        EXPECT_NE(boxes.shown[0].text.find(std::strerror(EMFILE)), std::string::npos);
        EXPECT_EQ(boxes.shown[0].type, static_cast<UINT>(MB_OK | MB_ICONEXCLAMATION));
        EXPECT_EQ(boxes.shown[0].caption, AfxGetApp()->m_pszAppName);
        pump(1200);
        EXPECT_TRUE(dialog.ticks.empty());
        EXPECT_EQ(dialog.SetTimer(1, 1000, nullptr), 1u);
        EXPECT_TRUE(waitFor([&] { return !dialog.ticks.empty(); }, 3000));
    });
}

TEST(WindowTimer, OnTheRealClockEachTickShowsTheSecondThatHasBegun)
{
    testing_support::EnvGuard zone("TZ", "UTC0");
    Seam<LocalClock>::current().Tzset();
    TickingDialog dialog;
    runModal(dialog, [&] { waitFor([&] { return dialog.ticks.size() >= 3; }, 6000); });
    ASSERT_GE(dialog.ticks.size(), 3u);
    for (size_t i = 0; i < dialog.ticks.size(); ++i) {
        const std::time_t second = floor<seconds>(dialog.ticks[i]).count();
        std::tm utc;
        ::gmtime_r(&second, &utc);
        char expected[16];
        std::strftime(expected, sizeof expected, "%H:%M:%S", &utc);
        EXPECT_EQ(dialog.shown[i], expected) << "tick " << i;
    }
}

} // namespace
