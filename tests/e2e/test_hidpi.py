"""At a scale factor of 2 the window and digits are twice the size, drawn at full resolution,
and see-through black still follows the digits."""

import unittest

from murvik_e2e import Desktop, is_dark, is_white, main


class HighDpi(unittest.TestCase):
    def test_twice_the_size_and_see_through(self):
        with Desktop(root_color="#3366cc", size=(1600, 900)) as desktop:
            desktop.start_clock(extra_env={"QT_SCALE_FACTOR": "2"})
            x, y, width, height = desktop.geometry()
            self.assertEqual((width, height), (2 * 698, 2 * 335))
            area = (x, y, x + width, y + height)
            shot = desktop.screenshot("light")
            digits = shot.bounding_box(is_dark, area, step=2)
            self.assertGreater(digits[3] - digits[1], 2 * 150, "digits twice as tall")
            # Crisp, not stretched: a stretched 1x picture has edges two pixels wide at least;
            # drawn at 2x, grey edge pixels are a small share of the digits' pixels.
            edge = shot.count(lambda p: 60 < p[0] < 180, area)
            solid = shot.count(is_dark, area)
            self.assertLess(edge, solid // 6, f"{edge} edge pixels against {solid} solid")

            middle = (x + width // 2, y + height // 2)
            empty = (x + 20, y + height - 20)
            shot = desktop.see_through_dark(middle, empty, empty)
            self.assertGreater(shot.count(is_white, area), 8000, "white digits stay")
            self.assertLess(shot.count(lambda p: p == (0, 0, 0), area), 400, "no black left")


if __name__ == "__main__":
    main()
