"""What the desktop's null sink plays, and the stretches of sound in it."""

import array
import math
import os


class Recording:
    """What the null sink plays, captured from its monitor."""

    RATE = 44100

    def __init__(self, desktop):
        self.path = os.path.join(desktop.workdir, "monitor.raw")
        self.file = open(self.path, "wb")
        self.process = desktop.processes.spawn(
            ["parec", "-d", "murvik_null.monitor", "--raw", "--format=s16le", f"--rate={self.RATE}",
             "--channels=1", "--latency-msec=50"], desktop.env, stdout=self.file)

    def stop(self):
        self.process.terminate()
        self.process.wait(timeout=10)
        self.file.close()
        samples = array.array("h")
        with open(self.path, "rb") as raw:
            data = raw.read()
        samples.frombytes(data[:len(data) // 2 * 2])
        return samples


def sound_bursts(samples, rate=Recording.RATE, window_ms=50, threshold_rms=300):
    """(start_s, length_s, rms) of each stretch of sound well above silence."""
    step = rate * window_ms // 1000
    bursts, start, energy, count = [], None, 0.0, 0
    for i in range(0, len(samples) - step + 1, step):
        chunk = samples[i:i + step]
        rms = math.sqrt(sum(s * s for s in chunk) / len(chunk))
        if rms > threshold_rms:
            if start is None:
                start, energy, count = i, 0.0, 0
            energy, count = energy + rms * rms, count + 1
        elif start is not None:
            bursts.append((start / rate, (i - start) / rate, math.sqrt(energy / count)))
            start = None
    if start is not None:
        bursts.append((start / rate, (len(samples) - start) / rate, math.sqrt(energy / count)))
    # Gaps shorter than a few windows are the sound's own pauses, not a second sound.
    merged = []
    for burst in bursts:
        if merged and burst[0] - (merged[-1][0] + merged[-1][1]) < 0.4:
            first = merged[-1]
            merged[-1] = (first[0], burst[0] + burst[1] - first[0], max(first[2], burst[2]))
        else:
            merged.append(burst)
    return merged
