"""Prints, for every window the window manager maps at the top of the screen, the moment it is
mapped: "<time.monotonic()> <window>", one line each, as the X server reports it.

A reparenting window manager maps its frame, with the client already mapped inside it, as the
last step of taking a window on; from then on the window is viewable. Listening for
SubstructureNotify on the root window sees that as it happens, with nothing polled. Windows
that bypass the window manager (menus, tooltips, override-redirect) are left out.
"""

import ctypes
import time

from root_events import listen_on_root, report, xlib


class MapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", MapEvent), ("pad", ctypes.c_long * 24)]


MAP_NOTIFY = 19


def main():
    display, root = listen_on_root()
    print("ready", flush=True)
    event = Event()
    while True:
        xlib.XNextEvent(display, ctypes.byref(event))
        stamp = time.monotonic()
        if event.type == MAP_NOTIFY and event.map.event == root and \
                not event.map.override_redirect and not report(stamp, event.map.window):
            return


if __name__ == "__main__":
    main()
