"""The frame of a native Wayland window where the compositor offers to draw one
(xdg-decoration: sway, KWin with QT_QPA_PLATFORM=wayland, phoc): a click on the digits takes every
frame away, the next puts back exactly the compositor's, and a double click still switches the
scheme; and the request for attention at zero, as each compositor shows it. The clock's own
record of its Wayland requests (WAYLAND_DEBUG=client) says which frame the compositor chose;
pictures of the screen say what it drew."""

import glob
import itertools
import json
import os
import re
import subprocess
import unittest
from unittest import mock

import murvik_e2e
from murvik_e2e import ROOT, caption, is_black, sessions, wait_until
from murvik_e2e.wayland import Session

SERVER_SIDE, CLIENT_SIDE = 2, 1
TRACED = {"WAYLAND_DEBUG": "client"}


def decoration_modes(log):
    """The frame modes the compositor gave the clock's window, in order."""
    return [int(m) for m in re.findall(r"zxdg_toplevel_decoration_v1@\d+\.configure\((\d)\)",
                                       log)]


def sway_view(session, title_start="Murvik"):
    """sway's own record of the clock's view: its border ("normal": sway's frame, "csd": the
    client's, none here), its content box on the screen and its urgent state."""
    sockets = glob.glob(os.path.join(session.runtime, "sway-ipc.*.sock"))
    tree = json.loads(subprocess.run(["swaymsg", "-s", sockets[0], "-r", "-t", "get_tree"],
                                     capture_output=True, text=True, timeout=10,
                                     check=True).stdout)
    pending = [tree]
    while pending:
        node = pending.pop()
        pending += node.get("nodes", []) + node.get("floating_nodes", [])
        if node.get("pid") and (node.get("name") or "").startswith(title_start):
            outer, inner = node["rect"], node["window_rect"]
            x, y = outer["x"] + inner["x"], outer["y"] + inner["y"]
            return {"border": node["border"], "urgent": node["urgent"], "name": node["name"],
                    "box": (x, y, x + inner["width"], y + inner["height"])}
    return None


SCRIPTS = itertools.count()


def sway_command(session, *command):
    sockets = glob.glob(os.path.join(session.runtime, "sway-ipc.*.sock"))
    subprocess.run(["swaymsg", "-s", sockets[0]] + list(command), capture_output=True,
                   timeout=10, check=True)


def another_window(session):
    """A window of another program, which takes the focus."""
    session.processes.spawn(["xmessage", "-geometry", "300x150+40+40", "elsewhere"],
                            session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def kwin_attention(session, title_start="Murvik"):
    """KWin's own word whether the clock's window demands attention, from a script of its own
    that KWin runs (its output goes to KWin's log with kwin_scripting logging on)."""
    number = next(SCRIPTS)
    script = os.path.join(session.workdir, f"attention-{number}.js")
    with open(script, "w") as file:
        file.write("workspace.clientList().forEach(function (w) { print('attention-%d ' + "
                   "w.caption + ' = ' + w.demandsAttention); });\n" % number)
    for call in (["loadScript", "string:" + script], ["start"]):
        subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.kde.KWin",
                        "/Scripting", "org.kde.kwin.Scripting." + call[0]] + call[1:],
                       env=session.env, capture_output=True, timeout=10, check=True)
    found = wait_until(lambda: re.findall(rf"attention-{number} {title_start}.* = (\w+)",
                                          session.compositor_log()), 10,
                       what="KWin's script to answer")
    return found[0] == "true"


def activated_after_request(session):
    """Whether the compositor made the clock's window the active one after its request, by
    the clock's record: a configure whose one state is "activated" (the only one a floating
    window's configure carries here)."""
    log = session.clock.log()
    asked = re.search(r"xdg_activation_v1@\d+\.activate\(", log)
    return bool(asked and re.search(r"xdg_toplevel@\d+\.configure\(\d+, \d+, array\[4\]\)",
                                    log[asked.end():]))


def drawn_box(shot, size):
    """Everything on the screen that is not the desktop's colour, less the corner where the
    pointer rests."""
    return shot.bounding_box(lambda p: p != ROOT, (32, 32) + size)


def differing(shot, other, box):
    """The share of the box's pixels (every third in each direction) that differ clearly
    between two pictures."""
    x0, y0, x1, y1 = box
    spots = [(x, y) for y in range(y0, y1, 3) for x in range(x0, x1, 3)]
    return sum(1 for spot in spots if max(abs(a - b) for a, b in zip(
        shot.pixel(*spot), other.pixel(*spot))) > 60) / len(spots)


class WaylandFrames(unittest.TestCase):
    # The table's rows whose compositor draws the frame, with their extra environment (KWin
    # keeps windows above through XWayland, so the clock takes X11 there unless told otherwise).
    SESSIONS = sessions.compositor_framed()

    # How each compositor answers a window that asks for attention, read from the compositor:
    # sway marks it urgent, KWin as demanding attention, phoc gives it the focus.
    ATTENTION = {"sway": lambda session: sway_view(session)["urgent"],
                 "kwin": kwin_attention, "phoc": activated_after_request}
    # How the user looks away from the clock: sway marks only a window out of sight (another
    # workspace) as urgent, and focuses one in sight instead.
    LOOK_AWAY = {"sway": lambda session: sway_command(session, "workspace", "2"),
                 "kwin": another_window, "phoc": another_window}

    def test_the_compositors_frame_or_none(self):
        for row in self.SESSIONS:
            with self.subTest(row.name), \
                    mock.patch.dict(os.environ, QT_LOGGING_RULES="kwin_scripting=true"), \
                    Session(row.start, xwayland=row.xwayland) as session:
                self.walk(session, row.env)
                self.assertEqual(row.cell("attention").state, sessions.YES,
                                 "what this walk checks of attention at zero")
                self.attention_at_zero(session)

    def walk(self, session, env):
        screen, name = session.screen, session.compositor
        session.desktop()  # the compositor's background drawn first
        session.start_clock(extra_env=dict(TRACED, **env), prefix=["faketime", "-f", "+0 x10"])
        log = session.clock.log
        light = lambda p: min(p) > 200
        framed = screen.screenshot_until(
            lambda s: session.clock_running() and s.count(light, (0, 0) + session.size) > 100000
            and decoration_modes(log()), 90, "the clock painted, its frame chosen",
            f"{name}-frame-on")
        # (A compositor may repeat its answer with a later configure of the window.)
        self.assertEqual(set(decoration_modes(log())), {SERVER_SIDE},
                         f"{name} draws the frame: the clock's record {log()[-2000:]}")
        outer = drawn_box(framed, session.size)
        if name == "sway":
            view = sway_view(session)
            self.assertEqual(view["border"], "normal")
            self.assert_no_frame_drawn_by_the_clock(framed, view["box"])

        # A click on the digits: no frame at all, the client area alone on the desktop.
        middle = ((outer[0] + outer[2]) // 2, (outer[1] + outer[3]) // 2)
        session.click(*middle)
        wait_until(lambda: decoration_modes(log())[-1:] == [CLIENT_SIDE], 10,
                   what=f"{name} to take its frame away")
        bare = screen.screenshot_until(
            lambda s: light(s.pixel(*drawn_box(s, session.size)[:2])), 10,
            "the window without any frame",
            f"{name}-frame-off")
        content = drawn_box(bare, session.size)
        self.assert_no_frame_drawn_by_the_clock(bare, content)
        if name == "sway":
            self.assertEqual(sway_view(session)["border"], "csd")

        # The next click: exactly the compositor's frame again, as it first drew it.
        session.click((content[0] + content[2]) // 2, (content[1] + content[3]) // 2)
        wait_until(lambda: decoration_modes(log())[-1:] == [SERVER_SIDE], 10,
                   what=f"{name} to draw its frame again")
        # (The digits may be drawn a pixel off where the compositor resized the window without
        # its frame; a second frame inside would move all the window's content.)
        shot = screen.screenshot_until(
            lambda s: drawn_box(s, session.size) == outer and
            differing(s, framed, outer) < 0.02, 10,
            "the window as it was at first, in the compositor's frame alone",
            f"{name}-frame-back")
        if name == "sway":
            view = sway_view(session)
            self.assertEqual(view["border"], "normal")
            self.assert_no_frame_drawn_by_the_clock(shot, view["box"])

        # A double click: the dark scheme, the frame off.
        session.click(*middle, repeat=2)
        dark = screen.screenshot_until(
            lambda s: s.count(is_black, outer) > 10000 and
            decoration_modes(log())[-1:] == [CLIENT_SIDE], 10, "the dark scheme, no frame",
            f"{name}-dark")
        black_box = dark.bounding_box(is_black, outer)
        self.assertEqual(black_box, drawn_box(dark, session.size), "no frame around the black")
        session.clock_running()

    def attention_at_zero(self, session):
        """Page Up and release, the user's eyes elsewhere: at zero the clock asks for attention
        (xdg-activation) and the compositor answers it as it does."""
        log = session.clock.log
        titles = lambda: re.findall(r'xdg_toplevel@\d+\.set_title\("(.*)"\)', log())
        session.screen.key("Prior")
        wait_until(lambda: caption(1) in titles(), 10, what="one minute set")
        self.LOOK_AWAY[session.compositor](session)
        wait_until(lambda: caption(0) in titles(), 30, what="the countdown to end")
        wait_until(lambda: re.search(r"xdg_activation_v1@\d+\.activate\(", log()), 10,
                   what="the clock's request for attention")
        shown = self.ATTENTION[session.compositor]
        wait_until(lambda: shown(session), 10,
                   what=f"{session.compositor} to answer the clock's request for attention")

    def assert_no_frame_drawn_by_the_clock(self, shot, box):
        """The window's own top and bottom rows are all the clock's background: no title bar
        or border of its own."""
        x0, y0, x1, y1 = box
        background = shot.pixel(x0 + (x1 - x0) // 2, y0 + 3)
        for y in (y0 + 1, y0 + 8, y1 - 2):
            row = {shot.pixel(x, y) for x in range(x0 + 2, x1 - 2)}
            self.assertEqual(row, {background}, f"row {y} of the window {box}")


if __name__ == "__main__":
    murvik_e2e.main()
