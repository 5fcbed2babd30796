"""The clock when its surroundings fail: no sound server, the X server gone, a broken form
description built in, the window manager restarted under it, a Wayland socket where no
compositor answers, the Wayland compositor or its XWayland gone while the clock counts."""

import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import time
import unittest

from murvik_e2e import (SANITIZER_MARKERS, Desktop, is_red, is_root, is_white, main,
                        program_command, wait_until)
from murvik_e2e.wayland import Session


def report(text):
    print(text, file=sys.stderr, flush=True)


class NoSound(unittest.TestCase):
    """The alarm without its sound: no sound server, or the program without its sound player
    (a copy of the executable without the module beside it). Everything else still happens."""

    def test_alarm_without_sound(self):
        for case in ("no sound server", "no sound player"):
            with self.subTest(case), Desktop() as desktop:
                nowhere = os.path.join(desktop.workdir, "no-sound-server")
                config = os.path.join(desktop.workdir, "client.conf")
                with open(config, "w") as conf:
                    conf.write("autospawn = no\n")  # nor may the library start one itself
                command = None
                if case == "no sound player":
                    command = [shutil.copy(program_command()[0], desktop.workdir)]
                # A minute is 3 s: time to give the focus away, since openbox lets only a
                # window without the focus demand attention.
                window = desktop.start_clock(
                    prefix=["faketime", "-f", "+0 x20"], command=command,
                    extra_env={"PULSE_SERVER": f"unix:{nowhere}", "PULSE_CLIENTCONFIG": config})
                x, y, width, height = desktop.geometry()
                area = (x, y, x + width, y + height)
                desktop.spawn(["xmessage", "-geometry", "+0+0", "elsewhere"])
                other = wait_until(lambda: desktop.find_window("^xmessage$"), 20,
                                   what="another window")

                desktop.focus(window)
                desktop.key("Prior")
                desktop.focus(other)
                wait_until(lambda: desktop.title() == "Murvik T: 0:00", 30,
                           what="the minute to end")
                desktop.screenshot_until(lambda s: s.count(is_red, area) > 2000, 10,
                                         "red digits", case.replace(" ", "-"))
                wait_until(lambda: "DEMANDS_ATTENTION" in desktop.wm_state(window), 10,
                           what="the attention state")

                time.sleep(3)  # the failed sound has had its chance to do harm
                self.assertIsNone(desktop.clock.poll(), "the program keeps running")
                self.assertEqual(len(desktop.client_list()), 2, "no message box")
                self.assertEqual(desktop.title(), "Murvik T: 0:00")
                log = desktop.clock.log()
                if case == "no sound player":
                    self.assertIn("murvik: no sound: ", log, "the reason is told")
                    self.assertIn("murvik-sound", log, "naming what is missing")
                report(f"{case}: the program said: {log!r}")


class XServerGone(unittest.TestCase):
    def test_the_program_ends_when_the_x_server_goes(self):
        for how, signal_number in (("shut down", signal.SIGTERM), ("killed", signal.SIGKILL)):
            with self.subTest(how), Desktop() as desktop:
                desktop.start_clock()
                # Reading the closed connection nearly always beats writing to it (SIGPIPE),
                # so the race alone would rarely show the fault: the disposition is checked too.
                self.assertIn(signal.SIGPIPE, desktop.clock.ignored_signals(),
                              "a write to a vanished X server fails instead of killing")
                desktop.key("Prior")  # a running timer: nothing may keep it alive
                desktop.x_server.send_signal(signal_number)
                gone = time.monotonic()
                try:
                    desktop.clock.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.fail(f"X server {how}: the program is still running after 10 s")
                seconds = time.monotonic() - gone
                code, log = desktop.clock.returncode, desktop.clock.log()
                desktop.clock = None  # ended already; there is no window left to close
                report(f"X server {how}: exit code {code} after {seconds:.2f} s; said {log!r}")
                self.assertGreater(code, 0, "a failure exit, not a crash by a signal")
                self.assertRegex(log, r"X11|X server", "the message names the X server")
                self.assertNotIn("core dumped", log)
                for marker in SANITIZER_MARKERS:
                    self.assertNotIn(marker, log)


def twinkle_line(description):
    with open(description) as text:
        return next(number for number, content in enumerate(text, 1) if "Twinkle" in content)


class StartUpFailure(unittest.TestCase):
    """A failure before the clock's window exists shows the message box, which names it; Return
    closes the box and the program returns 0."""

    # What fails, the build that fails so (its command's variable) and what the message holds.
    CASES = (
        # An unknown property in the form description, once the backend exists.
        ("broken form description", "MURVIK_BROKEN_FORM_COMMAND",
         lambda: [f"line {twinkle_line(os.environ['MURVIK_BROKEN_FORM'])}:", "Twinkle"]),
        # The backend itself cannot be made (its timer window is refused), so there is no
        # application of ours yet to show the box.
        ("no backend", "MURVIK_NO_BACKEND_COMMAND",
         lambda: ["cannot create the timer window"]),
    )

    def test_a_message_box_names_the_fault(self):
        for case, variable, expected in self.CASES:
            with self.subTest(case):
                command = os.environ.get(variable)
                if case == "no backend" and os.environ.get("MURVIK_PLATFORM") != "wine":
                    self.check_no_backend_on_linux()
                    continue
                self.assertTrue(command, f"the test's build of this failure ({variable})")
                self.check_failure_box(case, shlex.split(command), expected())

    def check_no_backend_on_linux(self):
        # The Qt backend can only fail to be made for want of a screen, and then there is no
        # screen for a box either: the reason goes to stderr alone and the program returns 0.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        done = subprocess.run(program_command(), env=env, capture_output=True, text=True,
                              timeout=60)
        report(f"no backend: {done.stderr.strip()}")
        self.assertEqual(done.returncode, 0)
        self.assertEqual(done.stderr.strip(), "murvik: no display: DISPLAY is not set, so "
                         "there is no screen to show the clock on")
        self.assertEqual(done.stdout, "")

    def check_failure_box(self, case, command, expected):
        with Desktop() as desktop:
            box = desktop.start_clock(command=command)
            self.assertEqual(desktop.title(box), "Murvik")
            # Wine gives a message box without an owner window the normal type.
            if os.environ.get("MURVIK_PLATFORM") != "wine":
                self.assertIn("_NET_WM_WINDOW_TYPE_DIALOG",
                              desktop.prop(box, "_NET_WM_WINDOW_TYPE"))
            desktop.screenshot(case.replace(" ", "-"))
            message = wait_until(lambda: re.search(r"murvik: (.*)", desktop.clock.log()), 10,
                                 what="the message on stderr").group(1)
            report(f"{case}: {message}")
            for text in expected:
                self.assertIn(text, message)
            self.assertIsNone(desktop.find_window("^Murvik T:"), "no clock")

            desktop.focus(box)
            desktop.key("Return")
            # Wine's processes take a while to end; the Qt program ends at once.
            try:
                desktop.clock.wait(timeout=30 if os.environ.get("MURVIK_PLATFORM") == "wine"
                                   else 10)
            except subprocess.TimeoutExpired:
                self.fail("Return did not close the message box and end the program")
            # The Desktop checks exit code 0 and a clean log on the way out.


class DeadWaylandSocket(unittest.TestCase):
    """WAYLAND_DISPLAY names a socket where no compositor answers (left by a session that
    ended): the clock takes the X server in DISPLAY, or says that there is no display. A
    WAYLAND_SOCKET that is not open is refused with a message."""

    DEAD = "murvik-e2e-no-compositor"

    def test_x11_where_there_is_one_else_a_clear_message(self):
        with Desktop() as desktop:
            window = desktop.start_clock(extra_env={"WAYLAND_DISPLAY": self.DEAD})
            self.assertEqual(desktop.title(window), "Murvik")
        if os.environ.get("MURVIK_PLATFORM") == "wine":
            return
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        env["WAYLAND_DISPLAY"] = self.DEAD
        done = subprocess.run(program_command(), env=env, capture_output=True, text=True,
                              timeout=60)
        report(f"dead socket, no DISPLAY: {done.stderr.strip()}")
        self.assertEqual(done.returncode, 0)
        self.assertIn(f"murvik: no display: no Wayland compositor answers at "
                      f"WAYLAND_DISPLAY={self.DEAD}, and DISPLAY is not set", done.stderr)
        # A WAYLAND_SOCKET that names no open socket (none is handed down here): refused, X11
        # or not, as the program that set it meant the clock to be its Wayland client.
        env = dict(os.environ, WAYLAND_SOCKET="9")
        done = subprocess.run(program_command(), env=env, capture_output=True, text=True,
                              timeout=60)
        report(f"WAYLAND_SOCKET not open: {done.stderr.strip()}")
        self.assertEqual(done.returncode, 0)
        self.assertIn("murvik: no display: WAYLAND_SOCKET=9 is not an open socket handed down "
                      "by the program that started the clock", done.stderr)


class WindowManagerRestart(unittest.TestCase):
    def test_stay_on_top_and_see_through_survive(self):
        for how in ("replaced", "killed"):
            with self.subTest(how), Desktop(root_color="#3366cc") as desktop:
                window = desktop.start_clock()
                x, y, width, height = desktop.geometry()
                area = (x, y, x + width, y + height)
                empty_spot = (x + 20, y + height - 20)
                digits_spot = (x + width // 2, y + height // 2)

                # Dark scheme with the frame on, Altijd boven, Transparant.
                desktop.click(*digits_spot, repeat=2)
                desktop.click(*digits_spot)
                wait_until(lambda: desktop.frame_extents(window) not in (None, (0, 0, 0, 0)),
                           10, what="the frame")
                desktop.choose_menu_item("Altijd boven", empty_spot)
                wait_until(lambda: "_NET_WM_STATE_ABOVE" in desktop.wm_state(), 10, what="above")
                desktop.choose_menu_item("Transparant", digits_spot)
                desktop.screenshot_until(lambda s: is_root(s.pixel(*empty_spot)), 10,
                                         "the desktop through the window")

                desktop.restart_window_manager(kill=how == "killed")
                wait_until(lambda: desktop.frame_extents(window) not in (None, (0, 0, 0, 0)),
                           20, what="the new window manager's frame")
                wait_until(lambda: desktop.geometry()[:2] == (x, y), 10,
                           what="the window where it was")
                wait_until(lambda: "_NET_WM_STATE_ABOVE" in desktop.wm_state(), 10,
                           what="above after the restart")
                desktop.move_pointer(0, 0)
                shot = desktop.screenshot_until(
                    lambda s: is_root(s.pixel(*empty_spot)), 10,
                    "the desktop through the window after the restart",
                    f"see-through-after-wm-{how}")
                self.assertGreater(shot.count(is_white, area), 2000, "white digits stay")
                self.assertLess(shot.count(lambda p: p == (0, 0, 0), area), 200, "no black")

                # Another window activated over it stays below it.
                desktop.spawn(["xmessage", "-default", "okay", "-geometry", f"+{x}+{y}",
                               "over the clock"])
                other = wait_until(lambda: desktop.find_window("^xmessage$"), 20,
                                   what="another window")
                desktop.focus(other)
                stacking = wait_until(lambda: desktop.client_list(stacking=True), 5,
                                      what="the stacking")
                self.assertEqual(int(stacking[-1], 16), int(window), "the clock on top")
                # Closed from the keyboard before the clock is: now and then a restarted
                # openbox ignores alt+F4 for the clock until the focus has moved once more.
                desktop.key("Return")
                wait_until(lambda: desktop.find_window("^xmessage$") is None, 10,
                           what="the other window to close")


class WaylandSessionGone(unittest.TestCase):
    """The server the clock draws on ends under it while it counts: it ends too, at once, with
    a failure status (not a signal, so no core) and one line that names what went."""

    # compositor, what ends, what the line names: sway's clock is a native Wayland window;
    # mutter's takes XWayland (where mutter keeps windows above), which can end alone.
    CASES = (("sway", "compositor", r"Wayland compositor"),
             ("mutter", "XWayland", r"X11 server"))

    def test_the_clock_ends_with_its_server(self):
        for compositor, gone, named in self.CASES:
            with self.subTest(f"{compositor}: {gone} gone"), \
                    Session(compositor, xwayland=True) as session:
                session.desktop()
                session.start_clock(prefix=["faketime", "-f", "+0 x10"])
                wait_until(lambda: session.clock_running() and caption_of(session), 90, 0.2,
                           "the clock's window")
                session.screen.key("Prior")  # a running timer: nothing may keep it alive
                wait_until(lambda: caption_of(session) != "Murvik", 10, what="the countdown")
                victim = session.process.pid if gone == "compositor" else xwayland_of(session)
                os.kill(victim, signal.SIGKILL)
                ended = time.monotonic()
                try:
                    session.clock.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    self.fail(f"{gone} gone: the program still runs after 10 s")
                code, log = session.clock.returncode, session.clock.log()
                report(f"{compositor}, {gone} gone: exit code {code} after "
                       f"{time.monotonic() - ended:.2f} s; said {log!r}")
                self.assertGreater(code, 0, "a failure exit, not a crash by a signal")
                said = [line for line in log.splitlines() if re.search(named, line)]
                self.assertEqual(len(said), 1, f"one line names the {named}: {log!r}")
                self.assertNotIn("core dumped", log)
                for marker in SANITIZER_MARKERS:
                    self.assertNotIn(marker, log)


def caption_of(session):
    """The clock's caption as the compositor (sway) or XWayland (mutter) has it, or None."""
    if session.compositor == "sway":
        return next((name for name in session.toplevels() if name.startswith("Murvik")), None)
    window = session.x11.find_window("^Murvik")
    return window and session.x11.title(window)


def xwayland_of(session):
    """The process id of the XWayland that the session's compositor started."""
    children = subprocess.run(["ps", "-o", "pid=,comm=", "--ppid", str(session.process.pid)],
                              capture_output=True, text=True, check=True).stdout.split()
    return int(children[children.index("Xwayland") - 1])


if __name__ == "__main__":
    main()
