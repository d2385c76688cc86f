// A window timer: delivers its ticks to the window as WM_TIMER. Every period is kept in step
// with the wall clock of Seam<LocalClock>, its ticks falling just after the whole multiples of
// the period, so a one-second timer ticks just after each second begins and a clock shown from
// it counts every second exactly once. Like the platform it stands in for, it never has more
// than one tick pending, however long the thread was busy.
#pragma once

#include "platform/base/FileDescriptor.h"
#include "platform/base/WinTypes.h"

#include <chrono>
#include <memory>

class CWnd;
class QSocketNotifier;

class WindowTimer {
public:
    WindowTimer(CWnd& window, UINT_PTR id, UINT elapse);
    ~WindowTimer();
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

    // How long after now the next tick is due, for a period of elapse milliseconds.
    static std::chrono::microseconds delayToNextTick(std::chrono::microseconds now, UINT elapse);

private:
    void schedule();
    void expired();
    void arm(std::chrono::microseconds delay);

    CWnd& m_window;
    UINT_PTR m_id;
    UINT m_elapse;
    FileDescriptor m_fd;
    std::chrono::microseconds m_due{}; // wall-clock time of the next tick
    std::unique_ptr<QSocketNotifier> m_notifier;
};
