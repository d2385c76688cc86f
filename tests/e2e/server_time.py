"""The X server's time of now, as a launcher or a task bar takes it for the time of the user's
action: the time of a change to a property of a window of one's own."""
from Xlib import X, Xatom


def now(screen):
    """A 1x1 window of the caller's own, and the server's time of now."""
    root = screen.screen().root
    own = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
    own.change_property(screen.intern_atom("_E2E_TIME"), Xatom.STRING, 8, b"now")
    while True:
        event = screen.next_event()
        if event.type == X.PropertyNotify:
            return own, event.time
