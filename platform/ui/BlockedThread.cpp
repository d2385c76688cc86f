#include "platform/ui/BlockedThread.h"

#include "platform/ui/CWnd.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <utility>
#include <vector>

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

struct HeldTick {
    QPointer<QWidget> widget; // the window is gone when its widget is
    CWnd* window;
    UINT_PTR id;
};

int depth = 0;
InputDrop* drop = nullptr;
std::vector<HeldTick> held;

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
    // A zero timer fires only once an event loop runs again, which is after the handler that
    // blocked has returned to it.
    for (HeldTick& tick : std::exchange(held, {}))
        if (tick.widget)
            QTimer::singleShot(0, tick.widget, [window = tick.window, id = tick.id] {
                window->DeliverTimer(id);
            });
}

bool BlockedThread::IsBlocked()
{
    return depth > 0;
}

bool BlockedThread::HoldTick(CWnd& window, UINT_PTR id)
{
    if (depth == 0)
        return false;
    const bool known = std::any_of(held.begin(), held.end(), [&](const HeldTick& tick) {
        return tick.window == &window && tick.id == id;
    });
    if (!known)
        held.push_back({window.Widget(), &window, id});
    return true;
}

void BlockedThread::DropQueuedInput() const
{
    // The input that reached the blocked windows meets the filter here; a tick that comes due
    // meanwhile is held, under every dispatcher, including those that ignore the exclusion.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}
