"""Wayland sessions: a compositor (mutter, weston, KWin or sway) shown in a window on an Xvfb of
its own, which stands for the user's monitor. Pictures are taken of that screen, so they show
what the compositor draws; keys and clicks sent to that screen enter the compositor as a user's
do and reach native Wayland clients and XWayland clients alike. The program gets the environment a
session gives its programs: XDG_RUNTIME_DIR and WAYLAND_DISPLAY, and DISPLAY with XAUTHORITY
where XWayland runs."""

import contextlib
import glob
import json
import os
import pwd
import re
import shutil
import signal
import subprocess
import tempfile
from dataclasses import dataclass
from typing import Callable

from .pictures import ROOT
from .processes import Processes, still_running
from .program import Program, program_command
from .servers import start_x_server
from .waiting import wait_until
from .x11 import MENU_ITEMS, Display, menu_index

SOCKET = "murvik-wayland"

WESTON_INI = """[core]
idle-time=0
[shell]
background-color=0xff3366cc
panel-position=none
locking=false
animation=none
startup-animation=none
"""


WALLPAPER = "#%02x%02x%02x" % ROOT  # the desktop's colour, for those that take one by name

# KWin without Plasma draws no wallpaper: a window of the desktop's type, all of the desktop's
# colour, stands in for it (KWin's window rules make it one, without a frame, across the screen).
KWIN_DESKTOP_TITLE = "wallpaper"
KWIN_RULES = """[General]
count=1
rules=1

[1]
Description=the desktop's background
title={title}
titlematch=1
type=1
typerule=2
noborder=true
noborderrule=2
position=0,0
positionrule=2
size={width},{height}
sizerule=2
"""

# sway refuses to run as root: under root it runs as this system user, made if missing.
SWAY_USER = "murvik-sway"
SWAY_CONFIG = """xwayland enable
output * bg {wallpaper} solid_color
for_window [title="^Murvik"] floating enable
exec sh -c 'echo "$DISPLAY" > "$XDG_RUNTIME_DIR/xwayland-display"'
"""


# phoc (wlroots) draws no wallpaper of its own and makes every window fill the screen, as on a
# phone: the session's program writes the XWayland display down and becomes the wallpaper
# (swaybg, on the layer shell phoc offers), and phoc's own setting keeps windows their size.
PHOC_INI = """[core]
xwayland=true
"""
PHOC_SETTINGS = """[sm/puri/phoc]
auto-maximize=false
"""
PHOC_SESSION = """echo "$DISPLAY" > "$XDG_RUNTIME_DIR/xwayland-display"
exec swaybg -c '{wallpaper}'
"""


class CompositorScreen(Display):
    """The Xvfb a compositor shows on, as a user's monitor: clicks there enter the compositor."""

    def pointer_to(self, x, y):
        # A compositor tells a client where the pointer is only when it moves.
        self.xdotool("mousemove", x - 4, y, "sleep", 0.1, "mousemove", x, y, "sleep", 0.2)

    def after_click(self, button):
        if button == 1:  # out of the pictures, with no hint shown
            self.xdotool("mousemove", 1, 1)


def _write_files(session, files):
    """Files of the session's own, by their paths below its folder."""
    for name, text in files.items():
        path = os.path.join(session.workdir, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as file:
            file.write(text)


def _mutter(session, env):
    argv = ["mutter", "--nested", "--wayland", f"--wayland-display={SOCKET}"]
    return argv + ([] if session.xwayland else ["--no-x11"]), env


def _weston(session, env):
    _write_files(session, {"weston.ini": WESTON_INI})
    width, height = session.size
    argv = ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={SOCKET}",
            f"--width={width}", f"--height={height}",
            f"--config={os.path.join(session.workdir, 'weston.ini')}", "--debug"]
    return argv + ["--xwayland"] * session.xwayland, env


def _sway(session, env):
    _write_files(session, {"sway.config": SWAY_CONFIG.format(wallpaper=WALLPAPER)})
    # As root, setpriv turns into sway as that user (runuser would stay, as its parent, and
    # keep a signal meant for sway to itself).
    argv = ["setpriv", f"--reuid={SWAY_USER}", f"--regid={SWAY_USER}",
            "--init-groups"] if os.geteuid() == 0 else []
    argv += ["env", "-i", f"DISPLAY={env['DISPLAY']}", f"XDG_RUNTIME_DIR={session.runtime}",
             "WLR_BACKENDS=x11", "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman",
             "sway", "-c", os.path.join(session.workdir, "sway.config")]
    return argv, env


def _phoc(session, env):
    """phoc on wlroots' X11 backend, drawing with pixman, its settings in a file of the
    session's own."""
    _write_files(session, {
        "phoc.ini": PHOC_INI, "session.sh": PHOC_SESSION.format(wallpaper=WALLPAPER),
        os.path.join("config", "glib-2.0", "settings", "keyfile"): PHOC_SETTINGS})
    argv = ["phoc", "-C", os.path.join(session.workdir, "phoc.ini"), "-E",
            "sh " + os.path.join(session.workdir, "session.sh")]
    return argv, dict(env, WLR_BACKENDS="x11", WLR_RENDERER="pixman",
                      WLR_LIBINPUT_NO_DEVICES="1", GSETTINGS_BACKEND="keyfile",
                      XDG_CONFIG_HOME=os.path.join(session.workdir, "config"))


def _kwin(session, env):
    """KWin on its X11 backend, drawing with QPainter (its OpenGL path finds no way to show
    pixmaps on Xvfb), configured in a folder of its own."""
    # The installed kwin_wayland carries a file capability that a container may not grant; a
    # copy has none, and KWin's platform plugin loads only under that same file name.
    kwin = os.path.join(session.workdir, "kwin", "kwin_wayland")
    os.mkdir(os.path.dirname(kwin))
    shutil.copy(shutil.which("kwin_wayland"), kwin)
    width, height = session.size
    # KWin hands its XWayland's display only to the programs it starts itself.
    _write_files(session, {
        os.path.join("config", "kwinrulesrc"): KWIN_RULES.format(
            title=KWIN_DESKTOP_TITLE, width=width, height=height),
        "announce-display": '#!/bin/sh\necho "$DISPLAY" > "$XDG_RUNTIME_DIR/xwayland-display"\n'})
    announce = os.path.join(session.workdir, "announce-display")
    os.chmod(announce, 0o755)
    argv = [kwin, f"--x11-display={env['DISPLAY']}", "--xwayland", f"--socket={SOCKET}",
            f"--width={width}", f"--height={height}", announce]
    return argv, dict(env, XDG_CONFIG_HOME=os.path.join(session.workdir, "config"),
                      KWIN_COMPOSE="Q")


def _kwin_wallpaper(session):
    session.processes.spawn(
        ["xmessage", "-title", KWIN_DESKTOP_TITLE, "-bg", WALLPAPER, "-fg", WALLPAPER,
         "-xrm", f"*borderColor: {WALLPAPER}", "-xrm", "*borderWidth: 0", "."], session.env,
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


@dataclass(frozen=True)
class Compositor:
    """How a compositor starts nested on the session's Xvfb, and what it offers the walk.
    command(session, env) -> (argv, env); own_socket: it names its socket itself (wayland-N),
    else it listens on SOCKET; xwayland: "announced" (a program it starts writes the display
    down, always there), "logged" (it prints the display, where the session asks for XWayland)
    or None; wallpaper: the desktop's colour given (else any colour of its own); names_windows:
    it tells each window's title and place (weston-debug, swaymsg); focused_by_first_click:
    the first click on a new window only focuses it (others focus a new window themselves; phoc
    takes a press on a native window's drawn caption for a move that maximizes it); then: what
    the session starts once it listens; runs_as: the user it runs as under root."""
    command: Callable
    own_socket: bool = False
    xwayland: str = "logged"
    wallpaper: bool = False
    names_windows: bool = False
    focused_by_first_click: bool = False
    then: Callable = None
    runs_as: str = None


COMPOSITORS = {
    "mutter": Compositor(_mutter, focused_by_first_click=True),
    "weston": Compositor(_weston, names_windows=True, focused_by_first_click=True),
    "kwin": Compositor(_kwin, xwayland="announced", wallpaper=True, then=_kwin_wallpaper),
    "sway": Compositor(_sway, own_socket=True, xwayland="announced", wallpaper=True,
                       names_windows=True, runs_as=SWAY_USER),
    "phoc": Compositor(_phoc, own_socket=True, xwayland="announced", wallpaper=True),
}


class Session:
    """compositor: a name of COMPOSITORS; xwayland: whether the session offers X11 clients
    (where the compositor always does, it does)."""

    def __init__(self, compositor, xwayland, size=(1024, 768)):
        self.compositor, self.xwayland, self.size = compositor, xwayland, size
        self.start = COMPOSITORS[compositor]
        self.processes = Processes()
        self.workdir = tempfile.mkdtemp(prefix="murvik-wayland-")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        if self.start.runs_as and os.geteuid() == 0:
            self._hand_runtime_to(self.start.runs_as)
        artifacts = os.path.join(os.environ.get("MURVIK_ARTIFACTS", self.workdir), compositor)
        self.screen = CompositorScreen(dict(os.environ), artifacts)
        self.greyed_items = ()  # menu items the clock shows greyed out here
        self.x11 = None  # XWayland as its clients see it
        self.clock = None

    def __enter__(self):
        try:
            start_x_server(self.processes, self.screen.env, self.size)
            self.env = {key: value for key, value in os.environ.items()
                        if key not in ("DISPLAY", "XAUTHORITY", "QT_QPA_PLATFORM",
                                       "WAYLAND_DISPLAY")}
            self.env.update(XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=SOCKET)
            self._start_bus()
            self._start_compositor()
        except BaseException:
            self._stop()
            raise
        return self

    def __exit__(self, *exc):
        self._stop()
        return False

    def _stop(self):
        self.processes.stop_all()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def _start_bus(self):
        bus = os.path.join(self.runtime, "bus")
        self.processes.spawn(["dbus-daemon", "--session", "--nofork", f"--address=unix:path={bus}"],
                             self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: os.path.exists(bus), 20, what="the session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = f"unix:path={bus}"

    def _hand_runtime_to(self, name):
        """A compositor that refuses root runs as a system user of ours, made when missing."""
        try:
            user = pwd.getpwnam(name)
        except KeyError:
            subprocess.run(["useradd", "--system", "--no-create-home", "--shell",
                            "/usr/sbin/nologin", name], check=True)
            user = pwd.getpwnam(name)
        os.chmod(self.workdir, 0o711)
        os.chown(self.runtime, user.pw_uid, user.pw_gid)

    def _start_compositor(self):
        argv, env = self.start.command(self, dict(self.env, DISPLAY=self.screen.env["DISPLAY"]))
        self.log_path = os.path.join(self.workdir, "compositor.log")
        with open(self.log_path, "wb") as log:
            self.process = self.processes.spawn(argv, env, stdout=log, stderr=log)
        if self.start.own_socket:
            found = wait_until(lambda: self._alive() and glob.glob(
                os.path.join(self.runtime, "wayland-[0-9]")), 60, 0.1,
                f"{self.compositor} to listen")
            self.env["WAYLAND_DISPLAY"] = os.path.basename(found[0])
        socket = os.path.join(self.runtime, self.env["WAYLAND_DISPLAY"])
        wait_until(lambda: self._alive() and os.path.exists(socket), 60, 0.1,
                   f"{self.compositor} to listen on {socket}")
        if self.start.xwayland == "announced":
            self._connect_announced_xwayland()
        elif self.xwayland:
            self._connect_xwayland()
        if self.start.then:
            self.start.then(self)

    def _alive(self):
        return still_running(self.process, self.compositor, self.compositor_log)

    def compositor_log(self):
        with open(self.log_path, "rb") as log:
            return log.read().decode(errors="replace")

    def _connect_xwayland(self):
        """XWayland's display number as the compositor reports it, and mutter's key to it."""
        pattern = r"public X11 display (:\d+)|listening on display (:\d+)"
        found = wait_until(lambda: self._alive() and re.search(pattern, self.compositor_log()),
                           60, 0.1, f"{self.compositor}'s XWayland")
        self.env["DISPLAY"] = found.group(1) or found.group(2)
        keys = glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))
        if keys:
            self.env["XAUTHORITY"] = keys[0]
        self.x11 = Display(self.env, self.screen.artifacts)

    def _connect_announced_xwayland(self):
        """The XWayland display a program started by the compositor was given."""
        path = os.path.join(self.runtime, "xwayland-display")

        def announced():
            self._alive()
            if os.path.exists(path):
                with open(path) as file:
                    return file.read().strip()
            return None

        try:
            self.env["DISPLAY"] = wait_until(announced, 60, 0.1,
                                             f"{self.compositor}'s XWayland")
        except AssertionError as error:
            raise AssertionError(f"{error}; {path}: {announced()!r}; the compositor's log:\n"
                                 f"{self.compositor_log()[-3000:]}") from None
        self.x11 = Display(self.env, self.screen.artifacts)

    def desktop(self):
        """The screen once the compositor has drawn its background."""
        middle = (self.size[0] // 2, self.size[1] // 2)
        if self.start.wallpaper:  # the colour given; sway shows grey first
            drawn = lambda shot: shot.pixel(*middle) == ROOT
        else:
            drawn = lambda shot: shot.pixel(*middle) != (0, 0, 0)
        return self.screen.screenshot_until(drawn, 30, f"{self.compositor}'s background",
                                            "desktop")

    # -- a user's hands on the screen ---------------------------------------------------------

    def click(self, x, y, button=1, repeat=1):
        """A click on the screen, as Display.click."""
        self.screen.click(x, y, button, repeat)

    def choose_menu_item(self, item, at):
        """Opens the context menu at a screen point and picks the item (its text) by the
        keyboard, counted from the bottom, as a menu's place differs between compositors and
        a native one is no window of its own to find; greyed items are passed over."""
        x, y = at
        around = (max(0, x - 150), max(0, y - 100), min(self.size[0], x + 150),
                  min(self.size[1], y + 100))
        before = self.screen.screenshot()
        self.click(x, y, button=3)
        # The menu on the screen, wherever it opened around the pointer: keys go to it then.
        self.screen.screenshot_until(
            lambda s: sum(before.pixel(px, py) != s.pixel(px, py)
                          for py in range(around[1], around[3], 2)
                          for px in range(around[0], around[2], 2)) > 300, 10, "the menu")
        if item in self.greyed_items:
            raise AssertionError(f"{item!r} is greyed out here")
        below = MENU_ITEMS[menu_index(item):]
        ups = len([other for other in below if other not in self.greyed_items])
        self.screen.key(*["Up"] * ups, "Return", delay=100)
        self.screen.xdotool("mousemove", 1, 1)  # out of the pictures

    # -- the program -------------------------------------------------------------------------

    def start_clock(self, extra_env=None, prefix=()):
        env = dict(self.env, **(extra_env or {}))
        self.clock = self.processes.add(Program(program_command(), env,
                                                os.path.join(self.workdir, "murvik.log"),
                                                prefix))
        return self.clock

    def stop_clock(self):
        # The whole session the clock was started in: under a wrapper (faketime) the clock is
        # the wrapper's child, and ending the wrapper alone left it on the screen.
        own = self.clock.own_pid()
        with contextlib.suppress(ProcessLookupError):
            os.killpg(self.clock.pid, signal.SIGTERM)
        self.clock.wait(timeout=30)
        wait_until(lambda: not os.path.exists(f"/proc/{own}"), 30, 0.1, "the clock to end")

    def clock_buttons(self, since=0):
        """How many pointer button events (presses and releases) the clock has received, by
        its own record (WAYLAND_DEBUG=client), from character `since` of its output on."""
        return len(re.findall(r"\]\s+wl_pointer@\d+\.button\(", self.clock.log()[since:]))

    def clock_running(self):
        return still_running(self.clock, "the program", self.clock.log)

    # -- the compositor's own view of its windows ---------------------------------------------

    def names_windows(self):
        return self.start.names_windows

    def first_click_focuses(self):
        return self.start.focused_by_first_click

    def toplevels(self):
        """{title: (x0, y0, x1, y1)} of weston's or sway's top-level windows, on the screen: all
        the window draws itself, its frame too where it draws one."""
        if self.compositor == "sway":
            return self._sway_toplevels()
        graph = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True,
                               text=True, timeout=10, check=False).stdout
        found = {}
        for match in re.finditer(r"top-level window '(.*)' of .*\n\s*position: \((-?\d+), "
                                 r"(-?\d+)\) -> \((-?\d+), (-?\d+)\)", graph):
            found[match.group(1)] = tuple(int(g) for g in match.groups()[1:])
        return found

    def _sway_toplevels(self):
        return {window["name"]: window["box"] for window in self.sway_windows()}

    def sway_windows(self):
        """sway's windows: [{"name": title, "shell": "xdg_shell" or "xwayland", "box": (x0, y0,
        x1, y1) of what the window draws}]."""
        sockets = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        tree = subprocess.run(["swaymsg", "-s", sockets[0], "-r", "-t", "get_tree"],
                              capture_output=True, text=True, timeout=10, check=True).stdout
        found, pending = [], [json.loads(tree)]
        while pending:
            node = pending.pop()
            pending += node.get("nodes", []) + node.get("floating_nodes", [])
            if node.get("pid") and node.get("name") is not None:
                outer, inner = node["rect"], node["window_rect"]
                x, y = outer["x"] + inner["x"], outer["y"] + inner["y"]
                found.append({"name": node["name"], "shell": node.get("shell"),
                              "box": (x, y, x + inner["width"], y + inner["height"])})
        return found

    def protocol_log(self):
        """weston's record of the Wayland requests and events of every client, from now on."""
        return ProtocolLog(self)


class ProtocolLog:
    def __init__(self, session):
        self.path = os.path.join(session.workdir, "protocol.log")
        self.file = open(self.path, "wb")
        self.process = session.processes.spawn(["weston-debug", "proto"], session.env,
                                               stdout=self.file, stderr=subprocess.DEVNULL)

    def text(self):
        self.file.flush()
        with open(self.path, "rb") as log:
            return log.read().decode(errors="replace")

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.file.close()
