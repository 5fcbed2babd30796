"""Remakes the README's screenshots from the real program on a virtual display.

    python3 -m tools.screenshots [EXECUTABLE] [--out docs] [--name linux]   (from the top folder)

Takes light scheme, dark scheme, alarm and see-through black. The alarm comes from one
minute on a clock sixty times as fast (libfaketime), so the whole run takes seconds; the
Windows build under Wine takes a real minute:

    python3 -m tools.screenshots build/windows-x64/Murvik.exe --name windows \
        --prefix "tests/win32/wine-clock.sh /usr/lib/wine/wine64 /usr/bin/wineserver win64"
"""

import argparse
import os
import subprocess
import time

from murvik_e2e import Desktop, is_red, is_white, wait_until


def crop(desktop, source, target, margin=24):
    """The window and a little of the desktop around it."""
    fx = desktop.frame_extents(desktop.window) or (0, 0, 0, 0)
    x, y, width, height = desktop.geometry()
    left, top = x - fx[0] - margin, y - fx[2] - margin
    w, h = width + fx[0] + fx[1] + 2 * margin, height + fx[2] + fx[3] + 2 * margin
    subprocess.run(["convert", source, "-crop", f"{w}x{h}+{left}+{top}", "+repage", target],
                   check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("executable", nargs="?", default="build/linux/murvik")
    parser.add_argument("--out", default="docs")
    parser.add_argument("--name", default="linux")
    parser.add_argument("--prefix", default="", help="a command to run it under, e.g. wine")
    args = parser.parse_args()
    prefix = " ".join(os.path.abspath(word) if os.path.exists(word) else word
                      for word in args.prefix.split())
    os.environ["MURVIK_COMMAND"] = " ".join(filter(None, [prefix,
                                                          os.path.abspath(args.executable)]))
    out = os.path.abspath(args.out)
    os.makedirs(out, exist_ok=True)

    with Desktop(root_color="#3366cc", size=(1024, 600)) as desktop:
        desktop.start_clock()
        x, y, width, height = desktop.geometry()
        area = (x, y, x + width, y + height)
        spot = (x + 20, y + height - 20)
        middle = (x + width // 2, y + height // 2)

        def shoot(name):
            time.sleep(0.4)
            desktop.screenshot(name)
            raw = desktop.artifact(name)
            target = os.path.join(out, f"{args.name}-{name}.png")
            crop(desktop, raw, target)
            print(target)

        # Real time: the first tick is a minute away, long after these pictures.
        desktop.key(*["Prior"] * 5)
        wait_until(lambda: desktop.title() == "Murvik T: 0:05", 10, what="five minutes")
        shoot("light")
        # In the light scheme the black digits themselves are what turns see-through.
        desktop.choose_menu_item("Transparant", spot)
        shoot("light-see-through")
        desktop.choose_menu_item("Transparant", spot)
        desktop.click(*middle, repeat=2)
        desktop.click(*middle)  # the double click took the frame away; this brings it back
        desktop.screenshot_until(lambda s: s.count(is_white, area) > 2000, 10, "dark")
        shoot("dark")
        desktop.choose_menu_item("Transparant", spot)
        shoot("see-through")
        desktop.clock.terminate()
        desktop.clock.wait(timeout=10)

        # One minute to the alarm: on a clock sixty times as fast natively; Wine does not run
        # under libfaketime, so there it is a real minute.
        desktop.start_clock(prefix=[] if args.prefix else ["faketime", "-f", "+0 x60"])
        x, y, width, height = desktop.geometry()
        area = (x, y, x + width, y + height)
        desktop.key("Prior")
        wait_until(lambda: desktop.title() == "Murvik T: 0:00", 90, 0.5, "the alarm")
        desktop.screenshot_until(lambda s: s.count(is_red, area) > 2000, 10, "red digits")
        shoot("alarm")


if __name__ == "__main__":
    main()
