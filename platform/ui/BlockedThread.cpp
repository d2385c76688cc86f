#include "platform/ui/BlockedThread.h"

#include "platform/ui/HeldTicks.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <memory>
#include <utility>
#include <vector>

namespace {

// Swallows what a user does with keys, mouse, wheel, touch or pen; everything else passes.
class InputDrop : public QObject {
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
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
        case QEvent::Close:
            // A close of a window, from the window manager's close box or Alt+F4 or from the
            // program, comes through the window system and closes it once the thread is free.
            if (auto* window = qobject_cast<QWindow*>(watched); window && event->spontaneous()) {
                m_closes.push_back(window);
                event->ignore();
                return true;
            }
            return false;
        default:
            return false;
        }
    }

public:
    std::vector<QPointer<QWindow>> m_closes;
};

int depth = 0;
InputDrop* drop = nullptr;
HeldTicks held;
std::vector<std::function<void()>> waiting;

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
    const std::unique_ptr<InputDrop> dropped(std::exchange(drop, nullptr));
    held.release();
    // Zero timers, as the held ticks: they run after the handler that blocked has returned.
    for (auto& work : std::exchange(waiting, {}))
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(work));
    if (dropped)
        for (const QPointer<QWindow>& window : dropped->m_closes)
            if (window)
                QTimer::singleShot(0, window, [window] { window->close(); });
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

void BlockedThread::WhenFree(std::function<void()> work)
{
    if (depth == 0)
        work();
    else
        waiting.push_back(std::move(work));
}

void BlockedThread::DropQueuedInput() const
{
    // The input that reached the blocked windows meets the filter here; a tick that comes due
    // meanwhile is held, under every dispatcher, including those that ignore the exclusion.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeSocketNotifiers);
}
