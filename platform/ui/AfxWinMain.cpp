// The process entry point: starts Qt, derives the application's names from the executable
// and runs InitInstance. The command line is not looked at.
#include "platform/base/CommandInterpreter.h"
#include "platform/base/PlatformText.h"
#include "platform/base/ProfileService.h"
#include "platform/base/Resources.h"
#include "platform/base/Seam.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/GuiCommandInterpreter.h"
#include "platform/ui/RunningCopy.h"
#include "platform/ui/SessionEnd.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <QString>

#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <langinfo.h>
#include <malloc.h>
#include <memory>
#include <optional>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

std::string modulePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("Tolvane");
}

const char* variable(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

bool hasDisplay()
{
    return variable("DISPLAY") || variable("WAYLAND_DISPLAY") || variable("QT_QPA_PLATFORM");
}

// Whether a session bus is there for the D-Bus library to find: named, or at its usual place.
bool sessionBusKnown()
{
    if (variable("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const char* runtime = variable("XDG_RUNTIME_DIR");
    struct stat st;
    return runtime && ::stat((std::string(runtime) + "/bus").c_str(), &st) == 0 &&
           S_ISSOCK(st.st_mode);
}

// Qt's messages while it opens the display are held back: when it cannot, it would print
// several lines and abort with a core dump; one line naming the display says it better.
struct HeldMessage {
    QtMsgType type;
    QString text;
};
std::vector<HeldMessage> heldMessages;
std::string programName;

void holdMessage(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, text});
        return;
    }
    const char* wayland = variable("WAYLAND_DISPLAY");
    const char* x11 = variable("DISPLAY");
    const std::string display = x11       ? FormatText(IDS_X_DISPLAY, {x11})
                                : wayland ? FormatText(IDS_WAYLAND_DISPLAY, {wayland})
                                          : FormatText(IDS_ANY_DISPLAY);
    PrintLine(IDS_LINE_CANNOT_OPEN_DISPLAY, {programName, display});
    RunningCopy::end();
    std::_Exit(1);
}

// What a run needs at most, with the help open and a command running: descriptors for the
// display, Qt's and GLib's wake-ups, a thread pool of one thread per processor, the lock, a
// save and a launch; and address space for the libraries, the heap and those threads' stacks.
// Below these, Qt and GLib hang or abort instead of failing.
size_t processors()
{
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<size_t>(online) : 1;
}
rlim_t descriptorsNeeded()
{
    return 64 + 2 * processors();
}
// The threads' stacks are the soft stack limit's size, at most 8 MiB (limitsSuffice says so).
constexpr rlim_t kThreadStack = 8 << 20;

rlim_t addressSpaceNeeded()
{
    struct rlimit stack = {};
    const rlim_t threadStack = ::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur > 0
                                   ? std::min(stack.rlim_cur, kThreadStack)
                                   : kThreadStack;
    return (384 << 20) + (processors() + 4) * threadStack;
}

size_t openDescriptors()
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir("/proc/self/fd"), &::closedir);
    size_t count = 0;
    while (dir && ::readdir(dir.get()))
        ++count;
    return count > 3 ? count - 3 : 0; // ".", ".." and the folder's own
}

// Raises the soft limit to what is needed where the hard one allows; false when it cannot.
bool raiseToNeed(int resource, rlim_t need)
{
    struct rlimit limit = {};
    if (::getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY ||
        limit.rlim_cur >= need)
        return true;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < need)
        return false;
    limit.rlim_cur = need;
    return ::setrlimit(resource, &limit) == 0;
}

rlim_t softLimit(int resource)
{
    struct rlimit limit = {};
    return ::getrlimit(resource, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
}

// Makes sure of the descriptors and address space a run needs, or says which limit is too
// low, in one line, before anything of Qt runs.
bool limitsSuffice(const std::string& name)
{
    const rlim_t open = openDescriptors();
    const rlim_t descriptors = descriptorsNeeded();
    // Up to the usual 1024 where allowed, as a spare for the libraries, else to the need.
    if (!raiseToNeed(RLIMIT_NOFILE, std::max<rlim_t>(open + descriptors, 1024)))
        raiseToNeed(RLIMIT_NOFILE, open + descriptors);
    if (const rlim_t soft = softLimit(RLIMIT_NOFILE); soft < open + descriptors) {
        PrintLine(IDS_LINE_FEW_DESCRIPTORS, {name, std::to_string(descriptors),
                                             std::to_string(soft > open ? soft - open : 0)});
        return false;
    }
    // The main thread's stack grows up to the limit of the moment, the other threads get the
    // limit of the start unless told; Qt's start alone needs more than the smallest limits.
    constexpr rlim_t kKiB = 1 << 10;
    const struct {
        int resource;
        rlim_t need, want;
        const char* what;
        const char* option;
    } sizes[] = {
        {RLIMIT_STACK, 1024 * kKiB, kThreadStack, "stack", "s"},
        {RLIMIT_FSIZE, 1024 * kKiB, 65536 * kKiB, "file size", "f"},
    };
    for (const auto& size : sizes) {
        if (!raiseToNeed(size.resource, size.want))
            raiseToNeed(size.resource, size.need);
        if (const rlim_t soft = softLimit(size.resource); soft < size.need) {
            PrintLine(IDS_LINE_LOW_LIMIT, {name, std::to_string(size.need / kKiB), size.what,
                                           size.option, std::to_string(soft / kKiB)});
            return false;
        }
    }
    pthread_attr_t threads;
    if (::pthread_attr_init(&threads) == 0) {
        ::pthread_attr_setstacksize(&threads, std::min(softLimit(RLIMIT_STACK), kThreadStack));
        ::pthread_setattr_default_np(&threads);
        ::pthread_attr_destroy(&threads);
    }
    const rlim_t space = addressSpaceNeeded();
    if (!raiseToNeed(RLIMIT_AS, space)) {
        PrintLine(IDS_LINE_LITTLE_ADDRESS_SPACE,
                  {name, std::to_string(space >> 20), std::to_string(softLimit(RLIMIT_AS) >> 20)});
        return false;
    }
    return true;
}

} // namespace

int main(int, char**)
{
    const std::string path = modulePath();
    const std::string name = path.substr(path.rfind('/') + 1);
    // Its commands, settings and display would be another user's with this one's rights.
    if (::getuid() != ::geteuid() || ::getgid() != ::getegid()) {
        PrintLine(IDS_LINE_SETUID, {name});
        return 1;
    }
    // One heap for all threads: the program works on one, and a heap of its own for each of
    // Qt's would take address space that the threads' stacks need under a limit.
    ::mallopt(M_ARENA_MAX, 1);
    // Beyond the file size limit SIGXFSZ would end the program, unsaved and silent, even as it
    // prints why it does not start: ignored, a write too large fails and is told.
    std::signal(SIGXFSZ, SIG_IGN);
    if (!limitsSuffice(name))
        return 1;
    if (!hasDisplay()) {
        PrintLine(IDS_LINE_NO_DISPLAY, {name});
        return 1;
    }
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    // Started in the background of a terminal, the program must not stop when it or Qt
    // touches the terminal; its commands get these signals back.
    std::signal(SIGTTIN, SIG_IGN);
    std::signal(SIGTTOU, SIG_IGN);
    app->SetModulePath(path);
    // A copy already running with the same settings comes to the front in place of this one.
    if (const std::optional<int> status = RunningCopy::start(app->m_pszProfileName))
        return *status;
    // The command line is not the program's, nor Qt's: Qt sees the program's name only, the
    // executable's own and not a link's, as it names the window's class after it.
    std::string qtName = name;
    char platformOption[] = "-platform";
    char wayland[] = "wayland";
    char* qtArgv[] = {qtName.data(), platformOption, wayland, nullptr};
    // On a Wayland desktop without X, Qt would look for an X server first.
    int qtArgc =
        !variable("QT_QPA_PLATFORM") && !variable("DISPLAY") && variable("WAYLAND_DISPLAY") ? 3 : 1;
    // Without a session bus the D-Bus library would start one for the display (dbus-launch's
    // autolaunch) that outlives the program; an address of no bus keeps it from trying. The
    // commands get the environment as it was.
    if (!sessionBusKnown()) {
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
        CommandInterpreter::HideFromCommands("DBUS_SESSION_BUS_ADDRESS");
    }
    programName = name;
    const QtMessageHandler qtHandler = qInstallMessageHandler(holdMessage);
    QApplication qt(qtArgc, qtArgv);
    qInstallMessageHandler(qtHandler);
    // Xlib encodes a window's WM_NAME in the character set of LC_CTYPE. The POSIX locale,
    // which a system without any locale settings has, has none for a German title, which
    // would reach the window manager garbled; its UTF-8 twin has, and is always there.
    if (std::strcmp(::nl_langinfo(CODESET), "ANSI_X3.4-1968") == 0)
        std::setlocale(LC_CTYPE, "C.UTF-8");
    for (const HeldMessage& message : std::exchange(heldMessages, {}))
        qtHandler(message.type, QMessageLogContext(), message.text);
    QGuiApplication::setDesktopFileName(TOLVANE_APP_ID); // so shells match window and entry
    QApplication::setQuitOnLastWindowClosed(false);      // the modal loops decide when to end
    // Qt's own texts (an edit field's context menu) speak the desktop's language, as the
    // platform's controls do; the program's resources stay as they are.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale(), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    const SessionEnd sessionEnd(name);
    const RunningCopy runningCopy;
    // Kept for the whole process, as the seam's own instance is.
    Seam<CommandInterpreter>::install(new GuiCommandInterpreter);
    // The program runs its dialog inside InitInstance; nothing is left to run after it, and
    // m_pMainWnd may name a dialog that no longer exists, so it is only cleared.
    app->InitInstance();
    app->m_pMainWnd = nullptr;
    // The window is gone and saved: a start from now on is a start of its own.
    RunningCopy::end();
    int result = app->ExitInstance();
    if (SessionEnd::reportFailedSave())
        result = 1;
    CommandInterpreter::WaitForLeftRunning();
    return result;
}
