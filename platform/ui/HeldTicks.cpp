#include "platform/ui/HeldTicks.h"

#include "platform/ui/CWnd.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <algorithm>

struct HeldTicks::Tick {
    QPointer<QWidget> widget; // the window is gone when its widget is
    CWnd* window;
    UINT_PTR id;
};

HeldTicks::HeldTicks() = default;
HeldTicks::~HeldTicks() = default;

void HeldTicks::hold(CWnd& window, UINT_PTR id)
{
    const bool known = std::any_of(m_ticks.begin(), m_ticks.end(), [&](const Tick& tick) {
        return tick.window == &window && tick.id == id;
    });
    if (!known && window.Widget())
        m_ticks.push_back({window.Widget(), &window, id});
}

void HeldTicks::release(const CWnd* window)
{
    // A zero timer fires only once an event loop runs again, so never inside the handler that
    // lets the ticks go.
    const auto released =
        std::stable_partition(m_ticks.begin(), m_ticks.end(), [window](const Tick& tick) {
            return window && tick.window != window;
        });
    for (auto tick = released; tick != m_ticks.end(); ++tick)
        if (tick->widget)
            QTimer::singleShot(0, tick->widget, [target = tick->window, id = tick->id] {
                target->DeliverTimer(id);
            });
    m_ticks.erase(released, m_ticks.end());
}
