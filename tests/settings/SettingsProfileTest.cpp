/*
 * Checks SettingsProfile's Save and Load through CWinAppProfile on Tolvane.INI, kept in a
 * temporary folder that XDG_CONFIG_HOME points at. The cases are defaults on a first run, stored
 * values and the clearing of members the file does not hold, and the exact keeping of program
 * texts and of the file's other content. Further cases are two processes saving at once and
 * Python's configparser reading a saved file. Expected files come from savedSettings, so a test
 * names values, not keys.
 */
#include "settings/SettingsProfile.h"

#include "core/ScheduleState.h"
#include "platform/base/CWinAppProfile.h"
#include "platform/base/FileStore.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Seam.h"
#include "tests/support/SavedSettings.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace testing_support;

namespace {

// Members are built in declaration order, so XDG_CONFIG_HOME already points at dir when app is
// made.
class SettingsTest : public ::testing::Test {
protected:
    TempDir dir;
    EnvGuard config{"XDG_CONFIG_HOME", dir.path()};
    CWinAppProfile app{"Tolvane.INI"};
    std::string path = dir.file("Tolvane.INI");

    ScheduleState roundTrip(const ScheduleState& saved)
    {
        SettingsProfile::Save(saved, app);
        ScheduleState loaded;
        // These are set before Load so that the test sees Load reset them, not just leave them.
        loaded.m_strTime = "stale";
        loaded.m_bArmed = loaded.m_bMatched = 1;
        SettingsProfile::Load(loaded, app);
        return loaded;
    }
};

TEST_F(SettingsTest, FirstRunGivesDefaultsAndSavesThem)
{
    ScheduleState state;
    // A status of 5 shows that the 0 after Load comes from the defaults.
    state.m_nStatus = 5;
    SettingsProfile::Load(state, app);
    EXPECT_TRUE(state.m_strProgram.IsEmpty());
    EXPECT_EQ(state.m_nHour, 0u);
    EXPECT_EQ(state.m_nMinute, 0u);
    EXPECT_EQ(state.m_nStatus, 0);
    SettingsProfile::Save(state, app);
    EXPECT_EQ(readFile(path), savedSettings(ScheduleState{}));
}

TEST_F(SettingsTest, StoredValuesLoadAsSuch)
{
    writeFile(path, "[Merker]\nStatus=1\nHour=7\nMinute=30\nProgram=run me\n");
    ScheduleState state;
    state.m_strTime = "x";
    state.m_bArmed = state.m_bMatched = 1;
    SettingsProfile::Load(state, app);
    EXPECT_EQ(state.m_strProgram, "run me");
    EXPECT_EQ(state.m_nHour, 7u);
    EXPECT_EQ(state.m_nMinute, 30u);
    EXPECT_EQ(state.m_nStatus, 1);
    // These members are not in the file, and Load clears them.
    EXPECT_TRUE(state.m_strTime.IsEmpty());
    EXPECT_EQ(state.m_bArmed, 0);
    EXPECT_EQ(state.m_bMatched, 0);
}

TEST_F(SettingsTest, NegativeHourLoadsUnsignedAndSavesSigned)
{
    writeFile(path, "[Merker]\nHour=-1\n");
    ScheduleState state;
    SettingsProfile::Load(state, app);
    // "-1" loads as 4294967295 into the unsigned hour and is saved back as -1.
    EXPECT_EQ(state.m_nHour, 4294967295u);
    SettingsProfile::Save(state, app);
    EXPECT_NE(readFile(path).find("Hour=-1\n"), std::string::npos);
}

TEST_F(SettingsTest, ProgramTextsRoundTripExactly)
{
    // A long text, only blanks, quotes of both kinds and a leading blank must all come back with
    // nothing trimmed or unquoted.
    for (const std::string& program :
         {std::string(100000, 'c'), std::string("  "), std::string("\"quoted\""),
          std::string("'single'"), std::string(" lead"), std::string("ls -l \"my dir\"")}) {
        ScheduleState state;
        state.m_strProgram = program;
        EXPECT_EQ(roundTrip(state).m_strProgram.Bytes(), program);
    }
}

TEST_F(SettingsTest, OtherContentOfTheFileIsKept)
{
    // The section and key are matched whatever their case, and the comment, the other section and
    // the CRLF line ends are kept. The key is written as Hour, and the missing keys follow it.
    writeFile(path, "; mine\r\n[Other]\r\nKey=1\r\n[merker]\r\nhour=3\r\n");
    ScheduleState state;
    state.m_nHour = 4;
    SettingsProfile::Save(state, app);
    EXPECT_EQ(readFile(path),
              "; mine\r\n[Other]\r\nKey=1\r\n[merker]\r\nHour=4\r\nProgram=\r\nMinute=0\r\n"
              "Status=0\r\n");
}

// A disk so slow that another copy's save starts while this one is under way.
class SlowStore : public FileStore {
public:
    explicit SlowStore(int signalFd) : m_signalFd(signalFd) {}
    // It signals only on its first replace, because exchange leaves -1 behind, then holds the
    // write for 100 ms.
    bool replace(const std::string& path, const std::string& text, std::string& problem) override
    {
        if (m_signalFd >= 0)
            (void)!::write(std::exchange(m_signalFd, -1), "x", 1);
        ::usleep(100000);
        return FileStore::replace(path, text, problem);
    }

private:
    int m_signalFd;
};

TEST_F(SettingsTest, TwoCopiesSavingAtOnceNeverMixTheirValues)
{
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child saves through SlowStore, and _exit ends it without running the test framework's
    // exit handlers.
    if (child == 0) {
        SlowStore slow(started[1]);
        ScopedSeam<FileStore> seam(slow);
        ScheduleState other;
        other.m_strProgram = "other";
        other.m_nHour = 22;
        other.m_nMinute = 22;
        other.m_nStatus = 1;
        SettingsProfile::Save(other, app);
        ::_exit(0);
    }
    char signal;
    // The child is now inside its slow replace.
    ASSERT_EQ(::read(started[0], &signal, 1), 1); // the other copy is writing its first key
    ScheduleState mine;
    mine.m_strProgram = "mine";
    mine.m_nHour = 11;
    mine.m_nMinute = 11;
    SettingsProfile::Save(mine, app);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The file must hold exactly mine's values, with none of the child's mixed in.
    EXPECT_EQ(readFile(path), savedSettings(mine));
}

// Python's configparser is an INI reader written without any knowledge of this one.
TEST_F(SettingsTest, AnIndependentReaderReadsTheSavedFile)
{
    // Skipped when python3 is not installed.
    if (std::system("command -v python3 >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "python3 is not installed";
    ScheduleState state;
    // The quotes and the "=" test that the value is read raw and that only the first "=" splits
    // the line.
    state.m_strProgram = "notify-send 'Hallo Welt' = ok";
    state.m_nHour = 7;
    state.m_nMinute = 30;
    state.m_nStatus = 1;
    SettingsProfile::Save(state, app);
    const std::string command =
        "python3 -c \"import configparser,sys; c=configparser.RawConfigParser(); "
        "c.read(sys.argv[1]); m=c['Merker']; "
        "print(m['Program'], m['Hour'], m['Minute'], m['Status'], sep='|')\" '" +
        path + "'";
    std::FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[256] = "";
    ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
    ::pclose(pipe);
    // fgets keeps the line break that print ends with.
    EXPECT_STREQ(line, "notify-send 'Hallo Welt' = ok|7|30|1\n");
}

} // namespace
