// The process entry point: starts Qt, derives the application's names from the executable
// and runs InitInstance. The command line is not looked at.
#include "platform/base/CommandInterpreter.h"
#include "platform/ui/CWinApp.h"
#include "platform/ui/SessionEnd.h"

#include <QApplication>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

std::string modulePath()
{
    char path[PATH_MAX];
    const ssize_t length = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string("Tolvane");
}

bool hasDisplay()
{
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        if (const char* value = std::getenv(name); value && *value)
            return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string path = modulePath();
    const std::string name = path.substr(path.rfind('/') + 1);
    if (!hasDisplay()) {
        std::fprintf(stderr,
                     "%s: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); start "
                     "it on a desktop, or without one under xvfb-run.\n",
                     name.c_str());
        return 1;
    }
    CWinApp* app = AfxGetApp();
    if (!app)
        return 1;
    QApplication qt(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false); // the modal loops decide when to end
    app->SetModulePath(path);
    const SessionEnd sessionEnd(name);
    // The program runs its dialog inside InitInstance; nothing is left to run after it, and
    // m_pMainWnd may name a dialog that no longer exists, so it is only cleared.
    app->InitInstance();
    app->m_pMainWnd = nullptr;
    const int result = app->ExitInstance();
    CommandInterpreter::WaitForLeftRunning();
    return result;
}
