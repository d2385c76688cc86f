#!/usr/bin/python3
"""Prints each startup notification message sent on the display (_NET_STARTUP_INFO), one a
line as it is whole, as a launcher's monitor reads them."""
from Xlib import X, display

screen = display.Display()
root = screen.screen().root
root.change_attributes(event_mask=X.PropertyChangeMask)
begin = screen.intern_atom("_NET_STARTUP_INFO_BEGIN")
more = screen.intern_atom("_NET_STARTUP_INFO")
pieces = {}
print("listening", flush=True)
while True:
    event = screen.next_event()
    if event.type != X.ClientMessage or event.client_type not in (begin, more):
        continue
    if event.client_type == begin:
        pieces[event.window.id] = b""
    data = bytes(event.data[1])
    text = pieces.get(event.window.id, b"") + data
    if b"\0" in data:
        print(text.split(b"\0")[0].decode(errors="replace"), flush=True)
        pieces.pop(event.window.id, None)
    else:
        pieces[event.window.id] = text
