// The running copy, the shell under the busy pointer, and the end of a session, on the real
// widgets.
#include "platform/base/FileStore.h"
#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"
#include "platform/base/SingleCopy.h"
#include "platform/base/StartupProof.h"
#include "platform/base/SystemCalls.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/GuiCommandInterpreter.h"
#include "platform/ui/RunningCopy.h"
#include "platform/ui/SessionEnd.h"
#include "res/Resource.h"
#include "tests/ui/MainDialogFixture.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>
#include <QWidget>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace ui_testing;
using testing_support::EnvGuard;
using testing_support::readFile;
using testing_support::TempDir;

namespace {

// Where the copies of a test meet, and the settings file they are for.
class RunningCopyTest : public ::testing::Test {
protected:
    TempDir runtime;
    TempDir settings;
    EnvGuard runtimeDir{"XDG_RUNTIME_DIR", runtime.path()};
    std::string file = settings.file("Tolvane.INI");
};

// A start on the display the running copy is on is taken over without a word, however the
// display is spelled; one from another display says where the copy runs.
TEST_F(RunningCopyTest, AStartOnTheSameDisplayIsTakenOverQuietlyAndFromAnotherItSaysWhere)
{
    const auto x = [](const char* name) { return FormatText(IDS_X_DISPLAY, {name}); };
    const auto wayland = [](const char* name) { return FormatText(IDS_WAYLAND_DISPLAY, {name}); };
    const struct {
        std::string running; // the running copy's display, as it names it
        std::optional<std::string> x11;
        std::optional<std::string> wayland;
        bool told;
    } rows[] = {
        {x(":0"), ":0", std::nullopt, false},
        {x(":0"), ":0.0", std::nullopt, false},
        {x(":0"), ":0.1", std::nullopt, false},
        {x(":0"), "unix:0", std::nullopt, false},
        {x(":0"), "unix:0.0", std::nullopt, false},
        {x(":0"), ":1", std::nullopt, true},
        {x(":0"), ":10.0", std::nullopt, true},
        {x(":0"), "far:0", std::nullopt, true},
        {x("far.example:0"), "far.example:0.0", std::nullopt, false},
        {x("localhost:10"), "localhost:10.0", std::nullopt, false},
        {wayland("wayland-0"), std::nullopt, "wayland-0", false},
        {wayland("wayland-0"), "", "wayland-0", false},
        {wayland("wayland-0"), std::nullopt, "wayland-1", true},
        {wayland("wayland-0"), ":0", "wayland-0", true},
        {FormatText(IDS_ANY_DISPLAY), std::nullopt, std::nullopt, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.running + " and DISPLAY=" + row.x11.value_or("(none)") +
                     " WAYLAND_DISPLAY=" + row.wayland.value_or("(none)"));
        std::atomic<int> starts = 0;
        SingleCopy running(row.running);
        ASSERT_EQ(running.claim(profile::identityPath(file)), SingleCopy::Outcome::Run);
        running.onStart([&](const HandOver::Request&) { ++starts; });
        EnvGuard x11("DISPLAY", row.x11);
        EnvGuard waylandDisplay("WAYLAND_DISPLAY", row.wayland);
        ::testing::internal::CaptureStderr();
        const std::optional<int> status = RunningCopy::start(file);
        const std::string said = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, std::optional<int>(0));
        EXPECT_TRUE(waitFor([&] { return starts == 1; }, 5000));
        if (row.told)
            EXPECT_EQ(said,
                      FormatText(IDS_LINE,
                                 {"ui_tests", FormatText(IDS_COPY_ON_OTHER_DISPLAY,
                                                         {profile::identityPath(file), row.running,
                                                          std::to_string(::getpid())})}) +
                          "\n");
        else
            EXPECT_EQ(said, "");
    }
}

// A start hands the running copy its launcher's proof of the user's action, whole, with its
// display.
TEST_F(RunningCopyTest, AStartHandsOverItsLaunchersProof)
{
    const struct {
        const char* name;
        std::optional<std::string> startupId;
        std::optional<std::string> token;
    } rows[] = {
        {"none", std::nullopt, std::nullopt},
        {"a startup id", "launcher-1_TIME42", std::nullopt},
        {"a token", std::nullopt, "token-1"},
        {"both, with blanks", "a launch_TIME7", "a token"},
    };
    EnvGuard x11("DISPLAY", std::string(":0"));
    EnvGuard waylandDisplay("WAYLAND_DISPLAY", std::nullopt);
    for (const auto& row : rows) {
        SingleCopy running(FormatText(IDS_X_DISPLAY, {":0"}));
        ASSERT_EQ(running.claim(profile::identityPath(file)), SingleCopy::Outcome::Run);
        std::mutex mutex;
        std::optional<std::pair<std::string, std::string>> got;
        running.onStart([&](const HandOver::Request& start) {
            const std::lock_guard<std::mutex> guard(mutex);
            got.emplace(start.display, start.proof);
        });
        EnvGuard id("DESKTOP_STARTUP_ID", row.startupId);
        EnvGuard token("XDG_ACTIVATION_TOKEN", row.token);
        EXPECT_EQ(RunningCopy::start(file), std::optional<int>(0)) << row.name;
        EXPECT_TRUE(waitFor(
            [&] {
                const std::lock_guard<std::mutex> guard(mutex);
                return got.has_value();
            },
            5000))
            << row.name;
        const std::lock_guard<std::mutex> guard(mutex);
        ASSERT_TRUE(got) << row.name;
        EXPECT_EQ(got->first, FormatText(IDS_X_DISPLAY, {":0"})) << row.name;
        const StartupProof proof = StartupProof::fromWord(got->second);
        EXPECT_EQ(proof.startupId, row.startupId.value_or("")) << row.name;
        EXPECT_EQ(proof.activationToken, row.token.value_or("")) << row.name;
    }
}

// The first start runs; a copy that is ending keeps later starts waiting until it has let go,
// and they then run themselves; nothing of it is left.
TEST_F(RunningCopyTest, TheFirstStartRunsAndAnEndingCopyLetsTheNextRunOnceItHasGone)
{
    EnvGuard x11("DISPLAY", ":5");
    ASSERT_EQ(RunningCopy::start(file), std::nullopt);
    RunningCopy::announceEnding();
    std::atomic<bool> claimed = false;
    std::atomic<pid_t> starting = 0;
    SingleCopy next("X display :5");
    std::thread start([&] {
        starting = ::gettid();
        EXPECT_EQ(next.claim(profile::identityPath(file)), SingleCopy::Outcome::Run);
        claimed = true;
    });
    // Told that the copy is ending, the start sleeps before it asks again.
    EXPECT_TRUE(waitFor(
        [&] { return starting != 0 && testing_support::sleepsIn(starting, SYS_clock_nanosleep); },
        10000));
    EXPECT_FALSE(claimed) << "a start ran beside an ending copy";
    RunningCopy::end();
    EXPECT_TRUE(waitFor([&] { return claimed.load(); }, 5000));
    start.join();
    next.release();
    EXPECT_TRUE(std::filesystem::is_empty(settings.path()));
    EXPECT_TRUE(std::filesystem::is_empty(runtime.path()));
}

// The kernel as before, running something while the shell's script is written: inside the
// shell's call, before the shell ends.
class DuringTheShell : public SystemCalls {
public:
    ssize_t write(int fd, const void* data, size_t size) override
    {
        if (meanwhile)
            std::exchange(meanwhile, nullptr)();
        return SystemCalls::write(fd, data, size);
    }
    std::function<void()> meanwhile;
};

// A command too long for one argument, so that its script is written through the seam.
CString longCommand(const std::string& tail)
{
    return CString(": " + std::string(200000, 'x') + "; " + tail);
}

// A window that records the events it gets.
class Recorder : public QWidget {
public:
    std::vector<QEvent::Type> got;

protected:
    bool event(QEvent* e) override
    {
        got.push_back(e->type());
        return QWidget::event(e);
    }
};

// The busy pointer shows while the shell runs, over whatever pointer was set before, which
// comes back after; the shell's status is the command's.
TEST(GuiCommandInterpreter, TheBusyPointerShowsDuringTheShellAndGoesAfter)
{
    const struct {
        const char* name;
        std::optional<Qt::CursorShape> before;
    } rows[] = {{"no pointer set", std::nullopt}, {"a pointer set before", Qt::CrossCursor}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.before)
            QGuiApplication::setOverrideCursor(*row.before);
        DuringTheShell kernel;
        std::optional<Qt::CursorShape> during;
        kernel.meanwhile = [&] {
            if (const QCursor* shown = QGuiApplication::overrideCursor())
                during = shown->shape();
        };
        int status = 0;
        {
            ScopedSeam<SystemCalls> seam(kernel);
            GuiCommandInterpreter shell;
            status = shell.System(longCommand("exit 3"));
        }
        EXPECT_EQ(during, std::optional<Qt::CursorShape>(Qt::WaitCursor));
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 3);
        const QCursor* after = QGuiApplication::overrideCursor();
        EXPECT_EQ(after ? std::optional(after->shape()) : std::nullopt, row.before);
        if (row.before)
            QGuiApplication::restoreOverrideCursor();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// What the user clicks, types or turns into the blocked window while the shell runs is
// dropped when it ends, so one click starts one command; what is not input still arrives, and
// input after the shell is the window's again.
TEST(GuiCommandInterpreter, InputMadeWhileTheShellRunsIsDropped)
{
    const QPointF at(5, 5);
    const struct {
        const char* name;
        std::function<QEvent*()> make;
    } rows[] = {
        {"a key press", [] { return new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, {}); }},
        {"a key release", [] { return new QKeyEvent(QEvent::KeyRelease, Qt::Key_Return, {}); }},
        {"a shortcut", [] { return new QKeyEvent(QEvent::ShortcutOverride, Qt::Key_R, {}); }},
        {"a click",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonPress, at, at, Qt::LeftButton,
                                    Qt::LeftButton, {});
         }},
        {"a button let go",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonRelease, at, at, Qt::LeftButton,
                                    Qt::NoButton, {});
         }},
        {"a double click",
         [&] {
             return new QMouseEvent(QEvent::MouseButtonDblClick, at, at, Qt::LeftButton,
                                    Qt::LeftButton, {});
         }},
        {"the wheel",
         [&] {
             return new QWheelEvent(at, at, {}, QPoint(0, 120), Qt::NoButton, {}, Qt::NoScrollPhase,
                                    false);
         }},
    };
    Recorder window;
    window.resize(50, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::unique_ptr<QEvent> probe(row.make());
        const QEvent::Type input = probe->type();
        DuringTheShell kernel;
        kernel.meanwhile = [&] {
            QCoreApplication::postEvent(&window, row.make());
            QCoreApplication::postEvent(&window, new QEvent(QEvent::User));
        };
        window.got.clear();
        {
            ScopedSeam<SystemCalls> seam(kernel);
            GuiCommandInterpreter shell;
            shell.System(longCommand("sleep 0.1"));
        }
        const auto count = [&](QEvent::Type type) {
            return std::count(window.got.begin(), window.got.end(), type);
        };
        EXPECT_EQ(count(input), 0) << "input of the blocked time reached the window";
        EXPECT_EQ(count(QEvent::User), 1);
        QCoreApplication::postEvent(&window, row.make());
        QCoreApplication::processEvents();
        EXPECT_EQ(count(input), 1) << "input after the shell did not reach the window";
    }
}

// Copies compare where they are by the display's name: an X display's without its screen and
// its local socket's "unix" prefix, so that one display has one name however it is spelt.
TEST(RunningCopy, ADisplayHasOneNameHoweverItIsSpelt)
{
    const struct {
        const char* x11;
        const char* wayland;
        std::string name;
    } rows[] = {
        {":0", nullptr, FormatText(IDS_X_DISPLAY, {":0"})},
        {":0.0", nullptr, FormatText(IDS_X_DISPLAY, {":0"})},
        {"unix:1.2", nullptr, FormatText(IDS_X_DISPLAY, {":1"})},
        {"host.example:10.1", nullptr, FormatText(IDS_X_DISPLAY, {"host.example:10"})},
        {"host.example:10", nullptr, FormatText(IDS_X_DISPLAY, {"host.example:10"})},
        {":1", "wayland-0", FormatText(IDS_X_DISPLAY, {":1"})}, // XWayland
        {"", "wayland-0", FormatText(IDS_WAYLAND_DISPLAY, {"wayland-0"})},
        {nullptr, nullptr, FormatText(IDS_ANY_DISPLAY)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.x11 ? row.x11 : "no DISPLAY");
        EnvGuard x11("DISPLAY", row.x11 ? std::optional<std::string>(row.x11) : std::nullopt);
        EnvGuard wayland("WAYLAND_DISPLAY",
                         row.wayland ? std::optional<std::string>(row.wayland) : std::nullopt);
        EXPECT_EQ(RunningCopy::displayName(), row.name);
    }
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

// Runs body in a child process with its standard error in a file, as what SessionEnd
// installs stays for the life of a process; returns what the child said and its exit status.
std::pair<std::string, int> inChild(const TempDir& dir, const std::function<int()>& body)
{
    const std::string said = dir.file("stderr");
    const pid_t child = ::fork();
    if (child == 0) {
        testing_support::endSignalsAtTheirDefaults();
        const int fd = ::open(said.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
        const int status = body();
        std::fflush(stderr);
        ::_exit(status);
    }
    int status = -1;
    ::waitpid(child, &status, 0);
    return {readFile(said), WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status)};
}

// A failed save is told on standard error and in a box when the user ended the program; when a
// signal ended it (a session ending, nobody to read a box) the line alone tells it.
TEST(SessionEnd, AFailedSaveIsToldInALineAndInABoxUnlessASignalEndedTheProgram)
{
    const struct {
        const char* name;
        bool failed;
        int signal;
        bool told;
        bool box;
    } rows[] = {
        {"a save that landed", false, 0, false, false},
        {"a failed save, the user ending", true, 0, true, true},
        {"a failed save, ended by SIGTERM", true, SIGTERM, true, false},
        {"a failed save, ended by SIGHUP", true, SIGHUP, true, false},
        {"a save that landed, ended by SIGTERM", false, SIGTERM, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.file("Tolvane.INI");
        const auto [said, status] = inChild(dir, [&] {
            EnvGuard config("XDG_CONFIG_HOME", dir.path());
            RecordedMessageBoxes boxes;
            ScopedSeam<MessageBoxService> boxSeam(boxes);
            const SessionEnd session("tolvane");
            FullDisk full;
            if (row.failed)
                Seam<FileStore>::install(&full);
            WritePrivateProfileStringA("Merker", "Hour", "2", "Tolvane.INI");
            Seam<FileStore>::install(nullptr);
            if (row.signal)
                ::raise(row.signal);
            const bool reported = SessionEnd::reportFailedSave();
            int failures = reported != row.told;
            failures += 2 * (boxes.shown.size() != (row.box ? 1u : 0u));
            if (!boxes.shown.empty() &&
                (boxes.shown[0].text.find(path) == std::string::npos ||
                 boxes.shown[0].text.find("No space left on device") == std::string::npos ||
                 !(boxes.shown[0].type & MB_ICONEXCLAMATION)))
                failures += 4;
            return failures;
        });
        EXPECT_EQ(status, 0);
        EXPECT_EQ(said, row.told ? FormatText(IDS_LINE_NOT_SAVED,
                                              {"tolvane", path, "No space left on device"}) +
                                       "\n"
                                 : "");
    }
}

// A dialog that saves when its window is destroyed, as the main window does.
class SavingDialog : public CDialog {
public:
    SavingDialog() : CDialog(IDD_ABOUTBOX) {}

protected:
    void OnDestroy()
    {
        WritePrivateProfileStringA("Merker", "Hour", "2", "Tolvane.INI");
        CDialog::OnDestroy();
    }
    static const MessageMap* GetThisMessageMap()
    {
        static constexpr MessageMapEntry entries[] = {
            MessageEntry<&SavingDialog::OnDestroy>(WM_DESTROY),
        };
        static constexpr MessageMap map{&CDialog::GetThisMessageMap, entries};
        return &map;
    }
    const MessageMap* GetMessageMap() const override { return GetThisMessageMap(); }
};

// When Qt says that the display connection broke (on Wayland only its warning tells) and
// exits with a dialog still open, the dialog is destroyed, so its settings are saved, and one
// line says the display was lost and whether the settings were saved.
TEST(SessionEnd, ALostDisplaySavesTheOpenDialogAndSaysSoInOneLine)
{
    const struct {
        const char* name;
        bool failed;
        std::string said;
    } rows[] = {
        {"saved", false, FormatText(IDS_LINE_DISPLAY_LOST_SAVED, {"tolvane"}) + "\n"},
        {"a failed save", true, ""}, // the lines are checked below, with the path
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        const std::string path = dir.file("Tolvane.INI");
        const auto [said, status] = inChild(dir, [&] {
            EnvGuard config("XDG_CONFIG_HOME", dir.path());
            RecordedMessageBoxes boxes;
            ScopedSeam<MessageBoxService> boxSeam(boxes);
            const SessionEnd session("tolvane");
            FullDisk full;
            if (row.failed)
                Seam<FileStore>::install(&full);
            SavingDialog dialog;
            runModal(dialog, [] {
                qWarning("The Wayland connection broke. Did the Wayland compositor die?");
                std::exit(1);
            });
            return 3; // not reached: the exit above ends the child
        });
        EXPECT_EQ(status, 1);
        // The program's own lines; Qt's warnings about the window's icon, which finds no
        // resources in this test, are not its.
        std::string lines;
        for (size_t at = 0, end; at < said.size(); at = end + 1) {
            end = std::min(said.find('\n', at), said.size());
            if (said.compare(at, 9, "tolvane: ") == 0)
                lines += said.substr(at, end - at) + "\n";
        }
        if (!row.failed) {
            EXPECT_EQ(lines, row.said);
            EXPECT_EQ(readFile(path), "[Merker]\nHour=2\n");
        } else {
            EXPECT_EQ(lines, FormatText(IDS_LINE_DISPLAY_LOST, {"tolvane"}) + "\n" +
                                FormatText(IDS_LINE_NOT_SAVED,
                                           {"tolvane", path, "No space left on device"}) +
                                "\n");
        }
    }
}

} // namespace
