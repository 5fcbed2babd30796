"""What the benchmarks share: the end-to-end harness, the program's path, a caption watcher
and readings from /proc."""

import argparse
import os
import shlex
import statistics
import subprocess
import sys
import threading
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, "tests", "e2e"))

from harness import Desktop, program_command  # noqa: E402  (the path comes first)


def arguments(description, add=None):
    """Parses the command line; the executable becomes the harness's MURVIK_COMMAND."""
    parser = argparse.ArgumentParser(description=description)
    parser.add_argument("executable", nargs="?", default=os.path.join(REPO, "build/linux/murvik"),
                        help="the program to measure (default: build/linux/murvik)")
    if add:
        add(parser)
    args = parser.parse_args()
    args.executable = os.path.abspath(args.executable)
    if not os.access(args.executable, os.X_OK):
        raise SystemExit(f"{args.executable} is not an executable: build it first")
    os.environ["MURVIK_COMMAND"] = shlex.quote(args.executable)
    return args


def caption(minutes):
    return f"Murvik T:{minutes // 60:2d}:{minutes % 60:02d}"


def minutes_of(title):
    """The minutes a caption shows, or None for a caption without a time."""
    try:
        hours, minutes = title[len("Murvik T:"):].split(":")
        return int(hours) * 60 + int(minutes)
    except (TypeError, ValueError):
        return None


def median(values):
    return statistics.median(values) if values else float("nan")


def proc_status(pid):
    """The kB and counter lines of /proc/PID/status as integers."""
    values = {}
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            key, _, rest = line.partition(":")
            fields = rest.split()
            if fields and fields[0].isdigit():
                values[key] = int(fields[0])
    return values


def alive(process):
    return process.poll() is None


class Spy:
    """Every change of one window property, stamped with time.monotonic() as it is seen.

    xprop -spy reports a change as soon as the X server announces it, so the stamp is the
    moment an onlooker could have noticed it, a few milliseconds after the program set it."""

    def __init__(self, desktop, window, prop="_NET_WM_NAME"):
        argv = ["xprop", "-spy"] + (["-root"] if window == "root" else ["-id", window]) + [prop]
        self.process = subprocess.Popen(argv, env=desktop.env, stdout=subprocess.PIPE, text=True,
                                        stderr=subprocess.DEVNULL)
        self.events = []  # (monotonic seconds, value)
        self.changed = threading.Condition()
        self.thread = threading.Thread(target=self._read, daemon=True)
        self.thread.start()

    def _read(self):
        for line in self.process.stdout:
            stamp = time.monotonic()
            value = line.split("=", 1)[1].strip() if "=" in line else line.strip()
            if value.startswith('"') and value.endswith('"'):
                value = value[1:-1]
            with self.changed:
                self.events.append((stamp, value))
                self.changed.notify_all()

    def latest(self):
        with self.changed:
            return self.events[-1] if self.events else (None, None)

    def wait_for(self, predicate, timeout, after=0):
        """The first (stamp, value) from index `after` on whose value matches, or None."""
        deadline = time.monotonic() + timeout
        with self.changed:
            while True:
                for event in self.events[after:]:
                    if predicate(event[1]):
                        return event
                left = deadline - time.monotonic()
                if left <= 0 or self.process.poll() is not None:
                    return None
                self.changed.wait(left)

    def close(self):
        self.process.kill()
        self.process.wait()
        self.thread.join(timeout=2)
        self.process.stdout.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False


def xdotool(desktop, *args):
    """Runs one xdotool command line and returns when it has sent everything."""
    subprocess.run(["xdotool"] + [str(a) for a in args], env=desktop.env, check=True,
                   timeout=300, stdout=subprocess.DEVNULL)


def table(headers, rows, left=1):
    """Prints rows under headers in aligned columns, the first `left` of them flush left."""
    cells = [[str(h) for h in headers]] + [[str(c) for c in row] for row in rows]
    widths = [max(len(row[i]) for row in cells) for i in range(len(headers))]
    for n, row in enumerate(cells):
        print("  ".join(c.rjust(w) if n and i >= left else c.ljust(w)
                        for i, (c, w) in enumerate(zip(row, widths))))


def hold_at(desktop, spy, minutes, delay_ms=5):
    """Sets the clock to `minutes` with Page Up presses and leaves the last key held down, so
    the countdown stays halted until the caller lets go and can time that moment itself.
    Returns the key held and the minutes the first burst of presses came to.

    Auto-repeat must be off (xset r off), or the held key would go on counting."""
    held = "Prior"
    xdotool(desktop, "key", "--delay", delay_ms, *["Prior"] * (minutes - 1), "keydown", "Prior")
    first = None
    for _ in range(5):
        shown = minutes_of(settled(spy)) or 0
        first = shown if first is None else first
        if shown == minutes:
            return held, first
        # A lost or doubled key: let go and step the other way; only the last release counts.
        xdotool(desktop, "keyup", held)
        held = "Prior" if shown < minutes else "Next"
        steps = abs(minutes - shown)
        xdotool(desktop, "key", "--delay", delay_ms, *[held] * (steps - 1), "keydown", held)
    raise SystemExit(f"could not set {caption(minutes)}: the caption shows {settled(spy)!r}")


def settled(spy, quiet=0.3, timeout=60):
    """The caption once it has not changed for `quiet` seconds."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        stamp, value = spy.latest()
        if stamp is not None and time.monotonic() - stamp >= quiet:
            return value
        time.sleep(quiet / 3)
    return spy.latest()[1]


class Keys:
    """An xdotool that stays connected and reads commands from a pipe, so that the moment a
    command is written is within a millisecond or so of the moment it reaches the X server; a
    fresh xdotool per command spends tens of milliseconds starting up."""

    def __init__(self, desktop):
        self.process = subprocess.Popen(["xdotool", "-"], stdin=subprocess.PIPE, text=True,
                                        env=desktop.env, stdout=subprocess.DEVNULL)

    def send(self, *command):
        """Hands one command over and returns time.monotonic() at that moment."""
        line = " ".join(str(c) for c in command) + "\n"
        stamp = time.monotonic()
        self.process.stdin.write(line)
        self.process.stdin.flush()
        return stamp

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=30)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False
