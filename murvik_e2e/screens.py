"""One screen for every kind of session the tests drive: an X11 desktop with any window manager
(Murvik.exe under Wine too), a Wayland compositor with the clock on XWayland, and a compositor
with the clock as a native Wayland window. The same names mean the same thing on each: the clock
started and stopped, its caption, where it is, clicks, menus and keys as a user's, pictures of
the screen, and the window system's own account of the frame, the above state and attention.
What a session cannot tell raises Unanswered; `answers` names what it can, so that a walk
branches on what the session tells, never on which session it is."""

import os
import re

from .desktop import Desktop
from .menus import assert_above_shown, menu_in_picture, menu_of_display
from .pictures import is_root
from .processes import still_running
from .waiting import wait_until
from .wayland import Session

# What a screen can answer besides pictures, clicks, keys and the caption.
FRAME = "frame"            # framed(): the window manager's frame on or off, by its account
PLACE = "place"            # the client area's place by the window system's account (X)
ABOVE = "above"            # above(): the window manager's above state
ATTENTION = "attention"    # attention(): the window manager marks the clock
COVER = "cover"            # cover(): another program's window over part of the clock
SHAPE = "shape"            # shape(): the window's X Shape, read back
SETTLE = "settle"          # settle(): returns once the clock has handled all input sent
BUTTONS = "buttons"        # buttons(): the button events the clock got, by its own record
WINDOW_PLACES = "window places"  # the compositor names the window's place, frame and all
FAST_CLOCK = "fast clock"  # the clock runs under a faster clock (faketime) when asked

# One fast clock for every countdown in a walk: ten minutes a minute. Under faketime all the
# program's timers run fast, Qt's own key repeat on Wayland too, which a faster factor turns a
# single press into several minutes.
FAST = ["faketime", "-f", "+0 x10"]


class Unanswered(Exception):
    """The session has no way to tell this."""


def near(first, second, tolerance=8):
    """The same colour give or take what a compositor's blending (and shadow) changes."""
    return all(abs(a - b) <= tolerance for a, b in zip(first, second))


class Screen:
    """The interface; see the module's docstring. Boxes are (x0, y0, x1, y1) on the screen."""
    answers = frozenset()

    def __init__(self, row):
        self.row = row
        self.greyed_items = ("Altijd boven",) if row.expects("above", "greyed") else ()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        return False

    # -- the clock -------------------------------------------------------------------------

    def start_clock(self, extra_env=None, prefix=()):
        """Starts the clock with the row's environment and extra_env, under prefix (a wrapper
        such as FAST), and returns once its window is shown, painted and takes keys."""
        raise NotImplementedError

    def stop_clock(self):
        raise NotImplementedError

    def clock_running(self):
        raise NotImplementedError

    def caption(self):
        """The caption the clock shows now."""
        raise NotImplementedError

    def captions(self):
        """Every caption the clock has shown since its start, as far as the session tells
        (at least the current one)."""
        return [self.caption()]

    def box(self):
        """What the clock's window draws itself (its own frame too where it draws one)."""
        raise NotImplementedError

    # -- hands -----------------------------------------------------------------------------

    def click(self, x, y, button=1, repeat=1):
        """repeat=2: a quick person's double click, its clicks DOUBLE_CLICK_GAP_MS apart
        (murvik_e2e/x11.py) on every session."""
        raise NotImplementedError

    def key(self, *keys):
        raise NotImplementedError

    def choose_menu_item(self, item, at):
        """The context menu opened at a screen point, the item named by its text chosen; a
        greyed item cannot be chosen."""
        if item in self.greyed_items:
            raise AssertionError(f"{item!r} is greyed out here")
        self._choose(item, at)

    def click_after_menu(self, x, y):
        """A click right after a menu item was chosen: by the hand that chose it."""
        self.click(x, y)

    def check_above_item(self, test, spot, greyed):
        """"Altijd boven" in the menu opened at spot: greyed out and unchecked, or in dark
        text like the items around it (murvik_e2e/menus.py)."""
        raise NotImplementedError

    # -- eyes ------------------------------------------------------------------------------

    def screenshot(self, name=None):
        return self.pictures.screenshot(name)

    def screenshot_until(self, predicate, timeout, what, name=None):
        return self.pictures.screenshot_until(predicate, timeout, what, name)

    def shows_desktop(self, shot, x, y):
        """Whether the picture shows the desktop's own colour at a point: what see-through
        black lets through."""
        raise NotImplementedError

    def wait_frame(self, on, since=None):
        """Waits for the frame on (or off), by the session's account where it keeps one and as
        pictures show it; since: the picture before the click, for a session that only
        pictures can tell."""
        raise NotImplementedError

    # -- the window system's account -------------------------------------------------------

    def _unanswered(self, what):
        raise Unanswered(f"{type(self).__name__} cannot tell {what}")

    def framed(self):
        self._unanswered("whether the window is framed")

    def above(self):
        self._unanswered("the above state")

    def attention(self):
        self._unanswered("whether the clock is marked as asking for attention")

    def cover(self, x, y, width, height):
        self._unanswered("another program's window")

    def shape(self):
        self._unanswered("the window's shape")

    def settle(self, at=None):
        """at: a spot of the clock that takes clicks."""
        self._unanswered("when the clock has handled its input")

    def buttons(self, since=0):
        self._unanswered("the clock's own record of its button events")


class Cover:
    """Another program's window (xmessage) on an X display, over part of the clock."""

    def __init__(self, processes, env, display, x, y, width, height):
        self.display = display
        self.process = processes.spawn(
            ["xmessage", "-geometry", f"{width}x{height}+{x}+{y}", "cover"], env)
        self.window = None

    def shown(self):
        self.window = wait_until(lambda: self.display.find_window("^xmessage$"), 20,
                                 what="the covering window")
        return self.window

    def close(self):
        self.process.terminate()
        self.process.wait(timeout=30)
        wait_until(lambda: self.display.find_window("^xmessage$") is None, 10,
                   what="the covering window gone")


class _XWindowScreen(Screen):
    """A screen whose clock is an X window (self.x: its X display, self.window: the window)."""
    answers = frozenset({FRAME, PLACE, ABOVE, ATTENTION, COVER, SHAPE, SETTLE, FAST_CLOCK})

    def caption(self):
        return self.x.title(self.window)

    def box(self):
        x, y, width, height = self.x.geometry(self.window)
        return (x, y, x + width, y + height)

    def geometry(self):
        return self.x.geometry(self.window)

    def framed(self):
        frame = self.x.frame(self.window)
        return None if frame is None else frame != (0, 0, 0, 0)

    def wait_frame(self, on, since=None):
        wait_until(lambda: self.framed() is on, 10,
                   what="the frame to " + ("come back" if on else "go"))

    def above(self):
        return "_NET_WM_STATE_ABOVE" in self.x.wm_state(self.window)

    def attention(self):
        return "_NET_WM_STATE_DEMANDS_ATTENTION" in self.x.wm_state(self.window)

    def shape(self):
        """The window's bounding shape's extents (width, height, x, y), or None."""
        found = re.search(r"shape extents:\s+(\d+)x(\d+)\+(\d+)\+(\d+)",
                          self.x.run(["xwininfo", "-shape", "-id", self.window]))
        return tuple(int(g) for g in found.groups()) if found else None

    def settle(self, at=None):
        self.x.settle(at)

    def clock_above(self, cover):
        """Whether the window manager stacks the clock over the covering window."""
        stacking = self.x.client_list(stacking=True)
        return stacking.index(hex(int(self.window))) > stacking.index(hex(int(cover.window)))

    def active(self, cover):
        return self.x.active_window() == int(cover.window)


class X11Screen(_XWindowScreen):
    """An Xvfb with the row's window manager (murvik_e2e/desktop.py); the program is the Linux
    build or, with MURVIK_PLATFORM=wine, Murvik.exe under Wine, whose timers faketime does not
    reach."""

    def __init__(self, row):
        super().__init__(row)
        self.display = Desktop(root_color="#3366cc", window_manager=row.start, env=row.env)
        self.x = self.pictures = self.display
        self.wine = os.environ.get("MURVIK_PLATFORM") == "wine"
        if self.wine:
            # After the settling menu (Wine's own menu loop) the next click on the clock was
            # lost: no settle under Wine.
            self.answers = self.answers - {FAST_CLOCK, SETTLE}

    @property
    def window(self):
        return self.display.window

    def __enter__(self):
        self.display.__enter__()
        return self

    def __exit__(self, *exc):
        return self.display.__exit__(*exc)

    def start_clock(self, extra_env=None, prefix=()):
        self.display.start_clock(extra_env=extra_env, prefix=prefix)

    def stop_clock(self):
        """Closed as a user does (Alt+F4), ended cleanly."""
        self.display.close_clock()

    def clock_running(self):
        return still_running(self.display.clock, "the program", self.display.clock.log)

    def click(self, x, y, button=1, repeat=1):
        self.display.click(x, y, button, repeat)

    def key(self, *keys):
        self.display.key(*keys)

    def _choose(self, item, at):
        self.display.choose_menu_item(item, at)

    def check_above_item(self, test, spot, greyed):
        assert_above_shown(test, self.display, spot, greyed=greyed,
                           find_menu=menu_of_display(self.display))

    def shows_desktop(self, shot, x, y):
        return is_root(shot.pixel(x, y))

    def cover(self, x, y, width, height):
        return Cover(self.display.processes, self.display.env, self.display, x, y, width,
                     height)


class _CompositorScreen(Screen):
    """A nested compositor (murvik_e2e/wayland.py): pictures of its screen, clicks and keys
    through it."""

    def __init__(self, row):
        super().__init__(row)
        self.session = Session(row.start, xwayland=row.xwayland, size=row.screen)
        self.pictures = self.session.screen

    def __enter__(self):
        self.session.__enter__()
        try:
            self.pictures.xdotool("mousemove", 1, 1)  # out of the pictures
            self.desktop = self.session.desktop()
        except BaseException:
            self.session.__exit__(None, None, None)
            raise
        return self

    def __exit__(self, *exc):
        return self.session.__exit__(*exc)

    def stop_clock(self):
        self.session.stop_clock()

    def clock_running(self):
        return self.session.clock_running()

    def click(self, x, y, button=1, repeat=1):
        self.session.click(x, y, button, repeat)

    def key(self, *keys):
        self.pictures.key(*keys, delay=100)  # as the menus' keys through a compositor


class XWaylandScreen(_CompositorScreen, _XWindowScreen):
    """The clock on the compositor's XWayland: the X account from XWayland, pictures, clicks
    and keys through the compositor; menus by XWayland's own pointer (HACKING.md). No settle:
    the menu that marks the end of the input would come by XWayland's pointer, which is not in
    order with the compositor's."""
    answers = _XWindowScreen.answers - {SETTLE}

    def __init__(self, row):
        super().__init__(row)
        self.window = None

    @property
    def x(self):
        return self.session.x11

    def start_clock(self, extra_env=None, prefix=()):
        self.session.start_clock(extra_env=dict(self.row.env, **(extra_env or {})),
                                 prefix=prefix)
        self.window = wait_until(
            lambda: self.session.clock_running() and self.x.find_window("^Murvik"), 90, 0.2,
            "the clock's window on XWayland")
        self.x.window = self.window
        x, y, width, height = self.geometry()
        self.screenshot_until(lambda s: min(s.pixel(x + width - 4, y + height - 4)) > 180, 30,
                              "the window painted", "clock")
        wait_until(lambda: "FOCUSED" in self.x.wm_state(), 10, what="the clock focused")

    def _choose(self, item, at):
        self.x.choose_menu_item(item, at)

    def click_after_menu(self, x, y):
        # Right after XWayland's own pointer chose an item, a click through the compositor
        # was lost now and then with mutter sessions side by side (1 in 8 to 4 in 8): mutter
        # then handed XWayland no pointer events at all, its pointer still where the item was.
        self.x.click(x, y)

    def check_above_item(self, test, spot, greyed):
        assert_above_shown(test, self.pictures, spot, greyed=greyed, opener=self.x,
                           find_menu=menu_of_display(self.x))

    def shows_desktop(self, shot, x, y):
        return near(shot.pixel(x, y), self.desktop.pixel(x, y))

    def wait_frame(self, on, since=None):
        """By XWayland's account, and seen: just above the client area the compositor's frame,
        or the desktop."""
        x, y, width, height = self.geometry()
        above_client = (x + width // 2, y - 10)
        self.screenshot_until(
            lambda s: self.shows_desktop(s, *above_client) != on, 10,
            "the frame to " + ("come back" if on else "go"))
        super().wait_frame(on)

    def cover(self, x, y, width, height):
        return Cover(self.session.processes, self.session.env, self.x, x, y, width, height)


class NativeScreen(_CompositorScreen):
    """The clock as a native Wayland window. Where the window is comes from the compositor's
    account where it gives one (weston, sway), else from pictures; the caption and the input
    the clock got from the program's own record of its requests and events (WAYLAND_DEBUG)."""
    answers = frozenset({BUTTONS, FAST_CLOCK})

    def __init__(self, row):
        super().__init__(row)
        if self.session.names_windows():
            self.answers = self.answers | {WINDOW_PLACES}
        self.framed_box = None

    def __enter__(self):
        super().__enter__()
        # the compositor's picture on the screen, less the corner where the pointer rests
        self.nested = self.desktop.bounding_box(lambda p: p != (0, 0, 0),
                                                (32, 32) + self.session.size)
        return self

    def _light_box(self, shot=None):
        light = lambda p: min(p) > 200
        shot = shot or self.screenshot()
        return shot.bounding_box(light, self.nested) \
            if shot.count(light, self.nested) > 100000 else None

    def box(self):
        if WINDOW_PLACES in self.answers:
            return next((box for title, box in self.session.toplevels().items()
                         if title.startswith("Murvik")), None)
        return self._light_box()

    def start_clock(self, extra_env=None, prefix=()):
        env = dict(self.row.env, **(extra_env or {}), WAYLAND_DEBUG="client")
        self.session.start_clock(extra_env=env, prefix=prefix)
        wait_until(lambda: self.session.clock_running() and "Murvik" in self.captions(), 90,
                   0.2, "the clock's window with its caption, natively on Wayland")
        framed = wait_until(lambda: self.session.clock_running() and self.box(), 30, 0.2,
                            "the clock's window on the screen")
        x0, y0, x1, y1 = self.framed_box = framed
        light = lambda p: min(p) > 200
        self.screenshot_until(lambda s: s.count(light, framed) > (x1 - x0) * (y1 - y0) // 2,
                              30, "the window painted", "clock")
        if self.session.first_click_focuses():
            self.click(x0 + 100, y0 + 15)  # on the caption: the first click may be lost

    def captions(self):
        return re.findall(r'xdg_toplevel@\d+\.set_title\("(.*)"\)', self.session.clock.log())

    def caption(self):
        titles = self.captions()
        return titles[-1] if titles else None

    def _choose(self, item, at):
        self.session.greyed_items = self.greyed_items
        self.session.choose_menu_item(item, at)

    def check_above_item(self, test, spot, greyed):
        assert_above_shown(test, self.pictures, spot, greyed=greyed, opener=self.session,
                           find_menu=menu_in_picture)

    def shows_desktop(self, shot, x, y):
        return shot.pixel(x, y) == self.desktop.pixel(x, y)

    def covered(self, shot):
        """How many pixels (of every fourth) differ from the desktop: the window and whatever
        frame is drawn around it, by whoever."""
        x0, y0, x1, y1 = self.nested
        return sum(shot.pixel(px, py) != self.desktop.pixel(px, py)
                   for py in range(y0, y1, 2) for px in range(x0, x1, 2))

    def wait_frame(self, on, since=None):
        """By the compositor's account of the window's place where it gives one: back in the
        framed place, or another (the same in two looks in a row, as the frame may go in more
        than one step) with the window drawn there; else by pictures: more of the desktop
        covered than in `since` with the frame back, less without it."""
        what = "the frame to " + ("come back" if on else "go")
        if WINDOW_PLACES in self.answers:
            if on:
                wait_until(lambda: self.box() == self.framed_box, 10, what=what)
                return
            boxes = [None]

            def bare(shot):
                box = self.box()
                drawn = box not in (None, self.framed_box) and \
                    not self.shows_desktop(shot, box[0] + 20, box[3] - 20)
                boxes.append(box if drawn else None)
                return boxes[-1] is not None and boxes[-1] == boxes[-2]

            self.screenshot_until(bare, 10, what)
            return
        before = self.covered(since)
        counts = [None]

        def changed(shot):
            count = self.covered(shot)
            counts.append(count if (count > before + 1000 if on else count < before - 1000)
                          else None)
            return counts[-1] is not None and counts[-1] == counts[-2]

        self.screenshot_until(changed, 10, what)

    def attention(self):
        """No mark where the compositor offers no way to ask for attention (no activation
        global in the clock's record); else this screen cannot tell."""
        if '"xdg_activation_v1"' not in self.session.clock.log():
            return False
        return super().attention()

    def buttons(self, since=0):
        return self.session.clock_buttons(since)

    def record_length(self):
        return len(self.session.clock.log())


def screen_for(row):
    """The screen for a row of murvik_e2e/sessions.py."""
    if row.kind in ("x11", "wine"):
        return X11Screen(row)
    return XWaylandScreen(row) if row.route == "x11" else NativeScreen(row)
