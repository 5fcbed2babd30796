"""Start-up time and resident memory soon after, for the clock and, interleaved with it, two
bare Qt 6 windows showing the same digits (a widget holding a label, and the label itself as
the window): their medians and the ratios show what the clock adds to the toolkit's own start.
Measured as a user meets it, every run on one desktop that is already running, three ways:
until the digits are drawn (the window's picture read back as the X server reports the
drawing), until the frame's map (an X event), and by polling for the visible window as a
script would (`xdotool search --onlyvisible --pid`); and on a fresh desktop for every run."""

import os
import shlex
import subprocess
import time

from bench.common import REPO, arguments, median, table
from murvik_e2e import Desktop, PropertySpy, proc_status, window_ids
from murvik_e2e.watch import DrawnEvents, MapEvents

# What each way of timing a start waits for.
UNTIL = {"drawn": "the window shows its digits (read back as the X server reports drawing)",
         "mapped": "the window is mapped",
         "polled": "a poller (xdotool search --onlyvisible --pid) finds the window visible"}


def bare_qt_window(executable):
    """The comparison program, built beside the clock in the same build folder."""
    build = os.path.dirname(executable)
    subprocess.run(["cmake", "--build", build, "--target", "bench_bare_qt_window"], check=True,
                   stdout=subprocess.DEVNULL)
    return os.path.join(build, "bench", "bench_bare_qt_window")


def one_run(command, settle):
    with Desktop(sound=True) as desktop:
        # The window manager lists a window in _NET_CLIENT_LIST when it takes it on, which is
        # the earliest outside sign that the program has a window at all.
        with PropertySpy(desktop, "root", "_NET_CLIENT_LIST") as clients:
            clients.wait_for(lambda v: True, 10)
            before = set(window_ids(clients.latest()[1]))
            start = time.monotonic()
            process = desktop.spawn(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            event = clients.wait_for(lambda v: set(window_ids(v)) - before, 60)
            if event is None:
                raise SystemExit(f"{command[0]}: no window appeared within 60 s")
            managed = event[0]
            window = sorted(set(window_ids(event[1])) - before)[0]
        while desktop.map_state(window) != "IsViewable":
            time.sleep(0.002)
        shown = time.monotonic()
        time.sleep(settle)
        if process.poll() is not None:
            raise SystemExit(f"{command[0]} exited after start-up")
        status = proc_status(process.pid)
        return {"managed": (managed - start) * 1000, "viewable": (shown - start) * 1000,
                "rss": status["VmRSS"] / 1024, "hwm": status["VmHWM"] / 1024,
                "threads": status["Threads"]}


def polled_until_visible(desktop, process, start):
    """Polls as a script would, one xdotool after another, until the program's window is
    viewable; the moment of the answer that found it."""
    while time.monotonic() - start < 60:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(process.pid)],
                               env=desktop.env, capture_output=True, text=True)
        if found.stdout.strip():
            return time.monotonic()
        if process.poll() is not None:
            break
    return None


def on_running_desktop(programs, runs, warmups, settle, until):
    """Every run on one desktop started once: from starting the program until (UNTIL) its
    window first shows the digits, or the window manager maps its frame with the window
    already mapped inside (each an X event, seen by a watcher as it happens), or until a poller
    finds it visible. The program then runs for `settle` seconds, so that what it does after
    its first frame is over, and is ended before the next run."""
    times = {name: [] for name in programs}
    poll = until == "polled"
    with Desktop(sound=True) as desktop:
        maps = (DrawnEvents if until == "drawn" else MapEvents)(desktop)
        try:
            for n in range(warmups + runs):
                for name, command in programs.items():
                    start = time.monotonic()
                    process = desktop.spawn(command, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.DEVNULL)
                    if poll:
                        shown = polled_until_visible(desktop, process, start)
                        event = None if shown is None else (shown,)
                    else:
                        event = maps.first_after(start, 60)
                    if event is None:
                        raise SystemExit(f"{command[0]}: no window {until} within 60 s")
                    time.sleep(settle)
                    if process.poll() is not None:
                        raise SystemExit(f"{command[0]} exited after start-up")
                    process.terminate()
                    process.wait(timeout=10)
                    if n >= warmups:
                        times[name].append((event[0] - start) * 1000)
        finally:
            maps.close()
    return times


def ratios(medians):
    """The clock's median against each bare window's."""
    for name in medians:
        if name != "clock":
            print(f"clock / {name} (medians): {medians['clock'] / medians[name]:.3f}")


def running_desktop_figures(programs, args, until):
    times = on_running_desktop(programs, args.running_runs, args.warmups, args.running_settle,
                               until)
    print(f"\nOn one running desktop: {args.running_runs} interleaved runs each (after "
          f"{args.warmups} not counted), ms from start until {UNTIL[until]}")
    rows = [[f"run {n + 1}"] + [f"{times[name][n]:.1f}" for name in programs]
            for n in range(args.running_runs)]
    medians = {name: median(values) for name, values in times.items()}
    rows.append(["median"] + [f"{medians[name]:.1f}" for name in programs])
    rows.append(["min"] + [f"{min(times[name]):.1f}" for name in programs])
    table([""] + list(programs), rows)
    ratios(medians)


def main():
    args = arguments(__doc__, lambda p: (
        p.add_argument("--desktop", choices=("fresh", "running", "both"), default="both",
                       help="a fresh desktop per run, one running desktop, or both (both)"),
        p.add_argument("--runs", type=int, default=7,
                       help="fresh desktops to start each program on, interleaved (7)"),
        p.add_argument("--settle", type=float, default=2.0,
                       help="seconds after the window shows before memory is read (2)"),
        p.add_argument("--running-runs", type=int, default=15,
                       help="starts of each program on the running desktop, interleaved (15)"),
        p.add_argument("--warmups", type=int, default=2,
                       help="starts of each on the running desktop before those counted (2)"),
        p.add_argument("--running-settle", type=float, default=1.0,
                       help="seconds each program runs on after its window is mapped (1)")))
    bare = bare_qt_window(args.executable)
    programs = {"clock": shlex.split(os.environ["MURVIK_COMMAND"]), "bare Qt": [bare],
                "bare Qt label": [bare, "--label-window"]}
    if args.desktop != "fresh":
        for until in UNTIL:
            running_desktop_figures(programs, args, until)
    if args.desktop == "running":
        return
    print("\nA fresh desktop for every run")
    runs = {name: [] for name in programs}
    for _ in range(args.runs):
        for name, command in programs.items():
            runs[name].append(one_run(command, args.settle))
    keys = (("managed", 0), ("viewable", 0), ("rss", 1), ("hwm", 1), ("threads", 0))
    rows = []
    for name, results in runs.items():
        rows += [[f"{name} {n + 1}"] + [f"{r[k]:.{d}f}" for k, d in keys]
                 for n, r in enumerate(results)]
    medians = {name: {k: median([r[k] for r in results]) for k, _ in keys}
               for name, results in runs.items()}
    for name, values in medians.items():
        rows.append([f"{name} median"] + [f"{values[k]:.{d}f}" for k, d in keys])
    for name in programs:
        if name != "clock":
            rows.append([f"clock / {name}"] + [
                f"{medians['clock'][k] / medians[name][k]:.2f}" for k, _ in keys])
    table(["", "managed ms", "viewable ms", "VmRSS MiB", "VmHWM MiB", "threads"], rows)


if __name__ == "__main__":
    os.chdir(REPO)
    main()
