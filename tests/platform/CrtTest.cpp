#include "platform/base/CommandInterpreter.h"
#include "platform/base/EndRequest.h"
#include "platform/base/LocalClock.h"
#include "platform/base/Seam.h"
#include "tests/support/ScriptedSystemCalls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <poll.h>
#include <pthread.h>
#include <regex>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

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

// Longer than the kernel's limit of 131072 bytes for one argument.
TEST(CommandInterpreter, ALongCommandRunsLikeAShortOne)
{
    TempDir dir;
    const std::string out = dir.file("out");
    const std::string command =
        ": " + std::string(200000, 'x') + "; { echo \"$0\"; " +
        "[ -e /dev/fd/9 ] || echo no-extra-fd; readlink /proc/$$/fd/0; } > '" + out + "'";
    CommandInterpreter shell;
    const int status = shell.System(CString(command));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    char input[4096] = "";
    ASSERT_GT(::readlink("/proc/self/fd/0", input, sizeof input - 1), 0);
    EXPECT_EQ(readFile(out), "/bin/sh\nno-extra-fd\n" + std::string(input) + "\n");
}

// In a child process of its own, as the handlers stay for the life of a process: a request to
// end cuts the wait for a command short, and a second one the wait before the process ends.
TEST(CommandInterpreter, RequestsToEndCutTheWaitsShort)
{
    // The command the waits leave running reads a pipe that the child holds open, so it ends
    // with the child and does not outlive the test.
    TempDir dir;
    const std::string pipe = dir.file("held");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int held = ::open(pipe.c_str(), O_RDWR | O_CLOEXEC);
        if (held < 0)
            ::_exit(3);
        endSignalsAtTheirDefaults();
        EndRequest::install();
        CommandInterpreter shell;
        const auto began = std::chrono::steady_clock::now();
        const auto elapsed = [&] { return std::chrono::steady_clock::now() - began; };
        const pid_t waiting = ::gettid();
        std::atomic<int> waits = 0; // the waits begun
        std::thread signals([&] {
            // Each request comes while the wait it is to cut short is under way.
            for (int signal : {SIGHUP, SIGTERM}) {
                const int wait = signal == SIGHUP ? 0 : 1;
                while ((waits != wait || !testing_support::sleepsIn(waiting, SYS_poll)) &&
                       elapsed() < std::chrono::seconds(10))
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                ::kill(::getpid(), signal);
            }
        });
        const int status = shell.System(CString("read line < '" + pipe + "'"));
        const bool firstCut = status == -1 && elapsed() < std::chrono::seconds(5);
        waits = 1;
        CommandInterpreter::WaitForLeftRunning();
        const bool secondCut = elapsed() < std::chrono::seconds(5);
        signals.join();
        ::_exit(firstCut && secondCut && EndRequest::signal() == SIGHUP && EndRequest::count() == 2
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// Without a second request, the shells left running are waited for.
TEST(CommandInterpreter, ALeftRunningShellIsWaitedFor)
{
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        endSignalsAtTheirDefaults();
        EndRequest::install();
        ::kill(::getpid(), SIGINT);
        CommandInterpreter shell;
        shell.System(CString("sleep 0.5; touch '" + dir.file("done") + "'"));
        CommandInterpreter::WaitForLeftRunning();
        ::_exit(fileExists(dir.file("done")) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// The line of /proc/self/status (or of the file given) that starts with key.
std::string statusLine(const std::string& key, const std::string& path = "/proc/self/status")
{
    const std::string text = readFile(path);
    const size_t at = text.find(key + ":");
    return at == std::string::npos ? "" : text.substr(at, text.find('\n', at) - at);
}

// In a child, as the changes stay for the process: what the program ignores or blocks after
// its start (the terminal's stop signals, signals it waits on) the command does not; glibc's
// own two signals included. What the process inherited ignored the command inherits too.
TEST(CommandInterpreter, TheCommandGetsTheSignalsAShellWouldGiveIt)
{
    TempDir dir;
    const std::string inherited = statusLine("SigIgn");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int signal : {SIGTTIN, SIGTTOU, SIGUSR1, SIGPIPE, SIGXFSZ})
            std::signal(signal, SIG_IGN);
        sigset_t blocked;
        sigemptyset(&blocked);
        for (int signal : {SIGTERM, SIGCHLD, SIGUSR2})
            sigaddset(&blocked, signal);
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
        CommandInterpreter shell;
        const int status = shell.System(
            CString("grep -E '^Sig(Ign|Blk):' /proc/self/status > '" + dir.file("status") + "'"));
        ::_exit(WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(statusLine("SigIgn", dir.file("status")), inherited);
    EXPECT_EQ(statusLine("SigBlk", dir.file("status")), "SigBlk:\t0000000000000000");
}

// In a child, as what is hidden stays hidden for the process: a variable that the platform set
// for itself does not reach the command, one that merely begins like it does.
TEST(CommandInterpreter, AHiddenVariableDoesNotReachTheCommand)
{
    TempDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TOLVANE_HIDDEN", "1", 1);
        ::setenv("TOLVANE_HIDDEN_NOT", "2", 1);
        CommandInterpreter::HideFromCommands("TOLVANE_HIDDEN");
        CommandInterpreter shell;
        shell.System(CString("env | grep ^TOLVANE_HIDDEN > '" + dir.file("env") + "'"));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(readFile(dir.file("env")), "TOLVANE_HIDDEN_NOT=2\n");
}

// In a child: a stopped shell (as a write to the terminal from the background stops it) is not
// waited for once a request to end has come; nothing says when it would go on. SIGSTOP stands
// for the terminal's signal, which the system discards in a group without a terminal's shell.
TEST(CommandInterpreter, AStoppedShellIsNotWaitedFor)
{
    TempDir dir;
    const std::string pidFile = dir.file("pid");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        endSignalsAtTheirDefaults();
        EndRequest::install();
        std::atomic<bool> stoppedInTime{false};
        std::thread request([&] {
            const auto stopped = [&] {
                return statusLine("State", "/proc/" + readFile(pidFile) + "/status")
                           .find("stopped") != std::string::npos;
            };
            for (int tries = 0; tries < 1000 && !(stoppedInTime = stopped()); ++tries)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            ::kill(::getpid(), SIGTERM);
        });
        CommandInterpreter shell;
        const int status =
            shell.System(CString("printf %s $$ > '" + pidFile + "'; kill -STOP $$; sleep 0"));
        request.join();
        if (!stoppedInTime) {
            CommandInterpreter::WaitForLeftRunning(); // not stopped: it ends by itself
            ::_exit(2);
        }
        CommandInterpreter::WaitForLeftRunning();
        ::kill(std::stoi(readFile(pidFile)), SIGKILL);
        ::_exit(status == -1 && EndRequest::count() == 1 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 2)
        GTEST_SKIP() << "the shell did not stop within ten seconds";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// In a child, as the handlers stay for the process: without its pipe nothing is installed and
// the signals keep their default action; once installed, each of the four is a request that
// makes the descriptor readable, until it is consumed.
TEST(EndRequest, EachOfTheFourSignalsIsARequestOnceThePipeIsThere)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const auto readable = [] {
            pollfd watched{EndRequest::fd(), POLLIN, 0};
            return ::poll(&watched, 1, 0) == 1;
        };
        endSignalsAtTheirDefaults();
        int failures = 0;
        {
            testing_support::ScriptedSystemCalls kernel;
            kernel.fail("pipe2", EMFILE, 1);
            ScopedSeam<SystemCalls> seam(kernel);
            EndRequest::install();
            struct sigaction action = {};
            ::sigaction(SIGTERM, nullptr, &action);
            failures += EndRequest::fd() != -1 || action.sa_handler != SIG_DFL;
            EndRequest::install();
        }
        int count = 0;
        for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
            failures += readable();
            ::raise(signal);
            failures += !readable() || EndRequest::count() != ++count;
            EndRequest::consume();
        }
        failures += readable() || EndRequest::signal() != SIGTERM;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// In a child: a hang-up, interrupt or quit that the process inherits ignored (nohup, a script's
// background job) stays ignored; a SIGTERM is a request all the same.
TEST(EndRequest, AnInheritedIgnoredHangUpStaysIgnored)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
            std::signal(signal, SIG_IGN);
        EndRequest::install();
        int failures = 0;
        for (int signal : {SIGHUP, SIGINT, SIGQUIT}) {
            ::raise(signal);
            struct sigaction action = {};
            ::sigaction(signal, nullptr, &action);
            failures += EndRequest::count() != 0 || action.sa_handler != SIG_IGN;
        }
        ::raise(SIGTERM);
        failures += EndRequest::count() != 1 || EndRequest::signal() != SIGTERM;
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// In a child: a program started with the requests blocked in its inherited signal mask (by a
// service manager, a shell's trap, a parent's thread) still takes them, one that came before
// the handlers were in too.
TEST(EndRequest, SignalsBlockedInTheInheritedMaskAreRequests)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT})
            sigaddset(&blocked, signal);
        ::sigprocmask(SIG_BLOCK, &blocked, nullptr);
        ::raise(SIGTERM);
        endSignalsAtTheirDefaults();
        EndRequest::install();
        int failures = EndRequest::count() != 1 ? 1 : 0;
        int count = 1;
        for (int signal : {SIGHUP, SIGINT, SIGQUIT}) {
            ::raise(signal);
            failures += EndRequest::count() != ++count ? 10 : 0;
        }
        ::_exit(failures);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// In a child, as the handlers stay for the process: a request that arrives while a thread
// waits in a read or a write (of a pipe, a terminal) lets that call finish as if nothing had
// come, as code that does not ask again after EINTR needs; the request is still counted.
TEST(EndRequest, AReadOrWriteThatARequestInterruptsGoesOn)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        endSignalsAtTheirDefaults();
        EndRequest::install();
        int failures = 0;
        for (const bool reading : {true, false}) {
            int fds[2];
            if (::pipe(fds) != 0)
                ::_exit(100);
            char byte = 'x';
            if (!reading) { // full, so that the next write waits
                ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
                while (::write(fds[1], &byte, 1) == 1) {
                }
                ::fcntl(fds[1], F_SETFL, 0);
            }
            std::atomic<pid_t> tid{0};
            ssize_t result = 0;
            int error = 0;
            std::atomic<bool> done = false;
            std::thread waiter([&] {
                tid = ::gettid();
                result = reading ? ::read(fds[0], &byte, 1) : ::write(fds[1], &byte, 1);
                error = errno;
                done = true;
            });
            const long call = reading ? SYS_read : SYS_write;
            while (tid == 0 || !testing_support::sleepsIn(tid, call))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const int before = EndRequest::count();
            ::pthread_kill(waiter.native_handle(), SIGTERM);
            // The handler has run, and the call waits again, or has ended as it must not.
            while (EndRequest::count() == before || !(testing_support::sleepsIn(tid, call) || done))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            char buffer[65536];
            if (reading)
                failures += ::write(fds[1], "y", 1) != 1;
            else
                failures += ::read(fds[0], buffer, sizeof buffer) <= 0;
            waiter.join();
            if (result != 1)
                failures += error == EINTR ? 10 : 1;
            ::close(fds[0]);
            ::close(fds[1]);
        }
        ::_exit(failures + (EndRequest::count() == 2 ? 0 : 50));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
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

// Clocks far from now, as a clock set by hand or by faketime gives them: converted where the
// C library can, shown as nothing where it cannot, and never overflowing on the way.
TEST(LocalClock, FarTimesConvertOrShowNothing)
{
    struct SetClock : LocalClock {
        TimePoint when;
        TimePoint Now() override { return when; }
    } clock;
    EnvGuard zone("TZ", "UTC0");
    clock.Tzset();
    const std::pair<LocalClock::TimePoint, const char*> cases[] = {
        {LocalClock::TimePoint(std::chrono::seconds(253402300799)), "23:59:59"},  // 9999-12-31
        {LocalClock::TimePoint(std::chrono::seconds(3000000000000)), "05:20:00"}, // year 97000
        {LocalClock::TimePoint(std::chrono::seconds(-1)), "23:59:59"},            // 1969
        {LocalClock::kLatest, ""},
    };
    // What clock_gettime can give, to the last second time_t holds, converts without overflow.
    const std::pair<std::time_t, LocalClock::TimePoint> reads[] = {
        {253402300799, LocalClock::TimePoint(std::chrono::seconds(253402300799))},
        {std::numeric_limits<std::time_t>::max(), LocalClock::kLatest},
        {std::numeric_limits<std::time_t>::min(),
         LocalClock::TimePoint(-LocalClock::kLatest.time_since_epoch())},
    };
    for (auto [seconds, expected] : reads)
        EXPECT_EQ(LocalClock::FromTimespec(std::timespec{seconds, 999999999}).time_since_epoch() /
                      std::chrono::seconds(1),
                  expected.time_since_epoch() / std::chrono::seconds(1));
    for (auto [when, shown] : cases) {
        clock.when = when;
        EXPECT_EQ(std::string(clock.TimeOfDay().GetString()), shown);
        int hour = -1;
        int minute = -1;
        EXPECT_EQ(clock.LocalHourMinute(hour, minute), *shown != '\0');
    }
}
