"""Watching the X server from outside as things change: a window property (the caption) and
the window-state requests that clients send."""

import os
import subprocess
import sys
import threading
import time


def property_value(line):
    """The value in a line of xprop's: a string without its quotes, else what follows '=' or
    the name."""
    if '"' in line:
        return line.split('"', 1)[1].rsplit('"', 1)[0]
    for separator in ("=", ":"):
        if separator in line:
            return line.split(separator, 1)[1].strip()
    return line.strip()


class PropertySpy:
    """Every change of one property of a window (or "root"), stamped with time.monotonic() as
    it is seen. xprop -spy reports a change as soon as the X server announces it, so the stamp
    is the moment an onlooker could have noticed it, a few milliseconds after it was set."""

    def __init__(self, desktop, window, prop="_NET_WM_NAME"):
        target = ["-root"] if window == "root" else ["-id", window]
        self.process = desktop.processes.spawn(["xprop", "-spy"] + target + [prop], desktop.env,
                                               stdout=subprocess.PIPE, text=True,
                                               stderr=subprocess.DEVNULL)
        self.events = []  # (monotonic seconds, value)
        self.ended = False
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            stamp = time.monotonic()
            with self.changed:
                self.events.append((stamp, property_value(line)))
                self.changed.notify_all()
        with self.changed:
            self.ended = True
            self.changed.notify_all()

    def latest(self):
        with self.changed:
            return self.events[-1] if self.events else (None, None)

    def wait_for(self, predicate, timeout, after=0):
        """The first (stamp, value) from index `after` on whose value matches, or None when
        there is none within timeout or the window went away."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for event in self.events[after:]:
                    if predicate(event[1]):
                        return event
                after = max(after, len(self.events))
                left = deadline - time.monotonic()
                if left <= 0 or self.ended:
                    return None
                self.changed.wait(left)

    def until(self, predicate, timeout):
        """The values seen, each change once, up to and including the first one for which
        predicate is true."""
        event = self.wait_for(predicate, timeout)
        with self.changed:
            values = [value for _, value in self.events[:self.events.index(event) + 1]
                      ] if event else [value for _, value in self.events]
            seen = [value for n, value in enumerate(values) if n == 0 or values[n - 1] != value]
            if event is None:
                why = "the window went away" if self.ended else f"timed out after {timeout} s"
                raise AssertionError(f"{why}; last values {seen[-5:]}")
        return seen

    def settled(self, quiet=0.3, timeout=60):
        """The value once it has not changed for `quiet` seconds."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            stamp, value = self.latest()
            if stamp is not None and time.monotonic() - stamp >= quiet:
                return value
            time.sleep(quiet / 3)
        return self.latest()[1]

    def close(self):
        self.process.kill()
        self.process.wait()
        self.reader.join(timeout=10)
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def start_root_watcher(desktop, script, what):
    """One of the root-window watchers beside this file, once it listens."""
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), script)
    process = desktop.processes.spawn([sys.executable, path], desktop.env,
                                      stdout=subprocess.PIPE, text=True)
    if process.stdout.readline().strip() != "ready":
        raise RuntimeError(f"the {what} watcher did not start")
    return process


class StateRequests:
    """The window-state changes that clients ask of the window manager, as they are sent."""

    def __init__(self, desktop):
        self.lines = []
        self.process = start_root_watcher(desktop, "state_requests.py", "state request")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.split())

    def asked(self, window, action, state):
        """Whether a client asked to add or remove state on window."""
        return any(int(w, 16) == int(window, 0) and a == action and s == state
                   for w, a, s in list(self.lines))


class StampedWindows:
    """The moments a root-window watcher beside this file reports, as (time.monotonic(),
    window id), in order."""
    script, what = None, None

    def __init__(self, desktop):
        self.events = []
        self.changed = threading.Condition()
        self.process = start_root_watcher(desktop, self.script, self.what)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            stamp, window = line.split()
            with self.changed:
                self.events.append((float(stamp), window))
                self.changed.notify_all()

    def first_after(self, moment, timeout):
        """The first (stamp, window) mapped at or after moment, or None within timeout."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for event in self.events:
                    if event[0] >= moment:
                        return event
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)

    def close(self):
        self.process.kill()
        self.process.wait()
        self.reader.join(timeout=10)
        self.process.stdout.close()



class MapEvents(StampedWindows):
    """The moments the window manager maps a window at the top of the screen."""
    script, what = "map_events.py", "map event"


class DrawnEvents(StampedWindows):
    """The moments a new top-level window first shows dark digits on a light face."""
    script, what = "drawn_events.py", "drawn window"
