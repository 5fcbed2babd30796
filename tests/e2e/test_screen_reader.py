"""The time and the alarm as a screen reader gets them: what a listener on the accessibility bus
sees, and what Orca says. The clock runs fast (faketime), so a minute is a few seconds."""

import time
import unittest

from murvik_e2e import Desktop, caption, main, wait_until
from murvik_e2e.accessibility import AccessibilityWatch, Orca, start_accessibility_bus

MINUTE_S = 3  # a minute of the clock's, in real seconds
FAST_CLOCK = ["faketime", "-f", f"+0 x{60 // MINUTE_S}"]
VALUE_CHANGED = "object:property-change:accessible-value"


def time_text(minutes):
    return caption(minutes)[len("Murvik T:"):]


def value_changes(events):
    return [e["object"].get("text") for e in events if e["type"] == VALUE_CHANGED]


class Listener(unittest.TestCase):
    def test_tree_and_events_from_focus_to_alarm_and_reset(self):
        with Desktop() as desktop:
            start_accessibility_bus(desktop)
            watch = AccessibilityWatch(desktop, "Murvik")
            self.addCleanup(watch.close)
            window = desktop.start_clock(prefix=FAST_CLOCK)
            x, y, width, height = desktop.geometry()

            # The digits have the keyboard when the window has it.
            watch.wait_for(lambda e: e["type"] == "focus:" and e["object"]["role"] == "spin button",
                           10, "the digits to get the focus")
            tree = watch.tree()
            self.assertEqual(tree["role"], "application")
            frame = tree["children"][0]
            self.assertEqual((frame["role"], frame["name"]), ("frame", desktop.title()))
            digits = [c for c in frame["children"] if c["role"] == "spin button"]
            self.assertEqual(len(digits), 1, frame)
            self.assertEqual((digits[0]["text"], digits[0]["value"]), (" 0:00", 0.0))
            self.assertIn("focused", digits[0]["states"])
            self.assertIn("read only", digits[0]["states"])
            notices = [c for c in frame["children"] if c["role"] == "notification"]
            self.assertEqual(len(notices), 1, frame)
            self.assertNotIn("showing", notices[0]["states"])

            # One value change, with the new time, per Page Up: the first as soon as it comes
            # (a slow build on a busy machine takes more than a second), then nothing more.
            for minutes in (1, 2):
                desktop.key("Prior")
                released = time.monotonic()
                _, seen = watch.wait_for(lambda e: e["type"] == VALUE_CHANGED, 10,
                                         f"the value change to {time_text(minutes)}")
                self.assertEqual(value_changes(seen + watch.events(1.0)), [time_text(minutes)])

            # One per tick, and at zero the notification with the caption.
            item, seen = watch.wait_for(lambda e: e["type"] == VALUE_CHANGED, 2 * MINUTE_S,
                                        "the first tick")
            self.assertEqual(value_changes(seen), [" 0:01"])
            self.assertGreater(time.monotonic() - released, MINUTE_S * 0.8)
            other = desktop.spawn(["xmessage", "-geometry", "-0-0", "elsewhere"])
            desktop.focus(wait_until(lambda: desktop.find_window("^xmessage$"), 20,
                                     what="another window"))
            item, seen = watch.wait_for(
                lambda e: e["type"] == "object:state-changed:showing" and e["detail"] == 1,
                2 * MINUTE_S, "the notification")
            self.assertEqual((item["object"]["role"], item["object"]["name"]),
                             ("notification", "Murvik T: 0:00"))
            self.assertEqual(value_changes(seen + watch.events(1.0)), [" 0:00"])

            # Terugzetten: the time it started from, once; the notification goes.
            desktop.focus(window)
            desktop.choose_menu_item("Terugzetten", (x + width - 20, y + height - 20))
            _, seen = watch.wait_for(lambda e: e["type"] == VALUE_CHANGED, 10,
                                     "the value change to the time set")
            events = seen + watch.events(1.0)
            self.assertEqual(value_changes(events), [" 0:02"])
            self.assertIn(("notification", 0), [(e["object"]["role"], e["detail"]) for e in events
                                               if e["type"] == "object:state-changed:showing"])
            other.terminate()


class ScreenReader(unittest.TestCase):
    def test_orca_speaks_the_new_time_and_the_alarm_elsewhere(self):
        with Desktop() as desktop:
            start_accessibility_bus(desktop)
            orca = Orca(desktop, desktop.workdir)
            desktop.start_clock(prefix=["faketime", "-f", "+0 x10"])  # a minute in 6 s
            mark = len(orca.spoken())
            desktop.key("Prior")
            orca.wait_said(mark, lambda s: s.strip() == "0:01", 5, "the new time spoken")

            other = desktop.spawn(["xmessage", "-geometry", "-0-0", "elsewhere"])
            elsewhere = wait_until(lambda: desktop.find_window("^xmessage$"), 20,
                                   what="another window")
            desktop.focus(elsewhere)
            mark = len(orca.spoken())
            said = orca.wait_said(mark, lambda s: "Murvik T: 0:00" in s, 15, "the alarm spoken")
            self.assertEqual(desktop.title(), "Murvik T: 0:00")
            self.assertEqual(desktop.active_window(), int(elsewhere), "another window")
            self.assertTrue(any("notification" in s.lower() for s in said), said)
            other.terminate()


if __name__ == "__main__":
    main()
