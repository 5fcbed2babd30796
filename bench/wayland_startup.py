"""Start-up on a Wayland session whose XWayland starts on demand (wlroots' phoc, nested on an
Xvfb): milliseconds from starting the program to its first frame (the first buffer attached to
a surface, in the program's own record, WAYLAND_DEBUG=client), for the clock asking XWayland
before XWayland runs (the first X11 client of the session), asking it once it runs, and with no
DISPLAY to ask, and for a bare Qt window. A fresh session per run."""

import re
import subprocess
import time

from bench.common import arguments, median, table
from bench.startup import bare_qt_window
from murvik_e2e.program import program_command
from murvik_e2e.wayland import Session

FRAME = re.compile(r"wl_surface@\d+\.attach\(wl_buffer@")


def first_frame(command, env):
    start = time.monotonic()
    process = subprocess.Popen(command, env=dict(env, WAYLAND_DEBUG="client"),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                               errors="replace")
    try:
        for line in process.stderr:
            if FRAME.search(line):
                return (time.monotonic() - start) * 1000
        raise SystemExit(f"{command[0]} ended without a frame")
    finally:
        process.terminate()
        process.wait(timeout=10)


def main():
    args = arguments(__doc__, lambda p: p.add_argument("--runs", type=int, default=5,
                                                       help="fresh sessions (5)"))
    bare = [bare_qt_window(args.executable)]
    clock = program_command()
    cases = ("clock, XWayland started by it", "clock, XWayland running", "clock, no DISPLAY",
             "bare Qt window")
    times = {case: [] for case in cases}
    for run in range(args.runs):
        with Session("phoc", xwayland=True) as session:
            session.desktop()
            without = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "XAUTHORITY")}
            figures = [first_frame(clock, session.env), first_frame(clock, session.env),
                       first_frame(clock, without), first_frame(bare, without)]
        print(f"run {run + 1}: " + ", ".join(f"{f:.0f}" for f in figures) + " ms", flush=True)
        for case, figure in zip(cases, figures):
            times[case].append(figure)
    print()
    table(["phoc 0.24, first frame", "median ms", "min ms", "max ms"],
          [(case, f"{median(v):.0f}", f"{min(v):.0f}", f"{max(v):.0f}")
           for case, v in times.items()])


if __name__ == "__main__":
    main()
