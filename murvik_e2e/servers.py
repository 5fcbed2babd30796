"""The desktop's servers: Xvfb, a window manager (openbox unless a test names another), and
PulseAudio with a null sink."""

import os
import subprocess

from .waiting import wait_until
from .x11 import window_ids

PROBE = "murvik-e2e-probe"


def start_x_server(processes, env, size):
    """Xvfb on a free display; sets DISPLAY in env and returns the process."""
    read_end, write_end = os.pipe()
    width, height = size
    # -noreset: otherwise the server resets when its last client leaves (xsetroot, say),
    # which clears the background and drops whoever is connecting in that moment.
    server = processes.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0",
                              f"{width}x{height}x24", "-nolisten", "tcp", "-noreset"], env,
                             pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        raise RuntimeError("Xvfb did not start")
    env["DISPLAY"] = f":{number}"
    return server


def start_sound_server(processes, display, socket):
    """PulseAudio whose default sink is a null sink, murvik_null, on a socket of its own; sets
    PULSE_SERVER in the display's environment."""
    processes.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                     "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                     "-L", "module-null-sink sink_name=murvik_null",
                     "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
                    display.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    display.env["PULSE_SERVER"] = f"unix:{socket}"
    wait_until(lambda: "murvik_null" in display.run(["pactl", "list", "short", "sinks"],
                                                    check=False), 20, what="PulseAudio")
    display.run(["pactl", "set-default-sink", "murvik_null"])


# How each window manager under test starts on a bare X server (Debian 12's packages), and
# whether it composites: a compositor paints the desktop from the root's pixmap property, which
# xsetroot does not set (hsetroot does). xfwm4, marco and muffin need a session bus.
WINDOW_MANAGERS = {
    "openbox": (["openbox", "--sm-disable"], False),
    "xfwm4": (["dbus-run-session", "--", "xfwm4", "--compositor=on", "--sm-client-disable"], True),
    # As an Xfce user with the compositor switched off has it: the clock's see-through is then
    # an X Shape, and xfwm4 reads a shaped window's frame hint only when its shape changes.
    "xfwm4-no-compositor": (["dbus-run-session", "--", "xfwm4", "--compositor=off",
                             "--sm-client-disable"], False),
    "marco": (["dbus-run-session", "--", "marco", "--composite", "--sm-disable"], True),
    "muffin": (["dbus-run-session", "--", "muffin", "--sm-disable"], True),
}


def paint_root(display, color, window_manager):
    """The desktop's colour, where the window manager (and its compositor) shows it."""
    if WINDOW_MANAGERS[window_manager][1]:
        display.run(["hsetroot", "-solid", color])
    else:
        display.run(["xsetroot", "-solid", color])


class WindowManager:
    """A window manager on the display (openbox unless named), started (or restarted) so that
    it is ready for a window."""

    def __init__(self, processes, display, name="openbox"):
        self.processes, self.display, self.name = processes, display, name
        self.process = None

    def running(self):
        return self.process is not None and self.process.poll() is None

    def check_window(self):
        """The running window manager's check window, if there is one."""
        ids = window_ids(self.display.root_prop("_NET_SUPPORTING_WM_CHECK"))
        return ids[0] if ids and self.display.exists(ids[0]) else None

    def start(self, replace=False):
        before = self.check_window()
        self.process = self.processes.spawn(WINDOW_MANAGERS[self.name][0] + ["--replace"] * replace,
                                            self.display.env, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
        wait_until(lambda: self.check_window() not in (None, before), 30, what=self.name)
        self._wait_for_its_loop()

    def _wait_for_its_loop(self):
        """openbox now and then leaves the events it read while starting unhandled until the
        next one arrives: a window mapped in that moment stays unmanaged until something else
        happens on the screen. A probe window it manages shows its loop is running; changes
        to a root property are the events that wake it if it is stuck."""
        display = self.display
        probe = self.processes.spawn(["xmessage", "-title", PROBE, "-geometry", "+0+0", "probe"],
                                     display.env, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)

        def managed():
            display.run(["xprop", "-root", "-f", "_MURVIK_E2E_NUDGE", "32c",
                         "-set", "_MURVIK_E2E_NUDGE", "1"])
            return display.find_window(f"^{PROBE}$")

        wait_until(managed, 20, 0.3, f"{self.name} to manage a first window")
        probe.terminate()
        probe.wait()
        wait_until(lambda: display.find_window(f"^{PROBE}$") is None, 10,
                   what="the probe window to go")

    def restart(self, kill=False):
        """A new openbox takes over: the old one hands over (--replace) or is killed first."""
        old = self.check_window()
        if kill:
            self.process.kill()
            self.process.wait()
        else:
            self.start(replace=True)
        # The old check window goes with the old connection, and so do its key grabs.
        wait_until(lambda: not self.display.exists(old), 20, what="the old window manager to go")
        if kill:
            self.start()
