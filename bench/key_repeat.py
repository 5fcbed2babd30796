"""A burst of Page Up presses sent at once: are all counted, and how soon does the caption
show the total after the last one was sent?"""

import time

from bench.common import arguments, median, table
from murvik_e2e import Desktop, caption, minutes_of


def one_run(presses):
    with Desktop() as desktop:
        window = desktop.start_clock()
        with desktop.spy_titles(window) as spy:
            spy.settled()
            start = len(spy.events)
            sending = time.monotonic()
            desktop.key(*["Prior"] * presses, delay=0)
            sent = time.monotonic()
            event = spy.wait_for(lambda v: v == caption(presses), 30, start)
            final = event[1] if event else spy.settled(quiet=1)
            changes = len(spy.events) - start
        return {"send": (sent - sending) * 1000, "reached": event is not None,
                "after": (event[0] - sent) * 1000 if event else float("nan"),
                "final": final, "changes": changes}


def main():
    args = arguments(__doc__, lambda p: (
        p.add_argument("--presses", type=int, default=1000, help="keys in the burst (1000)"),
        p.add_argument("--runs", type=int, default=3, help="fresh desktops to try on (3)")))
    runs = [one_run(args.presses) for _ in range(args.runs)]
    rows = [[f"run {n + 1}", f"{r['send']:.0f}", "yes" if r["reached"] else "NO",
             f"{r['after']:.0f}", f'"{r["final"]}"', minutes_of(r["final"]) or 0, r["changes"]]
            for n, r in enumerate(runs)]
    rows.append(["median", f"{median([r['send'] for r in runs]):.0f}",
                 f"{sum(r['reached'] for r in runs)}/{len(runs)}",
                 f"{median([r['after'] for r in runs if r['reached']]):.0f}", "", "", ""])
    print(f"{args.presses} Page Up presses in one xdotool call, aiming at {caption(args.presses)}")
    table(["", "sending ms", "reached", "shown after ms", "final caption", "minutes",
           "caption changes"], rows)


if __name__ == "__main__":
    main()
