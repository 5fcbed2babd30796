"""How soon a click on the digits answers: from the button's release to the frame change as the
window manager sees it (the window's _MOTIF_WM_HINTS changing, watched with xprop -spy), for
clicks far enough apart to be single clicks, per session: X11 with openbox, Xfce's xfwm4, MATE's marco and
Cinnamon's muffin (each with its compositor), and GNOME's mutter and KDE's KWin with the clock
on their XWayland. On native Wayland sessions whose compositor draws the frame (sway, and KWin
with QT_QPA_PLATFORM=wayland: kwin-native), from the release reaching the clock to the
compositor's answer with its frame changed (its configure with the new mode), both read with
their times from the clock's own record of its Wayland traffic. Prints each session's median
and worst, and how often the client area was back where it started once the window had settled
(X11 only: a Wayland window cannot place itself). With
--see-through, the X11 desktops' clock is in the dark scheme and see-through, and the clicks
land on a white digit: where see-through is a shape (no compositor), each frame change there
also takes the shape off and back."""

import os
import re
import time
import types

from bench.common import REPO, arguments, median, table
from murvik_e2e import Desktop, Keys, PropertySpy, is_root, is_white, wait_until
from murvik_e2e.servers import WINDOW_MANAGERS
from murvik_e2e.wayland import Session

X11_DESKTOPS = list(WINDOW_MANAGERS)
SETTLE_S = 0.7  # more than a double-click interval, and time for a compositor's move


def on(display, processes):
    """What the toolkit's watchers and connected xdotool need of a display: its processes and
    environment."""
    return types.SimpleNamespace(processes=processes, env=display.env)


def measure(hands, x11, processes, window, clicks, spot=None):
    """Clicks the spot (the middle of the digits unless given) `clicks` times; returns the
    milliseconds from each release to the frame change, and how many times the client area was
    back in place."""
    x11.window = window
    start = x11.geometry()
    x, y, width, height = start
    spot = spot or (x + width // 2, y + height // 2)
    latencies, kept = [], 0
    with PropertySpy(on(x11, processes), window, "_MOTIF_WM_HINTS") as hints, \
            Keys(on(hands, processes)) as keys:
        hints.wait_for(lambda v: True, 10)
        for _ in range(clicks):
            seen = len(hints.events)
            before = hints.latest()[1]
            # A compositor tells a client where the pointer is only when it moves.
            keys.send("mousemove", spot[0] - 4, spot[1])
            keys.send("mousemove", *spot)
            time.sleep(0.1)
            keys.send("mousedown", 1)
            time.sleep(0.05)
            released = keys.send("mouseup", 1)
            changed = hints.wait_for(lambda v, before=before: v != before, 5, after=seen)
            if changed is None:
                raise RuntimeError("no frame change within 5 s of a click on the digits")
            latencies.append((changed[0] - released) * 1000)
            time.sleep(SETTLE_S)
            kept += x11.geometry() == start
    return latencies, kept


def white_digit(desktop):
    """The dark scheme made see-through with the frame on; returns a spot inside a white stroke,
    where clicks reach the window (they fall through the black)."""
    x, y, width, height = desktop.geometry()
    middle = (x + width // 2, y + height // 2)
    desktop.click(*middle, repeat=2)
    desktop.click(*middle)
    wait_until(lambda: desktop.frame(desktop.window) not in (None, (0, 0, 0, 0)), 10,
               what="the frame back")
    desktop.choose_menu_item("Transparant", middle)
    shot = desktop.screenshot_until(lambda s: is_root(s.pixel(x + 20, y + height - 20)), 10,
                                    "the desktop through the window")
    return next((px, py) for py in range(y + height // 4, y + height * 3 // 4, 3)
                for px in range(x + width // 8, x + width * 7 // 8, 3)
                if all(is_white(shot.pixel(px + dx, py + dy))
                       for dx in (-8, 0, 8) for dy in (-8, 0, 8)))


def x11_desktop(window_manager, clicks, see_through):
    with Desktop(window_manager=window_manager) as desktop:
        window = desktop.start_clock()
        spot = white_digit(desktop) if see_through else None
        return measure(desktop, desktop, desktop.processes, window, clicks, spot)


def compositor(name, clicks):
    with Session(name, xwayland=True) as session:
        session.desktop()
        session.start_clock()
        x11 = session.x11
        window = wait_until(lambda: session.clock_running() and x11.find_window("^Murvik"),
                            90, 0.2, f"the clock's window on {name}'s XWayland")
        x11.window = window
        x, y, width, height = x11.geometry()
        # The first click on a new window may only focus it: one on the title bar.
        session.click(x + width // 2, y - 10)
        wait_until(lambda: "FOCUSED" in x11.wm_state(), 10, what="the clock focused")
        return measure(session.screen, x11, session.processes, window, clicks)


# The native sessions: the compositor, and what the clock needs to be its native client there.
NATIVE = {"sway": ("sway", {}), "kwin-native": ("kwin", {"QT_QPA_PLATFORM": "wayland"})}
RELEASE = re.compile(r"\[\s*(\d+\.\d+)\]\s+wl_pointer@\d+\.button\(\d+, \d+, \d+, 0\)")
FRAME_MODE = re.compile(r"\[\s*(\d+\.\d+)\]\s+zxdg_toplevel_decoration_v1@\d+\.configure\(")


def native(name, clicks):
    """Milliseconds from each release, as the clock got it, to the compositor's new frame mode,
    on a native Wayland session."""
    compositor_name, env = NATIVE[name]
    with Session(compositor_name, xwayland=True) as session:
        session.desktop()
        session.start_clock(extra_env=dict(env, WAYLAND_DEBUG="client"))
        log = session.clock.log
        shot = session.screen.screenshot_until(
            lambda s: session.clock_running() and FRAME_MODE.search(log()) and
            s.count(lambda p: min(p) > 200, (0, 0) + session.size) > 100000, 90,
            f"the clock's window in {name}'s frame")
        x0, y0, x1, y1 = shot.bounding_box(lambda p: min(p) > 200, (32, 32) + session.size)
        spot = ((x0 + x1) // 2, (y0 + y1) // 2)  # inside the window with or without a frame
        latencies = []
        for _ in range(clicks):
            seen = len(log())
            session.click(*spot)
            answer = wait_until(lambda: FRAME_MODE.search(log(), seen), 5,
                                what="the compositor's new frame")
            released = [m for m in RELEASE.finditer(log(), seen) if m.start() < answer.start()]
            if not released:
                raise RuntimeError("no release before the compositor's answer")
            latencies.append(float(answer.group(1)) - float(released[-1].group(1)))
            time.sleep(SETTLE_S)
        return latencies, None


def main():
    args = arguments(__doc__, lambda p: (
        p.add_argument("--clicks", type=int, default=20, help="clicks per session (20)"),
        p.add_argument("--see-through", action="store_true",
                       help="on the X11 desktops, clicks on a see-through clock's white digit"),
        p.add_argument("--sessions", nargs="+",
                       default=X11_DESKTOPS + ["mutter", "kwin"] + list(NATIVE),
                       help=", ".join(X11_DESKTOPS + ["mutter", "kwin"] + list(NATIVE)) +
                       " (all)")))
    rows = []
    for name in args.sessions:
        try:
            if name in X11_DESKTOPS:
                latencies, kept = x11_desktop(name, args.clicks, args.see_through)
            elif args.see_through:
                raise RuntimeError("see-through is measured on the X11 desktops only")
            elif name in NATIVE:
                latencies, kept = native(name, args.clicks)
            else:
                latencies, kept = compositor(name, args.clicks)
        except Exception as failure:  # a session that cannot start here is a row, not the end
            rows.append([name, "-", "-", "-", f"not measured: {str(failure).splitlines()[0]}"])
            continue
        rows.append([name, f"{median(latencies):.1f}", f"{max(latencies):.1f}",
                     f"{min(latencies):.1f}",
                     "-" if kept is None else f"{kept}/{len(latencies)}"])
    table(["session", "median ms", "worst ms", "best ms", "client area back in place"], rows)


if __name__ == "__main__":
    os.chdir(REPO)
    # Pictures the sessions take go here, apart from their own working folders.
    os.environ.setdefault("MURVIK_ARTIFACTS", "/tmp/murvik-bench/click-response")
    main()
