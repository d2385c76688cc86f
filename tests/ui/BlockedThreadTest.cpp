#include "platform/ui/BlockedThread.h"

#include "platform/base/LocalClock.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/GuiCommandInterpreter.h"
#include "platform/ui/SessionEnd.h"
#include "platform/ui/WindowTimer.h"
#include "res/Resource.h"
#include "tests/support/TestSupport.h"
#include "tests/ui/MainDialogFixture.h"
#include "tests/ui/UiTestSupport.h"

#include <QAbstractEventDispatcher>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace ui_testing;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

constexpr microseconds kDay = 24h;

// A wall clock that stands where the test puts it.
class StillClock : public LocalClock {
public:
    TimePoint Now() override { return TimePoint(duration_cast<TimePoint::duration>(at.load())); }
    std::atomic<microseconds> at{kDay};
};

// The kernel, noting how far ahead each window timer is armed.
class ArmedDelays : public SystemCalls {
public:
    int timerfd_settime(int fd, int flags, const itimerspec* value, itimerspec* old) override
    {
        delays.push_back(seconds(value->it_value.tv_sec) +
                         duration_cast<microseconds>(nanoseconds(value->it_value.tv_nsec)));
        return SystemCalls::timerfd_settime(fd, flags, value, old);
    }
    std::vector<microseconds> delays;
};

// The timer descriptors this process has open.
std::set<int> timerDescriptors()
{
    std::set<int> found;
    DIR* folder = ::opendir("/proc/self/fd");
    if (!folder)
        return found;
    while (const dirent* entry = ::readdir(folder)) {
        char target[64] = {};
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        if (::readlink(link.c_str(), target, sizeof target - 1) > 0 &&
            std::string(target) == "anon_inode:[timerfd]")
            found.insert(std::atoi(entry->d_name));
    }
    ::closedir(folder);
    return found;
}

// A dialog with one timer whose ticks run what the test gives them, and which notes every tick
// that arrives while an earlier tick is still on the stack.
class LaunchingDialog : public CDialog {
public:
    explicit LaunchingDialog(UINT elapse = 1000) : CDialog(IDD_ABOUTBOX), m_elapse(elapse) {}

    std::vector<UINT_PTR> ticks;
    int nested = 0;
    std::function<void(size_t)> onTick; // given the tick's number, from 1
    std::function<void()> onInit;
    std::function<void()> afterTimer;

protected:
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        if (onInit)
            onInit();
        if (m_elapse)
            SetTimer(1, m_elapse, nullptr);
        if (afterTimer)
            afterTimer();
        return TRUE;
    }

    void OnTimer(UINT_PTR id)
    {
        ticks.push_back(id);
        if (m_depth > 0)
            ++nested;
        ++m_depth;
        if (onTick)
            onTick(ticks.size());
        --m_depth;
    }

    static const MessageMap* GetThisMessageMap()
    {
        static constexpr MessageMapEntry entries[] = {
            MessageEntry<&LaunchingDialog::OnTimer>(WM_TIMER),
        };
        static constexpr MessageMap map{&CDialog::GetThisMessageMap, entries};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }

private:
    UINT m_elapse;
    int m_depth = 0;
};

// The ctest run of these tests under Qt's own dispatcher sets QT_NO_GLIB; the other run takes
// the default, GLib's. A dispatcher that ignored the setting would test one of them twice.
TEST(BlockedThread, RunsUnderTheDispatcherItsEnvironmentNames)
{
    const std::string dispatcher = QAbstractEventDispatcher::instance()->metaObject()->className();
    const bool glib = dispatcher.find("Glib") != std::string::npos;
    EXPECT_EQ(glib, std::getenv("QT_NO_GLIB") == nullptr) << dispatcher;
}

// Ticks held while the thread is blocked come once each, after the handler has returned.
TEST(BlockedThread, HeldTicksComeOnceEachAfterTheHandlerReturns)
{
    LaunchingDialog dialog(0);
    bool deliveredInside = true;
    dialog.onInit = [&] {
        {
            const BlockedThread blocked;
            {
                const BlockedThread inner; // a launch inside a launch frees nothing early
            }
            dialog.DeliverTimer(7);
            dialog.DeliverTimer(7);
            dialog.DeliverTimer(8);
            blocked.DropQueuedInput();
        }
        deliveredInside = !dialog.ticks.empty();
    };
    runModal(dialog, [&] {
        waitFor([&] { return dialog.ticks.size() >= 2; }, 3000);
        pump(100);
    });
    EXPECT_FALSE(deliveredInside);
    EXPECT_EQ(dialog.ticks, (std::vector<UINT_PTR>{7, 8}));
    EXPECT_FALSE(BlockedThread::IsBlocked());
}

// The daily start as it runs: a tick launches a command through the window's interpreter, and
// the command ends only once the next tick has come due. No tick runs inside the launch, under
// either dispatcher, and the one that came due follows it.
TEST(BlockedThread, NoTickRunsInsideALaunchThatSpansATick)
{
    struct Row {
        const char* name;
        bool insideAModalLoop; // the launching tick arrives in another dialog's loop
    } rows[] = {{"from the dialog's loop", false}, {"inside a nested modal loop", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        testing_support::TempDir dir;
        const std::string fifo = dir.path() + "/go";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        FedClock clock(kDay + 900ms);
        ScopedSeam<LocalClock> clockSeam(clock);
        const std::set<int> before = timerDescriptors();
        std::thread release;
        LaunchingDialog dialog;
        bool launched = false;
        dialog.onTick = [&](size_t n) {
            if (n != 1 || launched)
                return;
            launched = true;
            std::set<int> timers = timerDescriptors();
            for (int fd : before)
                timers.erase(fd);
            // Lets the command end once every new timer has come due, so a tick waits.
            release = std::thread([timers, fifo] {
                for (int fd : timers) {
                    pollfd due{fd, POLLIN, 0};
                    ::poll(&due, 1, 10000);
                }
                const int end = ::open(fifo.c_str(), O_WRONLY);
                if (end >= 0) {
                    [[maybe_unused]] const ssize_t written = ::write(end, "\n", 1);
                    ::close(end);
                }
            });
            const auto launch = [&] {
                GuiCommandInterpreter shell;
                shell.System(CString(("read line < '" + fifo + "'").c_str()));
            };
            if (!row.insideAModalLoop) {
                launch();
                return;
            }
            LaunchingDialog box(0);
            runModal(box, [&] { launch(); });
        };
        runModal(dialog, [&] { waitFor([&] { return dialog.ticks.size() >= 3; }, 8000); });
        if (release.joinable())
            release.join();
        ASSERT_TRUE(launched);
        EXPECT_EQ(dialog.nested, 0);
        EXPECT_GE(dialog.ticks.size(), 3u);
    }
}

// Work that waits for a free thread runs at once when it is free, and after the blocking
// handler has returned when it is not: an end request under any dispatcher closes the
// windows only once the command's handler is done with them.
TEST(BlockedThread, WorkForAFreeThreadWaitsForTheHandlerToReturn)
{
    LaunchingDialog dialog(0);
    std::vector<std::string> order;
    dialog.onInit = [&] {
        BlockedThread::WhenFree([&] { order.push_back("free at once"); });
        {
            const BlockedThread blocked;
            BlockedThread::WhenFree([&] { order.push_back("once free"); });
            blocked.DropQueuedInput();
        }
        order.push_back("handler returns");
    };
    runModal(dialog, [&] { waitFor([&] { return order.size() >= 3; }, 3000); });
    EXPECT_EQ(order, (std::vector<std::string>{"free at once", "handler returns", "once free"}));
}

// An end request (SIGTERM) that comes while a command's handler blocks the thread closes the
// windows once that handler has returned, not inside it, though the dispatcher delivers the
// request inside the handler's own processing of events, as GLib's does. In a child, as the
// end handlers stay for the life of a process.
TEST(BlockedThread, AnEndRequestDuringACommandClosesTheWindowsAfterItsHandler)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        testing_support::endSignalsAtTheirDefaults();
        const SessionEnd session("tolvane");
        LaunchingDialog dialog(0);
        bool endedInside = true;
        bool endedAfter = false;
        runModal(dialog, [&] {
            {
                const BlockedThread blocked;
                ::raise(SIGTERM);
                const auto until = steady_clock::now() + 2s;
                while (!dialog.HasEnded() && steady_clock::now() < until)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
                endedInside = dialog.HasEnded();
                blocked.DropQueuedInput();
            }
            endedAfter = waitFor([&] { return dialog.HasEnded(); }, 10000);
        });
        ::_exit((endedInside ? 1 : 0) + (endedAfter ? 0 : 2));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status) & 1, 0) << "the windows closed inside the command's handler";
    EXPECT_EQ(WEXITSTATUS(status) & 2, 0) << "the windows did not close after it";
}

// Whatever reaches the window while a command blocks it does nothing, then or later: keys,
// clicks, and a screen reader's press of a button (which Qt would otherwise click a moment
// after the thread is free).
class BlockedWindow : public MainDialog {};

TEST_F(BlockedWindow, WhatReachesItDoesNothingThenOrLater)
{
    const auto press = [](QWidget* widget) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(accessible, nullptr);
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    };
    struct Row {
        const char* name;
        std::function<void(CTolvaneDlg&)> act;
    } rows[] = {
        {"a screen reader presses Start",
         [&](CTolvaneDlg& dlg) { press(controlWidget(dlg, IDC_START_NOW)); }},
        {"a screen reader presses the Start radio",
         [&](CTolvaneDlg& dlg) { press(controlWidget(dlg, IDC_RADIO_START)); }},
        {"a screen reader presses OK", [&](CTolvaneDlg& dlg) { press(controlWidget(dlg, IDOK)); }},
        {"a click on Start",
         [](CTolvaneDlg& dlg) {
             QTest::mouseClick(controlWidget(dlg, IDC_START_NOW), Qt::LeftButton);
         }},
        {"Enter",
         [](CTolvaneDlg& dlg) {
             QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_Return);
         }},
        {"Escape",
         [](CTolvaneDlg& dlg) {
             QTest::keyClick(controlWidget(dlg, IDC_PROGRAM), Qt::Key_Escape);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shell.commands.clear();
        run([&](CTolvaneDlg& dlg) {
            {
                const BlockedThread blocked;
                row.act(dlg);
                blocked.DropQueuedInput();
            }
            pump(400); // longer than Qt's animated click
            EXPECT_TRUE(shell.commands.empty());
            EXPECT_FALSE(dlg.HasEnded());
            EXPECT_TRUE(radio(dlg, IDC_RADIO_STOP)->isChecked());
            // The same act on the free window does what it says.
            if (std::string(row.name) == "a screen reader presses Start") {
                row.act(dlg);
                EXPECT_EQ(shell.commands.size(), 1u);
            }
        });
    }
}

// A close of the window asked for while a command blocks it, from the window manager's close
// box or Alt+F4 (which reach Qt as a close of the window) or from the program, closes it once
// the command's handler has returned, not inside it and not never.
TEST_F(BlockedWindow, ACloseDuringACommandClosesTheWindowAfterItsHandler)
{
    struct Row {
        const char* name;
        void (*close)(QWidget&);
    } rows[] = {
        {"the window manager's close", [](QWidget& window) { window.windowHandle()->close(); }},
        {"the program's close", [](QWidget& window) { window.close(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        bool endedInside = true;
        bool endedAtItsEnd = true;
        bool endedAfter = false;
        const INT_PTR result = run([&](CTolvaneDlg& dlg) {
            {
                const BlockedThread blocked;
                row.close(*dlg.Widget());
                blocked.DropQueuedInput();
                pump(200);
                endedInside = dlg.HasEnded();
            }
            endedAtItsEnd = dlg.HasEnded();
            endedAfter = waitFor([&] { return dlg.HasEnded(); }, 5000);
        });
        EXPECT_FALSE(endedInside) << "the window closed inside the command's handler";
        EXPECT_FALSE(endedAtItsEnd) << "the window closed before the handler returned";
        EXPECT_TRUE(endedAfter) << "the window did not close after the handler";
        EXPECT_EQ(result, IDCANCEL);
        EXPECT_TRUE(shell.commands.empty());
    }
}

// Every period keeps its phase to the wall clock: the first tick waits for the next multiple
// of the period, and a tick that read the clock late arms the next one for the multiple after
// it, not a whole period later.
TEST(WindowTimer, EveryPeriodKeepsItsPhase)
{
    struct Row {
        UINT elapse;
        microseconds start; // into the period when the timer is set
        microseconds late;  // past the first tick's multiple when that tick reads the clock
    } rows[] = {{250, 10ms, 37ms}, {500, 430ms, 120ms}, {1000, 700ms, 300ms}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.elapse);
        const microseconds period = milliseconds(row.elapse);
        StillClock clock;
        clock.at = kDay + row.start;
        ScopedSeam<LocalClock> clockSeam(clock);
        ArmedDelays kernel;
        ScopedSeam<SystemCalls> kernelSeam(kernel);
        LaunchingDialog dialog(row.elapse);
        dialog.afterTimer = [&] { clock.at = kDay + period + row.late; };
        runModal(dialog, [&] { waitFor([&] { return !dialog.ticks.empty(); }, 5000); });
        ASSERT_EQ(dialog.ticks.size(), 1u);
        ASSERT_GE(kernel.delays.size(), 2u);
        EXPECT_EQ(kernel.delays[0].count(), (period - row.start + 50us).count());
        EXPECT_EQ(kernel.delays[1].count(), (period - row.late + 50us).count());
    }
}

} // namespace
