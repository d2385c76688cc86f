#include "platform/base/ProfileService.h"
#include "platform/base/FileStore.h"
#include "platform/base/Seam.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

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

TEST_F(ProfileService, AFolderInPlaceOfTheFileIsLeftAlone)
{
    std::filesystem::create_directories(path);
    EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_EQ(read("Hour"), "<none>");
}

TEST_F(ProfileService, AReadOnlyFolderKeepsTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind root; the failing-store test covers this";
    writeFile(path, "[Merker]\nHour=1\n");
    ::chmod(dir.file("config").c_str(), 0500);
    EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
}

// A store that counts the replaces it makes.
class CountingStore : public FileStore {
public:
    bool replace(const std::string& path, const std::string& text) override
    {
        ++replaces;
        return FileStore::replace(path, text);
    }
    int replaces = 0;
};

TEST_F(ProfileService, ABatchLandsInOneReplaceAndSeesItsOwnWrites)
{
    writeFile(path, "[Merker]\nHour=1\n");
    CountingStore counting;
    ScopedSeam<FileStore> seam(counting);
    {
        profile::WriteLock batch("T.INI");
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
        EXPECT_TRUE(WritePrivateProfileStringA("Merker", "Minute", "3", "T.INI"));
        EXPECT_EQ(read("Hour"), "2");
        EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n"); // nothing has landed yet
    }
    EXPECT_EQ(counting.replaces, 1);
    EXPECT_EQ(readFile(path), "[Merker]\nHour=2\nMinute=3\n");
}

// A store whose replace fails as a full disk would.
class FullDisk : public FileStore {
public:
    bool replace(const std::string&, const std::string&) override
    {
        errno = ENOSPC;
        return false;
    }
};

TEST_F(ProfileService, AFailedReplaceKeepsTheOldFile)
{
    writeFile(path, "[Merker]\nHour=1\n");
    FullDisk full;
    {
        ScopedSeam<FileStore> seam(full);
        EXPECT_FALSE(WritePrivateProfileStringA("Merker", "Hour", "2", "T.INI"));
    }
    EXPECT_EQ(readFile(path), "[Merker]\nHour=1\n");
}

// A store that cannot read the existing file must not replace it with a file of one key.
class UnreadableFile : public FileStore {
public:
    ReadResult read(const std::string&, std::string& text) override
    {
        text.clear();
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
