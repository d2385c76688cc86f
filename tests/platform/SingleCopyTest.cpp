#include "platform/base/SingleCopy.h"
#include "platform/base/Accounts.h"
#include "platform/base/CopyContact.h"
#include "platform/base/EndRequest.h"
#include "platform/base/FileDescriptor.h"
#include "platform/base/LockFile.h"
#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"
#include "platform/base/Seam.h"
#include "tests/support/ScriptedSystemCalls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/wait.h>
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
    // ".." after a link goes to the folder of the link's target, as the kernel looks it up.
    fs::create_directories(top + "/real/sub");
    fs::create_directory_symlink("real/sub", top + "/inner");
    fs::create_directories(top + "/linked_through");
    fs::create_symlink("../inner/../Tolvane.INI", top + "/linked_through/Tolvane.INI");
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
        {"two dots after a linked folder", top + "/inner/..", top, real},
        {"two dots after a linked folder, then a slash", top + "/inner/../", top, real},
        {"the file a link with two dots after a link", top + "/linked_through", top, real},
        {"a folder not made yet after two dots after a link", top + "/inner/../new", top,
         top + "/real/new/Tolvane.INI"},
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

// The same file under a name that no lookup of this one finds is said, since a copy started
// through that name would not be kept out.
TEST(ProfileIdentity, AnotherNameOfTheFileIsSaid)
{
    TempDir dir;
    const std::string top = fs::canonical(dir.path()).string();
    writeFile(top + "/Tolvane.INI", "[Merker]\n");
    writeFile(top + "/Linked.INI", "[Merker]\n");
    fs::create_hard_link(top + "/Linked.INI", top + "/Second.INI");
    writeFile(top + "/Mounted.INI", "");
    const bool mounted =
        ::geteuid() == 0 &&
        std::system(("mount --bind '" + top + "/Tolvane.INI' '" + top + "/Mounted.INI' 2>/dev/null")
                        .c_str()) == 0;
    struct Row {
        const char* name;
        std::string file;
        std::string said;
    } rows[] = {
        {"a file of one name", top + "/Tolvane.INI", ""},
        {"a file not made yet", top + "/Missing.INI", ""},
        {"a hard link", top + "/Second.INI", FormatText(IDS_NAME_HARD_LINKS, {"2"})},
        {"the other name of a hard link", top + "/Linked.INI",
         FormatText(IDS_NAME_HARD_LINKS, {"2"})},
        {"a file mounted onto the name (as root only)", top + "/Mounted.INI",
         mounted ? FormatText(IDS_NAME_MOUNTED) : ""},
    };
    for (const Row& row : rows)
        EXPECT_EQ(profile::otherNames(row.file), row.said) << row.name;
    if (mounted) {
        EXPECT_EQ(std::system(("umount '" + top + "/Mounted.INI'").c_str()), 0);
    }
}

class SingleCopyTest : public ::testing::Test {
protected:
    TempDir runtime;
    TempDir settings;
    TempDir temporary;
    EnvGuard runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    EnvGuard tmpdir{"TMPDIR", temporary.path()};
    std::string file = settings.file("Tolvane.INI");

    // The name of what belongs to the settings file in a meeting folder.
    std::string named(const std::string& suffix) const
    {
        char key[17];
        std::snprintf(
            key, sizeof key, "%016llx",
            static_cast<unsigned long long>(profile::fileKey(profile::identityPath(file))));
        return std::string("tolvane-") + key + suffix;
    }
};

const auto noStart = [](const HandOver::Request&) {};

TEST_F(SingleCopyTest, ASecondStartIsTakenOverAndTheCopyToldOnce)
{
    std::atomic<int> starts = 0;
    std::string display;
    {
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        first.onStart([&](const HandOver::Request& request) {
            display = request.display;
            ++starts;
        });
        SingleCopy second("X display :2");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
        EXPECT_TRUE(eventually([&] { return starts == 1; }));
        SingleCopy otherFile("X display :1");
        EXPECT_EQ(otherFile.claim(settings.file("Wecker.INI")), SingleCopy::Outcome::Run);
        EXPECT_EQ(namesIn(runtime.path()).size(), 2u); // a socket each
        EXPECT_EQ(namesIn(settings.path()),
                  (std::set<std::string>{".Tolvane.INI.running", ".Wecker.INI.running"}));
    }
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(display, "X display :2") << "the request was not handed over whole";
    EXPECT_TRUE(namesIn(runtime.path()).empty()) << "left behind";
    EXPECT_TRUE(namesIn(settings.path()).empty()) << "left behind";
}

// What a start hands over reaches the copy as it was sent: its display and its proof, also for
// a start that came before the copy's window was up; nothing in a value ends its field.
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
        {"a display with a tab, and a proof", "X display :1\tx", "XDG_ACTIVATION_TOKEN=t",
         "X display :1 x", "XDG_ACTIVATION_TOKEN=t"},
        {"a proof with a tab", "X display :1", "a\tproof=b", "X display :1", "a proof=b"},
        {"a display with a line break", "X display :1\nx", "", "X display :1 x", ""},
        {"a proof with a line break", "X display :1", "a\nproof=b", "X display :1", "a proof=b"},
    };
    for (const Row& row : rows) {
        for (const bool windowUp : {true, false}) {
            SingleCopy first("X display :1");
            ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run) << row.name;
            std::mutex mutex;
            std::vector<std::pair<std::string, std::string>> got;
            const auto record = [&](const HandOver::Request& start) {
                const std::lock_guard<std::mutex> guard(mutex);
                got.emplace_back(start.display, start.proof);
            };
            if (windowUp)
                first.onStart(record);
            std::thread start([&] {
                SingleCopy second(row.display, row.proof);
                EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver) << row.name;
            });
            // Delivered once with its request either way; the pause only makes the early order
            // the usual one.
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

// A field is found by its whole name: one whose name only begins with it, as a newer side may
// send, is another field.
TEST(HandOver, AFieldIsFoundByItsWholeName)
{
    const struct RequestRow {
        const char* line;
        const char* display;
        const char* proof;
    } requests[] = {
        {"display=X display :1\tproof=p", "X display :1", "p"},
        {"displays=two\tdisplay=X display :1", "X display :1", ""},
        {"display=X display :1\tproofs=p", "X display :1", ""},
    };
    for (const RequestRow& row : requests) {
        const std::optional<HandOver::Request> request = HandOver::parseRequest(row.line);
        ASSERT_TRUE(request) << row.line;
        EXPECT_EQ(request->display, row.display) << row.line;
        EXPECT_EQ(request->proof, row.proof) << row.line;
    }
    EXPECT_FALSE(HandOver::parseRequest("displays=X display :1")) << "no display field";
    const struct ReplyRow {
        const char* line;
        bool taken;
        const char* pid;
    } replies[] = {
        {"answer=taken\tpid=42\tdisplay=X display :1", true, "42"},
        {"answer=taken\tpidfd=3\tpid=42\tdisplay=X display :1", true, "42"},
        {"answers=ending\tanswer=taken\tpid=42", true, "42"},
        {"answer=ending\tpids=42", false, ""},
    };
    for (const ReplyRow& row : replies) {
        const std::optional<HandOver::Reply> reply = HandOver::parseReply(row.line);
        ASSERT_TRUE(reply) << row.line;
        EXPECT_EQ(reply->taken, row.taken) << row.line;
        EXPECT_EQ(reply->pid, row.pid) << row.line;
    }
}

// Starts in other environments meet the copy too: the lock beside the settings file names its
// socket, wherever that is.
TEST_F(SingleCopyTest, AStartInAnotherEnvironmentMeetsTheCopy)
{
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart(noStart);
    TempDir elsewhereTemporary;
    EnvGuard otherTmpdir("TMPDIR", elsewhereTemporary.path());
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

// A start that comes before the copy's window is up waits for it: it is taken over once the
// window is up, or runs itself when the copy ends without one.
TEST_F(SingleCopyTest, AStartBeforeTheWindowIsUpWaitsForIt)
{
    for (const bool windowComesUp : {true, false}) {
        SCOPED_TRACE(windowComesUp ? "the window comes up" : "the copy ends first");
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        std::optional<SingleCopy::Outcome> outcome;
        std::thread start([&] {
            SingleCopy second("X display :1");
            outcome = second.claim(file);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        int starts = 0;
        if (windowComesUp)
            first.onStart([&](const HandOver::Request&) { ++starts; });
        else
            first.release();
        start.join();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome,
                  windowComesUp ? SingleCopy::Outcome::HandedOver : SingleCopy::Outcome::Run);
        EXPECT_EQ(starts, windowComesUp ? 1 : 0);
    }
}

// What the lock's holder wrote decides what a start does: a holder whose line names no socket
// cannot be reached and the start says so at once; one that has written nothing yet is a copy
// that is starting, and the start waits for it, here until it lets go.
TEST_F(SingleCopyTest, AStartReadsWhatTheHolderWrote)
{
    const FileDescriptor folder(
        ::open(settings.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    struct Row {
        const char* name;
        std::string text;
        SingleCopy::Outcome outcome;
    } rows[] = {
        {"a line that names no socket", "4711 \n", SingleCopy::Outcome::Refused},
        {"nothing written yet", "", SingleCopy::Outcome::Run},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        LockFile holder;
        ASSERT_EQ(holder.tryLock(folder.get(), ".Tolvane.INI.running"), LockFile::Result::Held);
        ASSERT_EQ(::pwrite(holder.fd(), row.text.data(), row.text.size(), 0),
                  static_cast<ssize_t>(row.text.size()));
        std::atomic<pid_t> tid = 0;
        std::optional<SingleCopy::Outcome> outcome;
        std::string said;
        std::thread start([&] {
            tid = ::gettid();
            ::testing::internal::CaptureStderr();
            SingleCopy second("X display :1");
            outcome = second.claim(file);
            said = ::testing::internal::GetCapturedStderr();
        });
        if (row.outcome == SingleCopy::Outcome::Run) {
            EXPECT_TRUE(eventually([&] { return tid && sleepsIn(tid, SYS_clock_nanosleep); }))
                << "the start did not wait";
            holder.release();
        }
        start.join();
        ASSERT_TRUE(outcome);
        EXPECT_EQ(*outcome, row.outcome);
        if (row.outcome == SingleCopy::Outcome::Refused) {
            EXPECT_NE(said.find(FormatText(IDS_COPY_CANNOT_BRING,
                                           {file, FormatText(IDS_COPY_PROCESS, {"4711"})})),
                      std::string::npos)
                << said;
        }
    }
}

// A copy that is ending takes no start over, whether its window was up or not; the start
// waits for it to let go, then runs.
TEST_F(SingleCopyTest, AStartMeetingAnEndingCopyRunsOnceItHasLetGo)
{
    for (const bool windowWasUp : {true, false}) {
        SCOPED_TRACE(windowWasUp ? "the window was up" : "no window yet");
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        std::atomic<int> starts = 0;
        if (windowWasUp)
            first.onStart([&](const HandOver::Request&) { ++starts; });
        first.announceEnding();
        std::atomic<bool> lettingGo = false;
        std::thread ending([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            lettingGo = true;
            first.release();
        });
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::Run);
        EXPECT_TRUE(lettingGo) << "ran beside a copy that had not let go";
        EXPECT_EQ(starts, 0);
        ending.join();
    }
}

// A copy whose display has hung up lets go at once, though its window's thread is busy.
TEST_F(SingleCopyTest, ACopyWhoseDisplayHungUpLetsGoAtOnce)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair), 0);
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart(noStart);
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

// A socket that a killed copy left at the name is replaced by the next copy's.
TEST_F(SingleCopyTest, ASocketLeftByAKilledCopyIsReplaced)
{
    const std::string left = runtime.file(named(".socket"));
    {
        const FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM, 0));
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        ASSERT_LT(left.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, left.c_str());
        ASSERT_EQ(::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart(noStart);
    SingleCopy second("X display :1");
    EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
}

// A meeting place that another user has, or others can use, is not used: the copy listens
// in a private one, which its lock names, and a second start in the same environment is
// taken over all the same; the refused place keeps nothing of it.
TEST_F(SingleCopyTest, APlaceOthersCanUseIsRefusedAndTheCopyListensInOneOfItsOwn)
{
    const std::string open = runtime.file("open");
    fs::create_directory(open);
    ::chmod(open.c_str(), 0755);
    const std::string linked = runtime.file("linked");
    fs::create_directory_symlink(runtime.path(), linked);
    const std::string others = runtime.file("others");
    fs::create_directory(others);
    ::chmod(others.c_str(), 0700);
    const std::string group = runtime.file("group");
    fs::create_directory(group);
    ::chmod(group.c_str(), 0750);
    const std::string ownInTmp = temporary.file("tolvane-" + std::to_string(::geteuid()));
    const bool root = ::geteuid() == 0;
    if (root) [[maybe_unused]]
        const int given = ::chown(others.c_str(), 65534, 65534);
    const auto refuseOwnInTmp = [&] {
        fs::create_directory(ownInTmp);
        ::chmod(ownInTmp.c_str(), 0700);
        if (root) [[maybe_unused]]
            const int given = ::chown(ownInTmp.c_str(), 65534, 65534);
        else
            ::chmod(ownInTmp.c_str(), 0755);
    };
    struct Row {
        const char* name;
        std::optional<std::string> runtimeDir;
        std::string refused; // the place that must keep nothing
        std::string named;   // as the line names it
        std::function<void()> make;
    } rows[] = {
        {"a runtime folder others can use", open, open, open, [] {}},
        {"a runtime folder its group can use", group, group, group, [] {}},
        {"a runtime folder that is a link", linked, runtime.path(), linked, [] {}},
        {"a relative runtime folder", "run/user", open, "run/user", [] {}},
        {"a runtime folder of another user's (as root only)", root ? others : open,
         root ? others : open, root ? others : open, [] {}},
        {"no runtime folder, and TMPDIR's folder another user's (as root only)", std::nullopt,
         ownInTmp, ownInTmp, refuseOwnInTmp},
        // The line names the first place refused, the one the user set.
        {"a runtime folder others can use, and TMPDIR's folder refused too", open, open, open,
         refuseOwnInTmp},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        row.make();
        EnvGuard place("XDG_RUNTIME_DIR", row.runtimeDir);
        ::testing::internal::CaptureStderr();
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        const std::string said = ::testing::internal::GetCapturedStderr();
        const std::string refusal = FormatText(IDS_PLACE_REFUSED, {row.named, "\x01"});
        EXPECT_NE(said.find(refusal.substr(0, refusal.find('\x01'))), std::string::npos) << said;
        first.onStart(noStart);
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
        EXPECT_EQ(namesIn(settings.path()), std::set<std::string>{".Tolvane.INI.running"});
        EXPECT_FALSE(namesIn(row.refused).count(named(".socket"))) << "listens where others can";
        first.release();
        EXPECT_TRUE(namesIn(settings.path()).empty());
        EXPECT_EQ(namesIn(open), std::set<std::string>{});
    }
}

// The accounts as a test has them: every group is shared with others.
class SharedGroups : public Accounts {
public:
    bool groupIsPrivate(gid_t) override { return false; }
};

// The kernel of a settings folder on a file system that locks nothing (an NFS home without
// its lock daemon), while the meeting folder locks as usual.
class NoLocksIn : public ScriptedSystemCalls {
public:
    explicit NoLocksIn(std::string folder) : m_folder(std::move(folder)) {}
    int flock(int fd, int operation) override
    {
        char path[4096];
        const ssize_t n =
            ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        if (n > 0 && std::string(path, static_cast<size_t>(n)).starts_with(m_folder + "/")) {
            errno = ENOLCK;
            return -1;
        }
        return ScriptedSystemCalls::flock(fd, operation);
    }

private:
    std::string m_folder;
};

// The lock lies beside the settings file where only the user can take it there: a private
// folder, or a sticky one. Where others could remove it, or the folder keeps no lock file
// (read-only, another user has the name, no locks), it lies in the meeting folder, a line
// says that only starts meeting there are kept out, and nothing is left in the settings folder.
TEST_F(SingleCopyTest, TheLockLiesBesideOnlyWhereNobodyElseCanTakeIt)
{
    const bool root = ::geteuid() == 0;
    const std::string folder = fs::canonical(settings.path()).string();
    SharedGroups shared;
    NoLocksIn noLocks(folder);
    const std::string victim = temporary.file("victim");
    struct Row {
        const char* name;
        bool needsRoot;
        bool beside;
        std::function<void()> make;
        std::function<void()> unmake;
    } rows[] = {
        {"a private folder", false, true, [] {}, [] {}},
        {"a sticky folder anyone can write", false, true, [&] { ::chmod(folder.c_str(), 01777); },
         [] {}},
        {"a folder others in its group can write", false, false,
         [&] { ::chmod(folder.c_str(), 0770); }, [] {}},
        {"a read-only folder", false, false,
         [&] {
             if (root)
                 ASSERT_EQ(std::system(("mount --bind '" + folder + "' '" + folder +
                                        "' && mount -o remount,bind,ro '" + folder + "'")
                                           .c_str()),
                           0);
             else
                 ::chmod(folder.c_str(), 0500);
         },
         [&] {
             if (root) {
                 EXPECT_EQ(std::system(("umount '" + folder + "'").c_str()), 0);
             }
         }},
        {"a sticky folder where another user has the lock's name", true, false,
         [&] {
             ::chmod(folder.c_str(), 01777);
             writeFile(folder + "/.Tolvane.INI.running", "");
             ASSERT_EQ(::chown((folder + "/.Tolvane.INI.running").c_str(), 65534, 65534), 0);
         },
         [&] { fs::remove(folder + "/.Tolvane.INI.running"); }},
        {"a file system that locks nothing", false, false, [] {}, [] {}},
        {"a link at the lock's name to a file of the user's", false, false,
         [&] {
             writeFile(victim, "precious");
             ::chmod(victim.c_str(), 0600);
             fs::create_symlink(victim, folder + "/.Tolvane.INI.running");
         },
         [&] {
             fs::remove(folder + "/.Tolvane.INI.running");
             EXPECT_EQ(readFile(victim), "precious") << "the link was followed";
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && !root)
            continue;
        row.make();
        std::optional<ScopedSeam<Accounts>> groups;
        if (std::string(row.name) == "a folder others in its group can write")
            groups.emplace(shared);
        std::optional<ScopedSeam<SystemCalls>> kernel;
        if (std::string(row.name) == "a file system that locks nothing")
            kernel.emplace(noLocks);
        const std::set<std::string> before = namesIn(folder);
        {
            ::testing::internal::CaptureStderr();
            SingleCopy first("X display :1");
            ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
            const std::string said = ::testing::internal::GetCapturedStderr();
            first.onStart(noStart);
            const std::string beside = ".Tolvane.INI.running";
            EXPECT_EQ(namesIn(folder).count(beside) && !before.count(beside), row.beside);
            EXPECT_EQ(namesIn(runtime.path()).count(named(".running")) == 1, !row.beside);
            EXPECT_EQ(said.find("only for starts that meet in " + runtime.path()) !=
                          std::string::npos,
                      !row.beside)
                << said;
            SingleCopy second("X display :1");
            EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
        }
        EXPECT_EQ(namesIn(folder), before) << "left behind";
        EXPECT_EQ(namesIn(runtime.path()), std::set<std::string>{}) << "left behind";
        row.unmake();
        ::chmod(folder.c_str(), 0700);
    }
}

// A settings folder not made yet is made, private, as the first save would make it, so that
// the lock lies beside the file there too and nothing needs saying.
TEST_F(SingleCopyTest, ASettingsFolderNotMadeYetKeepsTheLock)
{
    for (const char* folder : {"new", "new/deeper"}) {
        SCOPED_TRACE(folder);
        const std::string place = settings.file(folder);
        ::testing::internal::CaptureStderr();
        SingleCopy first("X display :1");
        EXPECT_EQ(first.claim(place + "/Tolvane.INI"), SingleCopy::Outcome::Run);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(fs::is_directory(place)) << "not made";
        EXPECT_EQ(namesIn(place), std::set<std::string>{".Tolvane.INI.running"});
        struct stat st;
        ASSERT_EQ(::stat(place.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        first.onStart(noStart);
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(place + "/Tolvane.INI"), SingleCopy::Outcome::HandedOver);
    }
}

// Through a FUSE mirror of the settings folder, whose locks are its own, the lock lies in the
// meeting folder: the copy there neither writes over nor removes the lock of a copy started
// through the folder itself. As root with bindfs only.
TEST_F(SingleCopyTest, ACopyThroughAMirrorLeavesTheOtherCopysLockAlone)
{
    const std::string mirror = temporary.file("mirror");
    fs::create_directory(mirror);
    if (::geteuid() != 0 ||
        std::system(("bindfs '" + settings.path() + "' '" + mirror + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no bindfs mount here";
    {
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        first.onStart(noStart);
        const std::string held = readFile(settings.file(".Tolvane.INI.running"));
        ::testing::internal::CaptureStderr();
        {
            SingleCopy mirrored("X display :1");
            EXPECT_EQ(mirrored.claim(mirror + "/Tolvane.INI"), SingleCopy::Outcome::Run);
            EXPECT_EQ(readFile(settings.file(".Tolvane.INI.running")), held);
        }
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_NE(said.find(FormatText(IDS_NAME_MIRRORED)), std::string::npos) << said;
        EXPECT_NE(said.find(FormatText(IDS_LOCK_FUSE)), std::string::npos) << said;
        EXPECT_EQ(readFile(settings.file(".Tolvane.INI.running")), held) << "the lock went";
        SingleCopy second("X display :1");
        EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
    }
    EXPECT_EQ(std::system(("umount '" + mirror + "'").c_str()), 0);
}

// A lock file that others could open is no lock of ours: they could hold it. It is made anew,
// so a flock on the old one keeps nothing out, whether the world or only the group could open it.
TEST(LockFile, ALeftoverThatOthersCouldOpenIsMadeAnew)
{
    const std::string name = ".Tolvane.INI.running";
    for (const mode_t mode : {0644, 0640, 0660, 0620, 0606}) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        TempDir dir;
        writeFile(dir.file(name), "");
        ::chmod(dir.file(name).c_str(), mode);
        const FileDescriptor theirs(::open(dir.file(name).c_str(), O_RDONLY | O_CLOEXEC));
        ASSERT_EQ(::flock(theirs.get(), LOCK_EX | LOCK_NB), 0);
        const FileDescriptor folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        LockFile lock;
        EXPECT_EQ(lock.tryLock(folder.get(), name), LockFile::Result::Held);
        struct stat st;
        ASSERT_EQ(::stat(dir.file(name).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
}

// The lock stays the holder's: a command that the copy starts inherits no descriptor of it, so
// a command that outlives a killed copy keeps no start out.
TEST(LockFile, ACommandStartedByTheHolderInheritsNoLock)
{
    TempDir dir;
    const FileDescriptor folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    LockFile lock;
    ASSERT_EQ(lock.tryLock(folder.get(), ".Tolvane.INI.running"), LockFile::Result::Held);
    const std::string inherited = "test -e /proc/self/fd/" + std::to_string(lock.fd());
    const pid_t command = ::fork();
    ASSERT_GE(command, 0);
    if (command == 0) {
        ::execl("/bin/sh", "sh", "-c", inherited.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(command, &status, 0), command);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 1) << "the command inherited the lock";
}

// The kernel of a race: before the first lock is taken, something else happens.
class BeforeTheFirstLock : public ScriptedSystemCalls {
public:
    explicit BeforeTheFirstLock(std::function<void()> meanwhile) : m_meanwhile(std::move(meanwhile))
    {
    }
    int flock(int fd, int operation) override
    {
        if (m_meanwhile)
            std::exchange(m_meanwhile, {})();
        return ScriptedSystemCalls::flock(fd, operation);
    }

private:
    std::function<void()> m_meanwhile;
};

// A taker that opened the file its holder then removed, and that a third took anew meanwhile,
// holds nothing: the lock on the removed file keeps nobody out, so it finds the third's busy.
TEST(LockFile, AFileItsHolderRemovedMeanwhileIsNotHeld)
{
    TempDir dir;
    const std::string name = ".Tolvane.INI.running";
    const FileDescriptor folder(::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    LockFile holder;
    ASSERT_EQ(holder.tryLock(folder.get(), name), LockFile::Result::Held);
    LockFile third;
    BeforeTheFirstLock kernel([&] {
        holder.release();
        EXPECT_EQ(third.tryLock(folder.get(), name), LockFile::Result::Held);
    });
    ScopedSeam<SystemCalls> seam(kernel);
    LockFile taker;
    EXPECT_EQ(taker.tryLock(folder.get(), name), LockFile::Result::Busy);
    EXPECT_TRUE(third.held());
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
        ::testing::internal::CaptureStderr();
        SingleCopy copy("X display :1");
        EXPECT_EQ(copy.claim(file), SingleCopy::Outcome::Run);
        EXPECT_NE(::testing::internal::GetCapturedStderr().find("nothing keeps a second copy"),
                  std::string::npos);
        EXPECT_EQ(namesIn(settings.path()), before);
    }
    EXPECT_EQ(namesIn(settings.path()), before);
    for (const std::string& name : namesIn(runtime.path()))
        EXPECT_TRUE(meetingBefore.count(name) || name.find(".running") == std::string::npos)
            << name << " stayed in the meeting folder";
}

// A lock whose text cannot be written runs the copy all the same and says that later starts
// cannot find it; a start then hands over to no one it cannot reach, and is told why.
TEST_F(SingleCopyTest, ALockThatCannotSayWhereTheCopyListensIsTold)
{
    ScriptedSystemCalls kernel;
    kernel.fail("pwrite", ENOSPC, 1);
    ScopedSeam<SystemCalls> seam(kernel);
    ::testing::internal::CaptureStderr();
    SingleCopy copy("X display :1");
    EXPECT_EQ(copy.claim(file), SingleCopy::Outcome::Run);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              FormatText(IDS_LINE, {program_invocation_short_name,
                                    FormatText(IDS_COPY_LOCK_SILENT, {file})}) +
                  "\n");
}

// Without a runtime folder, the copies meet in a folder of the user's own that they make in
// TMPDIR; one that is there already but open to others is refused, and the copy listens in
// one of its own that nobody could have named first, which goes with it.
TEST_F(SingleCopyTest, WithoutARuntimeFolderTheyMeetInAPrivateFolderOfTheirOwn)
{
    EnvGuard place("XDG_RUNTIME_DIR", std::nullopt);
    const std::string own = temporary.file("tolvane-" + std::to_string(::geteuid()));
    {
        SingleCopy first("X display :1");
        ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
        first.onStart(noStart);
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
    first.onStart(noStart);
    EXPECT_EQ(namesIn(own), std::set<std::string>{});
    EXPECT_EQ(namesIn(settings.path()), std::set<std::string>{".Tolvane.INI.running"});
    SingleCopy second("X display :1");
    EXPECT_EQ(second.claim(file), SingleCopy::Outcome::HandedOver);
}

// Connections of the same user that say nothing, say half a line, or come in a flood, keep
// no start from its answer.
TEST_F(SingleCopyTest, ConnectionsThatSayNothingHoldNoStartUp)
{
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart(noStart);
    const std::string socket = runtime.file(named(".socket"));
    std::vector<FileDescriptor> others;
    for (int i = 0; i < 200; ++i) {
        FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        ASSERT_EQ(::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
                  0);
        if (i % 3 == 1) {
            ASSERT_EQ(::send(fd.get(), "display=", 8, 0), 8);
        }
        others.push_back(std::move(fd));
    }
    for (int i = 0; i < 3; ++i) {
        SingleCopy start("X display :1");
        EXPECT_EQ(start.claim(file), SingleCopy::Outcome::HandedOver) << "start " << i;
    }
}

// A peer that says nothing is dropped at its deadline, or sooner when more wait than are served
// side by side; either way the oldest goes first.
TEST_F(SingleCopyTest, ASilentPeerIsDroppedOldestFirst)
{
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart(noStart);
    const std::string socket = runtime.file(named(".socket"));
    for (const size_t count : {size_t{1}, CopyListener::kMaxPeers + 1}) {
        SCOPED_TRACE(std::to_string(count) + " silent peers");
        std::vector<FileDescriptor> peers;
        std::vector<pollfd> watched;
        for (size_t i = 0; i < count; ++i) {
            FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_un address = {};
            address.sun_family = AF_UNIX;
            std::strcpy(address.sun_path, socket.c_str());
            ASSERT_EQ(
                ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address),
                0);
            watched.push_back({fd.get(), POLLIN, 0});
            peers.push_back(std::move(fd));
        }
        // Nothing is ever sent to them: readable is closed.
        ASSERT_GT(::poll(watched.data(), watched.size(), 10000), 0) << "nobody was dropped";
        EXPECT_NE(watched[0].revents, 0) << "another peer was dropped before the oldest";
    }
}

// A copy that has been asked to end, though its window has not seen the request yet, takes no
// start over: it answers that it is ending. In a child, whose end requests are its own.
TEST_F(SingleCopyTest, ACopyAskedToEndSaysItIsEnding)
{
    const pid_t copy = ::fork();
    ASSERT_GE(copy, 0);
    if (copy == 0) {
        EndRequest::install();
        SingleCopy first("X display :1");
        if (first.claim(file) != SingleCopy::Outcome::Run)
            ::_exit(2);
        first.onStart(noStart);
        ::raise(SIGTERM);
        HandOver::Reply reply;
        ::_exit(CopyContact::ask(runtime.file(named(".socket")), {"X display :1", ""},
                                 std::chrono::seconds(10), reply) == CopyContact::Answer::Ending
                    ? 0
                    : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(copy, &status, 0), copy);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the start was taken over; 2: the copy did not run";
}

// What a start makes of the socket its lock names: nothing there, or nobody listening, is no
// socket, and the start goes on waiting for a copy; a queue too full to take it is a copy that
// does not answer; a reply longer than a line is none, whatever it begins with.
TEST_F(SingleCopyTest, AStartTellsNoSocketFromSilenceAndALineFromNone)
{
    enum class Peer { Nothing, Bound, FullQueue, Replying };
    const std::string taken = HandOver::reply({true, "1", "X display :1"});
    struct Row {
        const char* name;
        Peer peer;
        std::string reply;
        CopyContact::Answer expected;
    } rows[] = {
        {"nothing at the name", Peer::Nothing, "", CopyContact::Answer::NoSocket},
        {"a socket nobody listens on", Peer::Bound, "", CopyContact::Answer::NoSocket},
        {"a queue too full to take the start", Peer::FullQueue, "", CopyContact::Answer::Silent},
        {"a reply of one line", Peer::Replying, taken + "\n", CopyContact::Answer::Taken},
        {"a reply longer than a line", Peer::Replying,
         taken + std::string(2 * HandOver::kMaxLine, 'x') + "\n", CopyContact::Answer::Ending},
    };
    const std::string socket = runtime.file("peer.socket");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ::unlink(socket.c_str());
        FileDescriptor listener;
        std::vector<FileDescriptor> queued;
        std::thread server;
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        const auto* named = reinterpret_cast<const sockaddr*>(&address);
        if (row.peer != Peer::Nothing) {
            listener = FileDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
            ASSERT_EQ(::bind(listener.get(), named, sizeof address), 0);
        }
        if (row.peer == Peer::Bound)
            listener.reset();
        if (row.peer == Peer::FullQueue) {
            ASSERT_EQ(::listen(listener.get(), 0), 0);
            for (int i = 0; i < 100; ++i) {
                FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
                if (::connect(fd.get(), named, sizeof address) != 0)
                    break;
                queued.push_back(std::move(fd));
            }
        }
        if (row.peer == Peer::Replying) {
            ASSERT_EQ(::listen(listener.get(), 1), 0);
            server = std::thread([&] {
                const FileDescriptor peer(
                    ::accept4(listener.get(), nullptr, nullptr, SOCK_CLOEXEC));
                [[maybe_unused]] const ssize_t sent =
                    ::send(peer.get(), row.reply.data(), row.reply.size(), MSG_NOSIGNAL);
                // Open until the start has made up its mind.
                char bytes[256];
                while (::recv(peer.get(), bytes, sizeof bytes, 0) > 0) {
                }
            });
        }
        HandOver::Reply reply;
        const auto wait = row.peer == Peer::FullQueue ? std::chrono::milliseconds(300)
                                                      : std::chrono::milliseconds(10000);
        EXPECT_EQ(CopyContact::ask(socket, {"X display :1", ""}, wait, reply), row.expected);
        if (server.joinable())
            server.join();
    }
}

// Only the user's own processes are answered, and only the user's own copy is believed: a
// connection of another user's gets no answer, and a socket that another user listens on is
// none of a copy's. As root only, which can be another user.
TEST_F(SingleCopyTest, AnotherUserIsNeitherAnsweredNorBelieved)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can act as another user";
    std::atomic<int> starts = 0;
    SingleCopy first("X display :1");
    ASSERT_EQ(first.claim(file), SingleCopy::Outcome::Run);
    first.onStart([&](const HandOver::Request&) { ++starts; });
    const std::string socket = runtime.file(named(".socket"));
    // So that the other user can reach the socket.
    ::chmod(runtime.path().c_str(), 0711);
    ::chmod(socket.c_str(), 0777);
    const pid_t asker = ::fork();
    ASSERT_GE(asker, 0);
    if (asker == 0) {
        if (::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(100);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, socket.c_str());
        if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
            ::_exit(101);
        const std::string request = HandOver::request({"X display :1", ""}) + "\n";
        [[maybe_unused]] const ssize_t sent =
            ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
        pollfd answer = {fd, POLLIN, 0};
        char byte;
        // Closed unanswered, or silent: either is no answer.
        ::_exit(::poll(&answer, 1, 2000) == 1 && ::read(fd, &byte, 1) == 1 ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(asker, &status, 0), asker);
    ::chmod(runtime.path().c_str(), 0700);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "another user was answered, or could not ask: " << status;
    EXPECT_EQ(starts, 0);

    // A listener that another user's process holds, in the user's own folder.
    const std::string foreign = runtime.file("foreign.socket");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t listener = ::fork();
    ASSERT_GE(listener, 0);
    if (listener == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strcpy(address.sun_path, foreign.c_str());
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            ::setresuid(65534, 65534, 65534) != 0 || ::listen(fd, 4) != 0)
            ::_exit(100);
        [[maybe_unused]] const ssize_t told = ::write(ready[1], "", 1);
        const std::string taken = HandOver::reply({true, "1", "X display :1"}) + "\n";
        for (;;) {
            const int peer = ::accept(fd, nullptr, nullptr);
            [[maybe_unused]] const ssize_t sent = ::write(peer, taken.data(), taken.size());
        }
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    HandOver::Reply reply;
    EXPECT_EQ(CopyContact::ask(foreign, {"X display :1", ""}, std::chrono::seconds(2), reply),
              CopyContact::Answer::NoSocket);
    ::kill(listener, SIGKILL);
    ::waitpid(listener, &status, 0);
    ::close(ready[0]);
    ::close(ready[1]);
}

// The copy's own lock never holds up its own save: the save tries its lock once, in every
// kind of folder and with or without a runtime folder.
TEST_F(SingleCopyTest, TheCopysSaveDoesNotWaitForItsOwnLock)
{
    for (const bool withRuntime : {true, false}) {
        for (const mode_t mode : {0700, 0500}) {
            SCOPED_TRACE(std::string(withRuntime ? "a runtime folder" : "none") + ", folder mode " +
                         std::to_string(mode));
            EnvGuard place("XDG_RUNTIME_DIR",
                           withRuntime ? std::optional<std::string>(runtime.path()) : std::nullopt);
            writeFile(file, "[Merker]\n");
            SingleCopy copy("X display :1");
            ASSERT_EQ(copy.claim(file), SingleCopy::Outcome::Run);
            ::chmod(settings.path().c_str(), mode);
            ScriptedSystemCalls kernel;
            {
                ScopedSeam<SystemCalls> seam(kernel);
                profile::WriteBatch batch(file);
            }
            ::chmod(settings.path().c_str(), 0700);
            EXPECT_LE(std::count(kernel.calls.begin(), kernel.calls.end(), "flock"), 1);
        }
    }
}

} // namespace
