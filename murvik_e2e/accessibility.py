"""The accessibility bus of a desktop of its own, what a screen reader sees on it (a listener
process, accessibility_watch.py) and Orca itself with its speech written to a file."""

import fcntl
import json
import os
import queue
import subprocess
import tempfile
import threading
import time

from .processes import still_running
from .waiting import wait_until

AT_SPI_BUS_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
# pyatspi is the system Python's (python3-pyatspi), whichever Python runs the tests.
SYSTEM_PYTHON = "/usr/bin/python3"


def start_accessibility_bus(display):
    """A session bus for the desktop's programs (DBUS_SESSION_BUS_ADDRESS in display.env),
    at-spi-bus-launcher on it, and the bus switched on as a screen reader switches it on: only
    then do Qt programs started afterwards join it."""
    bus = display.spawn(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    address = bus.stdout.readline().strip()
    bus.stdout.close()
    if not address:
        raise RuntimeError("dbus-daemon gave no address for the session bus")
    display.env["DBUS_SESSION_BUS_ADDRESS"] = address
    display.spawn([AT_SPI_BUS_LAUNCHER, "--launch-immediately"],
                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    status = ["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus", "/org/a11y/bus",
              "org.freedesktop.DBus.Properties.Set", "string:org.a11y.Status"]
    wait_until(lambda: "org.a11y.Bus" in display.run(
        ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
         "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"], check=False),
        20, 0.1, "the accessibility bus launcher")
    display.run(status + ["string:IsEnabled", "variant:boolean:true"])


class AccessibilityWatch:
    """The listener process: each event it reports (a dict, see accessibility_watch.py) is
    queued; tree() asks it for the application's objects."""

    def __init__(self, display, application):
        self.process = display.spawn(
            [SYSTEM_PYTHON, "-m", "murvik_e2e.accessibility_watch", application],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        ready = self._next(20, "the accessibility listener to start")
        if ready.get("type") != "ready":
            raise AssertionError(f"the listener said {ready} first")

    def close(self):
        """Its pipes closed; the desktop ends the process."""
        for stream in (self.process.stdin, self.process.stdout, self.process.stderr):
            stream.close()

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(json.loads(line))
        self.lines.put(None)

    def _next(self, timeout, what):
        try:
            item = self.lines.get(timeout=timeout)
        except queue.Empty:
            raise AssertionError(f"timed out after {timeout} s waiting for {what}") from None
        if item is None:
            raise AssertionError(f"the listener ended: {self.process.stderr.read()[-2000:]}")
        return item

    def events(self, seconds):
        """Every event reported within the next `seconds`."""
        seen, deadline = [], time.monotonic() + seconds
        while (left := deadline - time.monotonic()) > 0:
            try:
                item = self.lines.get(timeout=left)
            except queue.Empty:
                break
            if item is None:
                raise AssertionError("the listener ended")
            seen.append(item)
        return seen

    def wait_for(self, matches, timeout, what):
        """The first event for which matches(event) holds, and those before it."""
        seen, deadline = [], time.monotonic() + timeout
        while True:
            item = self._next(max(0.01, deadline - time.monotonic()), what)
            seen.append(item)
            if matches(item):
                return item, seen
            if time.monotonic() > deadline:
                raise AssertionError(f"timed out waiting for {what}; saw {seen}")

    def tree(self, timeout=20):
        """The application's objects: nested dicts with role, name, text, value, states and
        children; None while the application is not on the bus."""
        self.process.stdin.write("tree\n")
        self.process.stdin.flush()
        return self.wait_for(lambda e: e.get("type") == "tree", timeout, "the tree")[0]["tree"]


SPEECH_CONFIG = """\
AddModule "textfile" "sd_generic" "textfile.conf"
DefaultModule textfile
AudioOutputMethod "alsa"
AudioALSADevice "null"
"""

# Each utterance on a line of its own; $DATA arrives quoted for the shell by speech-dispatcher.
SPEECH_MODULE = """\
GenericExecuteSynth "printf '%s\\\\n' \\'$DATA\\' >> {path}"
AddVoice "en" "MALE1" "en"
"""


# Orca will not start while any other Orca of the same user runs on the machine ("Another
# screen reader process is already running for this session"), whatever its display: a test
# with Orca waits for another test run's to end. Held until this process ends.
ORCA_LOCK = os.path.join("/run/lock" if os.access("/run/lock", os.W_OK) else
                         tempfile.gettempdir(), "murvik-orca.lock")
_orca_lock = None


def hold_orca_lock():
    global _orca_lock
    if _orca_lock is None:
        lock = open(ORCA_LOCK, "a")
        fcntl.flock(lock, fcntl.LOCK_EX)
        _orca_lock = lock


class Orca:
    """Orca on the display, its speech going through speech-dispatcher into a file (one
    utterance a line), started on the desktop's accessibility bus."""

    def __init__(self, display, home):
        hold_orca_lock()
        self.display, self.home = display, home
        self.speech = os.path.join(home, "speech.txt")
        config = os.path.join(home, "config", "speech-dispatcher")
        os.makedirs(os.path.join(config, "modules"), exist_ok=True)
        with open(os.path.join(config, "speechd.conf"), "w") as conf:
            conf.write(SPEECH_CONFIG)
        with open(os.path.join(config, "modules", "textfile.conf"), "w") as conf:
            conf.write(SPEECH_MODULE.format(path=self.speech))
        open(self.speech, "w").close()
        self.debug = os.path.join(home, "orca-debug.txt")
        env = dict(display.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CACHE_HOME=os.path.join(home, "cache"))
        with open(os.path.join(home, "orca.log"), "wb") as log:
            self.process = display.processes.spawn(["orca", "--debug-file", self.debug], env,
                                                   stdout=log, stderr=log)
        # Orca greets when it is ready to listen.
        wait_until(lambda: still_running(self.process, "orca", self.log) and self.spoken(), 60,
                   0.2, "Orca to start speaking")

    def log(self):
        with open(os.path.join(self.home, "orca.log"), errors="replace") as log:
            return log.read()

    def spoken(self):
        """Everything said so far, one utterance a line."""
        with open(self.speech, errors="replace") as speech:
            return [line.rstrip("\n") for line in speech if line.strip()]

    def said_since(self, mark):
        return self.spoken()[mark:]

    def wait_said(self, mark, predicate, timeout, what):
        """The utterances since mark once one of them satisfies predicate."""
        return wait_until(lambda: (lambda s: s if any(map(predicate, s)) else None)(
            self.said_since(mark)), timeout, 0.1, what)
