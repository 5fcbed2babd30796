"""Tick accuracy: when each caption change is seen from outside, against release + k x 60 s.

--real MINUTES counts down in real time; --accelerated HOURS runs the program under
`faketime -f "+0 x60"`, so that one real second is one of its minutes."""

import time

from bench.common import arguments, hold_at, median, table
from murvik_e2e import Desktop, Keys, caption, minutes_of

LATEST = 120  # seconds past its due time that a tick is waited for


def measure(minutes, accelerated):
    period = 1.0 if accelerated else 60.0
    prefix = ["faketime", "-f", "+0 x60"] if accelerated else []
    with Desktop(sound=True) as desktop:
        desktop.run(["xset", "r", "off"])  # a held key must not go on counting
        window = desktop.start_clock(prefix=prefix)
        with desktop.spy_titles(window) as spy:
            key, first = hold_at(desktop, spy, minutes)
            with Keys(desktop) as keys:
                time.sleep(0.5)  # connected and ready before the moment that counts
                release = keys.send("keyup", key)
            seen, skipped, start, stopped = [], [], len(spy.events), None
            for k in range(1, minutes + 1):
                due = release + k * period
                event = spy.wait_for(lambda v: (minutes_of(v) or 0) <= minutes - k,
                                     due + LATEST - time.monotonic(), start)
                if event is None:
                    stopped = (f"stopped: no {caption(minutes - k)} within {LATEST} s after it was "
                               f"due; the caption shows {spy.latest()[1]!r}")
                    break
                if minutes_of(event[1]) != minutes - k:
                    skipped.append(k)
                start = spy.events.index(event) + 1
                seen.append((k, (event[0] - release - k * period) * 1000))
            changes = [e for e in spy.events if e[0] > release]
    return seen, skipped, len(changes), first, stopped


def slope(points):
    """Least-squares slope of y over x."""
    n = len(points)
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    return sum((x - mx) * (y - my) for x, y in points) / sxx if sxx else 0.0


def main():
    def options(parser):
        mode = parser.add_mutually_exclusive_group()
        mode.add_argument("--real", type=int, metavar="MINUTES", default=None,
                          help="count MINUTES down in real time (the default, 3)")
        mode.add_argument("--accelerated", type=float, metavar="HOURS", nargs="?", const=10.0,
                          help="count HOURS down on a clock 60 times as fast (10)")
    args = arguments(__doc__, options)
    accelerated = args.accelerated is not None
    minutes = round(args.accelerated * 60) if accelerated else (args.real or 3)
    seen, skipped, changes, first, stopped = measure(minutes, accelerated)
    if not seen:
        raise SystemExit(stopped)

    shown = seen if len(seen) <= 10 else seen[:5] + seen[-5:]
    scale = 60 if accelerated else 1
    period_ms = 1000 if accelerated else 60000
    headers = ["tick", "error ms"] + (["fake-clock ms"] if accelerated else [])
    table(headers, [[k, f"{e:+.1f}"] + ([f"{e * scale:+.0f}"] if accelerated else [])
                    for k, e in shown])
    print()
    errors = [e for _, e in seen]
    worst = max(errors, key=abs)
    late = sum(1 for e in errors if e > period_ms)
    rows = [["minutes after the Page Up burst", first, ""],
            ["ticks seen / due", f"{len(seen)} / {minutes}", ""],
            ["skipped minutes", len(skipped), ""],
            ["ticks a whole period late or more", late, ""],
            ["caption changes after release", changes, ""]]
    for name, value in ((f"worst error (tick {errors.index(worst) + 1})", worst),
                        ("mean error", sum(errors) / len(errors)),
                        ("median error", median(errors)), ("earliest", min(errors)),
                        ("latest", max(errors)), ("drift per tick", slope(seen))):
        rows.append([name + " ms", f"{value:+.2f}", f"{value * scale:+.1f}" if accelerated else ""])
    table(["", "real", "fake clock" if accelerated else ""], rows)
    if stopped:
        print(stopped)


if __name__ == "__main__":
    main()
