"""The form at its window's DPI under Wine: in a prefix set to 96, 144 or 192 dpi the client
area, the digits and their place are the 96-dpi design scaled, drawn at that resolution rather
than stretched; and WM_DPICHANGED (sent by tests/win32/dpi_change.cpp, as Wine never sends it)
rescales all of it, keeping what the user set (digit size, frame, scheme, stay on top,
see-through).

Environment (tests/win32/CMakeLists.txt): MURVIK_DPIS, the DPIs to try, the first also for the
DPI change; MURVIK_WINE_CLOCK_SCRIPT, MURVIK_WINE_RUN, MURVIK_WINESERVER, MURVIK_EXE,
MURVIK_DPI_CHANGE; MURVIK_DPI_PREFIXES, the prefixes' common start (the DPI follows)."""

import os
import subprocess
import unittest

from murvik_e2e import Desktop, is_dark, is_root, is_white, main, wait_until, wine

DESIGN = (698, 335)
DPIS = [int(dpi) for dpi in os.environ.get("MURVIK_DPIS", "96 144 192").split()]


def scaled(value, dpi):
    """The form's one rounding rule: half away from zero."""
    return (value * dpi + 48) // 96


def prefix_at(dpi):
    return wine.prefix_at(dpi, os.environ["MURVIK_DPI_PREFIXES"], os.environ["MURVIK_WINE_RUN"],
                          os.environ["MURVIK_WINESERVER"])


def grey(pixel):
    return sum(pixel) // 3


def blurred_edge_share(rows):
    """Of the edges between dark digits and the light face along the rows, the share across
    which grey runs two pixels or more: a few where the glyphs are drawn at the screen's
    resolution, most where a smaller picture was stretched."""
    edges = wide = 0
    for row in rows:
        last, run = None, 0
        for level in row:
            kind = "dark" if level < 40 else "light" if level > 220 else None
            if kind is None:
                run += 1
                continue
            if last is not None and kind != last:
                edges += 1
                wide += run >= 2
            last, run = kind, 0
    return wide / max(edges, 1)


def stretched(rows, factor, smooth):
    """rows (grey levels) as the system stretches a picture: nearest or bilinear."""
    height, width = len(rows), len(rows[0])
    out_width, out_height = int(width * factor), int(height * factor)

    def sample(position, size):
        source = min(max((position + 0.5) / factor - 0.5, 0), size - 1)
        low = int(source)
        return low, min(low + 1, size - 1), source - low

    result = []
    for y in range(0, out_height, 2):
        if not smooth:
            row = rows[min(int(y / factor), height - 1)]
            result.append([row[min(int(x / factor), width - 1)] for x in range(out_width)])
            continue
        y0, y1, fy = sample(y, height)
        line = []
        for x in range(out_width):
            x0, x1, fx = sample(x, width)
            top = rows[y0][x0] * (1 - fx) + rows[y0][x1] * fx
            bottom = rows[y1][x0] * (1 - fx) + rows[y1][x1] * fx
            line.append(top * (1 - fy) + bottom * fy)
        result.append(line)
    return result


def rows_of(shot, box, step=1):
    x0, y0, x1, y1 = box
    return [[grey(shot.pixel(x, y)) for x in range(x0, x1)] for y in range(y0, y1, step)]


def relative(box, x, y):
    return (box[0] - x, box[1] - y, box[2] - x, box[3] - y)


class FormAtDpi(unittest.TestCase):
    # Measured here: 5-9 % at 96, 144 and 192 dpi; the 96-dpi picture stretched 44 % (x1.5
    # nearest) to 100 % (x2 bilinear).
    CRISP = 0.15

    def start(self, desktop, dpi):
        # Away from the window, where no hint opens over the digits.
        desktop.move_pointer(desktop.size[0] - 1, desktop.size[1] - 1)
        desktop.start_clock(command=wine.clock_command(
            os.environ["MURVIK_WINE_CLOCK_SCRIPT"], os.environ["MURVIK_WINE_RUN"],
            os.environ["MURVIK_WINESERVER"], prefix_at(dpi), os.environ["MURVIK_EXE"]))
        return desktop.geometry()

    def digits(self, desktop, name, predicate=is_dark, client=None):
        x, y, width, height = client or desktop.geometry()
        shot = desktop.screenshot(name)
        box = shot.bounding_box(predicate, (x, y, x + width, y + height))
        self.assertIsNotNone(box, f"no digits at {name}")
        return shot, box, relative(box, x, y)

    def assert_box(self, box, expected, what):
        for got, wanted in zip(box, expected):
            self.assertLessEqual(abs(got - wanted), 2, f"{what}: digits at {box}, not {expected}")

    def test_sizes_digits_and_sharpness(self):
        reference = None  # the digits at 96 dpi, in client coordinates
        for dpi in DPIS:
            with self.subTest(dpi=dpi), Desktop(size=(1600, 1000)) as desktop:
                x, y, width, height = self.start(desktop, dpi)
                self.assertEqual((width, height), tuple(scaled(v, dpi) for v in DESIGN))
                shot, box, at = self.digits(desktop, f"light-{dpi}")
                share = blurred_edge_share(rows_of(shot, box, 2))
                self.assertLess(share, self.CRISP, f"{share:.0%} of the edges blurred at {dpi}")
                if dpi == 96:
                    reference = at
                    # The measure tells a stretched picture: the 96-dpi one blown up to 144
                    # and 192 dpi fails it, nearest or smooth.
                    rows = rows_of(shot, box)
                    for factor in (1.5, 2):
                        for smooth in (False, True):
                            stretched_share = blurred_edge_share(stretched(rows, factor, smooth))
                            self.assertGreater(
                                stretched_share, 2 * self.CRISP,
                                f"x{factor} {'bilinear' if smooth else 'nearest'}: "
                                f"{stretched_share:.0%} blurred")
                elif reference is not None:
                    self.assert_box(at, [scaled(v, dpi) for v in reference], f"{dpi} dpi")

    def change_dpi(self, desktop, dpi, prefix, client, moved):
        """tests/win32/dpi_change.cpp: the window told it is at dpi, the rectangle suggested
        moved and too large; it fails unless the window keeps the place and its exact client
        area, and gave the frame around that for WM_GETDPISCALEDSIZE."""
        result = subprocess.run(
            [os.environ["MURVIK_WINE_RUN"], os.environ["MURVIK_DPI_CHANGE"], str(dpi),
             *map(str, client), *map(str, moved)],
            env=dict(desktop.env, WINEPREFIX=prefix), capture_output=True, text=True,
            timeout=300, check=False)
        self.assertEqual(result.returncode, 0, f"at {dpi} dpi: {result.stderr.strip()}")
        # The rectangle and the time the window took, for the log.
        print(f"at {dpi} dpi: {' '.join(result.stdout.split())}", flush=True)

    def test_dpi_change_keeps_what_the_user_set(self):
        start = DPIS[0]
        other = 192 if start != 192 else 96
        with Desktop(size=(1600, 1000)) as desktop:
            prefix = prefix_at(start)
            x, y, width, height = self.start(desktop, start)
            window = desktop.window
            middle = (x + width // 2, y + height // 2)
            corner = lambda x, y, size: (x + 5, y + size[1] - 5)
            # The user's choices: a point bigger, above other windows, and the dark scheme
            # (a double click, which takes the frame away, then a click for the frame) made
            # see-through.
            _, _, before = self.digits(desktop, "before")
            desktop.key("plus")
            desktop.choose_menu_item(1, corner(x, y, (width, height)))
            wait_until(lambda: "_NET_WM_STATE_ABOVE" in desktop.wm_state(), 10, what="above")
            desktop.see_through_dark(middle, corner(x, y, (width, height)),
                                     corner(x, y, (width, height)))
            # Wine draws a layered window's frame itself: the X window is then the whole
            # window, the client area inside it by the frame (unchanged by the DPI: Wine
            # draws it at the prefix's). The client area is found from that frame.
            frame_x, frame_y, frame_width, frame_height = desktop.geometry()
            offset, extra = (x - frame_x, y - frame_y), (frame_width - width,
                                                         frame_height - height)
            self.assertNotEqual((extra, desktop.frame_extents(window)), ((0, 0), (0, 0, 0, 0)),
                                "a frame, drawn by Wine or by the window manager")

            def client():
                gx, gy, gw, gh = desktop.geometry()
                return gx + offset[0], gy + offset[1], gw - extra[0], gh - extra[1]

            desktop.move_pointer(desktop.size[0] - 1, desktop.size[1] - 1)
            _, _, chosen = self.digits(desktop, f"chosen-{start}", is_white, client())
            self.assertGreater(chosen[3] - chosen[1], before[3] - before[1], "a point bigger")

            # There and back, and through every other DPI tried, back each time: no drift.
            legs = [other, start]
            for dpi in DPIS:
                if dpi not in legs:
                    legs += [dpi, start]
            for leg, dpi in enumerate(legs):
                name = f"{leg}-at-{dpi}"
                size = tuple(scaled(v, dpi) for v in DESIGN)
                self.change_dpi(desktop, dpi, prefix, size, (-40, -30) if leg % 2 else (40, 30))
                wait_until(lambda: client()[2:] == size, 10,
                           what=f"the client area at {size}, not {client()[2:]}")
                self.assertIn("_NET_WM_STATE_ABOVE", desktop.wm_state(), "still above")
                x, y = client()[:2]
                desktop.screenshot_until(lambda shot: is_root(shot.pixel(*corner(x, y, size))),
                                         10, f"the desktop through the dark window, {name}")
                _, _, at = self.digits(desktop, name, is_white, client())
                self.assert_box(at, [scaled(v, dpi * 96 // start) for v in chosen],
                                f"the user's size at {dpi} dpi")
                if dpi == start:
                    self.assertEqual(at, chosen, "back where it started, exactly")


if __name__ == "__main__":
    main()
