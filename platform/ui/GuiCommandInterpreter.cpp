#include "platform/ui/GuiCommandInterpreter.h"

#include "platform/ui/BlockedThread.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace {

// The busy pointer over every window of the program for as long as it lives. Qt's X11 backend
// sends a cursor's change at once, so it shows though no event loop runs during the shell.
class BusyCursor {
public:
    BusyCursor() : m_shown(qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
    {
        if (m_shown)
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyCursor()
    {
        if (m_shown)
            QGuiApplication::restoreOverrideCursor();
    }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    const bool m_shown;
};

} // namespace

int GuiCommandInterpreter::System(const CString& command)
{
    const BlockedThread blocked;
    const BusyCursor busy; // taken back on return, after the input below is dropped
    const int status = CommandInterpreter::System(command);
    blocked.DropQueuedInput();
    return status;
}
