"""The walk through the display commands, written once for every session of the table
(murvik_e2e/sessions.py): caption and keys, digit size, a click on the border, a double click,
see-through black with the frame on and off and a click through it, "Altijd boven", and the
request for attention at zero, each step checking what the row's cell says. The session is a
screen (murvik_e2e/screens.py); where a screen cannot tell something, the step checks what it
can tell, by what the screen answers. Checks only some sessions need are the row's extras,
methods here by name. tests/e2e/test_display.py and tests/e2e/test_wayland_sessions.py run it
for the row MURVIK_SESSION names."""

import os
import re
import socket
import time
import unittest

from murvik_e2e import caption, is_black, is_dark, is_white, minutes_of, sessions, wait_until
from murvik_e2e.program import program_command
from murvik_e2e.screens import (ABOVE, BUTTONS, COVER, FAST, FAST_CLOCK, FRAME, PLACE, SETTLE,
                                SHAPE, WINDOW_PLACES, Unanswered, screen_for)


def middle(box):
    return ((box[0] + box[2]) // 2, (box[1] + box[3]) // 2)


def size(box):
    return (box[2] - box[0], box[3] - box[1])


def white_inside(shot, box):
    """A spot inside a white digit's stroke, away from the window's edges (where a frame may
    be light): white all around it."""
    x0, y0, x1, y1 = box
    width, height = size(box)
    return next((px, py) for py in range(y0 + height // 4, y0 + height * 3 // 4, 3)
                for px in range(x0 + width // 8, x0 + width * 7 // 8, 3)
                if all(is_white(shot.pixel(px + dx, py + dy))
                       for dx in (-8, 0, 8) for dy in (-8, 0, 8)))


def white_row(shot, box):
    """The white pixels on the box's middle row, left to right."""
    y = middle(box)[1]
    return [px for px in range(box[0], box[2]) if is_white(shot.pixel(px, y))], y


def runs(values):
    """(start, [value, ...]) for each run of equal values."""
    found, start = [], 0
    for index in range(1, len(values) + 1):
        if index == len(values) or values[index] != values[start]:
            found.append((start, values[start:index]))
            start = index
    return found


class SessionWalk(unittest.TestCase):
    """kinds: the table's kinds of session an entry point runs."""
    kinds = ("x11", "wine", "wayland")

    def test_walk(self):
        """The walk on the session MURVIK_SESSION names, as its row of the table says."""
        row = sessions.session()
        self.assertIn(row.kind, self.kinds, f"{row.name}: not a session of this test")
        self.assertTrue(row.walk, f"{row.name}: the table says the walk does not run there")
        with screen_for(row) as screen:
            self.screen, self.row = screen, row
            self.walk()
            self.clock_at_normal_speed = False
            for extra in row.extras:
                getattr(self, extra)()

    # -- the walk ------------------------------------------------------------------------

    def walk(self):
        s = self.screen
        s.start_clock()
        framed = s.box()
        inside = self.client_area(framed)
        shot = s.screenshot("clock")
        self.assertGreater(shot.count(is_dark, framed), 4000, "dark digits")

        # Page Up sets the time in the caption; Page Down takes it back.
        self.assertEqual(s.caption(), "Murvik")
        s.key("Prior")
        wait_until(lambda: s.caption() == caption(1), 10, what="the caption at 0:01")
        s.key("Next")
        wait_until(lambda: (s.caption() or "").endswith("0:00"), 10,
                   what="the caption at 0:00")

        # Keypad plus: two points a press, the digits grow, the window does not; minus: back.
        # (Where the window system tells the client area's size: on a native Wayland window
        # three presses grew the digits by one press's worth, which is not yet understood.)
        digits = shot.bounding_box(is_dark, inside, step=2)
        if PLACE in s.answers:
            s.key("KP_Add", "KP_Add", "KP_Add")
            height = lambda box: box[3] - box[1]
            s.screenshot_until(
                lambda shot: height(shot.bounding_box(is_dark, inside, step=2)) >
                height(digits) + 5, 10, "bigger digits", "bigger")
            self.assertEqual(size(s.box()), size(framed), "the window's size")
            s.key("KP_Subtract", "KP_Subtract", "KP_Subtract")
            s.screenshot_until(
                lambda shot: shot.bounding_box(is_dark, inside, step=2) == digits, 10,
                "the digits back to their size")

        bare = self.border(framed, inside, digits)
        empty = (bare[0] + 20, bare[3] - 20)
        dark = self.double_click(inside, bare, empty)
        self.see_through(framed, inside, bare, empty, dark)

        # Transparant off, from a white digit: the black background back. (Not through
        # XWayland, whose menus are chosen by its own pointer: under mutter the item chosen on
        # the cut window did not take.)
        if s.answers & {SETTLE, BUTTONS}:
            self.see_through_off(framed)
        self.attention_at_zero()

    def see_through_off(self, framed):
        s = self.screen
        shot = s.screenshot()
        now = s.box() if s.answers & {PLACE, WINDOW_PLACES} else framed
        s.choose_menu_item("Transparant", white_inside(shot, self.client_area(now)))
        s.screenshot_until(lambda shot: is_black(shot.pixel(now[0] + 20, now[3] - 20)), 10,
                           "the black background back", "see-through-off")

    def client_area(self, box):
        """Where the clock draws its digits: the client area where the session tells it, else
        the window less a caption its frame may have."""
        return box if self.screen.answers & {PLACE} else (box[0], box[1] + 60, box[2], box[3])

    def in_place(self, box):
        """The client area back where it was, soon (a window manager that moves it with its
        frame is answered by the clock)."""
        if PLACE in self.screen.answers:
            wait_until(lambda: self.screen.box()[:2] == box[:2], 5,
                       what=f"the client area back at {box[:2]}")
            self.assertEqual(self.screen.box(), box)

    def border(self, framed, inside, digits):
        """A click on the digits takes the frame away, the next brings it back; the digits
        stay in place or move as the border cell says. Returns the window's box without the
        frame."""
        s, border = self.screen, self.row.cell("border")
        self.assertEqual(border.state, sessions.YES, "what this walk checks of the border")
        kept = border.facts.get("digits")
        if PLACE in s.answers:
            self.assertEqual(kept, "kept", "an X window is put back where it was")
        spot = middle(inside)
        for frame in (False, True):
            before = s.screenshot()
            s.click(*spot)
            s.wait_frame(frame, since=before)
            if not frame:
                bare = s.box()
            if kept == "kept" or frame and kept != sessions.COMPOSITOR:
                s.screenshot_until(
                    lambda shot: shot.bounding_box(is_dark, inside, step=2) == digits, 10,
                    "the digits where they were", "frame-" + str(frame))
                self.in_place(framed)
            elif not frame and kept != sessions.COMPOSITOR:
                # At a fractional scale the digits' edges may round a pixel either way.
                moved = s.screenshot_until(
                    lambda shot: shot.bounding_box(is_dark, bare, step=2) is not None, 10,
                    "the digits").bounding_box(is_dark, bare, step=2)
                if WINDOW_PLACES in s.answers:
                    # The compositor keeps the window's corner: the digits move up and left
                    # by the frame's size.
                    self.assertEqual(bare[:2], framed[:2])
                    left = (size(framed)[0] - size(bare)[0]) // 2
                    top = size(framed)[1] - size(bare)[1] - left
                    for was, now, shift in zip(digits, moved, (-left, -top, -left, -top)):
                        self.assertAlmostEqual(now - was, shift, delta=2)
                else:
                    self.assertLess(moved[1], digits[1] - 10, "the digits up by the frame")
            # (Where the compositor draws the frame, the frames walk checks the digits.)
        return bare

    def double_click(self, inside, bare, empty):
        """A double click: one click (the frame off) and the dark scheme; a second brings both
        back. Returns the dark picture without the frame."""
        s = self.screen
        spot = middle(inside)
        before = s.screenshot()
        s.click(*spot, repeat=2)
        s.wait_frame(False, since=before)
        # The frame's change can come before the repaint, which a slow run (memcheck) shows.
        dark = s.screenshot_until(lambda shot: shot.pixel(*empty) == (0, 0, 0), 10,
                                  "the dark scheme", "dark")
        self.assertGreater(dark.count(is_white, bare), 2000, "white digits")
        self.in_place(bare)
        s.click(*spot, repeat=2)
        s.wait_frame(True, since=dark)
        light = s.screenshot_until(lambda shot: min(shot.pixel(*empty)) > 180, 10,
                                   "the light scheme", "light-again")
        self.assertGreater(light.count(is_dark, bare), 2000, "dark digits")
        return dark

    def desktop_count(self, shot, box):
        return sum(self.screen.shows_desktop(shot, px, py)
                   for py in range(box[1], box[3]) for px in range(box[0], box[2]))

    def see_through(self, framed, inside, bare, empty, dark):
        """Transparant in the dark scheme with the frame on: the desktop shows at once, in its
        own colour, where the window was black (no compositor's shadow under the frame shading
        it, no black kept until the frame changes); then without the frame, where clicks fall
        through the see-through parts and reach the clock on a white digit."""
        s = self.screen
        spot = middle(inside)
        before = s.screenshot()
        s.click(*spot, repeat=2)
        s.wait_frame(False, since=before)
        s.screenshot_until(lambda shot: shot.pixel(*empty) == (0, 0, 0), 10, "dark again")
        self.above(framed, empty)
        if FRAME in s.answers:
            # (With the window manager's frame: on phoc, whose frame is drawn around the native
            # window, the window stayed dark grey with the frame on.)
            before = s.screenshot()
            s.click(*spot)
            s.wait_frame(True, since=before)
            self.in_place(framed)
            s.choose_menu_item("Transparant", spot)
            width, height = size(framed)
            shot = s.screenshot_until(
                lambda shot: self.desktop_count(shot, framed) > width * height // 2, 5,
                "the desktop clear through most of the framed window", "see-through-framed")
            self.assertGreater(shot.count(is_white, framed), 2000, "white digits stay")
            self.assertLess(shot.count(is_black, framed), 200, "no black left")
            # A click on a white digit takes the frame away.
            s.click_after_menu(*white_inside(shot, inside))
            s.wait_frame(False, since=shot)
        else:
            s.choose_menu_item("Transparant", empty)
        shot = s.screenshot_until(lambda shot: s.shows_desktop(shot, *empty), 10,
                                  "the desktop through the window", "see-through")
        white = dark.bounding_box(is_white, bare)
        self.assertGreater(shot.count(is_white, bare), 4000, "white digits stay")
        self.assertLess(shot.count(is_black, bare), 200, "no black left")
        self.assertEqual(shot.bounding_box(is_white, bare), white, "the white digits stay")
        if self.row.cell("see_through").facts.get("cut"):
            self.assertIn(SHAPE, s.answers, "the cell says the window is cut")
            self.cut_to(white, bare)

        # A click where the desktop shows passes through (on the clock it would bring the frame
        # back); a click on a white digit reaches the clock, and brings the frame back.
        # (Only where the screen can tell that the click did not reach the clock: through
        # XWayland the clock's input comes by the compositor, the settling menu by XWayland's
        # own pointer, in no order.)
        if s.answers & {SETTLE, BUTTONS}:
            digit = white_inside(shot, bare)
            row_white, y = white_row(shot, bare)
            # In the middle of the widest stretch of desktop between the digits, as a person
            # clicks through a hole: where a scale is fractional, the edge pixels of a stroke
            # belong to the clock (every logical pixel that shows part of a digit takes
            # clicks).
            shows = [s.shows_desktop(shot, px, y) for px in range(row_white[0], row_white[-1])]
            width, start = max((len(run), start) for start, run in runs(shows) if run[0])
            through = (row_white[0] + start + width // 2, y)
            since = s.record_length() if BUTTONS in s.answers else None
            s.click(*through)
            if SETTLE in s.answers:
                s.settle(digit)
                self.assertFalse(s.framed(), "the click on the desktop reached the clock")
            s.click(*digit)
            s.wait_frame(True, since=shot)
            if BUTTONS in s.answers:
                # Its press and release are the only ones the clock got (input arrives in
                # order).
                self.assertEqual(s.buttons(since), 2,
                                 "the click on the desktop reached the clock")
        self.in_place(framed)
        s.clock_running()

    def cut_to(self, white, bare):
        """The window cut to its digits (X Shape, read back from the window system, where
        clicks fall through), around every white digit drawn in the dark scheme."""
        s = self.screen
        width, height = size(bare)
        cut = wait_until(lambda: (s.shape() or (width, height))[:2] != (width, height), 10,
                         what="the window cut to its digits") and s.shape()
        x, y = bare[:2]
        cut_box = (x + cut[2], y + cut[3], x + cut[2] + cut[0], y + cut[3] + cut[1])
        for edge, (shaped, drawn) in enumerate(zip(cut_box, white)):
            compare = self.assertLessEqual if edge < 2 else self.assertGreaterEqual
            compare(shaped, drawn, f"the cut {cut_box} holds the white digits {white}")

    def above(self, framed, spot):
        """"Altijd boven" as the cell says, in the dark scheme without the frame: greyed out,
        or it sets and clears the window manager's above state, and a window opened and
        focused afterwards, partly over the clock, stays below it (the white digits show over
        it). The menu opens from spot."""
        s, state = self.screen, self.row.cell("above").state
        s.check_above_item(self, spot, greyed=state == sessions.GREYED)
        if state == sessions.GREYED:
            return
        self.assertIn(ABOVE, s.answers, "the table says the clock stays above here")
        s.choose_menu_item("Altijd boven", spot)
        wait_until(s.above, 10, what="above")
        self.in_place(framed)
        if COVER in s.answers:
            x, y, x1, y1 = framed
            overlap = (x + 100, y + 150, x + 400, y1)
            before = s.screenshot()
            cover = s.cover(x + 100, y + 150, 300, 250)
            cover.shown()
            s.click(x + 250, y1 + 60)
            wait_until(lambda: s.active(cover), 10, what="the new window focused")
            self.assertTrue(s.clock_above(cover), "the clock stacked over the new window")
            after = s.screenshot("above")
            x0, y0, x1, y1 = overlap
            digit_pixels = [(px, py) for py in range(y0, y1) for px in range(x0, x1)
                            if is_white(before.pixel(px, py))]
            self.assertTrue(digit_pixels)
            self.assertTrue(all(is_white(after.pixel(*p)) for p in digit_pixels),
                            "the white digits still show where the new window lies")
            cover.close()
        s.choose_menu_item("Altijd boven", spot)
        wait_until(lambda: not s.above(), 10, what="above cleared")
        self.in_place(framed)

    def attention_at_zero(self):
        """Page Up on a clock of its own that runs ten minutes a minute (all the program's
        timers run fast there, so only this part of the walk uses it): the caption counts down
        to zero; then, with another window over the clock where the screen can open one, as a
        user's other window would (some window managers mark nothing in full view), the
        window manager marks it as asking for attention, as the cell says."""
        s, state = self.screen, self.row.cell("attention").state
        if FAST_CLOCK not in s.answers:
            self.assertEqual(state, sessions.UNTESTED,
                             "attention at zero needs a fast clock, which this screen has not")
            s.stop_clock()  # the extras start their own
            return
        s.stop_clock()
        s.start_clock(prefix=FAST)
        x, y = s.box()[:2]
        s.pictures.xdotool("mousemove", 2, 2)  # the pointer off the clock and its cover
        s.key("Prior")
        wait_until(lambda: caption(1) in s.captions(), 10, what="one minute set")
        # On a busy machine the key may stay down long enough for a key repeat (fast too):
        # then more minutes are set, six seconds each here.
        time.sleep(1)
        minutes = max(minutes_of(title) or 0 for title in s.captions())
        cover = s.cover(x + 40, y + 40, 300, 150) if COVER in s.answers else None
        wait_until(lambda: s.caption() == caption(0), 30 + 6 * minutes,
                   what=f"the countdown from {minutes} minutes")
        try:
            if state == sessions.YES:
                s.attention()
                wait_until(s.attention, 10,
                           what="the clock marked as asking for attention")
            elif state == sessions.NO:
                time.sleep(10)
                self.assertFalse(s.attention(), "the clock marked as asking for attention")
        except Unanswered:
            # Where the compositor draws the frame, the frames walk reads its answer.
            if self.row.cell("border").facts.get("digits") != sessions.COMPOSITOR:
                raise AssertionError(f"the table says {state!r} for attention at zero; this "
                                     "screen has no way to see it") from None
        if cover:
            cover.close()
        s.stop_clock()

    # -- extras: checks only some sessions need ------------------------------------------

    def normal_clock(self):
        """The clock at normal speed, framed, light, for the extras: started once for all of
        them, each leaving it as it found it (the last may not)."""
        if not self.clock_at_normal_speed:
            self.screen.start_clock()
            self.clock_at_normal_speed = True
        return self.screen

    def no_click(self):
        """Pressed on the digits and let go off them (beside the window): no click."""
        s = self.normal_clock()
        x, y, width, height = s.geometry()
        s.wait_frame(True)
        s.x.move_pointer(x + width // 2, y + height // 2)
        s.x.run(["xdotool", "mousedown", "1"])
        s.x.move_pointer(x + width + 40, y + height // 2)
        s.x.run(["xdotool", "mouseup", "1"])
        s.x.settle()  # the release handled
        self.assertTrue(s.framed(), "no click")

    def moved_by_hand(self):
        """A window the user moves soon after a frame or stay-on-top change stays where the
        user put it: nothing puts it back."""
        s = self.normal_clock()
        x, y, width, height = s.geometry()
        framed = s.box()

        def move_by_hand(to):
            time.sleep(0.3)
            s.x.xdotool("windowmove", s.window, *to)
            wait_until(lambda: s.geometry()[:2] == to, 10,
                       what=f"the window at {to}, where it was moved")
            time.sleep(2.5)  # longer than a window manager takes to answer a change
            now_x, now_y = s.geometry()[:2]
            self.assertEqual(now_x, to[0], "x where the user put the window")
            self.assertEqual(now_y, to[1], "y where the user put the window")

        s.click(x + width // 2, y + height // 2)
        s.wait_frame(False)
        move_by_hand((40, 60))
        s.choose_menu_item("Altijd boven", (60, 60 + height - 20))
        wait_until(s.above, 10, what="above")
        move_by_hand((x, y))
        s.choose_menu_item("Altijd boven", (x + 20, y + height - 20))
        wait_until(lambda: not s.above(), 10, what="above cleared")
        s.click(x + width // 2, y + height // 2)
        s.wait_frame(True)
        self.in_place(framed)

    def maximized_double_click(self):
        """Maximized by the window manager (a double click on its title bar), a double click
        on the digits leaves the window maximized, without a border."""
        s = self.normal_clock()
        x, y, width, height = s.geometry()
        top = s.x.frame(s.window)[2]
        s.click(x + width // 2, y - top // 2, repeat=2)
        maximized = lambda: "_NET_WM_STATE_MAXIMIZED_VERT" in s.x.wm_state()
        wait_until(maximized, 10, what="the window maximized")
        mx, my, mwidth, mheight = s.geometry()
        s.click(mx + 200, my + 150, repeat=2)
        s.wait_frame(False)
        s.x.settle((mx + 200, my + 150))  # the double click handled, the window redrawn
        # Wine tells the window manager that a window without a caption that covers the
        # screen is full-screen; to the program it is still maximized.
        still = "_NET_WM_STATE_FULLSCREEN" in s.x.wm_state() if s.wine else maximized()
        self.assertTrue(still, s.x.wm_state())
        self.assertEqual(s.geometry(), (0, 0) + s.display.size, "the whole screen")
        s.screenshot("maximized-borderless")

    def xwayland_without_above(self):
        """The session's XWayland window manager announces no above state (why the clock is
        native there), while it is alive and announces others."""
        supported = self.screen.session.x11.root_prop("_NET_SUPPORTED")
        self.assertIn("_NET_WM_STATE_FOCUSED", supported)
        self.assertNotIn("_NET_WM_STATE_ABOVE", supported)

    def handed_down_socket(self):
        """A connection handed down by the program that starts the clock (WAYLAND_SOCKET): the
        clock is that connection's Wayland client, its window on the screen."""
        session = self.screen.session
        connection = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        connection.connect(os.path.join(session.runtime, session.env["WAYLAND_DISPLAY"]))
        env = {k: v for k, v in session.env.items() if k != "WAYLAND_DISPLAY"}
        env.update(WAYLAND_SOCKET=str(connection.fileno()), WAYLAND_DEBUG="client")
        log = os.path.join(session.workdir, "handed-down.log")
        with open(log, "wb") as output:
            clock = session.processes.spawn(program_command(), env, stdout=output,
                                            stderr=output, pass_fds=(connection.fileno(),))
        connection.close()  # the clock's own now

        def record():
            with open(log, "rb") as output:
                return output.read().decode(errors="replace")

        wait_until(lambda: clock.poll() is None and re.search(
            r'xdg_toplevel@\d+\.set_title\("Murvik"\)', record()), 60, 0.2,
            "the clock's window through the handed-down socket")
        light = lambda p: min(p) > 200
        session.screen.screenshot_until(lambda s: s.count(light, (0, 0) + session.size) > 100000,
                                        30, "the window painted", "handed-down")
        clock.terminate()
        clock.wait(timeout=30)

    def other_scales(self):
        """The other scales the table names: see-through still follows the digits, no black
        fringe left around the white strokes."""
        walked = self.row.env.get("QT_SCALE_FACTOR", "1")
        for scale in self.row.cell("scale").facts["factors"]:
            if scale != walked:
                with self.subTest(scale=scale):
                    self.see_through_at(scale)

    def see_through_at(self, scale):
        s = self.screen
        s.start_clock(extra_env={"QT_SCALE_FACTOR": scale})
        framed = s.box()
        x0, y0, x1, y1 = framed
        s.screenshot_until(lambda shot: min(shot.pixel(x1 - 10, y1 - 10)) > 200, 30,
                           "the window painted")
        before = s.screenshot()
        s.click((x0 + x1) // 2, (y0 + y1) // 2, repeat=2)
        s.wait_frame(False, since=before)
        bare = s.box()
        empty = (bare[0] + 20, bare[3] - 20)
        s.screenshot_until(lambda shot: shot.pixel(*empty) == (0, 0, 0), 10, "dark")
        s.choose_menu_item("Transparant", empty)
        shot = s.screenshot_until(lambda shot: s.shows_desktop(shot, *empty), 10,
                                  "the desktop through the window", "see-through-" + scale)
        digits = shot.bounding_box(is_white, bare)
        self.assertGreater(shot.count(is_white, digits), 4000, "white digits stay")
        self.assertLess(shot.count(is_black, digits), 100, "no black fringe")
        s.stop_clock()
