"""The clock on Wayland sessions, one walk through every command per compositor: GNOME's mutter
and KDE's KWin, whose XWayland keeps windows above (the clock picks X11 there), mutter without
XWayland, sway and phoc, whose XWayland does not (native), and weston without XWayland (native,
at fractional and whole scales). Keys and clicks go through the compositor; pictures show what
it draws."""

import os
import re
import socket
import unittest

import murvik_e2e
from murvik_e2e import caption, is_dark, is_white, minutes_of, wait_until
from murvik_e2e.program import program_command
from murvik_e2e.wayland import Session

FAST_CLOCK = ["faketime", "-f", "+0 x60"]


def near(first, second, tolerance=8):
    """The same colour give or take what a compositor's blending (and shadow) changes."""
    return all(abs(a - b) <= tolerance for a, b in zip(first, second))


def changed_box(before, after):
    """The smallest (x0, y0, x1, y1) holding every pixel that differs between two pictures."""
    changed = [(x, y) for y in range(after.height) for x in range(after.width)
               if before.pixel(x, y) != after.pixel(x, y)]
    xs, ys = [x for x, _ in changed], [y for _, y in changed]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if changed else None


class WaylandSessions(unittest.TestCase):
    def test_gnome_mutter_with_xwayland(self):
        with Session("mutter", xwayland=True) as session:
            self.walk_through_xwayland(session)

    def test_kde_kwin(self):
        with Session("kwin", xwayland=True) as session:
            self.walk_through_xwayland(session)

    def walk_through_xwayland(self, session):
        """Every command on a session whose XWayland's window manager keeps windows above: the
        clock chooses X11 there by itself."""
        screen, x11, name = session.screen, session.x11, session.compositor
        desktop = session.desktop()
        session.start_clock()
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
        x11.choose_menu_item(2, empty_spot)  # menus by XWayland's pointer: see HACKING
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
        x11.choose_menu_item(1, (row[-1 - len(row) // 8], digits_spot[1]))
        wait_until(lambda: "_NET_WM_STATE_ABOVE" in x11.wm_state(), 10, what="above")
        # A window opened afterwards, partly over the clock's bottom edge, and focused by a
        # click stays below the clock.
        overlap = (x + 100, y + 150, x + 400, y + height)
        before = screen.screenshot()
        cover = session.processes.spawn(
            ["xmessage", "-geometry", f"300x250+{x + 100}+{y + 150}", "cover"], session.env)
        covered = wait_until(lambda: x11.find_window("^xmessage$"), 20, what="the new window")
        session.click(x + 250, y + height + 60)
        wait_until(lambda: hex(int(covered)) in x11.root_prop("_NET_ACTIVE_WINDOW"), 10,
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
        session.start_clock(prefix=FAST_CLOCK)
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
        wait_until(lambda: "_NET_WM_STATE_DEMANDS_ATTENTION" in x11.wm_state(), 10,
                   what=f"{name} to mark the clock as asking for attention")
        cover.terminate()

        session.clock_running()

    def assert_above_greyed(self, session, dark, empty_spot):
        """"Altijd boven" greyed out and unchecked in the menu, the items around it as usual;
        `dark`: the screen before, `empty_spot` a black spot of the clock."""
        screen = session.screen
        session.click(*empty_spot, button=3)
        menu = screen.screenshot_until(lambda s: s.pixel(*empty_spot) != (0, 0, 0), 10,
                                       "the menu", "menu")
        mx0, my0, mx1, my1 = changed_box(dark, menu)
        rows = [(mx0, my0 + (my1 - my0) * n // 3, mx1, my0 + (my1 - my0) * (n + 1) // 3)
                for n in range(3)]
        text = [menu.count(is_dark, row) for row in rows]
        greyed = menu.count(lambda p: 80 <= max(p) and min(p) < 200, rows[1])
        self.assertTrue(text[0] > 50 and text[2] > 50 and text[1] == 0 and greyed > 50,
                        f"dark text per row {text}, greyed pixels {greyed} in the middle")
        screen.key("Escape")
        screen.screenshot_until(lambda s: s.pixel(*empty_spot) == (0, 0, 0), 10,
                                "the menu closed")

    def choose_see_through(self, session, desktop, bare, empty_spot):
        """"Transparant" on a native window: the desktop where black was, the white digits
        solid, no black left within the digits' box."""
        session.choose_menu_item(1, empty_spot)
        shot = session.screen.screenshot_until(
            lambda s: s.pixel(*empty_spot) == desktop.pixel(*empty_spot), 10,
            "the desktop through the window", "see-through")
        self.assertGreater(shot.count(is_white, bare), 4000, "white digits stay")
        self.assertLess(shot.count(lambda p: p == (0, 0, 0), bare), 300, "no black left")
        return shot

    def test_weston_native_at_one_and_a_half(self):
        with Session("weston", xwayland=False, size=(1280, 800)) as session:
            screen = session.screen
            desktop = session.desktop()
            session.start_clock(extra_env={"QT_SCALE_FACTOR": "1.5", "WAYLAND_DEBUG": "client"})
            x0, y0, x1, y1 = wait_until(
                lambda: session.clock_running() and session.toplevels().get("Murvik"), 90, 0.2,
                "the clock's window in weston")
            light = lambda p: min(p) > 200
            shot = screen.screenshot_until(
                lambda s: s.count(light, (x0, y0, x1, y1)) > (x1 - x0) * (y1 - y0) // 2, 30,
                "the window painted", "clock")
            self.assertGreater(shot.count(is_dark, (x0, y0, x1, y1)), 4000, "dark digits")

            # The first click on a new window goes to the compositor, which focuses it: on the
            # caption, as a user does.
            session.click(x0 + 100, y0 + 15)

            # A double click on the digits: the dark scheme, and the first click of it takes
            # the drawn frame away. The compositor keeps the window's corner, so the digits move
            # up and left by the frame's size.
            title = "Murvik"
            middle = ((x0 + x1) // 2, (y0 + y1) // 2)
            digits = shot.bounding_box(is_dark, (x0, y0 + 60, x1, y1))  # not the caption
            session.click(*middle, repeat=2)
            framed = (x0, y0, x1, y1)

            def changed():
                box = session.toplevels().get(title)
                return box if box not in (None, framed) else None

            bare = wait_until(changed, 10, what="the frame to go")
            self.assertEqual(bare[:2], framed[:2])
            left = ((x1 - x0) - (bare[2] - bare[0])) // 2
            top = (y1 - y0) - (bare[3] - bare[1]) - left
            # At a fractional scale the digits' edges may round a pixel either way.
            shifted = lambda box: box and abs(box[1] - digits[1] + top) <= 2
            moved = screen.screenshot_until(
                lambda s: shifted(s.bounding_box(is_white, bare)), 10,
                "the white digits", "dark").bounding_box(is_white, bare)
            for was, now, shift in zip(digits, moved, (-left, -top, -left, -top)):
                self.assertAlmostEqual(now - was, shift, delta=2)

            # A click: the frame back.
            session.click(*moved[:2])
            wait_until(lambda: session.toplevels().get(title) == framed, 10,
                       what="the frame back")
            empty_spot = (x0 + 40, y1 - 30)
            screen.screenshot_until(lambda s: s.pixel(*empty_spot) == (0, 0, 0), 10, "black")

            # Transparant: the desktop where black was, white digits solid, no black left.
            session.choose_menu_item(1, empty_spot)
            shot = screen.screenshot_until(
                lambda s: s.pixel(*empty_spot) == desktop.pixel(*empty_spot), 10,
                "the desktop through the window", "see-through")
            self.assertGreater(shot.count(is_white, framed), 4000, "white digits stay")
            self.assertLess(shot.count(lambda p: p == (0, 0, 0), framed), 300, "no black left")

            # Clicks pass through where the desktop shows (a click on the label would take the
            # frame away) and reach the window on a white digit.
            through = next((px, middle[1]) for px in range(x0 + 20, x1)
                           if shot.pixel(px, middle[1]) == desktop.pixel(px, middle[1]))
            before = len(session.clock.log())
            session.click(*through)
            row = [px for px in range(x0 + 20, x1 - 20) if is_white(shot.pixel(px, middle[1]))]
            session.click(row[len(row) // 8], middle[1])  # inside the first digit's stroke
            wait_until(changed, 10, what="a click on a white digit to take the frame away")
            # Its press and release are the only ones the clock got (input arrives in order).
            self.assertEqual(session.clock_buttons(before), 2, "the click went through")

            session.clock_running()

            # Page Up and release on a fast clock: the caption counts down to zero (weston's own
            # record). A clock of its own, as the program's timers all run fast there.
            # Ten times as fast only: Qt repeats a held key itself on Wayland, on the fast clock.
            session.stop_clock()
            session.start_clock(prefix=["faketime", "-f", "+0 x10"])
            x0, y0, x1, y1 = wait_until(lambda: session.toplevels().get("Murvik"), 90, 0.2,
                                        "the fast clock's window")
            session.click(x0 + 100, y0 + 15)
            screen.key("Prior")
            wait_until(lambda: caption(1) in session.toplevels(), 10, what="one minute set")
            wait_until(lambda: caption(0) in session.toplevels(), 30,
                       what=f"the countdown; windows: {session.toplevels()}")

    def test_weston_native_see_through_at_more_scales(self):
        """The see-through edge follows the digits at whole and fractional scales alike: no
        black fringe left around the white strokes."""
        with Session("weston", xwayland=False, size=(1920, 1080)) as session:
            screen = session.screen
            desktop = session.desktop()
            for scale in ("1.25", "2"):
                with self.subTest(scale=scale):
                    session.start_clock(extra_env={"QT_SCALE_FACTOR": scale})
                    framed = wait_until(lambda: session.clock_running() and
                                        session.toplevels().get("Murvik"), 90, 0.2,
                                        "the clock's window in weston")
                    x0, y0, x1, y1 = framed
                    screen.screenshot_until(lambda s: min(s.pixel(x1 - 10, y1 - 10)) > 200, 30,
                                            "the window painted")
                    session.click(x0 + 100, y0 + 15)  # focus, on the caption
                    session.click((x0 + x1) // 2, (y0 + y1) // 2, repeat=2)
                    changed = lambda: next((box for box in [session.toplevels().get(
                        "Murvik")] if box not in (None, framed)), None)
                    # The frame may go in more than one step: the window without it, drawn
                    # black, in the same place before and after the picture.
                    def dark_without_frame():
                        box = changed()
                        spot = box and (box[0] + 20, box[3] - 20)
                        drawn = box and screen.screenshot().pixel(*spot) == (0, 0, 0)
                        return box if drawn and changed() == box else None

                    bare = wait_until(dark_without_frame, 10,
                                      what="the dark scheme without the frame")
                    empty_spot = (bare[0] + 20, bare[3] - 20)
                    session.choose_menu_item(1, empty_spot)
                    shot = screen.screenshot_until(
                        lambda s: s.pixel(*empty_spot) == desktop.pixel(*empty_spot), 10,
                        "the desktop through the window", "see-through-" + scale)
                    digits = shot.bounding_box(is_white, bare)
                    self.assertGreater(shot.count(is_white, digits), 4000, "white digits stay")
                    self.assertLess(shot.count(lambda p: p == (0, 0, 0), digits), 100,
                                    "no black fringe")
                    session.stop_clock()

    def test_sway_native(self):
        """wlroots' sway 1.7: its XWayland's window manager cannot keep a window above others,
        so the clock is a native Wayland window there (floating, by the session's rule), and
        "Altijd boven" says it cannot work. On a clock ten times as fast from the
        start, for the countdown at the end."""
        with Session("sway", xwayland=True) as session:
            screen = session.screen
            desktop = session.desktop()
            session.start_clock(prefix=["faketime", "-f", "+0 x10"])
            clock = lambda: next((w for w in session.sway_windows()
                                  if w["name"].startswith("Murvik")), None)
            window = wait_until(lambda: session.clock_running() and clock(), 90, 0.2,
                                "the clock's window in sway")
            self.assertEqual((window["name"], window["shell"]), ("Murvik", "xdg_shell"))
            x0, y0, x1, y1 = framed = window["box"]
            light = lambda p: min(p) > 200
            shot = screen.screenshot_until(
                lambda s: s.count(light, framed) > (x1 - x0) * (y1 - y0) // 2, 30,
                "the window painted", "clock")
            self.assertGreater(shot.count(is_dark, framed), 4000, "dark digits")

            # A double click on the digits: the dark scheme.
            middle = ((x0 + x1) // 2, (y0 + y1) // 2)
            session.click(*middle, repeat=2)
            black = lambda p: p == (0, 0, 0)
            dark = screen.screenshot_until(lambda s: s.count(black, framed) > 10000, 10,
                                           "the dark scheme", "dark")
            bare = dark.bounding_box(black, framed)
            empty_spot = (bare[0] + 20, bare[3] - 20)

            self.assert_above_greyed(session, dark, empty_spot)

            # Transparant: the desktop where black was, white digits solid, no black left.
            self.choose_see_through(session, desktop, bare, empty_spot)

            # Page Up and release: the caption counts down to zero.
            screen.key("Prior")
            wait_until(lambda: caption(1) in session.toplevels(), 10, what="one minute set")
            wait_until(lambda: caption(0) in session.toplevels(), 30,
                       what=f"the countdown; windows: {session.toplevels()}")

    def test_gnome_mutter_without_xwayland(self):
        with Session("mutter", xwayland=False) as session:
            self.walk_native_seen_in_pictures(session)

    def test_phoc_native(self):
        """wlroots' phoc 0.24: its XWayland's window manager does not announce the above state
        (and leaves a request for it unanswered), so the clock is a native Wayland window there,
        "Altijd boven" greyed out."""
        with Session("phoc", xwayland=True) as session:
            supported = session.x11.root_prop("_NET_SUPPORTED")
            self.assertIn("_NET_WM_STATE_FOCUSED", supported)
            self.assertNotIn("_NET_WM_STATE_ABOVE", supported)
            self.walk_native_seen_in_pictures(session, above_greyed=True, focus_click=False)
            session.stop_clock()
            self.handed_down_socket(session)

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

    def walk_native_seen_in_pictures(self, session, above_greyed=False, focus_click=True):
        """Every command on a native window found in pictures of the screen (no tool of the
        compositor's names its windows), its caption in the program's own record. focus_click:
        a first click on the caption, where the first click on a window only focuses it (phoc
        takes a press on the caption for a move and fills the screen with the window)."""
        screen = session.screen
        desktop = session.desktop()
        # the compositor's picture on the screen, less the corner where the pointer rests
        nested = desktop.bounding_box(lambda p: p != (0, 0, 0), (32, 32) + session.size)
        # The program's own record of its requests gives the caption it set.
        traced = {"WAYLAND_DEBUG": "client"}
        titles = lambda: re.findall(r'xdg_toplevel@\d+\.set_title\("(.*)"\)',
                                    session.clock.log())
        session.start_clock(extra_env=traced)
        wait_until(lambda: session.clock_running() and "Murvik" in titles(), 90, 0.2,
                   "the clock's window with its caption, natively on Wayland")
        light = lambda p: min(p) > 200
        shot = screen.screenshot_until(
            lambda s: s.count(light, nested) > 100000, 30, "the window painted", "clock")
        x0, y0, x1, y1 = window = shot.bounding_box(light, nested)
        self.assertGreater(shot.count(is_dark, window), 4000, "dark digits")
        if focus_click:
            session.click(x0 + 100, y0 + 15)  # on the caption: the first click may be lost

        # A double click: the dark scheme, the frame off. Transparant: the desktop where
        # black was, the white digits stay, no black left.
        middle = ((x0 + x1) // 2, (y0 + y1) // 2)
        session.click(*middle, repeat=2)
        black = lambda p: p == (0, 0, 0)
        # The frame may go in more than one step: the window's black the same in two
        # pictures in a row.
        boxes = [None]

        def dark_without_frame(shot):
            boxes.append(shot.bounding_box(black, nested, step=2)
                         if black(shot.pixel(x0 + 100, y0 + 15)) else None)
            return boxes[-1] is not None and boxes[-1] == boxes[-2]

        shot = screen.screenshot_until(dark_without_frame, 10,
                                       "the dark scheme without the frame", "dark")
        bare = shot.bounding_box(black, nested)
        empty_spot = (bare[0] + 30, bare[3] - 30)
        if above_greyed:
            self.assert_above_greyed(session, shot, empty_spot)
        shot = self.choose_see_through(session, desktop, bare, empty_spot)

        # A click where the desktop shows passes through (on the clock it would bring the
        # frame back); a click on a white digit reaches the clock.
        row = [px for px in range(bare[0], bare[2]) if is_white(shot.pixel(px, middle[1]))]
        through = next((px, middle[1]) for px in range(row[0], row[-1])
                       if shot.pixel(px, middle[1]) == desktop.pixel(px, middle[1]))
        before = len(session.clock.log())
        # The frame back covers more of the desktop, whoever draws it (phoc's is dark).
        covered = lambda s: sum(s.pixel(px, py) != desktop.pixel(px, py)
                                for py in range(nested[1], nested[3], 2)
                                for px in range(nested[0], nested[2], 2))
        before_click = covered(shot)
        session.click(*through)
        session.click(row[len(row) // 8], middle[1])  # inside the first digit's stroke
        screen.screenshot_until(lambda s: covered(s) > before_click + 1000, 10,
                                "a click on a white digit to bring the frame back")
        # Its press and release are the only ones the clock got (input arrives in order).
        self.assertEqual(session.clock_buttons(before), 2,
                         "the click on the desktop reached the clock")

        # Page Up and release on a clock ten times as fast (Qt's own key repeat runs fast
        # there too): the caption counts down to zero.
        session.stop_clock()
        session.start_clock(extra_env=traced, prefix=["faketime", "-f", "+0 x10"])
        shot = screen.screenshot_until(lambda s: session.clock_running() and s.count(
            light, nested) > 100000, 90, "the fast clock's window")
        x0, y0 = shot.bounding_box(light, nested)[:2]
        if focus_click:
            session.click(x0 + 100, y0 + 15)
        screen.key("Prior")
        wait_until(lambda: caption(1) in titles(), 10, what="one minute set")
        wait_until(lambda: caption(0) in titles(), 30, what=f"the countdown: {titles()}")


if __name__ == "__main__":
    murvik_e2e.main()
