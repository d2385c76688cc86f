// Timer ticks that a window could not take when they came, kept one per window and timer and
// given back from the event loop once the reason has passed. Who holds a tick, and when to
// let it go, is the holder's: a blocked thread, a window's own data exchange.
#pragma once

#include "platform/base/WinTypes.h"

#include <vector>

class CWnd;
class QWidget;

class HeldTicks {
public:
    HeldTicks();
    ~HeldTicks();
    HeldTicks(const HeldTicks&) = delete;
    HeldTicks& operator=(const HeldTicks&) = delete;

    void hold(CWnd& window, UINT_PTR id);
    // Delivers the held ticks of window, or of every window when it is nullptr, from the next
    // turn of the event loop; a tick of a window that is gone by then is dropped.
    void release(const CWnd* window = nullptr);

private:
    struct Tick;
    std::vector<Tick> m_ticks;
};
