#include "platform/ui/WindowTimer.h"

#include "platform/ui/CWnd.h"

#include <QTimer>

#include <chrono>

namespace {
// Lands a tick safely after the second has begun, so its clock reading is in the new second.
constexpr long long kAfterBoundaryUs = 1500;
} // namespace

WindowTimer::WindowTimer(CWnd& window, UINT_PTR id, UINT elapse)
    : m_window(window), m_id(id), m_elapse(elapse ? elapse : 1), m_timer(std::make_unique<QTimer>())
{
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(m_timer.get(), &QTimer::timeout, [this] {
        // Scheduled before the delivery, so a handler that blocks finds one tick due at its end.
        schedule();
        m_window.DeliverTimer(m_id);
    });
    schedule();
}

WindowTimer::~WindowTimer() = default;

void WindowTimer::schedule()
{
    using namespace std::chrono;
    long long delayUs = m_elapse * 1000LL;
    if (m_elapse % 1000 == 0) {
        const long long nowUs =
            duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
        const long long periodUs = m_elapse * 1000LL;
        delayUs = periodUs - (nowUs % periodUs + periodUs) % periodUs + kAfterBoundaryUs;
    }
    m_timer->start(static_cast<int>((delayUs + 999) / 1000));
}
