#include "platform/base/FileStore.h"
#include "platform/base/Accounts.h"
#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"
#include "platform/base/Seam.h"
#include "tests/support/ScriptedSystemCalls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace testing_support;
namespace fs = std::filesystem;

namespace {

// A user other than the one running the tests; only root can give files to it.
constexpr uid_t kOtherUser = 65534;

class FileStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string path = dir.file("T.INI");
    FileStore store;
    std::string problem;

    bool save(const std::string& text)
    {
        problem.clear();
        return store.replace(path, text, problem);
    }

    FileStore::ReadResult load(std::string& text)
    {
        problem.clear();
        return store.read(path, text, problem);
    }

    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (auto& entry : fs::directory_iterator(dir.path()))
            found.insert(entry.path().filename());
        return found;
    }
};

TEST_F(FileStoreTest, ASaveRemovesWhatKilledSavesLeftAndNothingThatOnlyLooksLikeIt)
{
    writeFile(path, "[Merker]\nHour=1\n");
    std::set<std::string> mustStay = {"T.INI",
                                      "T.INI.backup",
                                      "T.INI.202412",
                                      "T.INI.before",
                                      "T.INI.ORIGIN",
                                      "T.INI.bak",
                                      "T.INI~",
                                      ".T.INI.swp",
                                      "T.INI.a1B2c3",
                                      ".T.INI.save-abc1234",
                                      ".T.INI.save-ab12",
                                      ".U.INI.save-abc123",
                                      ".T.INI.new-x1",
                                      ".T.INI.save-busy99",
                                      ".T.INI.save-posix1",
                                      ".T.INI.save-ofdlk1",
                                      ".T.INI.save-link12",
                                      "mine"};
    for (const std::string& name : mustStay)
        if (name != "T.INI" && name != ".T.INI.save-link12")
            writeFile(dir.file(name), "the user's");
    fs::create_hard_link(dir.file("mine"), dir.file(".T.INI.save-link12"));
    fs::create_directory(dir.file(".T.INI.save-dir123"));
    ASSERT_EQ(::mkfifo(dir.file(".T.INI.save-fifo12").c_str(), 0600), 0);
    mustStay.insert({".T.INI.save-dir123", ".T.INI.save-fifo12"});
    if (::geteuid() == 0) {
        writeFile(dir.file(".T.INI.save-other1"), "another user's");
        ASSERT_EQ(::chown(dir.file(".T.INI.save-other1").c_str(), kOtherUser, kOtherUser), 0);
        mustStay.insert(".T.INI.save-other1");
    }
    // A save still under way holds the lock on its file; a killed one, seconds ago, does not.
    const int busy = ::open(dir.file(".T.INI.save-busy99").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);
    writeFile(dir.file(".T.INI.save-dead12"), "[Merker]\nHour=");
    // A program of the user's that holds a record lock on a file is using it: lockf's lock in
    // another process, and an open file description's lock.
    struct flock whole = {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        const int fd = ::open(dir.file(".T.INI.save-posix1").c_str(), O_RDWR);
        const bool locked = ::fcntl(fd, F_SETLK, &whole) == 0;
        (void)!::write(ready[1], locked ? "y" : "n", 1);
        ::pause();
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    const int ofd = ::open(dir.file(".T.INI.save-ofdlk1").c_str(), O_RDWR);
    ASSERT_EQ(::fcntl(ofd, F_OFD_SETLK, &whole), 0);

    EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ofd);
    ::close(ready[0]);
    ::close(ready[1]);
    ::close(busy);
    EXPECT_EQ(names(), mustStay);
    EXPECT_EQ(readFile(dir.file("T.INI.backup")), "the user's");
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\n");
}

TEST_F(FileStoreTest, WhatIsNotTheUsersOwnRegularFileIsNeitherReadNorReplaced)
{
    struct Case {
        const char* name;
        std::function<void(const std::string&, const std::string&)> make; // (path, folder)
        UINT problem;
        const char* named; // what the problem names, under the folder; nullptr for nothing
        bool needsRoot;
    };
    const std::string settings = "[Merker]\nProgram=touch /tmp/owned\nStatus=1\n";
    const Case cases[] = {
        {"a FIFO", [](auto& p, auto&) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         IDS_FILE_NOT_REGULAR, nullptr, false},
        {"a link to a device", [](auto& p, auto&) { fs::create_symlink("/dev/zero", p); },
         IDS_FILE_NOT_REGULAR, nullptr, false},
        {"a folder", [](auto& p, auto&) { fs::create_directory(p); }, IDS_FILE_IS_FOLDER, nullptr,
         false},
        {"a file anyone can write",
         [&](auto& p, auto&) {
             writeFile(p, settings);
             ::chmod(p.c_str(), 0666);
         },
         IDS_FILE_WRITABLE_BY_ANYONE, nullptr, false},
        {"a file in a folder anyone can write",
         [&](auto& p, auto& folder) {
             ::chmod(folder.c_str(), 0777);
             writeFile(p, settings);
         },
         IDS_FILE_FOLDER_WRITABLE_BY_ANYONE, "", false},
        {"another user's file",
         [&](auto& p, auto&) {
             writeFile(p, settings);
             ASSERT_EQ(::chown(p.c_str(), kOtherUser, kOtherUser), 0);
         },
         IDS_FILE_OF_ANOTHER, nullptr, true},
        {"another user's link behind the user's own",
         [&](auto& p, auto& folder) {
             writeFile(folder + "/real", settings);
             fs::create_symlink(folder + "/real", folder + "/theirs");
             ASSERT_EQ(::lchown((folder + "/theirs").c_str(), kOtherUser, kOtherUser), 0);
             fs::create_symlink(folder + "/theirs", p);
         },
         IDS_FILE_LINK_OF_ANOTHER, "/theirs", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0)
            continue;
        const std::string folder = dir.file(c.name);
        fs::create_directory(folder);
        path = folder + "/T.INI";
        c.make(path, folder);
        const std::string expected =
            c.named ? FormatText(c.problem, {folder + c.named}) : FormatText(c.problem);
        const auto before = fs::symlink_status(path).type();
        std::string text = "stale";
        EXPECT_EQ(load(text), FileStore::ReadResult::Failed);
        EXPECT_EQ(text, "");
        EXPECT_EQ(problem, expected);
        EXPECT_FALSE(save("[Merker]\nHour=2\n"));
        EXPECT_EQ(problem, expected);
        EXPECT_EQ(fs::symlink_status(path).type(), before);
        if (before == fs::file_type::regular) {
            EXPECT_EQ(readFile(path), settings);
        }
    }
}

TEST_F(FileStoreTest, TheUsersOwnFileIsUsedInAStickyFolderAndWithGroupWrite)
{
    const std::string sticky = dir.file("shared");
    fs::create_directory(sticky);
    ::chmod(sticky.c_str(), 01777);
    path = sticky + "/T.INI";
    writeFile(path, "[Merker]\nHour=1\n");
    ::chmod(path.c_str(), 0660);
    std::string text;
    EXPECT_EQ(load(text), FileStore::ReadResult::Ok) << problem;
    EXPECT_EQ(text, "[Merker]\nHour=1\n");
    EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\n");
}

TEST_F(FileStoreTest, ADanglingLinkStaysALinkAndGetsItsTarget)
{
    fs::create_symlink("real.ini", path);
    std::string text;
    EXPECT_EQ(load(text), FileStore::ReadResult::Missing);
    EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_EQ(readFile(dir.file("real.ini")), "[Merker]\nHour=2\n");

    // The folder a link points into is not made: the save fails and the link stays.
    path = dir.file("U.INI");
    fs::create_symlink("nowhere/real.ini", path);
    EXPECT_FALSE(save("[Merker]\nHour=2\n"));
    EXPECT_EQ(problem, "No such file or directory");
    EXPECT_TRUE(fs::is_symlink(path));
    EXPECT_FALSE(fs::exists(dir.file("nowhere")));
}

TEST_F(FileStoreTest, ReadOnlyFilesAndFoldersAreLeftAsTheyAreEvenForRoot)
{
    writeFile(path, "[Merker]\nHour=1\n");
    ::chmod(path.c_str(), 0444);
    EXPECT_FALSE(save("[Merker]\nHour=2\n"));
    EXPECT_TRUE(problem == FormatText(IDS_FILE_READ_ONLY) || problem == "Permission denied")
        << problem;
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");

    ::chmod(path.c_str(), 0644);
    ::chmod(dir.path().c_str(), 0555);
    EXPECT_FALSE(save("[Merker]\nHour=2\n"));
    EXPECT_TRUE(problem == FormatText(IDS_FILE_FOLDER_READ_ONLY) || problem == "Permission denied")
        << problem;
    ::chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
    EXPECT_EQ(names(), std::set<std::string>{"T.INI"});
}

// The accounts as a test has them: the user's group is shared with others, or private.
class ScriptedAccounts : public Accounts {
public:
    bool shared = false;          // every group has other members
    std::set<gid_t> sharedGroups; // these have
    bool groupIsPrivate(gid_t gid) override { return !shared && !sharedGroups.count(gid); }
};

// Who can write the file, and every folder and link on the way to it: the world, or a group
// with other members, makes it not the user's own; a private group, the sticky bit and root's
// folders do not.
TEST_F(FileStoreTest, TrustFollowsWhoElseCanWriteOnTheWholeWay)
{
    struct Row {
        const char* name;
        bool sharedGroup;
        std::function<void(const std::string& top)> make; // the file is top/a/b/T.INI
        UINT refusal;                                     // 0: used
        const char* named; // what the refusal names, under top; nullptr for nothing
        bool needsRoot;
    };
    const auto chmodAt = [](const std::string& where, mode_t mode) {
        ASSERT_EQ(::chmod(where.c_str(), mode), 0);
    };
    const Row rows[] = {
        {"the file writable by a private group", false,
         [&](auto& top) { chmodAt(top + "/a/b/T.INI", 0660); }, 0, nullptr, false},
        {"the file writable by a shared group", true,
         [&](auto& top) { chmodAt(top + "/a/b/T.INI", 0660); }, IDS_FILE_WRITABLE_BY_GROUP, nullptr,
         false},
        {"its folder writable by a private group", false,
         [&](auto& top) { chmodAt(top + "/a/b", 0770); }, 0, nullptr, false},
        {"its folder writable by a shared group", true,
         [&](auto& top) { chmodAt(top + "/a/b", 0770); }, IDS_FILE_FOLDER_WRITABLE_BY_GROUP, "/a/b",
         false},
        {"a folder further up writable by anyone", false,
         [&](auto& top) { chmodAt(top + "/a", 0777); }, IDS_FILE_FOLDER_WRITABLE_BY_ANYONE, "/a",
         false},
        {"a folder further up writable by anyone, but sticky", false,
         [&](auto& top) { chmodAt(top + "/a", 01777); }, 0, nullptr, false},
        {"a folder further up of another user's", false,
         [&](auto& top) { ASSERT_EQ(::chown((top + "/a").c_str(), kOtherUser, kOtherUser), 0); },
         IDS_FILE_FOLDER_OF_ANOTHER, "/a", true},
        {"a linked folder of the user's", false,
         [&](auto& top) {
             fs::rename(top + "/a", top + "/elsewhere");
             fs::create_directory_symlink("elsewhere", top + "/a");
         },
         0, nullptr, false},
        {"a linked folder of another user's", false,
         [&](auto& top) {
             fs::rename(top + "/a", top + "/elsewhere");
             fs::create_directory_symlink("elsewhere", top + "/a");
             ASSERT_EQ(::lchown((top + "/a").c_str(), kOtherUser, kOtherUser), 0);
         },
         IDS_FILE_LINK_OF_ANOTHER, "/a", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && ::geteuid() != 0)
            continue;
        const std::string top = dir.file(std::to_string(&row - rows));
        fs::create_directories(top + "/a/b");
        path = top + "/a/b/T.INI";
        writeFile(path, "[Merker]\nHour=1\n");
        ::chmod(path.c_str(), 0644);
        row.make(top);
        ScriptedAccounts accounts;
        accounts.shared = row.sharedGroup;
        ScopedSeam<Accounts> seam(accounts);
        std::string text;
        if (!row.refusal) {
            EXPECT_EQ(load(text), FileStore::ReadResult::Ok) << problem;
            EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
            continue;
        }
        EXPECT_EQ(load(text), FileStore::ReadResult::Failed);
        EXPECT_EQ(problem,
                  row.named ? FormatText(row.refusal, {top + row.named}) : FormatText(row.refusal));
        EXPECT_FALSE(save("[Merker]\nHour=2\n"));
        EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
    }
}

// Gives where an access list with one entry for user (or group) id with permissions, and the
// mask; false where the file system keeps no access lists.
bool setAccessList(const std::string& where, bool group, std::uint32_t id,
                   std::uint16_t permissions, std::uint16_t mask)
{
    struct Entry {
        std::uint16_t tag;
        std::uint16_t permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t kNobody = 0xffffffff;
    const Entry entries[] = {
        {0x01, 07, kNobody}, // the owner
        {group ? std::uint16_t{0x08} : std::uint16_t{0x02}, permissions, id},
        {0x04, 05, kNobody}, // the owning group
        {0x10, mask, kNobody},
        {0x20, 05, kNobody}, // the world
    };
    std::string list(4, '\0');
    const std::uint32_t version = 2;
    std::memcpy(list.data(), &version, sizeof version);
    list.append(reinterpret_cast<const char*>(entries), sizeof entries);
    // The named entries must come in the order of their tags.
    if (group)
        std::swap(*reinterpret_cast<Entry*>(list.data() + 4 + sizeof(Entry)),
                  *reinterpret_cast<Entry*>(list.data() + 4 + 2 * sizeof(Entry)));
    return ::setxattr(where.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) == 0;
}

// An access list names who else may write: another user, or a group with other members, makes
// the file or a folder on the way not the user's own; one that may only read, or whose write
// the mask takes away, or a private group, does not.
TEST_F(FileStoreTest, AnAccessListThatLetsOthersWriteIsTrustedNoMoreThanTheMode)
{
    struct Row {
        const char* name;
        const char* where; // under top, the file being top/a/T.INI
        bool group;
        bool sharedGroup;
        std::uint16_t permissions;
        std::uint16_t mask;
        UINT refusal; // 0: used
        bool namedGroupShared = false;
    };
    const Row rows[] = {
        {"another user may write the file", "a/T.INI", false, false, 06, 07,
         IDS_FILE_WRITABLE_BY_LIST},
        {"another user may only read it", "a/T.INI", false, false, 04, 07, 0},
        {"the mask takes another user's write", "a/T.INI", false, false, 06, 05, 0},
        {"a shared group may write it", "a/T.INI", true, true, 06, 07, IDS_FILE_WRITABLE_BY_GROUP},
        {"a private group may write it", "a/T.INI", true, false, 06, 07, 0},
        {"a shared group that the list names may write it", "a/T.INI", true, false, 06, 07,
         IDS_FILE_WRITABLE_BY_LIST, true},
        {"another user may write its folder", "a", false, false, 07, 07,
         IDS_FILE_FOLDER_WRITABLE_BY_LIST},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string top = dir.file(std::to_string(&row - rows));
        fs::create_directories(top + "/a");
        path = top + "/a/T.INI";
        writeFile(path, "[Merker]\nHour=1\n");
        ::chmod(path.c_str(), 0644);
        if (!setAccessList(top + "/" + row.where, row.group, kOtherUser, row.permissions,
                           row.mask)) {
            std::cout << "no access lists on this file system (" << std::strerror(errno)
                      << "): " << row.name << " untried\n";
            continue;
        }
        ScriptedAccounts accounts;
        accounts.shared = row.sharedGroup;
        if (row.namedGroupShared)
            accounts.sharedGroups.insert(kOtherUser);
        ScopedSeam<Accounts> seam(accounts);
        std::string text;
        if (!row.refusal) {
            EXPECT_EQ(load(text), FileStore::ReadResult::Ok) << problem;
            EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
            continue;
        }
        EXPECT_EQ(load(text), FileStore::ReadResult::Failed);
        EXPECT_EQ(problem, FormatText(row.refusal, {top + "/a"}));
        EXPECT_FALSE(save("[Merker]\nHour=2\n"));
        EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
    }
}

TEST_F(FileStoreTest, AFolderThatCannotBeMadeIsNamedInTheProblem)
{
    writeFile(dir.file("file"), "");
    path = dir.file("file/sub/T.INI");
    EXPECT_FALSE(save("[Merker]\nHour=2\n"));
    EXPECT_EQ(problem, FormatText(IDS_FILE_FOLDER_CANNOT_BE_MADE,
                                  {dir.file("file/sub"), "Not a directory"}));
}

TEST_F(FileStoreTest, AnUnusableFileReadsAsDefaultsWithOneLineSayingWhy)
{
    EnvGuard config("XDG_CONFIG_HOME", dir.path());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(GetPrivateProfileIntA("Merker", "Hour", 7, "T.INI"), 7u);
    EXPECT_EQ(GetPrivateProfileIntA("Merker", "Minute", 8, "T.INI"), 8u);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said, FormatText(IDS_LINE_SETTINGS_NOT_USED, {program_invocation_short_name, path,
                                                            FormatText(IDS_FILE_NOT_REGULAR)}) +
                        "\n");
}

// The real store on a disk that fills up half way through a save: the old file stays whole and
// nothing of the save is left beside it. Needs a small file system of its own (root only).
TEST_F(FileStoreTest, AFullDiskLeavesTheOldFileAndNoTemporaryFile)
{
    const std::string disk = dir.file("disk");
    fs::create_directory(disk);
    if (::geteuid() != 0 ||
        std::system(("mount -t tmpfs -o size=64k tmpfs '" + disk + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << (::geteuid() != 0 ? "mounting a small file system needs root"
                                          : "no small file system can be mounted here");
    path = disk + "/T.INI";
    writeFile(path, "[Merker]\nHour=1\n");
    problem.clear();
    EXPECT_FALSE(store.replace(path, std::string(200000, 'x'), problem));
    EXPECT_EQ(problem, "No space left on device");
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
    std::set<std::string> left;
    for (auto& entry : fs::directory_iterator(disk))
        left.insert(entry.path().filename());
    EXPECT_EQ(left, std::set<std::string>{"T.INI"});
    EXPECT_TRUE(store.replace(path, "[Merker]\nHour=2\n", problem)) << problem;
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\n");
    [[maybe_unused]] const int unmounted = std::system(("umount '" + disk + "'").c_str());
}

// Each step of a save that the kernel can refuse: the old file stays whole, nothing of the
// save is left beside it, and the reason is the kernel's.
TEST_F(FileStoreTest, ASaveRefusedAtAnyStepKeepsTheOldFileAndLeavesNothing)
{
    const struct {
        const char* call;
        int error;
    } rows[] = {
        {"open", EACCES}, {"write", EIO}, {"write", ENOSPC}, {"fsync", EIO}, {"rename", EROFS}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.call);
        writeFile(path, "[Merker]\nHour=1\n");
        ScriptedSystemCalls kernel;
        kernel.fail(row.call, row.error);
        if (row.call == std::string("open")) // the named temporary file, as without O_TMPFILE
            kernel.fail("open O_TMPFILE", EOPNOTSUPP);
        {
            ScopedSeam<SystemCalls> seam(kernel);
            EXPECT_FALSE(save("[Merker]\nHour=2\n"));
        }
        EXPECT_EQ(problem, std::strerror(row.error));
        EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
        EXPECT_EQ(names(), std::set<std::string>{"T.INI"});
    }
}

// A file system without locks saves all the same; the clean-up then cannot tell a killed
// save's file from a live one and leaves it.
TEST_F(FileStoreTest, AFileSystemWithoutLocksSavesAndLeavesWhatItCannotLock)
{
    for (const int error : {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL}) {
        SCOPED_TRACE(std::strerror(error));
        writeFile(path, "[Merker]\nHour=1\n");
        writeFile(dir.file(".T.INI.save-k1LLed"), "[Merker]\nHour=");
        ScriptedSystemCalls kernel;
        kernel.fail("flock", error);
        {
            ScopedSeam<SystemCalls> seam(kernel);
            EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
        }
        EXPECT_EQ(readFile(path), "[Merker]\nHour=2\n");
        EXPECT_EQ(names(), (std::set<std::string>{"T.INI", ".T.INI.save-k1LLed"}));
        fs::remove(dir.file(".T.INI.save-k1LLed"));
    }
}

// Without O_TMPFILE a save's file has its marker name from the start: what a killed one left
// is removed by the next save, as are the files of earlier saves that were killed before
// their rename, and nothing else.
TEST_F(FileStoreTest, WithoutUnnamedFilesAKilledSavesFileIsRemovedByTheNext)
{
    writeFile(path, "[Merker]\nHour=1\n");
    for (const char* killed : {".T.INI.save-k1LLed", ".T.INI.new-Ab12Cd"})
        writeFile(dir.file(killed), "");
    const std::set<std::string> mustStay = {".T.INI.new-short", ".T.INI.save-linked", "T.INI"};
    writeFile(dir.file(".T.INI.new-short"), "the user's");
    writeFile(dir.file("linked"), "the user's");
    fs::create_hard_link(dir.file("linked"), dir.file(".T.INI.save-linked"));
    ScriptedSystemCalls kernel;
    kernel.fail("open O_TMPFILE", EOPNOTSUPP);
    {
        ScopedSeam<SystemCalls> seam(kernel);
        EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
    }
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\n");
    std::set<std::string> left = names();
    left.erase("linked");
    EXPECT_EQ(left, mustStay);
    // The save's own file had its marker name: it is locked from its first moment on.
    EXPECT_EQ(std::count(kernel.calls.begin(), kernel.calls.end(), "open"), 1);
}

// The new text is on disk before it takes the file's name, locked before it is written, and
// writes that a signal interrupts or cuts short lose nothing.
TEST_F(FileStoreTest, ASaveLocksWritesAndSyncsBeforeTheRenameAndSurvivesInterruptions)
{
    writeFile(path, "[Merker]\nHour=1\n");
    ScriptedSystemCalls kernel;
    kernel.fail("write", EINTR, 3);
    kernel.maxWrite = 7;
    std::string text;
    for (int i = 0; i < 20; ++i)
        text += "Line" + std::to_string(i) + "=some value\n";
    {
        ScopedSeam<SystemCalls> seam(kernel);
        EXPECT_TRUE(save(text)) << problem;
    }
    EXPECT_EQ(readFile(path), text);
    const auto& calls = kernel.calls;
    const auto first = [&](const char* call) {
        return std::find(calls.begin(), calls.end(), call);
    };
    const auto last = [&](const char* call) {
        return std::find(calls.rbegin(), calls.rend(), call).base() - 1;
    };
    ASSERT_NE(first("rename"), calls.end());
    EXPECT_LT(first("flock"), first("write"));
    EXPECT_LT(last("write"), first("fsync"));
    EXPECT_LT(first("fsync"), last("rename"));
    // Three interrupted tries, then the text in pieces of seven bytes.
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "write"),
              static_cast<std::ptrdiff_t>(3 + (text.size() + 6) / 7));
}

// The kernel as before, telling apart the fsync of a folder, and which folder it was.
class FolderSyncs : public ScriptedSystemCalls {
public:
    int fsync(int fd) override
    {
        struct stat st;
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            calls.push_back("fsync folder");
            folders.push_back(st.st_ino);
        }
        return ScriptedSystemCalls::fsync(fd);
    }
    std::vector<ino_t> folders;
};

// A power cut just after a save keeps the new file only once the folder that holds its new
// name is on disk: that folder is synced after the rename, for a link's target folder too.
TEST_F(FileStoreTest, AfterTheRenameTheFolderOfTheNewNameIsSynced)
{
    fs::create_directory(dir.file("elsewhere"));
    const struct {
        const char* name;
        std::string path;
        std::string folder; // whose entry the rename changes
        bool link;
    } rows[] = {
        {"the file itself", dir.file("T.INI"), dir.path(), false},
        {"a link into another folder", dir.file("L.INI"), dir.file("elsewhere"), true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.link)
            fs::create_symlink("elsewhere/real.ini", row.path);
        path = row.path;
        FolderSyncs kernel;
        {
            ScopedSeam<SystemCalls> seam(kernel);
            EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
        }
        const auto& calls = kernel.calls;
        const auto rename = std::find(calls.rbegin(), calls.rend(), "rename");
        ASSERT_NE(rename, calls.rend());
        EXPECT_NE(std::find(calls.rbegin(), rename, "fsync folder"), rename)
            << "no folder synced after the rename";
        struct stat folder;
        ASSERT_EQ(::stat(row.folder.c_str(), &folder), 0);
        EXPECT_NE(std::find(kernel.folders.begin(), kernel.folders.end(), folder.st_ino),
                  kernel.folders.end());
    }
}

// The kernel as before, running something in the moment the clean-up tries its first lock.
class DuringTheCleanUp : public ScriptedSystemCalls {
public:
    int flock(int fd, int operation) override
    {
        if ((operation & LOCK_NB) && meanwhile)
            std::exchange(meanwhile, nullptr)();
        return ScriptedSystemCalls::flock(fd, operation);
    }
    std::function<void()> meanwhile;
};

// The clean-up opened a killed save's file, and in that moment the name went to another
// save's file, which is locked and written: that file stays, and only the dead one goes.
TEST_F(FileStoreTest, TheCleanUpLeavesAFileThatTookTheKilledSavesNameMeanwhile)
{
    writeFile(path, "[Merker]\nHour=1\n");
    const std::string killed = dir.file(".T.INI.save-dead12");
    writeFile(killed, "[Merker]\nHour=");
    writeFile(dir.file("live"), "[Merker]\nHour=3\n");
    const int live = ::open(dir.file("live").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    DuringTheCleanUp kernel;
    kernel.meanwhile = [&] { fs::rename(dir.file("live"), killed); };
    {
        ScopedSeam<SystemCalls> seam(kernel);
        EXPECT_TRUE(save("[Merker]\nHour=2\n")) << problem;
    }
    ::close(live);
    EXPECT_FALSE(kernel.meanwhile) << "the clean-up never tried a lock";
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\n");
    ASSERT_TRUE(fileExists(killed)) << "the other save's file was taken";
    EXPECT_EQ(readFile(killed), "[Merker]\nHour=3\n");
}

// The kernel as before, except that the process is killed when the named call comes.
class KilledAt : public ScriptedSystemCalls {
public:
    explicit KilledAt(std::string call) : m_call(std::move(call)) {}
    ssize_t write(int fd, const void* data, size_t size) override
    {
        dieIf("write");
        return ScriptedSystemCalls::write(fd, data, size);
    }
    int fsync(int fd) override
    {
        dieIf("fsync");
        return ScriptedSystemCalls::fsync(fd);
    }
    int rename(const char* from, const char* to) override
    {
        dieIf("rename");
        return ScriptedSystemCalls::rename(from, to);
    }

private:
    void dieIf(const char* call)
    {
        if (m_call == call)
            ::raise(SIGKILL);
    }
    std::string m_call;
};

// Without O_TMPFILE, a save killed at any step after its file exists leaves a file that the
// next save removes, whether that one has O_TMPFILE or not.
TEST_F(FileStoreTest, WithoutUnnamedFilesASaveKilledAtAnyStepLeavesOnlyWhatTheNextRemoves)
{
    const struct {
        const char* killedAt;
        bool nextUnnamed;
    } rows[] = {{"write", false}, {"fsync", false}, {"rename", false}, {"rename", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.killedAt) + (row.nextUnnamed ? ", then O_TMPFILE" : ""));
        writeFile(path, "[Merker]\nHour=1\n");
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            KilledAt kernel(row.killedAt);
            kernel.fail("open O_TMPFILE", EOPNOTSUPP);
            ScopedSeam<SystemCalls> seam(kernel);
            save("[Merker]\nHour=2\n");
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(saver, &status, 0), saver);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
        EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
        ASSERT_EQ(names().size(), 2u) << "the killed save left no file of its own";
        ScriptedSystemCalls kernel;
        if (!row.nextUnnamed)
            kernel.fail("open O_TMPFILE", EOPNOTSUPP);
        {
            ScopedSeam<SystemCalls> seam(kernel);
            EXPECT_TRUE(save("[Merker]\nHour=3\n")) << problem;
        }
        EXPECT_EQ(readFile(path), "[Merker]\nHour=3\n");
        EXPECT_EQ(names(), std::set<std::string>{"T.INI"});
    }
}

} // namespace
