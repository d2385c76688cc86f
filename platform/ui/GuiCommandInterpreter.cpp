#include "platform/ui/GuiCommandInterpreter.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QObject>

namespace {

// Swallows what a user does with keys, mouse, wheel, touch or pen; everything else passes.
class InputDrop : public QObject {
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
            return true;
        default:
            return false;
        }
    }
};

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
    const BusyCursor busy; // taken back on return, after the input below is dropped
    const int status = CommandInterpreter::System(command);
    // The window system's queue holds what arrived while the thread was blocked. Timers and
    // other watched descriptors are left for the loop the handler returns to, so no tick runs
    // inside the handler that launched.
    if (QCoreApplication* app = QCoreApplication::instance()) {
        InputDrop drop;
        app->installEventFilter(&drop);
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
        app->removeEventFilter(&drop);
    }
    return status;
}
