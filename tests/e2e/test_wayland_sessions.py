"""The clock on a Wayland session (MURVIK_SESSION names its row in murvik_e2e/sessions.py): the
walk through every command, each step checking what the row's cell says. Through XWayland where
its window manager keeps windows above (GNOME's mutter, KDE's KWin: the clock picks X11 there),
natively elsewhere. Keys and clicks go through the compositor; pictures show what it draws."""

import os
import re
import socket
import time
import unittest

import murvik_e2e
from murvik_e2e import caption, is_dark, is_white, minutes_of, sessions, wait_until
from murvik_e2e.menus import assert_above_shown, menu_of_display
from murvik_e2e.program import program_command
from murvik_e2e.wayland import Session

FAST_CLOCK = ["faketime", "-f", "+0 x60"]


def near(first, second, tolerance=8):
    """The same colour give or take what a compositor's blending (and shadow) changes."""
    return all(abs(a - b) <= tolerance for a, b in zip(first, second))


class WaylandSessions(unittest.TestCase):
    def test_walk(self):
        """The walk on the session MURVIK_SESSION names, as its row of the table says."""
        row = sessions.session()
        with Session(row.start, xwayland=row.xwayland, size=row.screen) as session:
            if row.expects("above", sessions.GREYED):
                session.greyed_items = ("Altijd boven",)
            if row.route == "x11":
                self.walk_through_xwayland(session, row)
            else:
                self.walk_native(session, row)
            for extra in row.extras:
                getattr(self, extra)(session)

    def walk_through_xwayland(self, session, expected):
        """Every command on a session whose XWayland's window manager keeps windows above: the
        clock chooses X11 there by itself."""
        screen, x11, name = session.screen, session.x11, session.compositor
        desktop = session.desktop()
        session.start_clock(extra_env=expected.env)
        window = wait_until(lambda: session.clock_running() and x11.find_window("^Murvik"),
                            90, 0.2, "the clock's window on XWayland")
        x11.window = window
        self.assertEqual(x11.title(), "Murvik")
        x, y, width, height = x11.geometry()
        area = (x, y, x + width, y + height)
        shot = screen.screenshot_until(lambda s: min(s.pixel(x + width - 4, y + height - 4))
                                       > 180, 30, "the window painted", "clock")
        self.assertGreater(shot.count(is_dark, area), 2000, "dark digits")
        wait_until(lambda: "FOCUSED" in x11.wm_state(), 10, what="the clock focused")

        empty_spot = (x + 20, y + height - 20)
        # A click on the digits: the frame goes and the digits stay where they were on screen
        # (mutter moves the window to its old frame, and the clock puts it back); a second
        # click: the frame back.
        digits_spot = (x + width // 2, y + height // 2)
        above_client = (x + width // 2, y - 10)
        digits = shot.bounding_box(is_dark, area, step=2)
        border = expected.cell("border")
        self.assertEqual((border.state, border.facts.get("digits")), (sessions.YES, "kept"),
                         "what this walk checks of the border on an X11 window")
        for frame in (False, True):
            session.click(*digits_spot)
            screen.screenshot_until(
                lambda s: near(s.pixel(*above_client), desktop.pixel(*above_client)) != frame,
                10, "the frame to " + ("come back" if frame else "go"))
            screen.screenshot_until(
                lambda s: s.bounding_box(is_dark, area, step=2) == digits, 10,
                "the digits where they were", "frame-" + str(frame))
            self.assertEqual(x11.geometry(), (x, y, width, height))

        # A double click: the dark scheme (and the frame off); Transparant: the desktop
        # shows where the window was black, the white digits stay, black is gone.
        session.click(*digits_spot, repeat=2)
        # Seen without the frame, and in its place by XWayland's account too (mutter moves the
        # window when the frame goes, and the clock puts it back).
        dark = screen.screenshot_until(
            lambda s: s.pixel(*empty_spot) == (0, 0, 0) and
            near(s.pixel(*above_client), desktop.pixel(*above_client)) and
            x11.geometry() == (x, y, width, height), 10,
            "dark, without the frame, in its place", "dark")
        x11.choose_menu_item("Transparant", empty_spot)  # menus by XWayland's pointer: see HACKING
        # The window is cut to its digits (X Shape, read back from XWayland, where clicks fall
        # through), around every white digit drawn in the dark scheme, and its black drawn with
        # alpha 0 (KWin shows a window's picture whole whatever its shape): the desktop shows
        # where the window was black, the white digits stay.
        def shape():
            found = re.search(r"shape extents:\s+(\d+)x(\d+)\+(\d+)\+(\d+)",
                              x11.run(["xwininfo", "-shape", "-id", window]))
            return tuple(int(g) for g in found.groups()) if found else None

        cut = wait_until(lambda: (shape() or (width, height))[:2] != (width, height), 10,
                         what="the window cut to its digits") and shape()
        white = dark.bounding_box(is_white, area)
        cut_box = (x + cut[2], y + cut[3], x + cut[2] + cut[0], y + cut[3] + cut[1])
        for edge, (shaped, drawn) in enumerate(zip(cut_box, white)):
            compare = self.assertLessEqual if edge < 2 else self.assertGreaterEqual
            compare(shaped, drawn, f"the cut {cut_box} holds the white digits {white}")
        shot = screen.screenshot_until(
            lambda s: near(s.pixel(*empty_spot), desktop.pixel(*empty_spot)), 10,
            "the desktop where the window was black", "see-through")
        self.assertEqual(shot.bounding_box(is_white, area), white, "the white digits stay")
        # Altijd boven: a window opened and focused afterwards stays below the clock.
        # (The menu opens from a white digit, as clicks on the see-through parts fall through;
        # from the last one, away from where the new window will lie: KWin leaves a closed
        # menu's last picture over a cut window until that is drawn anew.)
        row = [px for px in range(x, x + width) if is_white(shot.pixel(px, digits_spot[1]))]
        menu_spot = (row[-1 - len(row) // 8], digits_spot[1])
        if not expected.expects("above"):
            assert_above_shown(self, screen, menu_spot, greyed=True, opener=x11,
                               find_menu=menu_of_display(x11))
        x11.choose_menu_item("Altijd boven", menu_spot)
        wait_until(lambda: "_NET_WM_STATE_ABOVE" in x11.wm_state(), 10, what="above")
        # A window opened afterwards, partly over the clock's bottom edge, and focused by a
        # click stays below the clock.
        overlap = (x + 100, y + 150, x + 400, y + height)
        before = screen.screenshot()
        cover = session.processes.spawn(
            ["xmessage", "-geometry", f"300x250+{x + 100}+{y + 150}", "cover"], session.env)
        covered = wait_until(lambda: x11.find_window("^xmessage$"), 20, what="the new window")
        session.click(x + 250, y + height + 60)
        wait_until(lambda: x11.active_window() == int(covered), 10,
                   what="the new window focused")
        stacking = x11.client_list(stacking=True)
        self.assertGreater(stacking.index(hex(int(window))), stacking.index(hex(int(covered))))
        after = screen.screenshot("above")
        x0, y0, x1, y1 = overlap
        digit_pixels = [(px, py) for py in range(y0, y1) for px in range(x0, x1)
                        if is_white(before.pixel(px, py))]
        self.assertTrue(digit_pixels)
        self.assertTrue(all(is_white(after.pixel(*p)) for p in digit_pixels),
                        "the white digits still show where the new window lies")
        cover.terminate()
        wait_until(lambda: x11.find_window("^xmessage$") is None, 10, what="window gone")

        # Page Up and release on a fast clock (a clock of its own: all the program's timers
        # run fast there): the countdown runs; at zero, with another window over the clock,
        # the window manager marks it as asking for attention (mutter ignores a window in
        # full view).
        session.stop_clock()
        session.start_clock(extra_env=expected.env, prefix=FAST_CLOCK)
        window = wait_until(lambda: session.clock_running() and x11.find_window("^Murvik"),
                            90, 0.2, "the fast clock's window")
        x11.window = window
        x, y, width, height = x11.geometry()
        screen.xdotool("mousemove", 2, 2)
        screen.key(*["Prior"] * 6)
        wait_until(lambda: (minutes_of(x11.title()) or 0) >= 1, 10, what="time set")
        cover = session.processes.spawn(
            ["xmessage", "-geometry", f"300x150+{x + 40}+{y + 40}", "cover"], session.env)
        wait_until(lambda: x11.title() == caption(0), 30, what="the countdown to end")
        attention = expected.cell("attention").state
        if attention == sessions.YES:
            wait_until(lambda: "_NET_WM_STATE_DEMANDS_ATTENTION" in x11.wm_state(), 10,
                       what=f"{name} to mark the clock as asking for attention")
        elif attention == sessions.NO:
            time.sleep(10)
            self.assertNotIn("_NET_WM_STATE_DEMANDS_ATTENTION", x11.wm_state(),
                             f"{name} marks the clock as asking for attention")
        cover.terminate()

        session.clock_running()

    def walk_native(self, session, expected):
        """Every command on a native Wayland window. Where the window is comes from the
        compositor's own account where it gives one (weston, sway), else from pictures; the
        caption from the program's own record of its requests (WAYLAND_DEBUG)."""
        screen = session.screen
        screen.xdotool("mousemove", 1, 1)  # out of the pictures
        desktop = session.desktop()
        # the compositor's picture on the screen, less the corner where the pointer rests
        nested = desktop.bounding_box(lambda p: p != (0, 0, 0), (32, 32) + session.size)
        traced = dict(expected.env, WAYLAND_DEBUG="client")
        titles = lambda: re.findall(r'xdg_toplevel@\d+\.set_title\("(.*)"\)',
                                    session.clock.log())
        light = lambda p: min(p) > 200
        black = lambda p: p == (0, 0, 0)

        def window_box():
            """What the window draws, its frame too where it draws one."""
            if session.names_windows():
                return session.toplevels().get("Murvik")
            shot = screen.screenshot()
            return shot.bounding_box(light, nested) if shot.count(light, nested) > 100000 \
                else None

        session.start_clock(extra_env=traced)
        wait_until(lambda: session.clock_running() and "Murvik" in titles(), 90, 0.2,
                   "the clock's window with its caption, natively on Wayland")
        framed = wait_until(window_box, 30, 0.2, "the clock's window on the screen")
        x0, y0, x1, y1 = framed
        shot = screen.screenshot_until(
            lambda s: s.count(light, framed) > (x1 - x0) * (y1 - y0) // 2, 30,
            "the window painted", "clock")
        self.assertGreater(shot.count(is_dark, framed), 4000, "dark digits")
        if session.first_click_focuses():
            session.click(x0 + 100, y0 + 15)  # on the caption: the first click may be lost
        digits = shot.bounding_box(is_dark, (x0, y0 + 60, x1, y1), step=2)  # not the caption

        # A double click: the dark scheme; its first click takes the frame away where the
        # table says the border can be clicked off.
        middle = ((x0 + x1) // 2, (y0 + y1) // 2)
        session.click(*middle, repeat=2)
        border = expected.cell("border")
        if border.state == sessions.YES:
            # The frame may go in more than one step: the window's black the same in two
            # pictures in a row, where its caption was.
            boxes = [None]

            def dark_without_frame(shot):
                if session.names_windows():
                    box = session.toplevels().get("Murvik")
                    boxes.append(box if box not in (None, framed) and
                                 black(shot.pixel(box[0] + 20, box[3] - 20)) else None)
                else:
                    boxes.append(shot.bounding_box(black, nested, step=2)
                                 if black(shot.pixel(x0 + 100, y0 + 15)) else None)
                return boxes[-1] is not None and boxes[-1] == boxes[-2]

            dark = screen.screenshot_until(dark_without_frame, 10,
                                           "the dark scheme without the frame", "dark")
            bare = dark.bounding_box(black, nested)
            moved = screen.screenshot_until(
                lambda s: s.bounding_box(is_white, bare, step=2) is not None, 10,
                "the white digits").bounding_box(is_white, bare, step=2)
            # At a fractional scale the digits' edges may round a pixel either way.
            if border.facts.get("digits") == sessions.COMPOSITOR:
                pass  # where the compositor draws the frame, the frames walk checks it
            elif border.facts.get("digits") == "kept":
                self.assertLessEqual(abs(moved[1] - digits[1]), 2, "the digits in place")
            elif session.names_windows():
                # The compositor keeps the window's corner: the digits move up and left by
                # the frame's size.
                without = boxes[-1]
                self.assertEqual(without[:2], framed[:2])
                left = ((x1 - x0) - (without[2] - without[0])) // 2
                top = (y1 - y0) - (without[3] - without[1]) - left
                for was, now, shift in zip(digits, moved, (-left, -top, -left, -top)):
                    self.assertAlmostEqual(now - was, shift, delta=2)
            else:
                self.assertLess(moved[1], digits[1] - 10, "the digits up by the frame")
        else:
            dark = screen.screenshot_until(lambda s: s.count(black, framed) > 10000, 10,
                                           "the dark scheme", "dark")
            bare = dark.bounding_box(black, framed)
        empty_spot = (bare[0] + 30, bare[3] - 30)

        above = expected.expects("above", sessions.GREYED)
        assert_above_shown(self, screen, empty_spot, greyed=above, opener=session)
        self.assertTrue(above, "a native Wayland window has no way to stay above")

        # Transparant: the desktop where black was, the white digits solid, no black left.
        session.choose_menu_item("Transparant", empty_spot)
        shot = screen.screenshot_until(
            lambda s: s.pixel(*empty_spot) == desktop.pixel(*empty_spot), 10,
            "the desktop through the window", "see-through")
        self.assertGreater(shot.count(is_white, bare), 4000, "white digits stay")
        self.assertLess(shot.count(black, bare), 300, "no black left")

        # A click where the desktop shows passes through (on the clock it would change the
        # frame); a click on a white digit reaches the clock, and brings the frame back where
        # the border can be clicked.
        row = [px for px in range(bare[0], bare[2]) if is_white(shot.pixel(px, middle[1]))]
        through = next((px, middle[1]) for px in range(row[0], row[-1])
                       if shot.pixel(px, middle[1]) == desktop.pixel(px, middle[1]))
        before = len(session.clock.log())
        session.click(*through)
        session.click(row[len(row) // 8], middle[1])  # inside the first digit's stroke
        if border.state == sessions.YES and session.names_windows():
            wait_until(lambda: session.toplevels().get("Murvik") == framed, 10,
                       what="a click on a white digit to bring the frame back")
        elif border.state == sessions.YES:
            # The frame back covers more of the desktop, whoever draws it (phoc's is dark).
            covered = lambda s: sum(s.pixel(px, py) != desktop.pixel(px, py)
                                    for py in range(nested[1], nested[3], 2)
                                    for px in range(nested[0], nested[2], 2))
            before_click = covered(shot)
            screen.screenshot_until(lambda s: covered(s) > before_click + 1000, 10,
                                    "a click on a white digit to bring the frame back")
        else:
            wait_until(lambda: session.clock_buttons(before) >= 2, 10,
                       what="the click on a white digit")
        # Its press and release are the only ones the clock got (input arrives in order).
        self.assertEqual(session.clock_buttons(before), 2,
                         "the click on the desktop reached the clock")
        session.clock_running()

        # Page Up and release on a clock ten times as fast (Qt's own key repeat runs fast
        # there too): the caption counts down to zero.
        session.stop_clock()
        session.start_clock(extra_env=traced, prefix=["faketime", "-f", "+0 x10"])
        x0, y0 = wait_until(lambda: session.clock_running() and window_box(), 90, 0.2,
                            "the fast clock's window")[:2]
        if session.first_click_focuses():
            session.click(x0 + 100, y0 + 15)
        screen.key("Prior")
        wait_until(lambda: caption(1) in titles(), 10, what="one minute set")
        # On a busy machine the key may stay down long enough for Qt's repeat (fast too):
        # then more minutes are set, each 6 s here.
        time.sleep(1)
        minutes = max(minutes_of(title) or 0 for title in titles())
        wait_until(lambda: caption(0) in titles(), 30 + 6 * minutes,
                   what=f"the countdown from {minutes} minutes: {titles()}")
        attention = expected.cell("attention").state
        if attention == sessions.NO:
            # The compositor offers no way to ask: no activation global in its list.
            self.assertNotIn('"xdg_activation_v1"', session.clock.log())
        elif attention == sessions.YES and \
                border.facts.get("digits") != sessions.COMPOSITOR:
            # (Where the compositor draws the frame, the frames walk reads its answer.)
            raise AssertionError("the table says attention at zero is seen here; this walk "
                                 "has no way to see it on a native window yet")
        session.stop_clock()

        # The other scales the table names: see-through still follows the digits, no black
        # fringe left around the white strokes.
        walked = expected.env.get("QT_SCALE_FACTOR", "1")
        for scale in expected.cell("scale").facts["factors"]:
            if scale != walked:
                with self.subTest(scale=scale):
                    self.see_through_at(session, desktop, nested, scale, window_box)

    def see_through_at(self, session, desktop, nested, scale, window_box):
        screen = session.screen
        session.start_clock(extra_env={"QT_SCALE_FACTOR": scale})
        framed = wait_until(lambda: session.clock_running() and window_box(), 90, 0.2,
                            "the clock's window")
        x0, y0, x1, y1 = framed
        screen.screenshot_until(lambda s: min(s.pixel(x1 - 10, y1 - 10)) > 200, 30,
                                "the window painted")
        if session.first_click_focuses():
            session.click(x0 + 100, y0 + 15)  # focus, on the caption
        session.click((x0 + x1) // 2, (y0 + y1) // 2, repeat=2)
        # The frame may go in more than one step: the window without it, drawn black, in
        # the same place before and after the picture.
        def dark_without_frame():
            box = window_box() if session.names_windows() else None
            if box in (None, framed):
                return None
            drawn = screen.screenshot().pixel(box[0] + 20, box[3] - 20) == (0, 0, 0)
            return box if drawn and window_box() == box else None

        bare = wait_until(dark_without_frame, 10, what="the dark scheme without the frame")
        empty_spot = (bare[0] + 20, bare[3] - 20)
        session.choose_menu_item("Transparant", empty_spot)
        shot = screen.screenshot_until(
            lambda s: s.pixel(*empty_spot) == desktop.pixel(*empty_spot), 10,
            "the desktop through the window", "see-through-" + scale)
        digits = shot.bounding_box(is_white, bare)
        self.assertGreater(shot.count(is_white, digits), 4000, "white digits stay")
        self.assertLess(shot.count(lambda p: p == (0, 0, 0), digits), 100, "no black fringe")
        session.stop_clock()

    def xwayland_without_above(self, session):
        """The session's XWayland window manager announces no above state (why the clock is
        native there), while it is alive and announces others."""
        supported = session.x11.root_prop("_NET_SUPPORTED")
        self.assertIn("_NET_WM_STATE_FOCUSED", supported)
        self.assertNotIn("_NET_WM_STATE_ABOVE", supported)

    def handed_down_socket(self, session):
        """A connection handed down by the program that starts the clock (WAYLAND_SOCKET): the
        clock is that connection's Wayland client, its window on the screen."""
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


if __name__ == "__main__":
    murvik_e2e.main()
