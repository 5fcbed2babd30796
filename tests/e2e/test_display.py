"""Caption, digit size, border, colour schemes, stay on top, see-through black and the request
for attention at zero, as a user sees them, in one walk on one X11 desktop: the session
MURVIK_SESSION names in murvik_e2e/sessions.py (else openbox's, or Wine's for Murvik.exe), each
step checking what that row's cell says."""

import os
import time
import unittest

from murvik_e2e import (Desktop, caption, is_black, is_dark, is_root, is_white, main, minutes_of,
                        sessions, wait_until)
from murvik_e2e.menus import assert_above_shown, menu_of_display

FAST_CLOCK = ["faketime", "-f", "+0 x60"]


class DisplayCommands(unittest.TestCase):
    def test_size_border_schemes_top_and_see_through(self):
        expected = sessions.session()
        self.assertEqual((expected.kind in ("x11", "wine"), expected.route), (True, "x11"),
                         f"{expected.name} is no X11 desktop")
        with Desktop(root_color="#3366cc", window_manager=expected.start, env=expected.env) \
                as desktop:
            window = desktop.start_clock()
            x, y, width, height = desktop.geometry()
            area = (x, y, x + width, y + height)
            empty_spot = (x + 20, y + height - 20)
            digits_spot = (x + width // 2, y + height // 2)

            def in_place():
                """The client area back where it was, soon (a window manager that moves it
                with its frame is answered by the clock)."""
                wait_until(lambda: desktop.geometry()[:2] == (x, y), 5,
                           what=f"the client area back at {(x, y)}")

            # Page Up sets the time in the caption; Page Down takes it back.
            self.assertEqual(desktop.title(), "Murvik")
            desktop.key("Prior")
            wait_until(lambda: desktop.title() == "Murvik T: 0:01", 10, what="the caption at 0:01")
            desktop.key("Next")
            wait_until(lambda: desktop.title().endswith("0:00"), 10, what="the caption at 0:00")

            # Keypad plus: two points a press, the digits grow, the window does not.
            before = desktop.screenshot().bounding_box(is_dark, area, step=2)
            desktop.key("KP_Add", "KP_Add", "KP_Add")
            taller = lambda shot: (lambda box: box[3] - box[1])(
                shot.bounding_box(is_dark, area, step=2)) > before[3] - before[1] + 5
            desktop.screenshot_until(taller, 10, "bigger digits", "bigger")
            self.assertEqual(desktop.geometry()[2:], (width, height))
            desktop.key("KP_Subtract", "KP_Subtract", "KP_Subtract")

            # Pressed on the digits and let go off them (beside the window): no click.
            self.assertNotIn(desktop.frame(window), (None, (0, 0, 0, 0)))
            desktop.move_pointer(*digits_spot)
            desktop.run(["xdotool", "mousedown", "1"])
            desktop.move_pointer(x + width + 40, y + height // 2)
            desktop.run(["xdotool", "mouseup", "1"])
            desktop.settle()  # the release handled
            self.assertNotIn(desktop.frame(window), (None, (0, 0, 0, 0)), "no click")

            # A click on the digits takes the frame away; the digits stay where they were.
            border = expected.cell("border")
            self.assertEqual((border.state, border.facts.get("digits")), (sessions.YES, "kept"),
                             "what this walk checks of the border on an X11 window")
            desktop.click(*digits_spot)
            wait_until(lambda: desktop.frame(window) == (0, 0, 0, 0), 10,
                       what="the frame to go")
            in_place()
            desktop.click(*digits_spot)
            wait_until(lambda: desktop.frame(window) not in (None, (0, 0, 0, 0)), 10,
                       what="the frame to come back")
            in_place()

            # A double click: one click (border off) and the dark scheme; a second brings back both.
            desktop.click(*digits_spot, repeat=2)
            wait_until(lambda: desktop.frame(window) == (0, 0, 0, 0), 10, what="no frame")
            # The frame's change can come before the repaint, which a slow run (memcheck) shows.
            shot = desktop.screenshot_until(lambda s: s.pixel(*empty_spot) == (0, 0, 0), 5,
                                            "the dark scheme", "dark")
            self.assertGreater(shot.count(is_white, area), 2000)
            desktop.click(*digits_spot, repeat=2)
            wait_until(lambda: desktop.frame(window) not in (None, (0, 0, 0, 0)), 10,
                       what="the frame")
            shot = desktop.screenshot_until(lambda s: min(s.pixel(*empty_spot)) > 180, 5,
                                            "the light scheme", "light-again")
            self.assertGreater(shot.count(is_dark, area), 2000)

            # Altijd boven sets and clears the window manager's above state.
            if not expected.expects("above"):
                assert_above_shown(self, desktop, empty_spot, greyed=True,
                                   find_menu=menu_of_display(desktop))
            desktop.choose_menu_item("Altijd boven", empty_spot)
            wait_until(lambda: "_NET_WM_STATE_ABOVE" in desktop.wm_state(), 10, what="above")
            in_place()
            desktop.choose_menu_item("Altijd boven", empty_spot)
            wait_until(lambda: "_NET_WM_STATE_ABOVE" not in desktop.wm_state(), 10,
                       what="above cleared")

            # A window the user moves soon after a frame or stay-on-top change stays where the
            # user put it: nothing puts it back.
            def move_by_hand(to):
                time.sleep(0.3)
                desktop.xdotool("windowmove", window, *to)
                wait_until(lambda: desktop.geometry()[:2] == to, 10, what=f"the window at {to}, where it was moved")
                time.sleep(2.5)  # longer than a window manager takes to answer a change
                now_x, now_y = desktop.geometry()[:2]
                self.assertEqual(now_x, to[0], "x where the user put the window")
                self.assertEqual(now_y, to[1], "y where the user put the window")

            desktop.click(*digits_spot)
            wait_until(lambda: desktop.frame(window) == (0, 0, 0, 0), 10,
                       what="the frame to go")
            move_by_hand((40, 60))
            desktop.choose_menu_item("Altijd boven", (60, 60 + height - 20))
            wait_until(lambda: "_NET_WM_STATE_ABOVE" in desktop.wm_state(), 10, what="above")
            move_by_hand((x, y))
            desktop.choose_menu_item("Altijd boven", empty_spot)
            wait_until(lambda: "_NET_WM_STATE_ABOVE" not in desktop.wm_state(), 10,
                       what="above cleared")
            desktop.click(*digits_spot)
            wait_until(lambda: desktop.frame(window) not in (None, (0, 0, 0, 0)), 10,
                       what="the frame to come back")
            in_place()

            # Transparant in the dark scheme, with the frame on: the desktop shows at once, in its
            # own colour, where the window was black (no compositor's shadow under the frame
            # shading it, no black kept until the frame changes).
            desktop.click(*digits_spot, repeat=2)
            desktop.click(*digits_spot)
            wait_until(lambda: desktop.frame(window) not in (None, (0, 0, 0, 0)), 10,
                       what="the frame")
            in_place()
            desktop.choose_menu_item("Transparant", digits_spot)
            shot = desktop.screenshot_until(
                lambda s: s.count(is_root, area) > width * height // 2, 5,
                "the desktop clear through most of the framed window", "see-through-framed")
            self.assertGreater(shot.count(is_white, area), 2000, "white digits stay")
            self.assertLess(shot.count(lambda p: p == (0, 0, 0), area), 200, "no black left")
            # A click on a white digit (inside a stroke, away from the window's edges, where a
            # frame may be light) takes the frame away.
            white_spot = next((px, py) for py in range(y + height // 4, y + height * 3 // 4, 3)
                              for px in range(x + width // 8, x + width * 7 // 8, 3)
                              if all(is_white(shot.pixel(px + dx, py + dy))
                                     for dx in (-8, 0, 8) for dy in (-8, 0, 8)))
            desktop.click(*white_spot)
            wait_until(lambda: desktop.frame(window) == (0, 0, 0, 0), 10,
                       what="the frame to go")
            shot = desktop.screenshot_until(lambda s: is_root(s.pixel(*empty_spot)), 10,
                                            "the desktop through the window", "see-through")
            self.assertGreater(shot.count(is_white, area), 2000, "white digits stay")
            self.assertLess(shot.count(lambda p: p == (0, 0, 0), area), 200, "no black left")
            # Clicks fall through the see-through parts; the menu opens from a white digit.
            desktop.choose_menu_item("Transparant", white_spot)
            desktop.screenshot_until(lambda s: is_black(s.pixel(*empty_spot)), 10,
                                     "the black background back")
            desktop.screenshot("see-through-off")
            desktop.click(*digits_spot)
            wait_until(lambda: desktop.frame(window) not in (None, (0, 0, 0, 0)), 10,
                       what="the frame to come back")

            # Maximized by the window manager (a double click on its title bar), a double click
            # on the digits leaves the window maximized, without a border.
            top = desktop.frame(window)[2]
            desktop.click(x + width // 2, y - top // 2, repeat=2)
            maximized = lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in desktop.wm_state()
            wait_until(maximized, 10, what="the window maximized")
            mx, my, mwidth, mheight = desktop.geometry()
            desktop.click(mx + 200, my + 150, repeat=2)
            wait_until(lambda: desktop.frame(window) == (0, 0, 0, 0), 10, what="no frame")
            desktop.settle((mx + 200, my + 150))  # the double click handled, the window redrawn
            # Wine tells the window manager that a window without a caption that covers the
            # screen is full-screen; to the program it is still maximized.
            still = ("_NET_WM_STATE_FULLSCREEN" in desktop.wm_state()
                     if os.environ.get("MURVIK_PLATFORM") == "wine" else maximized())
            self.assertTrue(still, desktop.wm_state())
            self.assertEqual(desktop.geometry(), (0, 0) + desktop.size, "the whole screen")
            desktop.screenshot("maximized-borderless")

            attention = expected.cell("attention").state
            if attention != sessions.UNTESTED:
                self.attention_at_zero(desktop, attention == sessions.YES)

    def attention_at_zero(self, desktop, marked):
        """At zero the window asks for attention, and the window manager marks it so, at least
        while another window covers the clock, as a user's other window would (some window
        managers mark nothing in full view). On a clock of its own that runs a minute a second:
        all the program's timers run fast there, so only this part of the walk uses it."""
        desktop.close_clock()
        window = desktop.start_clock(prefix=FAST_CLOCK)
        x, y, width, height = desktop.geometry()
        desktop.key(*["Prior"] * 5)
        wait_until(lambda: (minutes_of(desktop.title()) or 0) >= 1, 10, what="the time set")
        cover = desktop.spawn(["xmessage", "-geometry", f"300x150+{x + 40}+{y + 40}", "cover"])
        wait_until(lambda: desktop.title() == caption(0), 30, what="the countdown to end")
        if marked:
            wait_until(lambda: "_NET_WM_STATE_DEMANDS_ATTENTION" in desktop.wm_state(window), 10,
                       what="the window manager to mark the clock as asking for attention")
        else:
            time.sleep(10)
            self.assertNotIn("_NET_WM_STATE_DEMANDS_ATTENTION", desktop.wm_state(window),
                             "the window manager marks the clock as asking for attention")
        cover.terminate()


if __name__ == "__main__":
    main()
