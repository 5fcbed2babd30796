"""How soon the alarm sounds: from the tick that reaches zero (the caption turning to
"Murvik T: 0:00", stamped by the caption watcher) to the first sample of sound that the null
sink plays, in real time, one minute per run."""

import os
import threading
import time

from bench.common import arguments, median, table
from murvik_e2e import Desktop, PropertySpy, sound_bursts

RATE = 44100
SAMPLE_BYTES = 2


class TimedRecording:
    """The desktop's recording, with the moment each sample was captured: the file's size is
    read every few milliseconds, and the earliest moment a sample can have been played is
    when the file first held it, less the time the samples before it in that read span."""

    def __init__(self, desktop):
        self.recording = desktop.record()
        self.offsets = []  # time.monotonic() - sample index / RATE, per size reading
        self.running = True
        self.thread = threading.Thread(target=self._watch, daemon=True)
        self.thread.start()

    def _watch(self):
        while self.running:
            size = os.path.getsize(self.recording.path)
            if size:
                self.offsets.append(time.monotonic() - size / SAMPLE_BYTES / RATE)
            time.sleep(0.005)

    def stop(self):
        self.running = False
        self.thread.join()
        samples = self.recording.stop()
        return samples, min(self.offsets)


def first_sound_index(samples, threshold=300):
    """The first sample of the first burst, to the sample: bursts are found in windows of
    50 ms, and within its window the first sample above the threshold counts."""
    bursts = sound_bursts(samples)
    if not bursts:
        return None
    start = max(0, int(bursts[0][0] * RATE) - RATE // 20)
    for index in range(start, len(samples)):
        if abs(samples[index]) > threshold:
            return index
    return None


def one_run():
    with Desktop(sound=True) as desktop:
        desktop.start_clock()
        recording = TimedRecording(desktop)
        with PropertySpy(desktop, desktop.window) as captions:
            desktop.key("Prior")
            event = captions.wait_for(lambda v: v == "Murvik T: 0:00", 75)
            if event is None:
                raise SystemExit("no alarm within 75 s")
            tick = event[0]
            time.sleep(3)
        samples, offset = recording.stop()
        index = first_sound_index(samples)
        if index is None:
            raise SystemExit("no sound was heard")
        return (offset + index / RATE - tick) * 1000


def main():
    args = arguments(__doc__, lambda p: p.add_argument(
        "--runs", type=int, default=3, help="alarms to time, one real minute each (3)"))
    delays = [one_run() for _ in range(args.runs)]
    rows = [[f"run {n + 1}", f"{d:.0f}"] for n, d in enumerate(delays)]
    rows.append(["median", f"{median(delays):.0f}"])
    table(["", "tick to first sample ms"], rows)


if __name__ == "__main__":
    main()
