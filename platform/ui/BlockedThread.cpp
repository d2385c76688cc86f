#include "platform/ui/BlockedThread.h"

#include "platform/ui/HeldTicks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>

#include <utility>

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

int depth = 0;
InputDrop* drop = nullptr;
HeldTicks held;

} // namespace

BlockedThread::BlockedThread()
{
    if (depth++ > 0)
        return;
    if (QCoreApplication* app = QCoreApplication::instance()) {
        drop = new InputDrop;
        app->installEventFilter(drop);
    }
}

BlockedThread::~BlockedThread()
{
    if (--depth > 0)
        return;
    delete std::exchange(drop, nullptr);
    held.release();
}

bool BlockedThread::IsBlocked()
{
    return depth > 0;
}

bool BlockedThread::HoldTick(CWnd& window, UINT_PTR id)
{
    if (depth == 0)
        return false;
    held.hold(window, id);
    return true;
}

void BlockedThread::DropQueuedInput() const
{
    // The input that reached the blocked windows meets the filter here; a tick that comes due
    // meanwhile is held, under every dispatcher, including those that ignore the exclusion.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}
