"""Ninety minutes on a clock sixty times as fast: every caption in order, one alarm."""

import time
import unittest

from murvik_e2e import Desktop, caption, main, sound_bursts, wait_until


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

            with desktop.spy_titles(window) as spy:
                seen = spy.until(lambda title: title == caption(0), 150)
            self.assertEqual(seen, [caption(m) for m in range(90, -1, -1)])
            self.assertIn("Murvik T: 1:30", seen)

            time.sleep(4)  # the alarm is 2.2 s of the machine's time
            self.assertEqual(desktop.title(), caption(0), "nothing after the alarm")
            bursts = sound_bursts(recording.stop())
            self.assertEqual(len(bursts), 1, f"one alarm, heard {bursts}")


if __name__ == "__main__":
    main()
