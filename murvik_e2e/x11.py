"""One X display as a user's eyes and hands meet it: window properties, state and geometry
(xprop, xwininfo, xdotool), keys, clicks and menus (xdotool), and screenshots (ImageMagick)."""

import os
import re
import subprocess
import time

from .pictures import Image
from .waiting import wait_until

MENU_ITEMS = ("Terugzetten", "Altijd boven", "Transparant")

# Clicks closer together than this are one double click to the program.
DOUBLE_CLICK_S = 0.6
# Between the two clicks of a double click: a quick person's, well inside the double-click
# interval. Under mutter a second press 80 ms after the first now and then came while mutter
# was still taking the frame away, and went to mutter, not to the window.
DOUBLE_CLICK_GAP_MS = 150


def menu_index(item):
    """An item's place in the context menu, from the top (0: the first), by its text; a
    number is taken as that place."""
    if isinstance(item, int):
        return item
    if item not in MENU_ITEMS:
        raise ValueError(f"the menu has no item {item!r}; it has {', '.join(MENU_ITEMS)}")
    return MENU_ITEMS.index(item)


def window_ids(text):
    return re.findall(r"0x[0-9a-f]+", text or "")


class Display:
    """The display named by env["DISPLAY"] (env may gain it later; it is shared, not copied)."""

    def __init__(self, env, artifacts):
        self.env = env
        self.artifacts = artifacts  # where named screenshots go
        os.makedirs(artifacts, exist_ok=True)
        self.window = None  # the program's window: the one queries are about by default
        self._last_click = 0.0

    def run(self, argv, check=True, timeout=30):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True,
                                timeout=timeout)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv[0]} failed: {result.stderr.strip()}")
        return result.stdout

    # -- queries ---------------------------------------------------------------------------

    def prop(self, window, name):
        return self.run(["xprop", "-id", window, name], check=False).strip()

    def root_prop(self, name):
        return self.run(["xprop", "-root", name], check=False).strip()

    def active_window(self):
        """The window the window manager shows as active, as a number; None where none is."""
        ids = window_ids(self.root_prop("_NET_ACTIVE_WINDOW"))
        return int(ids[0], 16) if ids else None

    def client_list(self, stacking=False):
        """The windows the window manager manages, bottom first when stacking."""
        return window_ids(self.root_prop("_NET_CLIENT_LIST" + "_STACKING" * stacking))

    def title(self, window=None):
        match = re.search(r'= "(.*)"$', self.prop(window or self.window, "_NET_WM_NAME"))
        return match.group(1) if match else None

    def wm_state(self, window=None):
        return self.prop(window or self.window, "_NET_WM_STATE")

    def frame_extents(self, window):
        match = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.prop(window, "_NET_FRAME_EXTENTS"))
        return tuple(int(g) for g in match.groups()) if match else None

    def frame(self, window=None):
        """The frame the window manager draws around the window, as it is on screen: (left,
        right, top, bottom) from the window's place inside its top-level ancestor (the window
        manager's frame window, or the window itself when it has none); None while the window
        manager is between frames. Some window managers leave _NET_FRAME_EXTENTS as it was
        when they take a frame away."""
        try:
            return self._frame(window or self.window)
        except (RuntimeError, AttributeError):
            return None

    def _frame(self, window):
        top_level = window
        while True:
            tree = self.run(["xwininfo", "-tree", "-id", top_level])
            parent = re.search(r"Parent window id: (0x[0-9a-f]+)( \(the root window\))?", tree)
            if parent.group(2):
                break
            top_level = parent.group(1)
        x, y, width, height = self.geometry(window)
        info = self.run(["xwininfo", "-id", top_level])
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        # xwininfo's upper-left corner is the outside of the border; its size is the inside.
        border = value("Border width")
        outer_x, outer_y = value("Absolute upper-left X"), value("Absolute upper-left Y")
        outer_width, outer_height = value("Width") + 2 * border, value("Height") + 2 * border
        return (x - outer_x, outer_x + outer_width - x - width, y - outer_y,
                outer_y + outer_height - y - height)

    def geometry(self, window=None):
        """The client area on screen: (x, y, width, height)."""
        info = self.run(["xwininfo", "-id", window or self.window])
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height"))

    def map_state(self, window):
        """IsViewable, IsUnMapped, IsUnviewable, or None for a window that is gone."""
        state = re.search(r"Map State: (\w+)", self.run(["xwininfo", "-id", window], check=False))
        return state.group(1) if state else None

    def exists(self, window):
        return bool(self.run(["xwininfo", "-id", window], check=False))

    def override_redirect(self, window):
        info = self.run(["xwininfo", "-id", window], check=False)
        return "Override Redirect State: yes" in info

    def find_window(self, name_pattern):
        """A managed top-level window whose name matches."""
        output = self.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern],
                          check=False)
        for line in output.split():
            managed = "_NET_WM_WINDOW_TYPE" in self.prop(line, "_NET_WM_WINDOW_TYPE")
            if managed and not self.override_redirect(line):
                return line
        return None

    def popup_menus(self):
        """The program's context menus that are on screen."""
        found = []
        for window in self.run(["xdotool", "search", "--onlyvisible", "--class", "."],
                               check=False).split():
            if window != self.window and self.override_redirect(window):
                try:
                    x, y, width, height = self.geometry(window)
                except RuntimeError:
                    continue  # closed since it was listed
                if width > 40 and height > 40:  # not a tooltip's or selection owner's sliver
                    found.append(window)
        return found

    # -- input -----------------------------------------------------------------------------

    def xdotool(self, *args, timeout=300):
        """One xdotool command line; returns when it has sent everything."""
        self.run(["xdotool"] + [str(a) for a in args], timeout=timeout)

    def focus(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window], check=False)
        self.run(["xdotool", "windowfocus", "--sync", window], check=False)

    def key(self, *keys, delay=30):
        self.xdotool("key", "--delay", delay, *keys)

    def key_down(self, key):
        self.xdotool("keydown", key)

    def key_up(self, key):
        self.xdotool("keyup", key)

    def move_pointer(self, x, y):
        # xdotool's --sync waits for a motion event, which never comes when the pointer is
        # already there.
        where = self.run(["xdotool", "getmouselocation", "--shell"])
        position = dict(line.split("=", 1) for line in where.split())
        if (int(position["X"]), int(position["Y"])) != (x, y):
            self.xdotool("mousemove", "--sync", x, y)

    def _apart_from_last_click(self):
        pause = self._last_click + DOUBLE_CLICK_S - time.monotonic()
        if pause > 0:
            time.sleep(pause)

    def click(self, x, y, button=1, repeat=1):
        """Clicks repeat times in quick succession (2: a double click, its clicks
        DOUBLE_CLICK_GAP_MS apart). Separate calls are kept apart by more than the double-click
        interval, as a person's clicks would be."""
        self._apart_from_last_click()
        self.pointer_to(x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", DOUBLE_CLICK_GAP_MS, button)
        self._last_click = time.monotonic()
        self.after_click(button)

    def pointer_to(self, x, y):
        """Where a click goes: the pointer onto the spot."""
        self.move_pointer(x, y)

    def after_click(self, button):
        """What a hand does after a click: here, nothing."""

    def choose_menu_item(self, item, at):
        """Opens the context menu at a screen point and picks the item (its text) with the
        pointer, as the menu is an X window of its own."""
        index = menu_index(item)
        self.click(at[0], at[1], button=3)
        menu = wait_until(self.popup_menus, 10, what="the context menu")[0]
        x, y, width, height = self.geometry(menu)
        self.click(x + width // 2, y + height * (2 * index + 1) // (2 * len(MENU_ITEMS)))
        wait_until(lambda: not self.popup_menus(), 10, what="the menu to close")

    def settle(self, at=None):
        """Waits until the program has handled all input sent so far: the X server delivers in
        order, so the context menu opened now appears only after all of it."""
        x, y, width, height = self.geometry()
        at = at or (x + 20, y + height - 20)
        self._apart_from_last_click()  # else a right click soon after another is a double click
        self.xdotool("mousemove", at[0], at[1], "click", 3)
        self._last_click = time.monotonic()

        def menus():
            try:
                return self.popup_menus()
            except RuntimeError:  # a window went away while being looked at
                return None

        wait_until(menus, 60, 0.1, "the context menu after the input")
        self.xdotool("key", "Escape", "mousemove", 0, 0)
        wait_until(lambda: menus() == [], 20, 0.1, "the context menu to close")

    # -- pictures --------------------------------------------------------------------------

    def screenshot(self, name=None):
        """The whole screen; kept as artifacts/NAME.png when named."""
        ppm = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True, timeout=30, check=True).stdout
        if name:
            subprocess.run(["convert", "ppm:-", self.artifact(name)], input=ppm, check=False)
        return Image.from_ppm(ppm)

    def artifact(self, name):
        return os.path.join(self.artifacts, name + ".png")

    def screenshot_until(self, predicate, timeout, what, name=None, interval=0.05):
        """The first screenshot for which predicate(image) is true. On a time-out the last
        picture is kept as an artifact named after what was awaited."""
        def matching():
            shot = self.screenshot(name)
            return shot if predicate(shot) else None

        try:
            return wait_until(matching, timeout, interval, what)
        except AssertionError as error:
            kept = "timed-out-" + re.sub(r"[^a-z0-9]+", "-", what.lower()).strip("-")
            self.screenshot(kept)
            raise AssertionError(f"{error}; the screen: {self.artifact(kept)}") from None


class Keys:
    """An xdotool that stays connected and reads commands from a pipe, so that the moment a
    command is written is within a millisecond or so of the moment it reaches the X server; a
    fresh xdotool per command spends tens of milliseconds starting up."""

    def __init__(self, desktop):
        self.process = desktop.processes.spawn(["xdotool", "-"], desktop.env,
                                               stdin=subprocess.PIPE, text=True,
                                               stdout=subprocess.DEVNULL)

    def send(self, *command):
        """Hands one command over and returns time.monotonic() at that moment."""
        line = " ".join(str(c) for c in command) + "\n"
        stamp = time.monotonic()
        self.process.stdin.write(line)
        self.process.stdin.flush()
        return stamp

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
