"""What the benchmarks share beyond the end-to-end toolkit: the command line, the program's
path, a Windows build's settings, figures in a table, and setting the clock with a key held
down."""

import argparse
import os
import shlex
import statistics

from murvik_e2e import caption, minutes_of

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cached(build, name):
    """A value from the build's CMake cache."""
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    raise SystemExit(f"{build} has no {name}: configure a Windows preset there first")


def arguments(description, add=None):
    """Parses the command line; the executable becomes the toolkit's MURVIK_COMMAND."""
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


def median(values):
    return statistics.median(values) if values else float("nan")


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
    desktop.xdotool("key", "--delay", delay_ms, *["Prior"] * (minutes - 1), "keydown", "Prior")
    first = None
    for _ in range(5):
        shown = minutes_of(spy.settled()) or 0
        first = shown if first is None else first
        if shown == minutes:
            return held, first
        # A lost or doubled key: let go and step the other way; only the last release counts.
        desktop.key_up(held)
        held = "Prior" if shown < minutes else "Next"
        steps = abs(minutes - shown)
        desktop.xdotool("key", "--delay", delay_ms, *[held] * (steps - 1), "keydown", held)
    raise SystemExit(f"could not set {caption(minutes)}: the caption shows {spy.settled()!r}")
