// A window timer: delivers its ticks to the window as WM_TIMER. A period of whole seconds is
// kept in step with the wall clock, so a one-second timer ticks just after each second begins
// and a clock shown from it counts every second exactly once. Like the platform it stands in
// for, it never has more than one tick pending, however long the thread was busy.
#pragma once

#include "platform/base/WinTypes.h"

#include <memory>

class CWnd;
class QTimer;

class WindowTimer {
public:
    WindowTimer(CWnd& window, UINT_PTR id, UINT elapse);
    ~WindowTimer();
    WindowTimer(const WindowTimer&) = delete;
    WindowTimer& operator=(const WindowTimer&) = delete;

private:
    void schedule();

    CWnd& m_window;
    UINT_PTR m_id;
    UINT m_elapse;
    std::unique_ptr<QTimer> m_timer;
};
