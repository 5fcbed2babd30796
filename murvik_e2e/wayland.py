"""Wayland sessions: a compositor (mutter or weston) shown in a window on an Xvfb of its own,
which stands for the user's monitor. Pictures are taken of that screen, so they show what the
compositor draws; keys and clicks sent to that screen enter the compositor as a user's do and
reach native Wayland clients and XWayland clients alike. The program gets the environment a
session gives its programs: XDG_RUNTIME_DIR and WAYLAND_DISPLAY, and DISPLAY with XAUTHORITY
where XWayland runs."""

import glob
import os
import re
import shutil
import subprocess
import tempfile
import time

from .processes import Processes
from .program import Program, program_command
from .servers import start_x_server
from .waiting import wait_until
from .x11 import Display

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


class Session:
    """compositor: "mutter" or "weston"; xwayland: whether the session offers X11 clients."""

    def __init__(self, compositor, xwayland, size=(1024, 768)):
        self.compositor, self.xwayland, self.size = compositor, xwayland, size
        self.processes = Processes()
        self.workdir = tempfile.mkdtemp(prefix="murvik-wayland-")
        self.runtime = os.path.join(self.workdir, "runtime")
        os.mkdir(self.runtime, 0o700)
        artifacts = os.path.join(os.environ.get("MURVIK_ARTIFACTS", self.workdir), compositor)
        self.screen = Display(dict(os.environ), artifacts)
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

    def _start_compositor(self):
        env = dict(self.env, DISPLAY=self.screen.env["DISPLAY"])
        if self.compositor == "mutter":
            argv = ["mutter", "--nested", "--wayland", f"--wayland-display={SOCKET}"]
            argv += [] if self.xwayland else ["--no-x11"]
        else:
            ini = os.path.join(self.workdir, "weston.ini")
            with open(ini, "w") as config:
                config.write(WESTON_INI)
            argv = ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={SOCKET}",
                    f"--width={self.size[0]}", f"--height={self.size[1]}", f"--config={ini}",
                    "--debug"] + ["--xwayland"] * self.xwayland
        self.log_path = os.path.join(self.workdir, "compositor.log")
        with open(self.log_path, "wb") as log:
            self.process = self.processes.spawn(argv, env, stdout=log, stderr=log)
        socket = os.path.join(self.runtime, SOCKET)
        wait_until(lambda: self._alive() and os.path.exists(socket), 60, 0.1,
                   f"{self.compositor} to listen on {SOCKET}")
        if self.xwayland:
            self._connect_xwayland()

    def _alive(self):
        if self.process.poll() is not None:
            raise AssertionError(f"{self.compositor} ended with {self.process.returncode}:\n"
                                 f"{self.compositor_log()[-3000:]}")
        return True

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

    def desktop(self):
        """The screen once the compositor has drawn its background."""
        middle = (self.size[0] // 2, self.size[1] // 2)
        return self.screen.screenshot_until(lambda s: s.pixel(*middle) != (0, 0, 0), 30,
                                            f"{self.compositor}'s background", "desktop")

    # -- a user's hands on the screen ---------------------------------------------------------

    def click(self, x, y, button=1, repeat=1):
        """Clicks as Display.click does, after moving onto the spot: a compositor tells a
        client where the pointer is only when it moves."""
        self.screen._apart_from_last_click()
        self.screen.xdotool("mousemove", x - 4, y, "sleep", 0.1, "mousemove", x, y, "sleep", 0.2,
                            "click", "--repeat", repeat, "--delay", 80, button)
        if button == 1:  # out of the pictures, with no hint shown
            self.screen.xdotool("mousemove", 1, 1)
        self.screen._last_click = time.monotonic()

    def choose_menu_item(self, from_bottom, at):
        """Opens the context menu at a screen point and picks an item by the keyboard, counted
        from the bottom (1: the last), as a menu's position differs between compositors."""
        self.click(*at, button=3)
        time.sleep(0.5)
        self.screen.key(*["Up"] * from_bottom, "Return", delay=100)
        self.screen.xdotool("mousemove", 1, 1)  # out of the pictures

    # -- the program -------------------------------------------------------------------------

    def start_clock(self, extra_env=None, prefix=()):
        env = dict(self.env, **(extra_env or {}))
        self.clock = self.processes.add(Program(program_command(), env,
                                                os.path.join(self.workdir, "murvik.log"),
                                                prefix))
        return self.clock

    def stop_clock(self):
        self.clock.terminate()
        self.clock.wait(timeout=30)

    def clock_running(self):
        if self.clock.poll() is not None:
            raise AssertionError(f"the program ended with {self.clock.returncode}:\n"
                                 f"{self.clock.log()[-3000:]}")
        return True

    # -- weston's own view of its windows ------------------------------------------------------

    def toplevels(self):
        """{title: (x0, y0, x1, y1)} of weston's top-level windows, on the screen."""
        graph = subprocess.run(["weston-debug", "scene-graph"], env=self.env, capture_output=True,
                               text=True, timeout=10, check=False).stdout
        found = {}
        for match in re.finditer(r"top-level window '(.*)' of .*\n\s*position: \((-?\d+), "
                                 r"(-?\d+)\) -> \((-?\d+), (-?\d+)\)", graph):
            found[match.group(1)] = tuple(int(g) for g in match.groups()[1:])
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
