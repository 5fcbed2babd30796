"""What the root-window watchers (map_events.py, drawn_events.py, state_requests.py) share:
Xlib through ctypes, a connection that hears the root window's SubstructureNotify (which
carries the windows clients make, the maps of the window manager's frames and the state
requests clients send to the window manager), and the line a stamped moment is reported in."""

import ctypes
import ctypes.util
import sys

xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
xlib.XOpenDisplay.restype = ctypes.c_void_p
xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
xlib.XDefaultRootWindow.restype = ctypes.c_ulong
xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
xlib.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
xlib.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]

SUBSTRUCTURE_NOTIFY = 1 << 19


def report(stamp, window):
    """One line for the reader (murvik_e2e/watch.py StampedWindows): the moment and the window;
    False once the reader has gone."""
    try:
        print(f"{stamp:.6f} {window:#x}", flush=True)
    except BrokenPipeError:
        return False
    return True


def listen_on_root():
    """(display, root window), listening, once the server has taken the selection: only then
    may the watcher say it is ready."""
    display = xlib.XOpenDisplay(None)
    if not display:
        sys.exit("cannot open the display")
    root = xlib.XDefaultRootWindow(display)
    xlib.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY)
    xlib.XSync(display, 0)
    return display, root
