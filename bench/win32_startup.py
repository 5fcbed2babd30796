"""The Windows build under Wine: start-up time (from starting the program until the window
manager maps its window) and resident memory soon after, for Murvik.exe and, interleaved with
it, a bare Win32 window of the same size and caption showing the same digits
(bench/bare_win32_window.cpp): their medians and the ratio show what the clock adds to
Windows' own start. As a user meets it: one desktop and one Wine server (kept running) for all
runs, in a prefix of the benchmark's own."""

import argparse
import os
import subprocess
import time

from bench.common import REPO, cached, median, table
from murvik_e2e import Desktop, proc_status
from murvik_e2e.watch import MapEvents


def start(desktop, maps, command, env, settle):
    """ms until the window is mapped, and VmRSS in MiB settle seconds later."""
    begun = time.monotonic()
    process = desktop.processes.spawn(command, env, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL)
    event = maps.first_after(begun, 120)
    if event is None:
        raise SystemExit(f"{command[-1]}: no window mapped within 120 s")
    time.sleep(settle)
    if process.poll() is not None:
        raise SystemExit(f"{command[-1]} exited after start-up")
    # wine-run ends in exec: the process is the Windows program itself.
    rss = proc_status(process.pid)["VmRSS"] / 1024
    process.terminate()
    process.wait(timeout=30)
    return (event[0] - begun) * 1000, rss


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build", nargs="?", default=os.path.join(REPO, "build/windows-x64"),
                        help="a Windows build folder (default: build/windows-x64)")
    parser.add_argument("--runs", type=int, default=11,
                        help="interleaved starts of each program, counted (11)")
    parser.add_argument("--warmups", type=int, default=2,
                        help="starts of each before those counted (2)")
    parser.add_argument("--settle", type=float, default=1.0,
                        help="seconds each program runs after its window is mapped (1)")
    parser.add_argument("--clock", help="another Murvik.exe of the same architecture to "
                                        "measure, an older one say (default: the build's)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    wine_run, wineserver = os.path.join(build, "wine-run"), cached(build, "MURVIK_WINESERVER")
    subprocess.run(["cmake", "--build", build, "--target", "murvik", "bench_bare_win32_window"],
                   check=True, stdout=subprocess.DEVNULL)
    clock = os.path.abspath(args.clock) if args.clock else os.path.join(build, "Murvik.exe")
    programs = {"clock": [wine_run, clock],
                "bare Win32": [wine_run, os.path.join(build, "bench",
                                                      "bench_bare_win32_window.exe")]}
    prefix = os.path.join(build, "wine-prefix-bench")
    subprocess.run([wine_run, "--make-prefix"], env=dict(os.environ, WINEPREFIX=prefix),
                   check=True)
    times = {name: [] for name in programs}
    memory = {name: [] for name in programs}
    with Desktop() as desktop:
        env = dict(desktop.env, WINEPREFIX=prefix)
        server = subprocess.Popen([wineserver, "-f", "-p"], env=env)
        maps = MapEvents(desktop)
        try:
            for n in range(args.warmups + args.runs):
                for name, command in programs.items():
                    ms, rss = start(desktop, maps, command, env, args.settle)
                    if n >= args.warmups:
                        times[name].append(ms)
                        memory[name].append(rss)
        finally:
            maps.close()
            subprocess.run([wineserver, "-k"], env=env, check=False)
            server.wait(timeout=30)
    names = list(programs)
    print(f"\n{args.runs} interleaved starts each (after {args.warmups} not counted), one "
          f"desktop and Wine server: ms until the window is mapped, VmRSS MiB after "
          f"{args.settle:g} s")
    rows = [[f"run {n + 1}"] + [f"{times[name][n]:.1f}" for name in names] +
            [f"{memory[name][n]:.1f}" for name in names] for n in range(args.runs)]
    ms = {name: median(times[name]) for name in names}
    mib = {name: median(memory[name]) for name in names}
    rows.append(["median"] + [f"{ms[name]:.1f}" for name in names] +
                [f"{mib[name]:.1f}" for name in names])
    table([""] + [f"{name} ms" for name in names] + [f"{name} MiB" for name in names], rows)
    print(f"clock / bare Win32 (medians): start-up {ms['clock'] / ms['bare Win32']:.2f}, "
          f"memory {mib['clock'] / mib['bare Win32']:.2f}")


if __name__ == "__main__":
    os.chdir(REPO)
    main()
