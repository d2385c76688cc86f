#include "platform/base/SingleCopy.h"
#include "platform/base/Accounts.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Seam.h"
#include "tests/support/ScriptedSystemCalls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// Asks again on each turn until condition holds or ten seconds have passed.
template <class Condition> bool eventually(Condition condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// Whether every thread of this process but this one and thread except sleeps in call.
bool otherThreadsSleepIn(pid_t except, long call)
{
    for (auto& entry : fs::directory_iterator("/proc/self/task")) {
        const pid_t tid = std::stoi(entry.path().filename());
        if (tid != ::gettid() && tid != except && !sleepsIn(tid, call))
            return false;
    }
    return true;
}

std::set<std::string> namesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename());
    return names;
}

// Every spelling of one settings file names one file; different files are different.
TEST(ProfileIdentity, EverySpellingOfOneFileIsOneFile)
{
    TempDir dir;
    const std::string top = fs::canonical(dir.path()).string();
    fs::create_directories(top + "/real");
    writeFile(top + "/real/Tolvane.INI", "[Merker]\n");
    fs::create_directory_symlink("real", top + "/link");
    fs::create_directories(top + "/linked_file");
    fs::create_symlink("../real/Tolvane.INI", top + "/linked_file/Tolvane.INI");
    fs::create_directories(top + "/home");
    fs::create_directory_symlink("../real", top + "/home/.config");
    fs::create_directories(top + "/elsewhere");
    const std::string real = top + "/real/Tolvane.INI";

    struct Row {
        const char* name;
        std::optional<std::string> config; // XDG_CONFIG_HOME
        std::string home;
        std::string expected;
    } rows[] = {
        {"as it is", top + "/real", top, real},
        {"a trailing slash", top + "/real/", top, real},
        {"repeated slashes", top + "//real//", top, real},
        {"a dot", top + "/./real", top, real},
        {"two dots", top + "/elsewhere/../real", top, real},
        {"a linked folder", top + "/link", top, real},
        {"the file a link", top + "/linked_file", top, real},
        {"HOME with a trailing slash", std::nullopt, top + "/home/", real},
        {"a relative XDG_CONFIG_HOME, which is ignored", "real", top + "/home", real},
        {"a folder not made yet", top + "/new", top, top + "/new/Tolvane.INI"},
        {"a folder not made yet, spelled otherwise", top + "//new/./", top,
         top + "/new/Tolvane.INI"},
        {"another folder", top + "/elsewhere", top, top + "/elsewhere/Tolvane.INI"},
    };
    for (const Row& row : rows) {
        EnvGuard config("XDG_CONFIG_HOME", row.config);
        EnvGuard home("HOME", row.home);
        const std::string identity = profile::identityPath("Tolvane.INI");
        EXPECT_EQ(identity, row.expected) << row.name;
        EXPECT_EQ(profile::fileKey(identity) == profile::fileKey(real), row.expected == real)
            << row.name;
    }
    EXPECT_NE(profile::fileKey(top + "/real/Other.INI"), profile::fileKey(real)) << "another name";
    // A bind mount is another path to the same folder, which no spelling rule can see.
    fs::create_directories(top + "/bound");
    if (::geteuid() == 0 &&
        std::system(("mount --bind '" + top + "/real' '" + top + "/bound' 2>/dev/null").c_str()) ==
            0) {
        EXPECT_EQ(profile::fileKey(profile::identityPath(top + "/bound/Tolvane.INI")),
                  profile::fileKey(real))
            << "a bind mount";
        EXPECT_EQ(std::system(("umount '" + top + "/bound'").c_str()), 0);
    }
}

class SingleCopyTest : public ::testing::Test {
protected:
    TempDir runtime;
    TempDir settings;
    EnvGuard runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::string file = settings.file("Tolvane.INI");
};

TEST_F(SingleCopyTest, ASecondStartIsTakenOverAndTheCopyToldOnce)
{
    std::atomic<int> starts = 0;
    {
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        first.onStart([&](const std::string&, const std::string&) { ++starts; });
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
        EXPECT_TRUE(eventually([&] { return starts == 1; }));
        SingleCopy otherFile("X display :1");
        EXPECT_EQ(otherFile.claim(settings.file("Wecker.INI")), SingleCopy::Outcome::Run);
        EXPECT_EQ(namesIn(runtime.path()).size(), 2u); // a socket each
        EXPECT_EQ(namesIn(settings.path()),
                  (std::set<std::string>{".Tolvane.INI.running", ".Wecker.INI.running"}));
    }
    EXPECT_EQ(starts, 1);
    EXPECT_TRUE(namesIn(runtime.path()).empty()) << "left behind";
    EXPECT_TRUE(namesIn(settings.path()).empty()) << "left behind";
}

// What a start hands over reaches the copy as it was sent: its display and its proof, also for
// a start that came before the copy's window was up.
TEST_F(SingleCopyTest, TheCopyGetsTheDisplayAndProofOfEachStart)
{
    struct Row {
        const char* name;
        std::string display;
        std::string proof;
        std::string expectedDisplay;
        std::string expectedProof;
    } rows[] = {
        {"no proof", "X display :1", "", "X display :1", ""},
        {"a proof", "X display :1", "DESKTOP_STARTUP_ID=a_TIME5", "X display :1",
         "DESKTOP_STARTUP_ID=a_TIME5"},
        // Without a proof, what follows a tab of the display's is read as one, and means nothing.
        {"a display with a tab", "X display :1\tx", "", "X display :1", "x"},
        {"a display with a tab, and a proof", "X display :1\tx", "XDG_ACTIVATION_TOKEN=t",
         "X display :1\tx", "XDG_ACTIVATION_TOKEN=t"},
    };
    for (const Row& row : rows) {
        for (const bool windowUp : {true, false}) {
            SingleCopy first("X display :1");
            ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run) << row.name;
            std::mutex mutex;
            std::vector<std::pair<std::string, std::string>> got;
            const auto record = [&](const std::string& display, const std::string& proof) {
                const std::lock_guard<std::mutex> guard(mutex);
                got.emplace_back(display, proof);
            };
            if (windowUp)
                first.onStart(record);
            std::thread start([&] {
                SingleCopy second(row.display, row.proof);
                EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver) << row.name;
            });
            // A start that comes before the window waits for it; one that comes after is told at
            // once: delivered once with its line either way, so the pause only makes the first
            // order the usual one.
            if (!windowUp) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                first.onStart(record);
            }
            start.join();
            EXPECT_TRUE(eventually([&] {
                const std::lock_guard<std::mutex> guard(mutex);
                return !got.empty();
            })) << row.name;
            const std::lock_guard<std::mutex> guard(mutex);
            ASSERT_EQ(got.size(), 1u) << row.name;
            EXPECT_EQ(got[0].first, row.expectedDisplay) << row.name << (windowUp ? "" : ", early");
            EXPECT_EQ(got[0].second, row.expectedProof) << row.name << (windowUp ? "" : ", early");
        }
    }
}

// Starts in other environments meet the copy too: the lock beside the settings file names its
// socket, wherever that is.
TEST_F(SingleCopyTest, AStartInAnotherEnvironmentMeetsTheCopy)
{
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart([](const std::string&, const std::string&) {});
    TempDir temporary;
    EnvGuard tmpdir("TMPDIR", temporary.path());
    const std::string open = runtime.file("open");
    fs::create_directory(open);
    ::chmod(open.c_str(), 0755);
    for (const std::optional<std::string>& elsewhere :
         {std::optional<std::string>(), std::optional<std::string>(open)}) {
        EnvGuard place("XDG_RUNTIME_DIR", elsewhere);
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver)
            << (elsewhere ? "a runtime folder that is refused" : "no runtime folder");
    }
}

// A start that comes before the window is up is not lost: the window hears of it once it is.
// A start that comes before the copy's window is up waits for it: it is taken over once the
// window is up, or runs itself when the copy ends without one.
TEST_F(SingleCopyTest, AStartBeforeTheWindowIsUpWaitsForIt)
{
    for (const bool windowComesUp : {true, false}) {
        SCOPED_TRACE(windowComesUp ? "the window comes up" : "the copy ends first");
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        std::optional<SingleCopy::Outcome> outcome;
        std::atomic<pid_t> asking = 0;
        std::thread start([&] {
            asking = ::gettid();
            SingleCopy second("X display :1");
            outcome = second.claim(file);
        });
        // The start waits for its answer, and the copy's own thread, which has taken the
        // question, for the next: the start is held until the window is up.
        ASSERT_TRUE(eventually([&] { return asking != 0 && sleepsIn(asking, SYS_poll); }));
        ASSERT_TRUE(eventually([&] { return otherThreadsSleepIn(asking, SYS_poll); }));
        int starts = 0;
        if (windowComesUp)
            first.onStart([&](const std::string&, const std::string&) { ++starts; });
        else
            first.release();
        start.join();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome,
                  windowComesUp ? SingleCopy::Outcome::HandedOver : SingleCopy::Outcome::Run);
        EXPECT_EQ(starts, windowComesUp ? 1 : 0);
    }
}

// A copy that is ending takes no start over; the start waits for it to let go, then runs.
TEST_F(SingleCopyTest, AStartMeetingAnEndingCopyRunsOnceItHasLetGo)
{
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.announceEnding();
    std::atomic<bool> lettingGo = false;
    const pid_t starting = ::gettid();
    std::thread ending([&] {
        // Once the start has been told the copy is ending, it sleeps before it asks again.
        EXPECT_TRUE(eventually([&] { return sleepsIn(starting, SYS_clock_nanosleep); }));
        lettingGo = true;
        first.release();
    });
    SingleCopy second("X display :1");
    EXPECT_EQ(second.claim(file), SingleCopy::Outcome::Run);
    EXPECT_TRUE(lettingGo) << "ran beside a copy that had not let go";
    ending.join();
}

// A copy whose display has hung up lets go at once, though its window's thread is busy.
TEST_F(SingleCopyTest, ACopyWhoseDisplayHungUpLetsGoAtOnce)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart([](const std::string&, const std::string&) {});
    first.endOnHangUp(pair[0]);
    SingleCopy second("X display :1");
    EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver) << "while the display is up";
    ::close(pair[1]);
    SingleCopy third("X display :1");
    EXPECT_EQ(third.claim(file), SingleCopy::Outcome::Run);
    third.release();
    first.release();
    ::close(pair[0]);
    EXPECT_TRUE(namesIn(runtime.path()).empty());
}

// A meeting place that others made or can use is not used; a lock beside the settings file
// still keeps a second copy from running, and goes with the copy.
TEST_F(SingleCopyTest, APlaceOthersCanUseIsRefusedAndTheLockAloneKeepsOneCopy)
{
    const std::string open = runtime.file("open");
    fs::create_directory(open);
    ::chmod(open.c_str(), 0755);
    const std::string linked = runtime.file("linked");
    fs::create_directory_symlink(runtime.path(), linked);
    const std::string others = runtime.file("others");
    fs::create_directory(others);
    ::chmod(others.c_str(), 0700);
    const bool root = ::geteuid() == 0;
    if (root) [[maybe_unused]]
        const int given = ::chown(others.c_str(), 65534, 65534);
    struct Row {
        const char* name;
        std::string runtimeDir;
    } rows[] = {
        {"a runtime folder others can use", open},
        {"a runtime folder that is a link", linked},
        {"a relative runtime folder", "run/user"},
        {"a runtime folder of another user's (as root only)", root ? others : open},
    };
    for (const Row& row : rows) {
        EnvGuard place("XDG_RUNTIME_DIR", row.runtimeDir);
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run) << row.name;
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::Refused) << row.name;
        EXPECT_EQ(namesIn(settings.path()), std::set<std::string>{".Tolvane.INI.running"})
            << row.name;
        first.release();
        EXPECT_TRUE(namesIn(settings.path()).empty()) << row.name;
        EXPECT_EQ(namesIn(open), std::set<std::string>{}) << row.name;
    }
}

// The accounts as a test has them: every group is shared with others.
class SharedGroups : public Accounts {
public:
    bool groupIsPrivate(gid_t) override { return false; }
};

// A settings folder whose lock file others could take first or remove, or that takes none, is
// locked itself: a second start is kept out all the same, in this environment or another, and
// nothing is left in the folder.
TEST_F(SingleCopyTest, AFolderThatCannotKeepALockFileIsLockedItself)
{
    const bool root = ::geteuid() == 0;
    struct Row {
        const char* name;
        bool needsRoot;
        std::function<void()> make;
    } rows[] = {
        {"a folder others in its group can write", false,
         [&] { ::chmod(settings.path().c_str(), 0770); }},
        {"a read-only folder", false,
         [&] {
             if (root)
                 ASSERT_EQ(
                     std::system(("mount --bind '" + settings.path() + "' '" + settings.path() +
                                  "' && mount -o remount,bind,ro '" + settings.path() + "'")
                                     .c_str()),
                     0);
             else
                 ::chmod(settings.path().c_str(), 0500);
         }},
        {"a sticky folder where another user took the lock's name", true,
         [&] {
             ::chmod(settings.path().c_str(), 01777);
             writeFile(settings.file(".Tolvane.INI.running"), "");
             ASSERT_EQ(::chown(settings.file(".Tolvane.INI.running").c_str(), 65534, 65534), 0);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && !root)
            continue;
        row.make();
        SharedGroups shared;
        std::optional<ScopedSeam<Accounts>> groups;
        if (row.name == rows[0].name)
            groups.emplace(shared);
        const std::set<std::string> before = namesIn(settings.path());
        {
            SingleCopy first("X display :1");
            ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
            first.onStart([](const std::string&, const std::string&) {});
            EXPECT_EQ(namesIn(settings.path()), before) << "a lock file where it is not safe";
            SingleCopy second("X display :1");
            EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
            if (row.name == rows[1].name) { // once: the wait for an unreachable copy is long
                EnvGuard elsewhere("XDG_RUNTIME_DIR", std::nullopt);
                TempDir temporary;
                EnvGuard tmpdir("TMPDIR", temporary.path());
                SingleCopy third("X display :1");
                EXPECT_EQ(third.claim(file), SingleCopy::Outcome::Refused);
            }
        }
        if (root && row.name == rows[1].name) {
            EXPECT_EQ(std::system(("umount '" + settings.path() + "'").c_str()), 0);
        }
        ::chmod(settings.path().c_str(), 0700);
        fs::remove(settings.file(".Tolvane.INI.running"));
    }
}

// Where the file system locks nothing, the lock file that could not be locked goes again: the
// folder keeps nothing of a start, whether the folder itself takes the lock or nothing does.
TEST_F(SingleCopyTest, WhereNothingCanBeLockedNoLockFileStays)
{
    const std::set<std::string> before = namesIn(settings.path());
    const std::set<std::string> meetingBefore = namesIn(runtime.path());
    ScriptedSystemCalls kernel;
    kernel.fail("flock", ENOLCK);
    ScopedSeam<SystemCalls> seam(kernel);
    {
        SingleCopy copy("X display :1");
        EXPECT_EQ(copy.claim(file), SingleCopy::Outcome::Run);
        EXPECT_EQ(namesIn(settings.path()), before);
    }
    EXPECT_EQ(namesIn(settings.path()), before);
    for (const std::string& name : namesIn(runtime.path()))
        EXPECT_TRUE(meetingBefore.count(name) || name.find(".running") == std::string::npos)
            << name << " stayed in the meeting folder";
}

// Without a runtime folder, the copies meet in a folder of the user's own that they make in
// TMPDIR; one that is there already but open to others is refused.
TEST_F(SingleCopyTest, WithoutARuntimeFolderTheyMeetInAPrivateFolderOfTheirOwn)
{
    EnvGuard place("XDG_RUNTIME_DIR", std::nullopt);
    TempDir temporary;
    EnvGuard tmpdir("TMPDIR", temporary.path());
    const std::string own = temporary.file("tolvane-" + std::to_string(::geteuid()));
    {
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        first.onStart([](const std::string&, const std::string&) {});
        struct stat st;
        ASSERT_EQ(::lstat(own.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
    }
    ::chmod(own.c_str(), 0777);
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    EXPECT_EQ(namesIn(own), std::set<std::string>{});
    EXPECT_EQ(namesIn(settings.path()), std::set<std::string>{".Tolvane.INI.running"});
}

} // namespace
