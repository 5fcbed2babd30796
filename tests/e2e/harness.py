"""A real desktop for end-to-end tests: Xvfb, openbox, optionally PulseAudio with a null
sink, and the tools a user's hands and eyes stand for (xdotool, xprop, screenshots).

The program under test is given by the MURVIK_COMMAND environment variable, a shell-quoted
command line (e.g. the Linux executable, or `wine Murvik.exe`).
"""

import array
import math
import os
import re
import shlex
import queue
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import threading
import time
import unittest

MENU_ITEMS = ("Terugzetten", "Altijd boven", "Transparant")


def program_command():
    command = os.environ.get("MURVIK_COMMAND")
    if not command:
        raise SystemExit("MURVIK_COMMAND is not set: it names the program to test")
    return shlex.split(command)


def wait_until(predicate, timeout, interval=0.05, what="condition"):
    """Polls predicate until it returns a true value; the tests may wait, the program may not."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}")
        time.sleep(interval)


class Image:
    """A screenshot as 8-bit RGB."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    @classmethod
    def from_ppm(cls, ppm):
        header = re.match(rb"P6\s+(?:#.*\s+)*(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not header:
            raise ValueError("not a binary PPM image")
        width, height, maximum = (int(g) for g in header.groups())
        if maximum != 255:
            raise ValueError("only 8-bit images")
        return cls(width, height, ppm[header.end():header.end() + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, predicate, box):
        x0, y0, x1, y1 = box
        return sum(1 for y in range(y0, y1) for x in range(x0, x1) if predicate(self.pixel(x, y)))

    def bounding_box(self, predicate, box, step=1):
        """The smallest (x0, y0, x1, y1) inside box holding every pixel that matches."""
        x0, y0, x1, y1 = box
        found = None
        for y in range(y0, y1, step):
            for x in range(x0, x1, step):
                if predicate(self.pixel(x, y)):
                    if found is None:
                        found = [x, y, x + 1, y + 1]
                    else:
                        found[0], found[1] = min(found[0], x), min(found[1], y)
                        found[2], found[3] = max(found[2], x + 1), max(found[3], y + 1)
        return tuple(found) if found else None


def is_dark(rgb):
    return max(rgb) < 80


def is_white(rgb):
    return min(rgb) > 220


def is_red(rgb):
    return rgb[0] > 180 and rgb[1] < 80 and rgb[2] < 80


def is_black(rgb):
    return rgb == (0, 0, 0)


class Desktop:
    """Starts its own X server, window manager and sound server, and stops all it started."""

    def __init__(self, sound=False, root_color="#3366cc", size=(1280, 800)):
        self.sound = sound
        self.root_color = root_color
        self.size = size
        self.processes = []
        self.workdir = tempfile.mkdtemp(prefix="murvik-e2e-")
        self.env = dict(os.environ)
        self.artifacts = os.environ.get("MURVIK_ARTIFACTS", self.workdir)
        os.makedirs(self.artifacts, exist_ok=True)

    # -- lifecycle -------------------------------------------------------------------------

    def __enter__(self):
        try:
            self._start_x()
            self._start_window_manager()
            if self.sound:
                self._start_sound()
        except BaseException:
            self._stop_all()
            raise
        return self

    def __exit__(self, exc_type, *exc):
        try:
            if exc_type is None and getattr(self, "clock", None) is not None:
                self.close_clock()
        finally:
            self._stop_all()
        return False

    def close_clock(self):
        """Closes the window as a user does and checks that the program ended cleanly: exit
        code 0 and no report from a sanitizer or memory checker in its output."""
        if self.clock.poll() is None:
            self.focus(self.window)
            self.key("alt+F4")
            try:
                self.clock.wait(timeout=60)
            except subprocess.TimeoutExpired:
                raise AssertionError("the program did not end when its window was closed")
        log = self.clock_log()
        for marker in ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:",
                       "definitely lost: [1-9]", "Invalid read", "Invalid write"):
            if re.search(marker, log):
                raise AssertionError(f"the program reported '{marker}':\n{log[-4000:]}")
        if self.clock.returncode != 0:
            raise AssertionError(f"exit code {self.clock.returncode}:\n{log[-4000:]}")

    def _stop_all(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                try:
                    os.killpg(process.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for process in reversed(self.processes):
            try:
                process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(process.pid, signal.SIGKILL)
                process.wait()
        shutil.rmtree(self.workdir, ignore_errors=True)

    def spawn(self, argv, env=None, **kwargs):
        process = subprocess.Popen(argv, env=env or self.env, start_new_session=True, **kwargs)
        self.processes.append(process)
        return process

    def _start_x(self):
        read_end, write_end = os.pipe()
        width, height = self.size
        self.x_server = self.spawn(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                    "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as pipe:
            number = pipe.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = f":{number}"
        self.env["XDG_RUNTIME_DIR"] = self.workdir
        os.chmod(self.workdir, 0o700)
        if self.root_color:
            self.run(["xsetroot", "-solid", self.root_color])

    def _start_window_manager(self, replace=False):
        before = self._window_manager_check()
        self.window_manager = self.spawn(["openbox", "--sm-disable"] + ["--replace"] * replace,
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: self._window_manager_check() not in (None, before), 20,
                   what="openbox")
        self._wait_for_window_manager_loop()

    def _wait_for_window_manager_loop(self):
        """openbox now and then leaves the events it read while starting unhandled until the
        next one arrives: a window mapped in that moment stays unmanaged until something else
        happens on the screen. A probe window it manages shows its loop is running; changes
        to a root property are the events that wake it if it is stuck."""
        probe = self.spawn(["xmessage", "-title", "murvik-e2e-probe", "-geometry", "+0+0",
                            "probe"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def managed():
            self.run(["xprop", "-root", "-f", "_MURVIK_E2E_NUDGE", "32c",
                      "-set", "_MURVIK_E2E_NUDGE", "1"])
            return self.find_window("^murvik-e2e-probe$")

        wait_until(managed, 20, 0.3, "openbox to manage a first window")
        probe.terminate()
        probe.wait()
        wait_until(lambda: self.find_window("^murvik-e2e-probe$") is None, 10,
                   what="the probe window to go")

    def _window_manager_check(self):
        """The running window manager's check window, if there is one."""
        match = re.search(r"window id # (0x[0-9a-f]+)",
                          self.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))
        if match and self.run(["xwininfo", "-id", match.group(1)], check=False):
            return match.group(1)
        return None

    def restart_window_manager(self, kill=False):
        """A new openbox takes over: the old one hands over (--replace) or is killed first.
        The clock's _NET_FRAME_EXTENTS is gone until the new one has framed the window."""
        if getattr(self, "window", None):
            self.run(["xprop", "-id", self.window, "-remove", "_NET_FRAME_EXTENTS"])
        old = self._window_manager_check()
        if kill:
            self.window_manager.kill()
            self.window_manager.wait()
        else:
            self._start_window_manager(replace=True)
        # The old check window goes with the old connection, and so do its key grabs.
        wait_until(lambda: not self.run(["xwininfo", "-id", old], check=False), 20,
                   what="the old window manager to go")
        if kill:
            self._start_window_manager()

    def _start_sound(self):
        socket = os.path.join(self.workdir, "pulse-native")
        self.spawn(["pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1",
                    "--use-pid-file=no", "--disable-shm=yes", "--log-target=stderr",
                    "-L", "module-null-sink sink_name=murvik_null",
                    "-L", f"module-native-protocol-unix socket={socket} auth-anonymous=1"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.env["PULSE_SERVER"] = f"unix:{socket}"
        wait_until(lambda: "murvik_null" in self.run(["pactl", "list", "short", "sinks"],
                                                     check=False), 20, what="PulseAudio")
        self.run(["pactl", "set-default-sink", "murvik_null"])

    # -- tools -----------------------------------------------------------------------------

    def run(self, argv, check=True):
        result = subprocess.run(argv, env=self.env, capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError(f"{argv[0]} failed: {result.stderr.strip()}")
        return result.stdout

    def start_clock(self, extra_env=None, prefix=(), command=None):
        """command: another build of the program (argv) instead of MURVIK_COMMAND."""
        env = dict(self.env)
        env.update(extra_env or {})
        log = open(os.path.join(self.workdir, "murvik.log"), "wb")
        self.clock = self.spawn(list(prefix) + list(command or program_command()), env=env,
                                stdout=log, stderr=log)
        log.close()
        def shown():
            if self.clock.poll() is not None:
                raise AssertionError(f"the program ended with {self.clock.returncode} before "
                                     f"showing a window:\n{self.clock_log()[-4000:]}")
            return self.find_window("^Murvik")

        try:
            window = wait_until(shown, 90, 0.2, "the clock's window")
        except AssertionError as error:
            raise AssertionError(f"{error}\n{self.why_no_window()}") from None
        self.window = window
        wait_until(lambda: self.frame_extents(window) is not None, 20, what="the window frame")
        # Mapped is not yet painted (slow under a memory checker): wait for the button face.
        x, y, width, height = self.geometry(window)
        wait_until(lambda: min(self.screenshot().pixel(x + width - 4, y + height - 4)) > 180, 60,
                   0.2, "the window to be painted")
        self.focus(window)
        return window

    def program_pid(self):
        """The program's own process: a wrapper in the prefix (faketime) runs it as a child."""
        known = getattr(self, "_program_pid", None)
        if known and known[0] is self.clock:
            return known[1]
        wanted = os.path.realpath(shutil.which(program_command()[0]) or program_command()[0])
        found, pending = self.clock.pid, [self.clock.pid]
        while pending:
            pid = pending.pop(0)
            try:
                # A rebuild while it runs leaves the running file marked as deleted.
                if os.readlink(f"/proc/{pid}/exe").removesuffix(" (deleted)") == wanted:
                    found = pid
                    break
            except OSError:
                pass
            pending += child_pids(pid)
        self._program_pid = (self.clock, found)
        return found

    def resident_kb(self, pid=None):
        """Resident memory (VmRSS) of the program in kB."""
        with open(f"/proc/{pid or self.program_pid()}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        raise AssertionError("no VmRSS: the program is gone")

    def settle(self, at=None):
        """Waits until the program has handled all input sent so far: the X server delivers in
        order, so the context menu opened now appears only after all of it."""
        x, y, width, height = self.geometry()
        at = at or (x + 20, y + height - 20)
        pause = getattr(self, "_last_click", 0) + 0.6 - time.monotonic()
        if pause > 0:
            time.sleep(pause)  # else a right click soon after another is a double click
        self.run(["xdotool", "mousemove", str(at[0]), str(at[1]), "click", "3"])
        self._last_click = time.monotonic()

        def menus():
            try:
                return self.popup_menus()
            except RuntimeError:  # a window went away while being looked at
                return None

        wait_until(menus, 60, 0.1, "the context menu after the input")
        self.run(["xdotool", "key", "Escape", "mousemove", "0", "0"])
        wait_until(lambda: menus() == [], 20, 0.1, "the context menu to close")

    def spy_titles(self, window=None):
        return TitleSpy(self, window or self.window)

    def clock_log(self):
        with open(os.path.join(self.workdir, "murvik.log"), "rb") as log:
            return log.read().decode(errors="replace")

    def why_no_window(self):
        """What a hung start looked like: the window manager, the X windows by name and the
        program's threads, so that a failure seen once in CI can be read afterwards."""
        manager = getattr(self, "window_manager", None)
        lines = [f"window manager running: {manager is not None and manager.poll() is None}",
                 f"window manager check window: {self._window_manager_check()}"]
        for window in self.run(["xdotool", "search", "--name", "^Murvik"], check=False).split():
            state = re.search(r"Map State: (\w+)", self.run(["xwininfo", "-id", window],
                                                            check=False))
            lines.append(f"window {window}: {state.group(1) if state else 'gone'}, "
                         f"{self.prop(window, '_NET_WM_WINDOW_TYPE')}, "
                         f"{self.prop(window, 'WM_STATE')}, {self.prop(window, '_NET_WM_STATE')}")
        lines.append(self.run(["xprop", "-root", "_NET_CLIENT_LIST"], check=False).strip())
        lines.append(self.run(["xwininfo", "-root", "-tree"], check=False)[-3000:])
        if shutil.which("gdb"):
            stacks = subprocess.run(["gdb", "-p", str(self.program_pid()), "-batch",
                                     "-ex", "thread apply all bt 20"],
                                    capture_output=True, text=True, timeout=60, check=False)
            lines.append("threads:\n" + "\n".join(
                line for line in stacks.stdout.splitlines() if line.startswith(("#", "Thread"))))
        lines.append("program output:\n" + self.clock_log()[-4000:])
        return "\n".join(lines)

    def override_redirect(self, window):
        info = self.run(["xwininfo", "-id", window], check=False)
        return "Override Redirect State: yes" in info

    def find_window(self, name_pattern):
        """A managed top-level window whose name matches."""
        output = self.run(["xdotool", "search", "--onlyvisible", "--name", name_pattern], check=False)
        for line in output.split():
            managed = "_NET_WM_WINDOW_TYPE" in self.prop(line, "_NET_WM_WINDOW_TYPE")
            if managed and not self.override_redirect(line):
                return line
        return None

    def prop(self, window, name):
        return self.run(["xprop", "-id", window, name], check=False).strip()

    def title(self, window=None):
        match = re.search(r'= "(.*)"$', self.prop(window or self.window, "_NET_WM_NAME"))
        return match.group(1) if match else None

    def wm_state(self, window=None):
        return self.prop(window or self.window, "_NET_WM_STATE")

    def frame_extents(self, window):
        match = re.search(r"= (\d+), (\d+), (\d+), (\d+)", self.prop(window, "_NET_FRAME_EXTENTS"))
        return tuple(int(g) for g in match.groups()) if match else None

    def geometry(self, window=None):
        """The client area on screen: (x, y, width, height)."""
        info = self.run(["xwininfo", "-id", window or self.window])
        value = lambda key: int(re.search(key + r":\s+(-?\d+)", info).group(1))
        return (value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"),
                value("Height"))

    def focus(self, window):
        self.run(["xdotool", "windowactivate", "--sync", window], check=False)
        self.run(["xdotool", "windowfocus", "--sync", window], check=False)

    def key(self, *keys):
        self.run(["xdotool", "key", "--delay", "30"] + list(keys))

    def key_down(self, key):
        self.run(["xdotool", "keydown", key])

    def key_up(self, key):
        self.run(["xdotool", "keyup", key])

    def move_pointer(self, x, y):
        # xdotool's --sync waits for a motion event, which never comes when the pointer is
        # already there.
        where = self.run(["xdotool", "getmouselocation", "--shell"])
        position = dict(line.split("=", 1) for line in where.split())
        if (int(position["X"]), int(position["Y"])) != (x, y):
            self.run(["xdotool", "mousemove", "--sync", str(x), str(y)])

    def click(self, x, y, button=1, repeat=1):
        """Clicks repeat times in quick succession (2: a double click). Separate calls are
        kept apart by more than the double-click interval, as a person's clicks would be."""
        pause = getattr(self, "_last_click", 0) + 0.6 - time.monotonic()
        if pause > 0:
            time.sleep(pause)
        self.move_pointer(x, y)
        self.run(["xdotool", "click", "--repeat", str(repeat), "--delay", "80", str(button)])
        self._last_click = time.monotonic()

    def screenshot(self, name=None):
        ppm = subprocess.run(["import", "-silent", "-window", "root", "-depth", "8", "ppm:-"],
                             env=self.env, capture_output=True, timeout=30, check=True).stdout
        if name:
            subprocess.run(["convert", "ppm:-", os.path.join(self.artifacts, name + ".png")],
                           input=ppm, check=False)
        return Image.from_ppm(ppm)

    def popup_menus(self):
        """The clock's context menus that are on screen."""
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

    def choose_menu_item(self, index, at):
        """Opens the context menu at a screen point and picks the item at index."""
        self.click(at[0], at[1], button=3)
        menu = wait_until(self.popup_menus, 10, what="the context menu")[0]
        x, y, width, height = self.geometry(menu)
        self.click(x + width // 2, y + height * (2 * index + 1) // (2 * len(MENU_ITEMS)))
        wait_until(lambda: not self.popup_menus(), 10, what="the menu to close")

    def record(self):
        return Recording(self)

    def watch_state_requests(self):
        return StateRequests(self)


def child_pids(pid):
    children = []
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    # The name in parentheses may hold spaces; the parent follows the state.
                    fields = stat.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[1]) == pid:
                children.append(int(entry))
    return children


class TitleSpy:
    """Every caption the window takes, as the X server reports the changes (xprop -spy)."""

    def __init__(self, desktop, window):
        self.process = desktop.spawn(["xprop", "-spy", "-id", window, "_NET_WM_NAME"],
                                     stdout=subprocess.PIPE, text=True)
        self.titles = queue.Queue()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            if '"' in line:
                self.titles.put(line.split('"', 1)[1].rsplit('"', 1)[0])
        self.titles.put(None)

    def until(self, predicate, timeout):
        """The captions seen, each change once, up to and including the first one for which
        predicate is true."""
        seen = []
        deadline = time.monotonic() + timeout
        while True:
            try:
                title = self.titles.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                raise AssertionError(f"timed out after {timeout} s; last captions {seen[-5:]}")
            if title is None:
                raise AssertionError(f"the window went away; last captions {seen[-5:]}")
            if not seen or seen[-1] != title:
                seen.append(title)
            if predicate(title):
                return seen

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.reader.join(timeout=10)
        self.process.stdout.close()


class Recording:
    """What the null sink plays, captured from its monitor."""

    RATE = 44100

    def __init__(self, desktop):
        self.path = os.path.join(desktop.workdir, "monitor.raw")
        self.file = open(self.path, "wb")
        self.process = desktop.spawn(["parec", "-d", "murvik_null.monitor", "--raw",
                                      "--format=s16le", f"--rate={self.RATE}", "--channels=1",
                                      "--latency-msec=50"], stdout=self.file)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.file.close()
        samples = array.array("h")
        with open(self.path, "rb") as raw:
            data = raw.read()
        samples.frombytes(data[:len(data) // 2 * 2])
        return samples


class StateRequests:
    """The window-state changes that clients ask of the window manager, as they are sent."""

    def __init__(self, desktop):
        self.lines = []
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "state_requests.py")
        self.process = desktop.spawn([sys.executable, script], stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("the state request watcher did not start")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.split())

    def asked(self, window, action, state):
        """Whether a client asked to add or remove state on window."""
        return any(int(w, 16) == int(window, 0) and a == action and s == state
                   for w, a, s in list(self.lines))


def sound_bursts(samples, rate=Recording.RATE, window_ms=50, threshold_rms=300):
    """(start_s, length_s, rms) of each stretch of sound well above silence."""
    step = rate * window_ms // 1000
    bursts, start, energy, count = [], None, 0.0, 0
    for i in range(0, len(samples) - step + 1, step):
        chunk = samples[i:i + step]
        rms = math.sqrt(sum(s * s for s in chunk) / len(chunk))
        if rms > threshold_rms:
            if start is None:
                start, energy, count = i, 0.0, 0
            energy, count = energy + rms * rms, count + 1
        elif start is not None:
            bursts.append((start / rate, (i - start) / rate, math.sqrt(energy / count)))
            start = None
    if start is not None:
        bursts.append((start / rate, (len(samples) - start) / rate, math.sqrt(energy / count)))
    # Gaps shorter than a few windows are the sound's own pauses, not a second sound.
    merged = []
    for burst in bursts:
        if merged and burst[0] - (merged[-1][0] + merged[-1][1]) < 0.4:
            first = merged[-1]
            merged[-1] = (first[0], burst[0] + burst[1] - first[0], max(first[2], burst[2]))
        else:
            merged.append(burst)
    return merged


def main():
    unittest.main(verbosity=2)
