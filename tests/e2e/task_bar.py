#!/usr/bin/python3
"""Activates a window as a desktop's task bar does when the user picks it: _NET_ACTIVE_WINDOW
from a pager, with the X server's time of now as the time of the user's action. xdotool sends
no time, and a window manager that reads the time only when it comes to the request, late on
a busy machine, would count it as an action after any that followed."""
import sys

from Xlib import X, display, protocol

import server_time

screen = display.Display()
root = screen.screen().root
_, time = server_time.now(screen)
window = screen.create_resource_object("window", int(sys.argv[1]))
pager = 2
message = protocol.event.ClientMessage(
    window=window, client_type=screen.intern_atom("_NET_ACTIVE_WINDOW"),
    data=(32, [pager, time, 0, 0, 0]))
root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
screen.sync()
