#!/usr/bin/python3
"""Another program the user types into: a window named argv[1] that, as GTK and Qt programs
do, tells the window manager the time of each key press and click it gets
(_NET_WM_USER_TIME), so the manager knows the user's last action was there."""
import sys

from Xlib import X, Xatom, Xutil, display

screen = display.Display()
root = screen.screen()
# Low on the screen, where no manager's placement puts the program's window, and kept there.
window = root.root.create_window(
    20, 600, 280, 120, 0, root.root_depth, X.InputOutput, X.CopyFromParent,
    background_pixel=root.white_pixel,
    event_mask=X.KeyPressMask | X.ButtonPressMask | X.ExposureMask)
window.set_wm_name(sys.argv[1])
window.change_property(screen.intern_atom("_NET_WM_NAME"), screen.intern_atom("UTF8_STRING"), 8,
                       sys.argv[1].encode())
window.set_wm_class("typist", "Typist")
window.set_wm_hints(flags=Xutil.InputHint, input=1)
window.set_wm_normal_hints(flags=Xutil.USPosition | Xutil.PPosition, x=20, y=600)
user_time = screen.intern_atom("_NET_WM_USER_TIME")
# A mark in two colours, so that a look at the window sees it drawn.
ink = window.create_gc(foreground=root.black_pixel)
window.map()
screen.flush()
while True:
    event = screen.next_event()
    if event.type == X.Expose:
        window.fill_rectangle(ink, 10, 10, 40, 20)
        screen.flush()
    if event.type in (X.KeyPress, X.ButtonPress):
        window.change_property(user_time, Xatom.CARDINAL, 32, [event.time])
