"""Prints every _NET_WM_STATE change that a client asks of the window manager, as sent to the
root window: "<window> add|remove|toggle <state atom>", one line each.

It listens on the root window for SubstructureNotify, so it also sees requests that a window
manager listening only for SubstructureRedirect would miss.
"""

import ctypes

from root_events import listen_on_root, xlib


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessage), ("pad", ctypes.c_long * 24)]


xlib.XInternAtom.restype = ctypes.c_ulong
xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
xlib.XGetAtomName.restype = ctypes.c_void_p
xlib.XGetAtomName.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
xlib.XFree.argtypes = [ctypes.c_void_p]

CLIENT_MESSAGE = 33
ACTIONS = {0: "remove", 1: "add", 2: "toggle"}


def atom_name(display, atom):
    if atom == 0:
        return ""
    pointer = xlib.XGetAtomName(display, atom)
    name = ctypes.string_at(pointer).decode()
    xlib.XFree(pointer)
    return name


def main():
    display, _ = listen_on_root()
    net_wm_state = xlib.XInternAtom(display, b"_NET_WM_STATE", 0)
    print("ready", flush=True)
    event = Event()
    while True:
        xlib.XNextEvent(display, ctypes.byref(event))
        message = event.client
        if event.type != CLIENT_MESSAGE or message.message_type != net_wm_state:
            continue
        action = ACTIONS.get(message.data[0], str(message.data[0]))
        for atom in (message.data[1], message.data[2]):
            if atom:
                print(f"{message.window:#x} {action} {atom_name(display, atom)}", flush=True)


if __name__ == "__main__":
    main()
