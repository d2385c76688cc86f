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

TEST(CrashSafety, AKilledSaveLeavesTheOldFileOrTheNewOneWhole)
{
    // The kills fall within the first few saves, however long a save takes on this machine
    // and build (two syncs each, slower still under the sanitizers).
    const auto began = std::chrono::steady_clock::now();
    const std::string a = savedFile(std::string(100000, 'a'), 1, 0);
    const std::string b = savedFile(std::string(100000, 'b'), 2, 1);
    const auto perSave = (std::chrono::steady_clock::now() - began) / 2;
    const long killWindowUs = std::max<long>(
        20000, 3 * std::chrono::duration_cast<std::chrono::microseconds>(perSave).count());
    TempDir dir;
    EnvGuard config("XDG_CONFIG_HOME", dir.path());
    const std::string file = dir.file("Tolvane.INI");
    writeFile(file, a);

    std::mt19937 random(2026);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int trials = 0;
    int changes = 0;
    int temporaries = 0;
    std::string last = a;
    while (trials < 300 && std::chrono::steady_clock::now() < deadline) {
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        posix_spawn_file_actions_t actions;
        ::posix_spawn_file_actions_init(&actions);
        ::posix_spawn_file_actions_adddup2(&actions, ready[1], 1);
        pid_t child;
        char* argv[] = {const_cast<char*>(TOLVANE_SAVE_LOOP), nullptr};
        ASSERT_EQ(::posix_spawn(&child, TOLVANE_SAVE_LOOP, &actions, nullptr, argv, environ), 0);
        ::posix_spawn_file_actions_destroy(&actions);
        ::close(ready[1]);
        char byte;
        ASSERT_EQ(::read(ready[0], &byte, 1), 1); // it starts saving now
        ::close(ready[0]);
        ::usleep(static_cast<useconds_t>(random() % static_cast<unsigned long>(killWindowUs)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ++trials;
        const std::string now = readFile(file);
        ASSERT_TRUE(now == a || now == b)
            << "trial " << trials << ": a file of " << now.size() << " bytes that is neither save";
        changes += now != last;
        last = now;
        // A write killed half way may leave its temporary file, under its marker name only;
        // the next save, that of the next trial, removes it.
        int left = 0;
        for (auto& entry : std::filesystem::directory_iterator(dir.path()))
            if (entry.path() != file) {
                ASSERT_TRUE(entry.path().filename().string().starts_with(".Tolvane.INI.save-"))
                    << entry.path();
                ++left;
            }
        ASSERT_LE(left, 1) << "a save did not remove what the killed one before it left";
        temporaries += left;
    }
    CWinAppProfile app("Tolvane.INI");
    SettingsProfile::Save(ScheduleState{}, app);
    for (auto& entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path(), file) << "left after a save";
    EXPECT_GE(trials, 200);
    EXPECT_GT(changes, trials / 4) << "the kills did not fall among the saves";
    std::printf("%d kills, %d changed the file, %d left a temporary file\n", trials, changes,
                temporaries);
}

} // namespace
