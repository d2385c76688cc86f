#include "core/ScheduleState.h"
#include "platform/base/CWinAppProfile.h"
#include "settings/SettingsProfile.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

using namespace testing_support;

namespace {

std::string savedFile(const std::string& program, UINT hour, int status)
{
    TempDir dir;
    EnvGuard config("XDG_CONFIG_HOME", dir.path());
    CWinAppProfile app("Tolvane.INI");
    ScheduleState state;
    state.m_strProgram = program;
    state.m_nHour = hour;
    state.m_nStatus = status;
    SettingsProfile::Save(state, app);
    return readFile(dir.file("Tolvane.INI"));
}

// One child that saves in a loop, killed at a random moment; how many saves it finished.
struct Kill {
    int finishedSaves = 0;
};

Kill killAfter(std::chrono::microseconds delay)
{
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return {-1};
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    pid_t child;
    char* argv[] = {const_cast<char*>(TOLVANE_SAVE_LOOP), nullptr};
    const int spawned = ::posix_spawn(&child, TOLVANE_SAVE_LOOP, &actions, nullptr, argv, environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0) {
        ::close(pipeFds[0]);
        return {-1};
    }
    char byte;
    const bool ready = ::read(pipeFds[0], &byte, 1) == 1; // it starts saving now
    if (ready)
        ::usleep(static_cast<useconds_t>(delay.count()));
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    Kill outcome;
    char bytes[256];
    for (ssize_t n; (n = ::read(pipeFds[0], bytes, sizeof bytes)) > 0;)
        outcome.finishedSaves += static_cast<int>(n);
    ::close(pipeFds[0]);
    return ready ? outcome : Kill{-1};
}

// The window that kills are drawn from. It grows while kills land before the first save ends
// and shrinks while they land after several, so it settles where about half land inside the
// first save and half later, whatever a save costs in the child on this machine, build and load.
class KillWindow {
public:
    std::chrono::microseconds next()
    {
        return std::chrono::microseconds(m_random() % static_cast<unsigned long>(m_window.count()));
    }
    void learn(int finishedSaves)
    {
        if (finishedSaves == 0)
            m_window =
                std::min<std::chrono::microseconds>(m_window * 5 / 4, std::chrono::seconds(10));
        else if (finishedSaves > 2)
            m_window = std::max<std::chrono::microseconds>(m_window * 4 / 5,
                                                           std::chrono::microseconds(1000));
    }
    long long microseconds() const { return m_window.count(); }

private:
    std::mt19937 m_random{2026};
    std::chrono::microseconds m_window{20000};
};

// What killed saves left beside file: a write killed half way may leave its temporary file,
// under its marker name only.
int leftBeside(const TempDir& dir, const std::string& file)
{
    int left = 0;
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        if (entry.path() != file) {
            EXPECT_TRUE(entry.path().filename().string().starts_with(".Tolvane.INI.save-"))
                << entry.path();
            ++left;
        }
    return left;
}

TEST(CrashSafety, AKilledSaveLeavesTheOldFileOrTheNewOneWhole)
{
    const std::string a = savedFile(std::string(100000, 'a'), 1, 0);
    const std::string b = savedFile(std::string(100000, 'b'), 2, 1);
    TempDir dir;
    EnvGuard config("XDG_CONFIG_HOME", dir.path());
    // A killed save's lock stays in the runtime folder: one of the test's own, removed with it.
    TempDir runtime;
    EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path());
    const std::string file = dir.file("Tolvane.INI");
    writeFile(file, a);

    KillWindow window;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(4);
    int trials = 0;
    int duringTheFirst = 0; // killed before its first save was through
    int afterOne = 0;       // killed after one or more whole saves
    int temporaries = 0;
    while ((trials < 200 || duringTheFirst < 50 || afterOne < 50) &&
           std::chrono::steady_clock::now() < deadline) {
        const Kill outcome = killAfter(window.next());
        ASSERT_GE(outcome.finishedSaves, 0) << "the save loop could not be started";
        ++trials;
        if (outcome.finishedSaves == 0)
            ++duringTheFirst;
        else
            ++afterOne;
        window.learn(outcome.finishedSaves);
        const std::string now = readFile(file);
        ASSERT_TRUE(now == a || now == b)
            << "trial " << trials << ": a file of " << now.size() << " bytes that is neither save";
        // The next save, that of the next trial, removes what this one left.
        const int left = leftBeside(dir, file);
        ASSERT_LE(left, 1) << "a save did not remove what the killed one before it left";
        temporaries += left;
    }
    CWinAppProfile app("Tolvane.INI");
    SettingsProfile::Save(ScheduleState{}, app);
    EXPECT_EQ(leftBeside(dir, file), 0) << "left after a save";
    EXPECT_GE(duringTheFirst, 50) << "too few kills fell inside a first save";
    EXPECT_GE(afterOne, 50) << "too few kills fell after a whole save";
    std::printf("%d kills: %d inside the first save, %d after one or more; %d left a temporary "
                "file; the window settled at %lld us\n",
                trials, duringTheFirst, afterOne, temporaries, window.microseconds());
}

// On a file system without locks, or without unnamed files, a killed save still leaves the
// old file or the new one whole. Without unnamed files the next save removes what a killed one
// left; without locks nothing is removed, as a live save and a dead one look alike.
TEST(CrashSafety, WithoutLocksOrUnnamedFilesAKilledSaveLosesNothing)
{
    const std::string a = savedFile(std::string(100000, 'a'), 1, 0);
    const std::string b = savedFile(std::string(100000, 'b'), 2, 1);
    for (const char* refused : {"tmpfile", "flock", "flock,tmpfile"}) {
        SCOPED_TRACE(refused);
        TempDir dir;
        EnvGuard config("XDG_CONFIG_HOME", dir.path());
        TempDir runtime; // for the killed saves' locks, as above
        EnvGuard runtimeDir("XDG_RUNTIME_DIR", runtime.path());
        const std::string file = dir.file("Tolvane.INI");
        writeFile(file, a);
        KillWindow window;
        int afterOne = 0;
        int left = 0;
        for (int trial = 0; trial < 100 || afterOne < 20; ++trial) {
            ASSERT_LT(trial, 1000) << "the kills never fell after a whole save";
            Kill outcome;
            {
                EnvGuard preload("LD_PRELOAD", TOLVANE_REFUSE);
                EnvGuard refuse("REFUSE", refused);
                outcome = killAfter(window.next());
            }
            ASSERT_GE(outcome.finishedSaves, 0) << "the save loop could not be started";
            afterOne += outcome.finishedSaves > 0;
            window.learn(outcome.finishedSaves);
            const std::string now = readFile(file);
            ASSERT_TRUE(now == a || now == b)
                << "trial " << trial << ": " << now.size() << " bytes";
            left = leftBeside(dir, file);
            if (std::string(refused) == "tmpfile") {
                ASSERT_LE(left, 1) << "a save did not remove what the killed one before it left";
            }
        }
        std::printf("refusing %s: %d files of killed saves at the end\n", refused, left);
    }
}

} // namespace
