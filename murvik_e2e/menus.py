"""The clock's context menu as seen in pictures, on any session: whether "Altijd boven" is
shown greyed out."""

from .pictures import is_dark


def menu_in_picture(before, after, spot, reach=300):
    """Where a menu opened at spot shows: the box of the pixels near spot that a light menu
    changed (a compositor's gradient behind it, or the pointer's move, changes others)."""
    x0, y0 = max(0, spot[0] - reach), max(0, spot[1] - reach)
    x1, y1 = min(after.width, spot[0] + reach), min(after.height, spot[1] + reach)
    changed = [(x, y) for y in range(y0, y1) for x in range(x0, x1)
               if min(after.pixel(x, y)) > 200 and before.pixel(x, y) != after.pixel(x, y)]
    if len(changed) < 1000:
        return None
    xs, ys = [x for x, _ in changed], [y for _, y in changed]
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1)


def menu_of_display(display):
    """Where a menu shows that is an X window of its own, on that X display."""
    def find(before, after, spot):
        menus = display.popup_menus()
        if not menus:
            return None
        x, y, width, height = display.geometry(menus[0])
        return (x, y, x + width, y + height)
    return find


def assert_above_shown(test, screen, spot, greyed, opener=None, find_menu=menu_in_picture):
    """"Altijd boven" shown greyed out and unchecked (greyed), or in dark text like the items
    around it, in the menu opened at spot (a spot of the clock that the menu does not cover).
    screen: the display the pictures are taken of; opener: whose click opens the menu
    (XWayland's pointer), else the screen's; find_menu(before, after, spot): the menu's box."""
    before = screen.screenshot()
    (opener or screen).click(*spot, button=3)
    found = []

    def shown(shot):
        found[:] = [find_menu(before, shot, spot)]
        return found[0] is not None

    screen.screenshot_until(shown, 10, "the menu")
    # The pointer out of the picture (where the compositor draws it, it may lie on the items);
    # the menu stays open.
    screen.xdotool("mousemove", 1, 1)
    # A compositor redraws its pointer when it next paints: until then a picture still has it
    # at spot, where the menu opened, its outline on the items.
    pointer = (spot[0], spot[1], spot[0] + 16, spot[1] + 26)

    def shown_without_pointer(shot):
        if not shown(shot):
            return False
        # Inside the menu's border, which may be dark (Wine's is).
        mx0, my0, mx1, my1 = found[0]
        overlap = (max(mx0 + 2, pointer[0]), max(my0 + 2, pointer[1]),
                   min(mx1 - 2, pointer[2]), min(my1 - 2, pointer[3]))
        return overlap[0] >= overlap[2] or overlap[1] >= overlap[3] or \
            shot.count(is_dark, overlap) == 0

    menu = screen.screenshot_until(shown_without_pointer, 10, "the menu without the pointer",
                                   "menu")
    mx0, my0, mx1, my1 = found[0]
    rows = [(mx0, my0 + (my1 - my0) * n // 3, mx1, my0 + (my1 - my0) * (n + 1) // 3)
            for n in range(3)]
    text = [menu.count(is_dark, row) for row in rows]
    grey = menu.count(lambda p: 80 <= max(p) and min(p) < 200, rows[1])
    seen = f"dark text per row {text}, greyed pixels {grey} in the middle of the menu at " \
           f"{found[0]}"
    test.assertTrue(text[0] > 50 and text[2] > 50, f"the menu's first and last item: {seen}")
    if greyed:
        test.assertTrue(text[1] == 0 and grey > 50, f'"Altijd boven" greyed out: {seen}')
    else:
        test.assertGreater(text[1], 50, f'"Altijd boven" in dark text: {seen}')
    screen.key("Escape")
    screen.screenshot_until(lambda s: find_menu(before, s, spot) is None, 10, "the menu closed")
