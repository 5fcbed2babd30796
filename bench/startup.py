#!/usr/bin/python3
"""Start-up time (exec until the window is viewable) and resident memory soon after."""

import subprocess
import time

from common import arguments, median, table
from murvik_e2e import Desktop, PropertySpy, proc_status, program_command, window_ids


def one_run(settle):
    with Desktop(sound=True) as desktop:
        # The window manager lists a window in _NET_CLIENT_LIST when it takes it on, which is
        # the earliest outside sign that the program has a window at all.
        with PropertySpy(desktop, "root", "_NET_CLIENT_LIST") as clients:
            clients.wait_for(lambda v: True, 10)
            before = set(window_ids(clients.latest()[1]))
            start = time.monotonic()
            process = desktop.spawn(program_command(), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            event = clients.wait_for(lambda v: set(window_ids(v)) - before, 60)
            if event is None:
                raise SystemExit("no window appeared within 60 s")
            managed = event[0]
            window = sorted(set(window_ids(event[1])) - before)[0]
        while desktop.map_state(window) != "IsViewable":
            time.sleep(0.002)
        shown = time.monotonic()
        time.sleep(settle)
        if process.poll() is not None:
            raise SystemExit("the program exited after start-up")
        status = proc_status(process.pid)
        return {"managed": (managed - start) * 1000, "viewable": (shown - start) * 1000,
                "rss": status["VmRSS"] / 1024, "hwm": status["VmHWM"] / 1024,
                "threads": status["Threads"]}


def main():
    args = arguments(__doc__, lambda p: (
        p.add_argument("--runs", type=int, default=5, help="fresh desktops to start on (5)"),
        p.add_argument("--settle", type=float, default=2.0,
                       help="seconds after the window shows before memory is read (2)")))
    runs = [one_run(args.settle) for _ in range(args.runs)]
    rows = [[f"run {n + 1}", f"{r['managed']:.0f}", f"{r['viewable']:.0f}", f"{r['rss']:.1f}",
             f"{r['hwm']:.1f}", r["threads"]] for n, r in enumerate(runs)]
    rows.append(["median"] + [f"{median([r[k] for r in runs]):.{d}f}" for k, d in
                              (("managed", 0), ("viewable", 0), ("rss", 1), ("hwm", 1),
                               ("threads", 0))])
    table(["", "managed ms", "viewable ms", "VmRSS MiB", "VmHWM MiB", "threads"], rows)


if __name__ == "__main__":
    main()
