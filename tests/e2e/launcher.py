#!/usr/bin/python3
"""Starts a command as a desktop's launcher does for an entry with StartupNotify=true: it
announces the launch ("new:" on _NET_STARTUP_INFO) with the X server's time of now as the time
of the user's action, and starts the command with DESKTOP_STARTUP_ID naming the launch. Prints
the id on standard error first."""
import os
import sys

from Xlib import X, display, protocol

import server_time

screen = display.Display()
root = screen.screen().root
window, time = server_time.now(screen)
startup_id = "e2e-launcher-%d_TIME%d" % (os.getpid(), time)
message = ('new: ID="%s" NAME="Tolvane" SCREEN=0 BIN="Tolvane" DESKTOP=%s' % (
    startup_id, os.environ.get("LAUNCH_DESKTOP", "0"))).encode() + b"\0"
kind = screen.intern_atom("_NET_STARTUP_INFO_BEGIN")
for at in range(0, len(message), 20):
    event = protocol.event.ClientMessage(window=window, client_type=kind,
                                         data=(8, message[at:at + 20].ljust(20, b"\0")))
    root.send_event(event, event_mask=X.PropertyChangeMask)
    kind = screen.intern_atom("_NET_STARTUP_INFO")
screen.sync()
print(startup_id, file=sys.stderr, flush=True)
os.environ["DESKTOP_STARTUP_ID"] = startup_id
os.execvp(sys.argv[1], sys.argv[1:])
