"""Long runs and input storms: a hundred hours on an accelerated clock, then thousands of keys,
menu commands and clicks in a row. Afterwards the clock is still right and has not grown."""

import os
import random
import sys
import time
import unittest

from murvik_e2e import (Desktop, caption, is_dark, is_white, main, minutes_of, sound_bursts,
                        wait_until)

# Resident memory may grow by this much over a whole run (caches, fonts) and no more.
MEMORY_BOUND_KB = 20 * 1024


def first_turn(*pids):
    """Gives the clock and its onlookers (the X server, the caption's watcher) the first turn on
    a busy machine: each caption lasts 50 ms, a watcher that reads one late reads the next one
    instead, and a clock held up that long may show two minutes as one. Tests run side by side,
    and other work may share the machine (at a load of 8 on two cores, 6 of 6000 captions were
    missed without it)."""
    for pid in pids:
        try:
            os.setpriority(os.PRIO_PROCESS, pid, -10)
        except PermissionError:
            print("not root: the watcher keeps the usual priority, and may miss a caption on "
                  "a busy machine", file=sys.stderr, flush=True)
            return


def xdotool_keys(desktop, keys):
    # One call with no delay: the whole burst reaches the program as fast as X delivers it.
    desktop.key(*keys, delay=0)


class MemoryLog:
    """Resident memory of the program after each storm, checked against the start."""

    def __init__(self, test, desktop):
        self.test, self.desktop = test, desktop
        self.figures = [("start", desktop.clock.resident_kb())]

    def record(self, after):
        self.figures.append((after, self.desktop.clock.resident_kb()))
        report = self.report()
        print(report, file=sys.stderr, flush=True)
        self.test.assertLessEqual(self.figures[-1][1], self.figures[0][1] + MEMORY_BOUND_KB,
                                  report)

    def report(self):
        start = self.figures[0][1]
        return "VmRSS: " + "; ".join(f"{what} {kb} kB ({kb - start:+d})"
                                     for what, kb in self.figures)


class HundredHours(unittest.TestCase):
    def test_every_minute_of_a_hundred_hours_then_one_alarm(self):
        with Desktop(sound=True) as desktop:
            # A minute is 50 ms here: slow enough for every caption to be seen on its own.
            window = desktop.start_clock(prefix=["faketime", "-f", "+0 x1200"])
            start_kb = desktop.clock.resident_kb()
            recording = desktop.record()
            spy = desktop.spy_titles(window)
            first_turn(desktop.x_server.pid, spy.process.pid, desktop.clock.own_pid())

            # 6000 key-downs in one call, so no pause between a release and the next press is
            # long enough for a tick (which would leave the top short of 100:00); typed with
            # the first turn too, as a typist held up for 50 ms lets a minute pass (16 did at a
            # load of 12 on two cores).
            desktop.run(["nice", "-n", "-10", "xdotool", "key", "--delay", "0"] +
                        ["Prior"] * 6000, timeout=300)
            seen = spy.until(lambda title: title == caption(0), 600)
            spy.close()

            seen = [title for title in seen if title != "Murvik"]
            counted = [minutes_of(title) for title in seen]
            top = counted.index(max(counted))
            self.assertEqual(seen[top], "Murvik T:100:00", "6000 Page Ups, no tick while typing")
            self.assertEqual(counted[:top], sorted(counted[:top]), "only up while typing")
            down = seen[top:]
            expected = [caption(m) for m in range(6000, -1, -1)]
            missing = sorted(set(expected) - set(down), key=minutes_of, reverse=True)
            self.assertEqual(down, expected, f"every minute once, in order; missing {missing[:10]}")

            time.sleep(4)  # the alarm is 2.2 s of real sound
            self.assertEqual(desktop.title(), caption(0), "nothing after the alarm")
            bursts = sound_bursts(recording.stop())
            self.assertEqual(len(bursts), 1, f"one alarm, heard {bursts}")
            end_kb = desktop.clock.resident_kb()
            print(f"VmRSS: start {start_kb} kB; after 100 hours {end_kb} kB "
                  f"({end_kb - start_kb:+d})", file=sys.stderr, flush=True)
            self.assertLessEqual(end_kb, start_kb + MEMORY_BOUND_KB)


class Storms(unittest.TestCase):
    # Ten times as fast: a minute is 6 s, so the timer visibly runs between storms while no
    # pause inside one (well under a second) comes near a minute.
    MINUTE_S = 6

    def test_sizes_keys_menu_and_clicks(self):
        with Desktop(root_color="#3366cc") as desktop:
            self.desktop = desktop
            self.window = desktop.start_clock(prefix=["faketime", "-f", "+0 x10"])
            x, y, width, height = desktop.geometry()
            self.area = (x, y, x + width, y + height)
            self.empty_spot = (x + 20, y + height - 20)
            self.digits_y = y + height // 2
            self.digits_x = x + width // 2
            memory = MemoryLog(self, desktop)

            self.font_sizes()
            memory.record("sizes 199-2000-1-199 pt")
            count = self.page_keys()
            memory.record("10,000 Page keys")
            self.resets(count)
            memory.record("1,000 Resets")
            border, dark = self.clicks()
            memory.record("1,000 clicks and double clicks")

            # Still right: Reset shows the set time again, in black digits (which the dark
            # scheme hides), on the background of the scheme the parity says.
            desktop.choose_menu_item("Terugzetten", self.empty_spot)
            wait_until(lambda: desktop.title() == caption(count), 5, what="the set time")
            self.assertEqual(desktop.frame_extents(self.window) != (0, 0, 0, 0), border)
            desktop.move_pointer(0, 0)
            shot = desktop.screenshot("storms-end")
            background = shot.pixel(*self.empty_spot)
            if dark:
                self.assertEqual(background, (0, 0, 0))
                self.assertLess(shot.count(is_white, self.area), 50, "no white digits")
            else:
                self.assertGreater(min(background), 180)
                self.assertGreater(shot.count(is_dark, self.area), 2000, "dark digits")
            print(memory.report(), file=sys.stderr, flush=True)

    def digits_box(self):
        self.desktop.settle()
        return self.desktop.screenshot().bounding_box(is_dark, self.area)

    def font_sizes(self):
        """Keypad plus/minus step by 2 points, the main keyboard's by 1, never below 1."""
        desktop = self.desktop
        start_box = self.digits_box()
        self.assertIsNotNone(start_box)
        xdotool_keys(desktop, ["KP_Add"] * 900 + ["plus"])  # 199 + 1801 = 2000 points
        desktop.settle()
        desktop.screenshot("size-2000")
        self.assertEqual(desktop.geometry()[2:], (self.area[2] - self.area[0],
                                                  self.area[3] - self.area[1]))
        xdotool_keys(desktop, ["KP_Subtract"] * 900 + ["minus"])
        self.assertEqual(self.digits_box(), start_box, "back at 199 points")
        xdotool_keys(desktop, ["KP_Subtract"] * 110)  # to 1 point and on against the floor
        tiny = self.digits_box()
        desktop.screenshot("size-1")
        self.assertTrue(tiny is None or tiny[3] - tiny[1] <= 4, f"1 point digits: {tiny}")
        xdotool_keys(desktop, ["KP_Add"] * 99)  # 1 + 198
        self.assertEqual(self.digits_box(), start_box, "from 1 point back at 199")
        desktop.key("Prior")
        wait_until(lambda: desktop.title() == caption(1), 5, what="a Page Up after the sizes")

    def page_keys(self):
        """20 bursts of 500 mixed Page keys; now and then a tick in between. Returns the count."""
        desktop = self.desktop
        rng = random.Random(5)
        count, presses_at_zero = 1, 0
        # Mostly down in some bursts, so Page Down keeps hitting zero.
        for burst, up_share in enumerate((0.5, 0.2, 0.6, 0.3, 0.9) * 4):
            keys = ["Prior" if rng.random() < up_share else "Next" for _ in range(500)]
            for key in keys:
                presses_at_zero += key == "Next" and count == 0
                count = count + 1 if key == "Prior" else max(0, count - 1)
            xdotool_keys(desktop, keys)
            desktop.settle()
            self.assertEqual(desktop.title(), caption(count), f"after burst {burst + 1}")
            if burst % 5 == 4:
                # The last release started a fresh minute: exactly one tick, a minute later.
                count -= 1
                wait_until(lambda: desktop.title() == caption(count), 4 * self.MINUTE_S,
                           what=f"the tick after burst {burst + 1}")
        self.assertGreater(presses_at_zero, 100, "the storm pressed Page Down at zero")
        return count + 1  # the set time: the count at the last release

    def resets(self, set_minutes):
        """Terugzetten 1,000 times by right click, Down, Return; after each 200, a tick shows
        the minute ran and the next 200 put the set time back."""
        desktop = self.desktop
        # A quick hand waits for the menu to appear: input sent before it is mapped can land
        # on the wrong item (see the report of this test's author).
        reset = ["click", "--delay", "0", "3", "sleep", "0.08", "key", "--delay", "0", "Down",
                 "Return"]
        for block in range(5):
            wait_until(lambda: desktop.title() == caption(set_minutes - 1), 4 * self.MINUTE_S,
                       what="a tick")
            self.assertEqual(desktop.popup_menus(), [], "no menu left open")
            self.assertNotIn("_NET_WM_STATE_ABOVE", desktop.wm_state(), "only Terugzetten")
            for _ in range(2):  # a hundred a call keeps each call short
                desktop.run(["xdotool", "mousemove", *map(str, self.empty_spot)] + reset * 100)
            wait_until(lambda: desktop.title() == caption(set_minutes), self.MINUTE_S - 1,
                       what=f"Reset in block {block + 1}")
        wait_until(lambda: desktop.title() == caption(set_minutes - 1), 4 * self.MINUTE_S,
                   what="a tick after the last Reset")
        self.assertEqual(desktop.popup_menus(), [], "no menu left open")
        self.assertNotIn("_NET_WM_STATE_ABOVE", desktop.wm_state(), "only Terugzetten")
        desktop.move_pointer(0, 0)
        self.assertGreater(desktop.screenshot().count(is_dark, self.area), 2000,
                           "dark digits, not see-through")

    def clicks(self):
        """1,000 clicks on the digits, about half of them double: each click turns the frame
        over, a double click also the scheme. Returns (framed, dark)."""
        desktop = self.desktop
        rng = random.Random(7)
        # Two spots on one line: a click at the other spot is never the second of a double
        # click, and a tooltip (below the pointer) never covers the next spot.
        spots = [(self.digits_x - 40, self.digits_y), (self.digits_x + 40, self.digits_y)]
        border, dark, clicks = True, False, 0
        for chunk in range(20):
            args = []
            for _ in range(51 if chunk % 2 == 0 else 49):  # odd chunks leave the frame off
                spot = spots[clicks % 2]
                args += ["mousemove", str(spot[0]), str(spot[1])]
                if rng.random() < 0.5:
                    args += ["click", "--delay", "40", "1"]
                else:
                    args += ["click", "--repeat", "2", "--delay", "40", "1"]
                    dark = not dark
                border = not border
                clicks += 1
            desktop.run(["xdotool"] + args)
            desktop.settle()
            self.assertEqual(desktop.frame_extents(self.window) != (0, 0, 0, 0), border,
                             f"frame after {clicks} clicks")
            shot = desktop.screenshot()
            background = shot.pixel(*self.empty_spot)
            self.assertEqual(background == (0, 0, 0), dark,
                             f"scheme after {clicks} clicks: background {background}")
            digits = shot.count(is_white if dark else is_dark, self.area)
            self.assertGreater(digits, 2000, f"digits in the scheme's colour after {clicks}")
        self.assertEqual(clicks, 1000)
        return border, dark


if __name__ == "__main__":
    main()
