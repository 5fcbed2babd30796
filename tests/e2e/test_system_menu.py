"""The window's frame keeps the system's own menu: a right click on the caption bar opens the
system menu (Restore, Move, Size, ... Close), not the clock's; the keyboard's menu key and
Shift+F10 open the clock's. Needs a caption bar that the program itself draws (Windows, or
Wine with its X11 driver's Decorated = N); a window manager's title bar never reaches it."""

import unittest

from murvik_e2e import Desktop, is_dark, main, wait_until


class SystemMenu(unittest.TestCase):
    def test_caption_bar_opens_the_system_menu_and_the_keyboard_ours(self):
        with Desktop() as desktop:
            desktop.start_clock()
            x, y, width, height = desktop.geometry()
            digits = desktop.screenshot().bounding_box(is_dark, (x, y + 40, x + width, y + height),
                                                       step=2)

            def one_menu(what):
                menus = wait_until(desktop.popup_menus, 10, what=what)
                self.assertEqual(len(menus), 1, what)
                return desktop.geometry(menus[0])

            def close_menu():
                desktop.key("Escape")
                wait_until(lambda: not desktop.popup_menus(), 10, what="the menu to close")

            desktop.click(x + width - 20, y + height - 20, button=3)
            ours = one_menu("the clock's menu from the client area")
            close_menu()

            desktop.click(x + width // 3, y + 12, button=3)
            system = one_menu("a menu from the caption bar")
            desktop.screenshot("system-menu")
            close_menu()
            # Six items and a separator against three: the system's, not ours.
            self.assertGreater(system[3], ours[3] * 3 // 2, f"system {system}, ours {ours}")

            for keys in (["Menu"], ["shift+F10"]):
                desktop.key(*keys)
                mx, my, mw, mh = one_menu(f"the clock's menu from {keys[0]}")
                self.assertEqual((mw, mh), ours[2:], keys[0])
                self.assertTrue(x <= mx <= digits[0] and y <= my <= digits[1],
                                f"{keys[0]}: menu at {mx},{my}; digits from {digits[:2]}")
                close_menu()


if __name__ == "__main__":
    main()
