"""Prints, for every top-level window a client makes, the moment it first shows dark digits on a
light face: "<time.monotonic()> <window>", once a window, as the X server reports the drawing.

A window can be mapped before it has loaded its font and drawn; what a person waits for is the
digits. Each new top-level window gets a Damage object as it is created (before it can be
mapped, so before it can draw); every report of drawing is stamped as it arrives, and the
window's picture is read back then: the stamp counts once the picture holds both a light face
and dark digits (a window not yet drawn may read as all black). Nothing is polled.
"""

import ctypes
import ctypes.util
import sys
import time

from root_events import listen_on_root, report, xlib

damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                         ctypes.POINTER(ctypes.c_int)]
damage.XDamageCreate.restype = ctypes.c_ulong
damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
damage.XDamageSubtract.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong,
                                   ctypes.c_ulong]
damage.XDamageDestroy.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XGetImage.restype = ctypes.c_void_p
xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                           ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
xlib.XFree.argtypes = [ctypes.c_void_p]
xlib.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
    [ctypes.POINTER(ctypes.c_ulong)] + [ctypes.POINTER(ctypes.c_int)] * 2 + \
    [ctypes.POINTER(ctypes.c_uint)] * 4

CREATE_NOTIFY = 16
DAMAGE_NOTIFY = 0  # added to the extension's event base
REPORT_NON_EMPTY = 3  # one report until the damage is subtracted
Z_PIXMAP = 2
ALL_PLANES = 0xFFFFFFFF


class CreateEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("parent", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("x", ctypes.c_int), ("y", ctypes.c_int),
                ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("override_redirect", ctypes.c_int)]


class DamageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("drawable", ctypes.c_ulong),
                ("damage", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("create", CreateEvent), ("damage", DamageEvent),
                ("pad", ctypes.c_long * 24)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int)]


# A window may go between its report and the read-back: its error is no reason to stop.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
ignore_errors = ERROR_HANDLER(lambda display, error: 0)
xlib.XSetErrorHandler.argtypes = [ERROR_HANDLER]


def size_of(display, window):
    root, x, y = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int()
    width, height, border, depth = (ctypes.c_uint() for _ in range(4))
    if not xlib.XGetGeometry(display, window, ctypes.byref(root), ctypes.byref(x),
                             ctypes.byref(y), ctypes.byref(width), ctypes.byref(height),
                             ctypes.byref(border), ctypes.byref(depth)):
        return None
    return width.value, height.value


def shows_digits(display, window, step=3):
    """Whether the window's picture has a light face (a quarter of it) and dark digits (a
    fiftieth), sampled every step pixels each way."""
    size = size_of(display, window)
    if size is None:
        return False
    address = xlib.XGetImage(display, window, 0, 0, size[0], size[1], ALL_PLANES, Z_PIXMAP)
    if not address:
        return False
    image = XImage.from_address(address)
    try:
        if image.bits_per_pixel != 32:
            return False
        data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
        light = dark = samples = 0
        for y in range(0, image.height, step):
            row = y * image.bytes_per_line
            for x in range(0, image.width, step):
                blue, green, red = data[row + 4 * x:row + 4 * x + 3]
                samples += 1
                light += min(red, green, blue) > 180
                dark += max(red, green, blue) < 80
        return light * 4 > samples and dark * 50 > samples
    finally:
        xlib.XFree(image.data)
        xlib.XFree(address)


def main():
    display, root = listen_on_root()
    xlib.XSetErrorHandler(ignore_errors)
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not damage.XDamageQueryExtension(display, ctypes.byref(event_base),
                                        ctypes.byref(error_base)):
        sys.exit("the X server has no Damage extension")
    watched = {}  # window: its damage object
    print("ready", flush=True)
    event = Event()
    while True:
        xlib.XNextEvent(display, ctypes.byref(event))
        stamp = time.monotonic()
        if event.type == CREATE_NOTIFY and event.create.parent == root and \
                not event.create.override_redirect:
            window = event.create.window
            watched[window] = damage.XDamageCreate(display, window, REPORT_NON_EMPTY)
        elif event.type == event_base.value + DAMAGE_NOTIFY and \
                event.damage.drawable in watched:
            window = event.damage.drawable
            damaged = watched[window]
            damage.XDamageSubtract(display, damaged, 0, 0)
            if shows_digits(display, window):
                damage.XDamageDestroy(display, damaged)
                del watched[window]
                if not report(stamp, window):
                    return


if __name__ == "__main__":
    main()
