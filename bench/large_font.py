"""Very large digits: keypad plus up to 500, 1,000 and 2,000 points, then keypad minus down to
1 point. At each size: is the program alive, its memory, and how long after the last key it
takes one more Page Up (queued behind all the size keys) to show in the caption."""

import os
import time

from bench.common import arguments, table
from murvik_e2e import Desktop, caption, proc_status

START_POINTS = 199  # the digits' size in the window's description
OUT = "/tmp/murvik-bench/large-font"


def resize(desktop, points, target, delay_ms):
    """Sends the presses from `points` to `target`; keypad plus/minus change the size by 2 (the
    key and the character it types each count), so an odd remainder goes to '+' or '-' alone."""
    steps, odd = divmod(abs(target - points), 2)
    keys = ["KP_Add" if target > points else "KP_Subtract"] * steps
    if odd:
        keys.append("plus" if target > points else "minus")
    if target == 1:
        keys += ["KP_Subtract"] * 2  # the size stops at 1 point, so extra presses are harmless
    started = time.monotonic()
    desktop.key(*keys, delay=delay_ms)
    return len(keys), time.monotonic() - started


def reading(desktop, process):
    """Alive, VmRSS and VmHWM in MiB, and the window's client size."""
    status = proc_status(process.pid)
    width, height = desktop.geometry()[2:]
    return ["yes", f"{status['VmRSS'] / 1024:.1f}", f"{status['VmHWM'] / 1024:.1f}",
            f"{width}x{height}"]


def main():
    args = arguments(__doc__, lambda p: (
        p.add_argument("--sizes", type=int, nargs="+", default=[500, 1000, 2000],
                       help="point sizes to reach in turn (500 1000 2000); 1 comes last"),
        p.add_argument("--delay", type=int, default=20,
                       help="ms between presses, about a held key's auto-repeat (20)")))
    os.makedirs(OUT, exist_ok=True)
    rows, shots, ending = [], [], None
    try:
        run(args, rows, shots)
    except AssertionError as error:  # the toolkit's word on how the program ended
        ending = str(error)
    table(["points", "presses", "sending s", "Page Up shown after ms", "alive", "VmRSS MiB",
           "VmHWM MiB", "window"], rows)
    print("\nscreenshots:", *shots, sep="\n  ")
    if ending:
        print("\nwhen closed: " + ending)


def run(args, rows, shots):
    with Desktop(artifacts=OUT) as desktop:
        window = desktop.start_clock()
        process = desktop.clock
        with desktop.spy_titles(window) as spy:
            spy.settled()
            rows.append([START_POINTS, 0, "", ""] + reading(desktop, process))
            points, minutes = START_POINTS, 0
            for target in args.sizes + [1]:
                presses, sending = resize(desktop, points, target, args.delay)
                points, minutes = target, minutes + 1
                probe = time.monotonic()
                desktop.key("Prior")
                event = spy.wait_for(lambda v: v == caption(minutes), 120)
                caught_up = f"{(event[0] - probe) * 1000:.0f}" if event else "none in 120 s"
                time.sleep(1)
                if process.poll() is not None:
                    rows.append([target, presses, f"{sending:.1f}", caught_up,
                                 f"NO (exit {process.returncode})", "", "", ""])
                    break
                row = [target, presses, f"{sending:.1f}", caught_up] + reading(desktop, process)
                shot = f"size-{target}"
                desktop.screenshot(shot)
                shots.append(desktop.artifact(shot))
                rows.append(row)


if __name__ == "__main__":
    main()
