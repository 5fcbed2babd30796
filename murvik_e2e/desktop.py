"""A desktop of its own for each test: the servers, the program on it, and what a hung start
looked like."""

import os
import shutil
import subprocess
import sys
import tempfile

from .pictures import is_root
from .processes import Processes, still_running
from .program import Program, program_command
from .servers import WindowManager, paint_root, start_sound_server, start_x_server
from .sound import Recording
from .waiting import wait_until
from .watch import PropertySpy, StateRequests
from .x11 import Display

# How long a program may take to show its window; more where its start is emulated.
START_SECONDS = float(os.environ.get("MURVIK_START_SECONDS", "90"))


class Desktop(Display):
    """Xvfb, a window manager (MURVIK_WINDOW_MANAGER, else openbox) and, with sound, PulseAudio
    with a null sink; a context manager that stops all it started. Screenshots named in a test
    are kept in MURVIK_ARTIFACTS (or artifacts). env: more environment for all on it."""

    def __init__(self, sound=False, root_color="#3366cc", size=(1280, 800), artifacts=None,
                 window_manager=None, env=None):
        self.workdir = tempfile.mkdtemp(prefix="murvik-e2e-")
        os.chmod(self.workdir, 0o700)
        env = dict(os.environ, XDG_RUNTIME_DIR=self.workdir, **(env or {}))
        super().__init__(env, artifacts or os.environ.get("MURVIK_ARTIFACTS", self.workdir))
        self.sound, self.root_color, self.size = sound, root_color, size
        self.processes = Processes()
        self.x_server = None
        self.window_manager = WindowManager(
            self.processes, self,
            window_manager or os.environ.get("MURVIK_WINDOW_MANAGER", "openbox"))
        self.clock = None  # the Program started last

    def __enter__(self):
        try:
            self.x_server = start_x_server(self.processes, self.env, self.size)
            if self.root_color:
                paint_root(self, self.root_color, self.window_manager.name)
            self.window_manager.start()
            if self.sound:
                start_sound_server(self.processes, self,
                                   os.path.join(self.workdir, "pulse-native"))
        except BaseException:
            self._stop_all()
            raise
        return self

    def __exit__(self, exc_type, *exc):
        try:
            if exc_type is None and self.clock is not None:
                self.close_clock()
        finally:
            self._stop_all()
        return False

    def _stop_all(self):
        self.processes.stop_all()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def spawn(self, argv, **kwargs):
        """Another program on this desktop, stopped with it."""
        return self.processes.spawn(argv, self.env, **kwargs)

    # -- the program -----------------------------------------------------------------------

    def start_clock(self, extra_env=None, prefix=(), command=None):
        """Starts the program (MURVIK_COMMAND, or command: another build's argv) and returns
        its window once the window manager has framed it and it is painted."""
        self.clock = self.processes.add(Program(
            command or program_command(), dict(self.env, **(extra_env or {})),
            os.path.join(self.workdir, "murvik.log"), prefix))

        def shown():
            still_running(self.clock, "the program, before showing a window,", self.clock.log)
            return self.find_window("^Murvik")

        try:
            self.window = wait_until(shown, START_SECONDS, 0.2, "the clock's window")
        except AssertionError as error:
            raise AssertionError(f"{error}\n{self.why_no_window()}") from None
        wait_until(lambda: self.frame_extents(self.window) is not None, 20,
                   what="the window frame")
        # Mapped is not yet painted (slow under a memory checker): wait for the button face.
        x, y, width, height = self.geometry()
        self.screenshot_until(lambda shot: min(shot.pixel(x + width - 4, y + height - 4)) > 180,
                              60, "the window to be painted", interval=0.2)
        self.focus(self.window)
        return self.window

    def close_clock(self):
        """Closes the window as a user does and checks that the program ended cleanly."""
        if self.clock.poll() is None:
            # As a user does: Alt+F4 once the window manager shows the clock as the active
            # window. Sent right after the start on a busy machine, the key left the clock
            # open, active and idle in its event loop: the window manager had not yet taken it
            # for the window to close.
            self.focus(self.window)
            wait_until(lambda: self.active_window() == int(self.window), 20,
                       what="the clock to be active")
            self.key("alt+F4")
            try:
                try:
                    self.clock.wait(timeout=20)
                except subprocess.TimeoutExpired:
                    # Once in a few full runs the clock stayed open after the key, active
                    # and idle in its event loop, no close having reached it: as a person
                    # would, press it again, and say so in the test's output.
                    print("close_clock: the clock was still open 20 s after Alt+F4; pressing "
                          "it again", file=sys.stderr, flush=True)
                    self.key("alt+F4")
                    self.clock.wait(timeout=40)
            except subprocess.TimeoutExpired:
                raise AssertionError("the program did not end when its window was closed\n"
                                     f"active window: {self.root_prop('_NET_ACTIVE_WINDOW')}"
                                     f" (the clock's: {self.window})\n{self.why_no_window()}"
                                     ) from None
        self.clock.check_ended_cleanly()

    def why_no_window(self):
        """What a hung start or close looked like: the window manager, the X windows by name
        and the program's threads, so that a failure seen once in CI can be read afterwards."""
        lines = [f"window manager running: {self.window_manager.running()}",
                 f"window manager check window: {self.window_manager.check_window()}"]
        for window in self.run(["xdotool", "search", "--name", "^Murvik"], check=False).split():
            lines.append(f"window {window}: {self.map_state(window) or 'gone'}, "
                         f"{self.prop(window, '_NET_WM_WINDOW_TYPE')}, "
                         f"{self.prop(window, 'WM_STATE')}, {self.prop(window, '_NET_WM_STATE')}")
        lines.append(self.root_prop("_NET_CLIENT_LIST"))
        lines.append(self.run(["xwininfo", "-root", "-tree"], check=False)[-3000:])
        lines.append(self.clock.threads())
        lines.append("program output:\n" + self.clock.log()[-4000:])
        return "\n".join(lines)

    def restart_window_manager(self, kill=False):
        """A new openbox takes over. The window's _NET_FRAME_EXTENTS is gone until the new one
        has framed it."""
        if self.window:
            self.run(["xprop", "-id", self.window, "-remove", "_NET_FRAME_EXTENTS"])
        self.window_manager.restart(kill)

    # -- the clock's displays ---------------------------------------------------------------

    def see_through_dark(self, digits, menu_at, empty):
        """The dark scheme made see-through, as a user does it: a double click on the digits
        at digits, a click to bring the frame back (the menu needs a place to open), then
        Transparant from the menu opened at menu_at. Returns the screenshot in which the
        desktop shows at empty, where the window was black."""
        self.click(*digits, repeat=2)
        self.click(*digits)
        wait_until(lambda: self.frame_extents(self.window) != (0, 0, 0, 0), 10,
                   what="the frame")
        self.choose_menu_item("Transparant", menu_at)
        return self.screenshot_until(lambda s: is_root(s.pixel(*empty)), 10,
                                     "the desktop through the window", "see-through")

    # -- watchers --------------------------------------------------------------------------

    def spy_titles(self, window=None):
        return PropertySpy(self, window or self.window)

    def record(self):
        return Recording(self)

    def watch_state_requests(self):
        return StateRequests(self)
