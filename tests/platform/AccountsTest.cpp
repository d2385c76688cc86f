#include "platform/base/Accounts.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace testing_support;

namespace {

// The user the rule is asked for, and the one other account in the tables below.
constexpr uid_t kMe = 4242;
constexpr const char* kPasswd = "root:x:0:0::/root:/bin/sh\n"
                                "tolvme:x:4242:4242::/:/bin/sh\n";
constexpr const char* kMallory = "mallory:x:4243:4243::/:/bin/sh\n";

struct GroupCase {
    const char* what;
    const char* group;  // the group database
    const char* passwd; // accounts beside root and the user
    mode_t mode;        // of a file of the user's in group 4242
    bool othersCanWrite;
};

const GroupCase kGroupCases[] = {
    {"the user's own group", "tolvme:x:4242:\n", "", 0660, false},
    {"the user's own group, the user listed", "tolvme:x:4242:tolvme\n", "", 0660, false},
    {"root listed beside the user", "tolvme:x:4242:root,tolvme\n", "", 0660, false},
    {"a root account's primary group", "tolvme:x:4242:\n", "toor:x:0:4242::/:/bin/sh\n", 0660,
     false},
    {"another user listed", "tolvme:x:4242:tolvme,mallory\n", kMallory, 0660, true},
    {"another user's primary group", "tolvme:x:4242:\n", "mallory:x:4243:4242::/:/bin/sh\n", 0660,
     true},
    {"another user listed in a second entry with the id", "tolvme:x:4242:\nstaff2:x:4242:mallory\n",
     kMallory, 0660, true},
    {"another user listed in another group only", "tolvme:x:4242:\nstaff:x:50:mallory\n", kMallory,
     0660, false},
    {"another user listed, the group without write", "tolvme:x:4242:mallory\n", kMallory, 0640,
     false},
    {"another user listed, the world with write", "tolvme:x:4242:\n", "", 0662, true},
};

// Exit statuses of the child that tell why it could not ask.
constexpr int kNoNamespace = 77;
constexpr int kSetUpFailed = 78;

// In a child with a mount namespace of its own: the system's group and account databases
// replaced by the case's, a file of the user's in group 4242 with the case's mode, and the
// real rule asked as that user. 0 or 1 is the answer.
int askAsTheUser(const TempDir& dir, const GroupCase& c)
{
    if (::unshare(CLONE_NEWNS) != 0 ||
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return kNoNamespace;
    writeFile(dir.file("group"), c.group);
    writeFile(dir.file("passwd"), std::string(kPasswd) + c.passwd);
    writeFile(dir.file("file"), "");
    const int fd = ::open(dir.file("file").c_str(), O_RDONLY | O_CLOEXEC);
    if (::chmod(dir.file("group").c_str(), 0644) != 0 ||
        ::chmod(dir.file("passwd").c_str(), 0644) != 0 ||
        ::mount(dir.file("group").c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0 ||
        ::mount(dir.file("passwd").c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr) != 0 ||
        fd < 0 || ::fchown(fd, kMe, kMe) != 0 || ::fchmod(fd, c.mode) != 0 ||
        ::setgroups(0, nullptr) != 0 || ::setresgid(kMe, kMe, kMe) != 0 ||
        ::setresuid(kMe, kMe, kMe) != 0)
        return kSetUpFailed;
    struct stat st;
    if (::fstat(fd, &st) != 0)
        return kSetUpFailed;
    Accounts accounts;
    return accounts.othersCanWrite(st, fd) ? 1 : 0;
}

// Whether others can write through a file's group, judged by the system's own group and
// account databases: every entry with the group's id counts, and so does an account whose
// primary group it is; root and the user never make a group shared.
TEST(Accounts, AGroupIsSharedByItsMembersAndTheAccountsItIsPrimaryFor)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can make a mount namespace and act as another user";
    for (const GroupCase& c : kGroupCases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            ::_exit(askAsTheUser(dir, c));
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << status;
        if (WEXITSTATUS(status) == kNoNamespace)
            GTEST_SKIP() << "no mount namespace can be made here";
        ASSERT_NE(WEXITSTATUS(status), kSetUpFailed) << "the case could not be set up";
        EXPECT_EQ(WEXITSTATUS(status) == 1, c.othersCanWrite);
    }
}

// The kernel's form of an access list that lets count other users read, and nobody write.
std::string readersList(uint32_t count)
{
    std::string list;
    const auto add = [&list](auto value) {
        list.append(reinterpret_cast<const char*>(&value), sizeof value);
    };
    const auto entry = [&add](uint16_t tag, uint16_t permissions, uint32_t id) {
        add(tag);
        add(permissions);
        add(id);
    };
    add(uint32_t{2});
    entry(0x01, 06, UINT32_MAX); // the owner
    for (uint32_t i = 0; i < count; ++i)
        entry(0x02, 04, 100000 + i);
    entry(0x04, 0, UINT32_MAX);  // the group
    entry(0x10, 04, UINT32_MAX); // the mask
    entry(0x20, 0, UINT32_MAX);  // the world
    return list;
}

// An access list is trusted only as far as it can be read: one too long to read may let
// anyone write. On a tmpfs of the test's own, which keeps lists of any length; as root only.
TEST(Accounts, AnAccessListThatCannotBeReadIsNotTrusted)
{
    TempDir dir;
    if (::geteuid() != 0 || ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "mode=0700") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    struct Unmount {
        const std::string& path;
        ~Unmount() { ::umount(path.c_str()); }
    } unmount{dir.path()};
    const struct Row {
        const char* name;
        uint32_t readers;
        bool othersCanWrite;
    } rows[] = {
        {"a list of a few readers", 10, false},
        {"a list too long to read", 2000, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string path = dir.file(std::to_string(row.readers));
        writeFile(path, "");
        ::chmod(path.c_str(), 0600);
        const std::string list = readersList(row.readers);
        ASSERT_EQ(::setxattr(path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0),
                  0)
            << std::strerror(errno);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        struct stat st;
        ASSERT_EQ(::fstat(fd, &st), 0);
        Accounts accounts;
        EXPECT_EQ(accounts.othersCanWrite(st, path), row.othersCanWrite) << "by its path";
        EXPECT_EQ(accounts.othersCanWrite(st, fd), row.othersCanWrite) << "open";
        ::close(fd);
    }
}

} // namespace
