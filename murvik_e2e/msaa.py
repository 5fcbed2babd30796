"""A Windows accessibility client beside the clock under Wine: tests/win32/msaa_listener.cpp,
which prints each accessibility event of the clock's form with the name it reads back."""

import os
import shlex
import subprocess
import threading
import time

from .waiting import wait_until


def listener_command():
    """MURVIK_MSAA_LISTENER: the listener's command line (Wine's wrapper and the program), set
    for the Windows builds' scenarios; None elsewhere."""
    command = os.environ.get("MURVIK_MSAA_LISTENER")
    return shlex.split(command) if command else None


class MsaaEvent:
    def __init__(self, stamp, fields):
        self.stamp = stamp  # time.monotonic() when the line was read
        self.arrival, self.ms, self.event, self.object, self.child, self.role = (
            int(fields[0]), int(fields[1]), fields[2], int(fields[3]), int(fields[4]),
            int(fields[5]))
        self.name = fields[6] if len(fields) > 6 else ""

    def __repr__(self):
        return (f"{self.event}(object {self.object}, child {self.child}, role {self.role}, "
                f"{self.name!r}, at {self.ms} ms)")


class MsaaListener:
    """The listener started on the desktop; its events as they come, stamped."""

    def __init__(self, desktop, command, start_seconds):
        self.process = desktop.spawn(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                     text=True, encoding="utf-8", errors="replace")
        self.events = []
        self.ready = threading.Event()
        self.lock = threading.Lock()
        threading.Thread(target=self._read, daemon=True).start()
        started = time.monotonic()
        wait_until(lambda: self.ready.is_set() or self.process.poll() is not None,
                   start_seconds, 0.1, "the accessibility listener to hook the events")
        if not self.ready.is_set():
            raise AssertionError(f"the listener ended with {self.process.returncode}")
        self.start_seconds = time.monotonic() - started

    def _read(self):
        for line in self.process.stdout:
            line = line.rstrip("\n")
            if line == "ready":
                self.ready.set()
                continue
            fields = line.split("\t")
            if len(fields) >= 6:
                with self.lock:
                    self.events.append(MsaaEvent(time.monotonic(), fields))
                    # In the order they came to the listener (see msaa_listener.cpp).
                    self.events.sort(key=lambda event: event.arrival)

    def seen(self, after=0):
        with self.lock:
            return list(self.events[after:])

    def wait_for(self, event, name, timeout, after=0, child=None):
        """The first such event from index after on whose name read back is name."""
        def found():
            return next((e for e in self.seen(after) if e.event == event and e.name == name and
                         (child is None or e.child == child)), None)
        try:
            return wait_until(found, timeout, 0.05, f"the {event} event named {name!r}")
        except AssertionError as error:
            raise AssertionError(f"{error}; seen: {self.seen(after)}") from None
