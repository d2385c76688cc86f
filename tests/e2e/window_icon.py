#!/usr/bin/python3
# Prints how many colours the window's icon of SIZE x SIZE pixels has in _NET_WM_ICON, or 0
# when the window offers no icon of that size.   window_icon.py WINDOW SIZE
import sys

from Xlib import X, display

window_id, size = int(sys.argv[1], 0), int(sys.argv[2])
screen = display.Display()
prop = screen.create_resource_object("window", window_id).get_full_property(
    screen.intern_atom("_NET_WM_ICON"), X.AnyPropertyType)
data = list(prop.value) if prop else []
colours = 0
while len(data) >= 2:
    width, height = data[0], data[1]
    pixels = data[2:2 + width * height]
    if width == size and height == size:
        colours = len(set(pixels))
    data = data[2 + width * height:]
print(colours)
