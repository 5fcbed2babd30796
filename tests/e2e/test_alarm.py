"""One minute in real time, from a Page Up to the alarm and back with Reset."""

import os
import time
import unittest

from murvik_e2e import Desktop, is_dark, is_red, main, sound_bursts, wait_until
from murvik_e2e.msaa import MsaaListener, listener_command


# Wine sends its state requests to the root window for SubstructureNotify only, which openbox
# does not listen for (it takes them as SubstructureRedirect, as the EWMH asks), so under Wine
# the request is seen being sent but the window manager never sets the state.
WINDOW_MANAGER_HEARS_REQUESTS = os.environ.get("MURVIK_PLATFORM") != "wine"
OBJID_CLIENT = -4
ROLE_SYSTEM_STATICTEXT = 0x29


class Alarm(unittest.TestCase):
    def test_one_minute_to_the_alarm_and_reset(self):
        with Desktop(sound=True) as desktop:
            window = desktop.start_clock()
            x, y, width, height = desktop.geometry()
            area = (x, y, x + width, y + height)
            recording = desktop.record()
            requests = desktop.watch_state_requests()
            # Under Wine, a screen reader's view from another process: the digits' new names
            # and the alert, as events.
            reader = listener_command() and MsaaListener(
                desktop, listener_command(), float(os.environ.get("MURVIK_START_SECONDS", 90)))

            desktop.key("Prior")
            released = time.monotonic()
            wait_until(lambda: desktop.title() == "Murvik T: 0:01", 5, what="the caption 0:01")
            if reader:
                reader.wait_for("namechange", " 0:01", 5, child=1)

            # Someone else's window has the focus when the time runs out.
            other = desktop.spawn(["xmessage", "-geometry", "-0-0", "elsewhere"])
            other_window = wait_until(lambda: desktop.find_window("^xmessage$"), 20,
                                      what="another window")
            desktop.focus(other_window)

            time.sleep(max(0.0, released + 58 - time.monotonic()))
            self.assertEqual(desktop.title(), "Murvik T: 0:01", "no tick before the minute")
            wait_until(lambda: desktop.title() == "Murvik T: 0:00", 10, what="the tick to 0:00")
            elapsed = time.monotonic() - released
            self.assertGreater(elapsed, 59.0)
            if reader:
                reader.wait_for("namechange", " 0:00", 5, child=1)
                reader.wait_for("alert", "Murvik T: 0:00", 5)

            shot = desktop.screenshot_until(lambda s: s.count(is_red, area) > 2000, 5,
                                            "red digits", "alarm")
            self.assertLess(shot.count(is_dark, area), 200, "no digit left in black")
            # The flash is asked of the window manager as the attention state.
            wait_until(lambda: requests.asked(window, "add", "_NET_WM_STATE_DEMANDS_ATTENTION"),
                       5, what="the request for attention")
            if WINDOW_MANAGER_HEARS_REQUESTS:
                wait_until(lambda: "DEMANDS_ATTENTION" in desktop.wm_state(window), 5,
                           what="the attention state")

            time.sleep(4)  # the whole sound, and time for a second one that must not come
            self.assertEqual(desktop.title(), "Murvik T: 0:00")
            bursts = sound_bursts(recording.stop())
            self.assertEqual(len(bursts), 1, f"one alarm, heard {bursts}")
            start, length, rms = bursts[0]
            self.assertAlmostEqual(length, 2.2, delta=0.4)
            self.assertGreater(rms, 1500, "well above silence")

            # Terugzetten: " 0:01" in black again, the attention cleared, a fresh minute.
            desktop.click(x + width - 20, y + height - 20, button=3)
            menu = wait_until(desktop.popup_menus, 10, what="the context menu")[0]
            mx, my, mw, mh = desktop.geometry(menu)
            before_reset = len(reader.seen()) if reader else 0
            desktop.click(mx + mw // 2, my + mh // 6)
            reset = time.monotonic()
            wait_until(lambda: desktop.title() == "Murvik T: 0:01", 5, what="Reset")
            if reader:
                self.check_accessibility_events(reader.wait_for("namechange", " 0:01", 5,
                                                                before_reset, child=1), reader)
            wait_until(lambda: requests.asked(window, "remove", "_NET_WM_STATE_DEMANDS_ATTENTION"),
                       5, what="the request to stop asking for attention")
            wait_until(lambda: "DEMANDS_ATTENTION" not in desktop.wm_state(window), 5,
                       what="the attention state to clear")
            # The caption comes before the repaint, which a slow run (memcheck) shows late.
            shot = desktop.screenshot_until(lambda s: s.count(is_dark, area) > 2000, 5,
                                            "black digits again", "reset")
            self.assertLess(shot.count(is_red, area), 50)
            time.sleep(max(0.0, reset + 55 - time.monotonic()))
            self.assertEqual(desktop.title(), "Murvik T: 0:01", "Reset started a full minute")
            other.terminate()

    def check_accessibility_events(self, last, reader):
        """One name change of the digits per new text, static text named by it, in order; at
        zero one alert, of the alert object (after the digits) named by the caption, and one
        live-region change of the client area, named by it too."""
        events = reader.seen()
        print("accessibility events:", *events, sep="\n  ")
        digits = [e for e in events if e.object == OBJID_CLIENT and e.child == 1]
        self.assertEqual([(e.event, e.name) for e in digits if e.event == "namechange"],
                         [("namechange", " 0:01"), ("namechange", " 0:00"),
                          ("namechange", " 0:01")])
        self.assertTrue(all(e.role == ROLE_SYSTEM_STATICTEXT for e in digits), digits)
        zero = [(e.event, e.object, e.child, e.name) for e in events
                if e.event in ("alert", "liveregion")]
        self.assertEqual(zero, [("alert", OBJID_CLIENT, 2, "Murvik T: 0:00"),
                                ("liveregion", OBJID_CLIENT, 0, "Murvik T: 0:00")])
        self.assertIs(last, digits[-1])


if __name__ == "__main__":
    main()
