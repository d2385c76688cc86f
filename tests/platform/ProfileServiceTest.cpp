#include "platform/base/ProfileService.h"
#include "platform/base/FileStore.h"
#include "platform/base/Seam.h"
#include "tests/support/ScriptedSystemCalls.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <set>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace testing_support;

namespace {

class ProfileService : public ::testing::Test {
protected:
    TempDir dir;
    EnvGuard config{"XDG_CONFIG_HOME", dir.file("config")};
    std::string path = dir.file("config/T.INI");

    void SetUp() override { std::filesystem::create_directories(dir.file("config")); }

    std::string read(const char* key, const char* fallback = "<none>")
    {
        char buffer[256];
        GetPrivateProfileStringA("Merker", key, fallback, buffer, sizeof buffer, "T.INI");
        return buffer;
    }
};

TEST_F(ProfileService, FolderlessNameLivesInTheConfigFolderWhichIsCreated)
{
    EnvGuard nested("XDG_CONFIG_HOME", dir.file("a/b"));
    ASSERT_FALSE(fileExists(dir.file("a")));
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "7", "T.INI"));
    EXPECT_EQ(readFile(dir.file("a/b/T.INI")), "[Merker]\nHour=7\n");
}

TEST_F(ProfileService, WithoutXdgTheFileLivesInHomeConfig)
{
    EnvGuard unset("XDG_CONFIG_HOME", std::nullopt);
    EnvGuard home("HOME", dir.path());
    EXPECT_EQ(profile::resolvePath("T.INI"), dir.file(".config/T.INI"));
    EnvGuard relative("XDG_CONFIG_HOME", "relative/path");
    EXPECT_EQ(profile::resolvePath("T.INI"), dir.file(".config/T.INI"));
    EXPECT_EQ(profile::resolvePath("/etc/x.ini"), "/etc/x.ini");
}

TEST_F(ProfileService, WithoutHomeOrXdgTheUsersOwnFolderIsUsed)
{
    EnvGuard unset("XDG_CONFIG_HOME", std::nullopt);
    EnvGuard home("HOME", std::nullopt);
    std::string resolved = profile::resolvePath("T.INI");
    EXPECT_TRUE(resolved.ends_with("/.config/T.INI")) << resolved;
}

TEST_F(ProfileService, IntegersReadAsWindowsReadsThem)
{
    writeFile(path, "[Merker]\nA=55zz\nB=-1\nC=+7\nD=abc\nE=\nF=  12\nG=\"9\"\nH=99999999999\n");
    const std::pair<const char*, UINT> cases[] = {{"A", 55}, {"B", 4294967295u}, {"C", 7},
                                                  {"D", 0},  {"E", 0},           {"F", 12},
                                                  {"G", 9},  {"H", 1215752191u}, {"Missing", 42}};
    for (auto [key, expected] : cases)
        EXPECT_EQ(GetPrivateProfileIntA("Merker", key, 42, "T.INI"), expected) << key;
}

TEST_F(ProfileService, StringReadsHonourTheBufferAndTheDefault)
{
    writeFile(path, "[Merker]\nProgram=abcdef\n");
    char buffer[4];
    EXPECT_EQ(GetPrivateProfileStringA("Merker", "Program", "", buffer, 4, "T.INI"), 3u);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(read("Missing"), "<none>");
    EXPECT_EQ(read("Program"), "abcdef");
    EXPECT_EQ(read("Missing", " x \t  "), " x \t"); // a default loses its trailing blanks
    EXPECT_EQ(read("Missing", "   "), "");
}

TEST_F(ProfileService, AValueWithALineBreakIsRefusedAndNothingIsInjected)
{
    writeFile(path, "[Merker]\nProgram=old\nHour=1\n");
    errno = 0;
    EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Program", "x\nHour=5", "T.INI"));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(readFile(path), "[Merker]\nProgram=old\nHour=1\n");
}

TEST_F(ProfileService, HugeLinesAndCrlfSurviveAWrite)
{
    const std::string before =
        "[Big]\r\nLine=" + std::string(10 * 1024 * 1024, 'x') + "\r\n[Merker]\r\nHour=1\r\n";
    writeFile(path, before);
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    std::string after = readFile(path);
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.substr(0, before.size() - 3), before.substr(0, before.size() - 3));
    EXPECT_TRUE(after.ends_with("Hour=2\r\n"));
}

TEST_F(ProfileService, AWriteLeavesNoTemporaryFileAndKeepsTheMode)
{
    writeFile(path, "[Merker]\nHour=1\n");
    ::chmod(path.c_str(), 0640);
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    int files = 0;
    for ([[maybe_unused]] auto& entry : std::filesystem::directory_iterator(dir.file("config")))
        ++files;
    EXPECT_EQ(files, 1);
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(ProfileService, ALinkIsWrittenThroughAndKept)
{
    writeFile(dir.file("real.ini"), "[Merker]\nHour=1\n");
    std::filesystem::create_symlink(dir.file("real.ini"), path);
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    EXPECT_TRUE(std::filesystem::is_symlink(path));
    EXPECT_EQ(readFile(dir.file("real.ini")), "[Merker]\nHour=2\n");
}

// Little-endian UTF-16 bytes of text, which holds only what one unit each can carry.
std::string utf16le(std::u16string_view text)
{
    std::string bytes;
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

TEST_F(ProfileService, AUnicodeFileIsReadAndWrittenBackInUtf16)
{
    // A lone surrogate and a pair (U+1F600) in a line the write does not touch.
    const std::string bom = "\xFF\xFE";
    const std::string other = utf16le(u"[Andere]\r\nName=Gr\u00FC\u00DFe \xD800 \xD83D\xDE00\r\n");
    writeFile(path, bom + other + utf16le(u"[Merker]\r\nHour=7\r\nProgram=alt\r\n"));
    EXPECT_EQ(GetPrivateProfileIntA("Merker", "Hour", 0, "T.INI"), 7u);
    EXPECT_EQ(read("Program"), "alt");
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Program", "neu \xC3\xBC", "T.INI"));
    EXPECT_EQ(readFile(path),
              bom + other + utf16le(u"[Merker]\r\nHour=7\r\nProgram=neu \u00FC\r\n"));
    EXPECT_EQ(read("Program"), "neu \xC3\xBC");
}

TEST_F(ProfileService, AByteOrderMarkIsNotPartOfTheFirstLine)
{
    writeFile(path, "\xEF\xBB\xBF[Merker]\nHour=4\n");
    EXPECT_EQ(read("Hour"), "4");
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Minute", "5", "T.INI"));
    EXPECT_EQ(readFile(path), "\xEF\xBB\xBF[Merker]\nHour=4\nMinute=5\n");
}

// The lock is one per settings file, whatever the spelling of its path, and it is there only
// while a save holds it.
TEST_F(ProfileService, ALockHeldByAnotherProcessDelaysAWriteOnlyBriefly)
{
    EnvGuard runtime("XDG_RUNTIME_DIR", dir.file("run"));
    std::filesystem::create_directories(dir.file("run"));
    ::chmod(dir.file("run").c_str(), 0700);
    writeFile(path, "[Merker]\nHour=1\n");
    // What the same write takes here with nobody holding the lock, to allow for a slow machine.
    const auto alone = std::chrono::steady_clock::now();
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "1", "T.INI"));
    const auto unheld = std::chrono::steady_clock::now() - alone;
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0) {
        profile::WriteBatch held("T.INI");
        [[maybe_unused]] ssize_t n = ::write(ready[1], "x", 1);
        ::pause();
        ::_exit(0);
    }
    char byte;
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    EnvGuard spelled("XDG_CONFIG_HOME", dir.file("config") + "//./");
    const auto began = std::chrono::steady_clock::now();
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    const auto waited = std::chrono::steady_clock::now() - began;
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    EXPECT_GE(waited, std::chrono::seconds(1)); // it did wait for the holder
    // The two seconds the holder is given, with room for a loaded machine; not much more.
    EXPECT_LT(waited, std::chrono::seconds(4) + 20 * unheld);
    EXPECT_EQ(read("Hour"), "2");
    // The lock is the user's own file in the runtime folder, not the settings folder; the
    // killed holder's stays until the next save takes it, and goes with that save.
    std::vector<std::string> locks;
    for (auto& entry : std::filesystem::directory_iterator(dir.file("run"))) {
        struct stat st;
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        locks.push_back(entry.path());
    }
    EXPECT_EQ(locks.size(), 1u);
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "3", "T.INI"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("run"))) << "a save left its lock";
    ::close(ready[0]);
    ::close(ready[1]);
}

// The profile's lock is the first lock a write takes. A system that refuses it outright saves
// at once, unlocked; one that a signal interrupts is asked again.
TEST_F(ProfileService, ALockTheSystemRefusesOrInterruptsLosesNothing)
{
    EnvGuard runtime("XDG_RUNTIME_DIR", dir.file("run"));
    std::filesystem::create_directories(dir.file("run"));
    ::chmod(dir.file("run").c_str(), 0700);
    const struct {
        const char* name;
        int error;
        int times;
        long tries;
    } rows[] = {{"no locks here", ENOLCK, 1, 1}, {"interrupted", EINTR, 3, 4}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        writeFile(path, "[Merker]\nHour=1\n");
        ScriptedSystemCalls kernel;
        kernel.fail("flock", row.error, row.times);
        const auto began = std::chrono::steady_clock::now();
        {
            ScopedSeam<SystemCalls> seam(kernel);
            EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
        }
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(1));
        EXPECT_EQ(read("Hour"), "2");
        // The profile lock's tries, then the lock of the save's temporary file before its write.
        const auto save = std::find(kernel.calls.begin(), kernel.calls.end(), "write");
        EXPECT_EQ(std::count(kernel.calls.begin(), save, "flock"), row.tries + 1);
    }
}

TEST_F(ProfileService, AFolderInPlaceOfTheFileIsLeftAlone)
{
    std::filesystem::create_directories(path);
    EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(read("Hour"), "<none>");
}

// Permissions do not bind root, so as root the folder is made read-only by a mount instead.
TEST_F(ProfileService, AReadOnlyFolderKeepsTheOldFile)
{
    writeFile(path, "[Merker]\nHour=1\n");
    const std::string folder = dir.file("config");
    const bool mounted = ::geteuid() == 0;
    if (mounted && std::system(("mount --bind '" + folder + "' '" + folder +
                                "' 2>/dev/null && mount -o remount,bind,ro '" + folder + "'")
                                   .c_str()) != 0)
        GTEST_SKIP() << "no read-only mount can be made here";
    if (!mounted)
        ::chmod(folder.c_str(), 0500);
    EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
    if (mounted && std::system(("umount '" + folder + "'").c_str()) != 0)
        ADD_FAILURE() << "could not unmount " << folder;
}

// A store that counts the replaces it makes.
class CountingStore : public FileStore {
public:
    bool replace(const std::string& path, const std::string& text, std::string& problem) override
    {
        ++replaces;
        return FileStore::replace(path, text, problem);
    }
    ReadResult read(const std::string& path, std::string& bytes, std::string& problem) override
    {
        ++reads;
        return FileStore::read(path, bytes, problem);
    }
    int replaces = 0;
    int reads = 0;
};

TEST_F(ProfileService, ABatchLandsInOneReplaceAndSeesItsOwnWrites)
{
    writeFile(path, "[Merker]\nHour=1\n");
    CountingStore counting;
    ScopedSeam<FileStore> seam(counting);
    {
        profile::WriteBatch batch("T.INI");
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Minute", "3", "T.INI"));
        EXPECT_EQ(read("Hour"), "2");
        EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n"); // nothing has landed yet
    }
    EXPECT_EQ(counting.replaces, 1);
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\nMinute=3\n");
}

// A batch that writes to a second file and back to the first: every write lands, each in
// its own file.
TEST_F(ProfileService, ABatchOverTwoFilesLandsInBoth)
{
    writeFile(path, "[Merker]\nHour=1\n");
    {
        profile::WriteBatch batch("T.INI");
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "5", "U.INI"));
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Minute", "3", "T.INI"));
    }
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\nMinute=3\n");
    EXPECT_EQ(readFile(dir.file("config/U.INI")), "[Merker]\nHour=5\n");
}

// The file replaced by another program between two reads of a batch: every read of the batch
// is of the version it began with, and the file was read once. A write inside the batch is
// read back as written.
TEST_F(ProfileService, AReadBatchReadsOneVersionOfTheFile)
{
    writeFile(path, "[Merker]\nProgram=old\nHour=1\n");
    CountingStore counting;
    ScopedSeam<FileStore> seam(counting);
    {
        profile::ReadBatch batch("T.INI");
        EXPECT_EQ(read("Program"), "old");
        writeFile(path + ".new", "[Merker]\nProgram=new\nHour=2\nMinute=9\n");
        std::filesystem::rename(path + ".new", path);
        EXPECT_EQ(read("Hour"), "1");
        EXPECT_EQ(read("Minute"), "<none>");
        EXPECT_EQ(GetPrivateProfileIntA("Merker", "Hour", 7, "T.INI"), 1u);
        EXPECT_EQ(counting.reads, 1);
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Minute", "5", "T.INI"));
        EXPECT_EQ(read("Minute"), "5");
        EXPECT_EQ(read("Program"), "new"); // the write read the file anew, and holds that
    }
    EXPECT_EQ(read("Hour"), "2"); // after the batch, the file as it is
    // A missing file reads as missing for the whole batch, though it appears meanwhile.
    std::filesystem::remove(path);
    profile::ReadBatch batch("T.INI");
    writeFile(path, "[Merker]\nHour=3\n");
    EXPECT_EQ(read("Hour"), "<none>");
}

// A store whose replace fails as a full disk would.
class FullDisk : public FileStore {
public:
    bool replace(const std::string&, const std::string&, std::string& problem) override
    {
        problem = "No space left on device";
        return false;
    }
};

TEST_F(ProfileService, AFailedReplaceKeepsTheOldFileAndIsRememberedUntilAWriteLands)
{
    writeFile(path, "[Merker]\nHour=1\n");
    FullDisk full;
    {
        ScopedSeam<FileStore> seam(full);
        EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    }
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
    ASSERT_TRUE(profile::writeFailure());
    EXPECT_EQ(profile::writeFailure()->path, path);
    EXPECT_EQ(profile::writeFailure()->reason, "No space left on device");
    EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    EXPECT_FALSE(profile::writeFailure());
}

// A store that cannot read the existing file must not replace it with a file of one key.
class UnreadableFile : public FileStore {
public:
    ReadResult read(const std::string&, std::string& text, std::string& problem) override
    {
        text.clear();
        problem = "Input/output error";
        return ReadResult::Failed;
    }
};

TEST_F(ProfileService, AnUnreadableFileIsNotOverwritten)
{
    writeFile(path, "[Merker]\nHour=1\n[Other]\nKeep=me\n");
    UnreadableFile unreadable;
    {
        ScopedSeam<FileStore> seam(unreadable);
        EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    }
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n[Other]\nKeep=me\n");
}

} // namespace
