"""Ninety minutes on a clock sixty times as fast: every caption in order, one alarm."""

import subprocess
import time
import unittest

import harness
from harness import Desktop, sound_bursts, wait_until


def caption(minutes):
    return f"Murvik T:{minutes // 60:2d}:{minutes % 60:02d}"


class LongCountdown(unittest.TestCase):
    def test_ninety_minutes_accelerated(self):
        with Desktop(sound=True) as desktop:
            # Slow auto-repeat, so the held key can be let go on exactly the 90th minute.
            desktop.run(["xset", "r", "rate", "300", "8"])
            window = desktop.start_clock(prefix=["faketime", "-f", "+0 x60"])
            recording = desktop.record()

            desktop.key_down("Prior")
            wait_until(lambda: desktop.title() == caption(89), 30, 0.01, "89 minutes held")
            wait_until(lambda: desktop.title() != caption(89), 5, 0.005, "the 90th repeat")
            desktop.key_up("Prior")
            self.assertEqual(desktop.title(), caption(90))

            spy = subprocess.Popen(["xprop", "-spy", "-id", window, "_NET_WM_NAME"],
                                   env=desktop.env, stdout=subprocess.PIPE, text=True)
            seen = []
            try:
                deadline = time.monotonic() + 150
                while time.monotonic() < deadline:
                    line = spy.stdout.readline()
                    if '"' not in line:
                        continue
                    title = line.split('"')[1]
                    if not seen or seen[-1] != title:
                        seen.append(title)
                    if title == caption(0):
                        break
            finally:
                spy.kill()
                spy.wait()
                spy.stdout.close()
            self.assertEqual(seen, [caption(m) for m in range(90, -1, -1)])
            self.assertIn("Murvik T: 1:30", seen)

            time.sleep(4)  # the alarm is 2.2 s of the machine's time
            self.assertEqual(desktop.title(), caption(0), "nothing after the alarm")
            bursts = sound_bursts(recording.stop())
            self.assertEqual(len(bursts), 1, f"one alarm, heard {bursts}")


if __name__ == "__main__":
    harness.main()
