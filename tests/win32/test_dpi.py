"""The form at its window's DPI under Wine: in a prefix set to 96, 144 or 192 dpi the client
area, the digits and their place are the 96-dpi design scaled, drawn at that resolution rather
than stretched; and WM_DPICHANGED (sent by tests/win32/dpi_change.cpp, as Wine never sends it)
rescales all of it, keeping what the user set.

Environment (tests/win32/CMakeLists.txt): MURVIK_DPIS, the DPIs to try, the first also for the
DPI change; MURVIK_WINE_CLOCK_SCRIPT, MURVIK_WINE_RUN, MURVIK_WINESERVER, MURVIK_EXE,
MURVIK_DPI_CHANGE; MURVIK_DPI_PREFIXES, the prefixes' common start (the DPI follows)."""

import os
import unittest

from murvik_e2e import Desktop, is_dark, is_white, main, wait_until, wine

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

    def digits(self, desktop, name, predicate=is_dark):
        x, y, width, height = desktop.geometry()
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

    def change_dpi(self, desktop, dpi, prefix):
        return wine.change_dpi(desktop.env, os.environ["MURVIK_WINE_RUN"],
                               os.environ["MURVIK_DPI_CHANGE"], prefix, dpi)

    def test_dpi_change_keeps_what_the_user_set(self):
        start = DPIS[0]
        other = 192 if start != 192 else 96
        with Desktop(size=(1600, 1000)) as desktop:
            prefix = prefix_at(start)
            x, y, width, height = self.start(desktop, start)
            window = desktop.window
            middle = (x + width // 2, y + height // 2)
            # The user's choices: a point bigger; dark (a double click, which takes the frame
            # away), then the frame back with a click.
            _, _, before = self.digits(desktop, "before")
            desktop.key("plus")
            desktop.click(*middle, repeat=2)
            wait_until(lambda: desktop.frame_extents(window) == (0, 0, 0, 0), 10,
                       what="no frame")
            desktop.click(*middle)
            wait_until(lambda: desktop.frame_extents(window) != (0, 0, 0, 0), 10,
                       what="the frame back")
            desktop.settle()
            desktop.move_pointer(desktop.size[0] - 1, desktop.size[1] - 1)
            _, _, chosen = self.digits(desktop, f"chosen-{start}", is_white)
            self.assertGreater(chosen[3] - chosen[1], before[3] - before[1], "a point bigger")

            for dpi, name in ((other, f"moved-{other}"), (start, f"back-{start}")):
                self.change_dpi(desktop, dpi, prefix)
                size = tuple(scaled(v, dpi) for v in DESIGN)
                wait_until(lambda: desktop.geometry()[2:] == size, 10,
                           what=f"the client area at {size}, not {desktop.geometry()[2:]}")
                self.assertNotEqual(desktop.frame_extents(window), (0, 0, 0, 0), "frame kept")
                shot, box, at = self.digits(desktop, name, is_white)
                x, y = desktop.geometry()[:2]
                self.assertEqual(shot.pixel(x + 5, y + size[1] - 5), (0, 0, 0), "dark kept")
                self.assert_box(at, [scaled(v, dpi * 96 // start) for v in chosen],
                                f"the user's size at {dpi} dpi")
            self.assertEqual(at, chosen, "back where it started, exactly")


if __name__ == "__main__":
    main()
