"""The Windows build under Wine: time from WM_DPICHANGED to the repainted window, the form
rescaled between 96 and 192 dpi (font, label, hint, frame) and painted once. The message is
sent by the tests' helper (tests/win32/dpi_change.cpp), whose hook times SendMessage on
Murvik's one thread: Murvik handles the message and repaints before it returns."""

import argparse
import os
import subprocess

from bench.common import REPO, cached, median, table
from murvik_e2e import Desktop, wine

DESIGN = (698, 335)  # the form's client area at 96 dpi


def change_dpi(env, wine_run, helper, prefix, dpi):
    """The helper in the clock's prefix, the window kept in place; the microseconds Murvik took
    to handle WM_DPICHANGED, its repainting included."""
    client = [(value * dpi + 48) // 96 for value in DESIGN]
    result = subprocess.run([wine_run, helper, str(dpi), *map(str, client), "0", "0"],
                            env=dict(env, WINEPREFIX=prefix), capture_output=True, text=True,
                            timeout=300, check=False)
    if result.returncode != 0:
        raise SystemExit(f"dpi_change {dpi}: {result.stderr.strip()}")
    for line in result.stdout.splitlines():
        if line.startswith("microseconds "):
            return int(line.split()[1])
    raise SystemExit(f"dpi_change {dpi}: no time in {result.stdout!r}")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("build", nargs="?", default=os.path.join(REPO, "build/windows-x64"),
                        help="a Windows build folder, its tests built (default: "
                             "build/windows-x64)")
    parser.add_argument("--rounds", type=int, default=20,
                        help="96 -> 192 -> 96 round trips on one clock (20)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    wine_run, wineserver = os.path.join(build, "wine-run"), cached(build, "MURVIK_WINESERVER")
    helper = os.path.join(build, "tests/win32/dpi_change.exe")
    if not os.path.exists(helper):
        raise SystemExit(f"{helper} is missing: build the tests first")
    prefix = wine.prefix_at(96, os.path.join(build, "wine-prefix-dpi"), wine_run, wineserver)
    times = {192: [], 96: []}
    with Desktop(size=(1600, 1000)) as desktop:
        desktop.start_clock(command=wine.clock_command(
            os.path.join(REPO, "tests/win32/wine-clock.sh"), wine_run, wineserver, prefix,
            os.path.join(build, "Murvik.exe")))
        for _ in range(args.rounds):
            for dpi in (192, 96):
                times[dpi].append(change_dpi(desktop.env, wine_run, helper, prefix, dpi))
    table(("to dpi", "runs", "median ms", "min ms", "max ms"),
          [(dpi, len(t), f"{median(t) / 1000:.1f}", f"{min(t) / 1000:.1f}",
            f"{max(t) / 1000:.1f}") for dpi, t in times.items()])


if __name__ == "__main__":
    main()
