"""CPU time and wake-ups (context switches) per minute, idle and while counting down, summed
over all the program's threads."""

import os
import time

from bench.common import arguments, table
from murvik_e2e import Desktop

TICKS = os.sysconf("SC_CLK_TCK")


def sample(pid):
    """{thread name: (utime+stime s, on-CPU s from schedstat, voluntary, nonvoluntary)}."""
    threads = {}
    for tid in os.listdir(f"/proc/{pid}/task"):
        base = f"/proc/{pid}/task/{tid}"
        try:
            with open(f"{base}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            with open(f"{base}/status") as status:
                lines = dict(line.split(":", 1) for line in status if ":" in line)
            with open(f"{base}/schedstat") as schedstat:
                on_cpu = int(schedstat.read().split()[0]) / 1e9
        except FileNotFoundError:
            continue  # the thread ended while it was being read
        name = f"{lines['Name'].strip()} ({tid})"
        threads[name] = ((int(fields[11]) + int(fields[12])) / TICKS, on_cpu,
                         int(lines["voluntary_ctxt_switches"]),
                         int(lines["nonvoluntary_ctxt_switches"]))
    return threads


def measure(pid, seconds):
    """Per-minute rates over `seconds`, per thread and in total."""
    before = sample(pid)
    started = time.monotonic()
    time.sleep(seconds)
    after = sample(pid)
    scale = 60 / (time.monotonic() - started)
    rates = {}
    for name, values in after.items():
        old = before.get(name, (0, 0, 0, 0))
        rates[name] = [(new - was) * scale for new, was in zip(values, old)]
    total = [sum(r[i] for r in rates.values()) for i in range(4)]
    return total, rates, len(after)


def main():
    args = arguments(__doc__, lambda p: p.add_argument(
        "--seconds", type=float, default=60, help="length of each sample (60)"))
    results = []
    with Desktop(sound=True) as desktop:
        desktop.start_clock()
        pid = desktop.clock.pid
        time.sleep(2)  # past the start-up's own work
        results.append(("idle",) + measure(pid, args.seconds))
        minutes = int(args.seconds // 60) + 3  # never reaches zero while it is measured
        desktop.key(*["Prior"] * minutes)
        time.sleep(1)
        results.append((f"counting from {minutes} min",) + measure(pid, args.seconds))

    print(f"per minute, each state sampled for {args.seconds:g} s")
    rows = []
    for state, total, _, count in results:
        rows.append([state, f"{total[0] * 1000:.0f}", f"{total[1] * 1000:.1f}",
                     f"{total[2] + total[3]:.0f}", f"{total[2]:.0f}", f"{total[3]:.0f}", count])
    table(["state", "CPU ms", "on-CPU ms", "switches", "voluntary", "involuntary", "threads"],
          rows)
    print()
    rows = []
    for state, _, rates, _ in results:
        for name, r in sorted(rates.items()):
            rows.append([state, name, f"{r[1] * 1000:.1f}", f"{r[2] + r[3]:.0f}"])
    table(["state", "thread", "on-CPU ms", "switches"], rows, left=2)


if __name__ == "__main__":
    main()
