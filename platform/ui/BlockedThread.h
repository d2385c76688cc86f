// The window thread while a handler blocks it, as a command does: from the moment one is made
// until the last one ends, no window's timer tick runs, the user's keys, clicks and wheel
// turns are dropped, and a request to close a window waits, whatever event loop or dispatcher
// the thread passes through meanwhile. A tick that came due is held, one per timer, and
// delivered, as the closes are made, from the event loop the blocking handler returns to,
// after it has returned. What a blocked window shows is left to others.
#pragma once

#include "platform/base/WinTypes.h"

#include <functional>

class CWnd;

class BlockedThread {
public:
    BlockedThread();
    ~BlockedThread();
    BlockedThread(const BlockedThread&) = delete;
    BlockedThread& operator=(const BlockedThread&) = delete;

    static bool IsBlocked();
    // Keeps a tick of window's timer id until the thread is free again; false, keeping
    // nothing, when the thread is free now.
    static bool HoldTick(CWnd& window, UINT_PTR id);
    // Runs work now when the thread is free, else from the event loop once it is free again.
    static void WhenFree(std::function<void()> work);
    // Takes what the window system queued for the blocked windows and drops the user's input
    // among it, so that what was clicked or typed meanwhile does nothing, then or later.
    void DropQueuedInput() const;
};
