#!/usr/bin/python3
"""Prints a digest of the pointer's image as the X server shows it now (XFixes), so that two
looks tell whether the pointer changed: its size, hot spot and pixels, not its serial, which
changes with every cursor made even when it looks the same."""
import hashlib
import struct

from Xlib import display

screen = display.Display()
if not screen.has_extension("XFIXES"):
    raise SystemExit("the X server has no XFIXES")
screen.xfixes_query_version()
image = screen.xfixes_get_cursor_image(screen.screen().root)
pixels = struct.pack("=%dI" % len(image.cursor_image), *image.cursor_image)
print(image.width, image.height, image.xhot, image.yhot, hashlib.sha1(pixels).hexdigest())
