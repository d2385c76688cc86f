#include "platform/ui/WindowTimer.h"

#include "platform/base/LocalClock.h"
#include "platform/base/Seam.h"
#include "platform/base/SystemCalls.h"
#include "platform/ui/CWnd.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstdint>
#include <sys/timerfd.h>
#include <system_error>
#include <unistd.h>

using std::chrono::microseconds;

namespace {

// Lands a tick a little after the second has begun, so its clock reading is in the new second.
constexpr microseconds kAfterBoundary{50};
// The timer counts on the monotonic clock; a wake-up this much short of its wall-clock time is
// the two clocks' drift, and waits for the rest. A larger shortfall is a clock that was set back.
constexpr microseconds kMaxDrift{2000};

microseconds wallClockNow()
{
    return std::chrono::duration_cast<microseconds>(
        Seam<LocalClock>::current().Now().time_since_epoch());
}

} // namespace

WindowTimer::WindowTimer(CWnd& window, UINT_PTR id, UINT elapse)
    : m_window(window), m_id(id), m_elapse(elapse ? elapse : 1),
      m_fd(Seam<SystemCalls>::current().timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
{
    if (!m_fd)
        throw std::system_error(errno, std::generic_category(), "no timer for the window");
    m_notifier = std::make_unique<QSocketNotifier>(m_fd.get(), QSocketNotifier::Read);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { expired(); });
    schedule();
}

// The notifier goes before the descriptor it watches.
WindowTimer::~WindowTimer()
{
    m_notifier.reset();
}

microseconds WindowTimer::delayToNextTick(microseconds now, UINT elapse)
{
    const microseconds period = std::chrono::milliseconds(elapse);
    const microseconds intoPeriod = (now % period + period) % period;
    return period - intoPeriod + kAfterBoundary;
}

void WindowTimer::schedule()
{
    const microseconds now = wallClockNow();
    const microseconds delay = delayToNextTick(now, m_elapse);
    m_due = now + delay;
    arm(delay);
}

void WindowTimer::arm(microseconds delay)
{
    itimerspec timeout{};
    timeout.it_value.tv_sec = static_cast<time_t>(delay.count() / 1000000);
    timeout.it_value.tv_nsec = static_cast<long>(delay.count() % 1000000 * 1000);
    if (timeout.it_value.tv_sec == 0 && timeout.it_value.tv_nsec == 0)
        timeout.it_value.tv_nsec = 1; // zero would disarm the timer
    Seam<SystemCalls>::current().timerfd_settime(m_fd.get(), 0, &timeout, nullptr);
}

void WindowTimer::expired()
{
    std::uint64_t expirations = 0;
    if (::read(m_fd.get(), &expirations, sizeof expirations) != sizeof expirations)
        return;
    const microseconds early = m_due - wallClockNow();
    if (early > microseconds::zero() && early <= kMaxDrift) {
        arm(early);
        return;
    }
    // Scheduled before the delivery, so a handler that blocks finds one tick due at its end.
    schedule();
    m_window.DeliverTimer(m_id);
}
