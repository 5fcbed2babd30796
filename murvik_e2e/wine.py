"""Wine prefixes of a Windows build at a chosen DPI, and the clock started in one."""

import os
import subprocess

DESKTOP_KEY = "[Control Panel\\\\Desktop]"


def prefix_at(dpi, prefixes, wine_run, wineserver):
    """The prefix `prefixes` + DPI, made once by the build's wine-run and then reused. The DPI
    (LogPixels) is written into its registry file while no Wine server runs there, so Wine
    reports it to every program from the start."""
    prefix = f"{prefixes}{dpi}"
    env = dict(os.environ, WINEPREFIX=prefix)
    subprocess.run([wine_run, "--make-prefix"], env=env, check=True)
    subprocess.run([wineserver, "-w"], env=env, check=False)
    path = os.path.join(prefix, "user.reg")
    with open(path, encoding="utf-8") as registry:
        lines = registry.read().split("\n")
    value = f'"LogPixels"=dword:{dpi:08x}'
    if value in lines:
        return prefix
    lines = [line for line in lines if not line.startswith('"LogPixels"=')]
    starts = [i for i, line in enumerate(lines) if line.startswith(DESKTOP_KEY + " ")]
    if starts:
        lines.insert(starts[0] + 1, value)
    else:
        lines += [f"{DESKTOP_KEY} 0", value, ""]
    with open(path, "w", encoding="utf-8") as registry:
        registry.write("\n".join(lines))
    return prefix


def clock_command(wine_clock, wine_run, wineserver, prefix, executable):
    """tests/win32/wine-clock.sh's command line: the program in that prefix, with a Wine
    server that ends with it."""
    return [wine_clock, wine_run, wineserver, prefix, executable]
