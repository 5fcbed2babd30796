"""The clock as a user first sees it: caption, digits, menu."""

import unittest

from murvik_e2e import Desktop, is_dark, main, wait_until


class StartUp(unittest.TestCase):
    def test_window_digits_and_menu(self):
        with Desktop() as desktop:
            window = desktop.start_clock()
            self.assertEqual(desktop.title(), "Murvik")
            x, y, width, height = desktop.geometry()
            self.assertEqual((width, height), (698, 335))

            # " 0:00" in dark digits on the button face, where the label stands.
            shot = desktop.screenshot("startup")
            face = shot.pixel(x + width - 5, y + height - 5)
            self.assertFalse(is_dark(face), f"background {face}")
            self.assertGreater(min(face), 180, "a light button face")
            digits = shot.bounding_box(is_dark, (x, y, x + width, y + height), step=2)
            self.assertIsNotNone(digits, "no digits drawn")
            self.assertGreater(digits[3] - digits[1], 120, "digits hundreds of pixels tall")
            self.assertGreater(digits[2] - digits[0], 300, "four characters wide")
            self.assertGreater(digits[0], x + 8, "the leading space comes first")

            # The same three-item menu from the digits and from an empty corner.
            for where in ((x + (digits[0] + digits[2]) // 2 - x, y + 150 - y),
                          (width - 8, height - 8)):
                desktop.click(x + where[0], y + where[1], button=3)
                menus = wait_until(desktop.popup_menus, 10, what="the context menu")
                self.assertEqual(len(menus), 1)
                menu_geometry = desktop.geometry(menus[0])
                self.assertGreater(menu_geometry[3], 3 * 15, "three items tall")
                mx, my, mw, mh = menu_geometry
                desktop.screenshot_until(
                    lambda s: s.count(is_dark, (mx, my, mx + mw, my + mh)) > 50, 30,
                    "the menu's texts", "menu", interval=0.2)
                desktop.key("Escape")
                wait_until(lambda: not desktop.popup_menus(), 10, what="the menu to close")
            # The keyboard's menu key opens it too, where the digits start.
            desktop.key("Menu")
            menus = wait_until(desktop.popup_menus, 10, what="the menu from the menu key")
            mx, my, mw, mh = desktop.geometry(menus[0])
            self.assertEqual((mw, mh), menu_geometry[2:], "the same menu")
            self.assertTrue(x <= mx <= digits[0] and y <= my <= digits[1],
                            f"menu at {mx},{my}; window at {x},{y}; digits from {digits[:2]}")
            desktop.key("Escape")
            wait_until(lambda: not desktop.popup_menus(), 10, what="the menu to close")
            self.assertEqual(desktop.title(window), "Murvik")


if __name__ == "__main__":
    main()
