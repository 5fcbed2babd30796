"""Every session the tests drive, and what the clock does on each: one table. A row says how
the session starts (its kind, the window manager or compositor, extra environment) and, per
behaviour, what the walk (tests/e2e/walk.py) must find there. The README's table of Linux
desktops is made from these rows (tools/session_table.py) and checked against them, so a claim
users read is what a test checks. A session is added by a row here and, for a new window
manager or compositor, its start: a line of WINDOW_MANAGERS in murvik_e2e/servers.py or of
COMPOSITORS in murvik_e2e/wayland.py."""

import os
from dataclasses import dataclass, field

# What a cell says the walk finds.
YES, NO, GREYED, UNTESTED = "yes", "no", "greyed", "not tested"

# The behaviours, in the README's order, with their column headings.
BEHAVIOURS = {
    "window": "window, caption, keys, countdown",
    "border": "click: border off/on",
    "double_click": "double click: scheme",
    "above": "Altijd boven",
    "see_through": "Transparant",
    "attention": "attention at zero",
    "scale": "scale",
}


@dataclass(frozen=True)
class Cell:
    """state: YES, NO, GREYED (the menu item shown greyed out, unchecked) or UNTESTED; note:
    what a user gets, in a few words (for NO, GREYED and UNTESTED: why); facts: what the walk
    checks beyond the state (for the border: where the digits go)."""
    state: str
    note: str = ""
    facts: dict = field(default_factory=dict)

    def text(self):
        """The cell as the README shows it."""
        if "factors" in self.facts:
            return self.note
        if self.state == YES:
            return "yes" + (f", {self.note}" if self.note else "")
        if self.state == NO:
            return f"**no**: {self.note}"
        if self.state == GREYED:
            return f"**no**: {self.note}; the item is greyed out (unchecked)"
        return "not tested" + (f": {self.note}" if self.note else "")


def yes(note="", **facts):
    return Cell(YES, note, facts)


def no(why, **facts):
    return Cell(NO, why, facts)


def greyed(why):
    return Cell(GREYED, why)


def untested(why=""):
    return Cell(UNTESTED, why)


def scales(*factors, note=""):
    """The scale factors the walk runs the clock at."""
    text = ", ".join(factors) + (f" ({note})" if note else "")
    return Cell(YES, text, {"factors": factors})


# The border cell's facts: where the digits are on screen after the frame goes and comes back
# ("kept", "moved" by the clock's own drawn frame), or "compositor": the compositor draws the
# frame when asked (xdg-decoration) and none when not, which the frames walk
# (tests/e2e/test_wayland_frames.py) checks from the compositor's answer and the screen.
KEPT = yes("digits stay in place", digits="kept")
COMPOSITOR = "compositor"


@dataclass(frozen=True)
class Session:
    """name: the row's key (MURVIK_SESSION); label: the README's session column; start: the
    window manager or compositor (murvik_e2e/servers.py, murvik_e2e/wayland.py); kind: "x11"
    (an X server with a window manager), "wayland" (a compositor nested on one, the clock
    native or through XWayland) or "wine"; env: extra environment for the clock; route: "x11" or "wayland", how the clock
    shows its window there; readme: whether the README's Linux table has the row; screen: the
    monitor's size; extras: checks that only this session needs, by the walk's method names
    (tests/e2e/walk.py), run after it in their order;
    walk: whether the common walk runs here (False: only the frames walk has been made to run
    on the session, and the cells it does not check say "not tested")."""
    name: str
    label: str
    kind: str
    start: str
    route: str
    cells: dict
    env: dict = field(default_factory=dict)
    xwayland: bool = False
    readme: bool = True
    screen: tuple = (1024, 768)
    extras: tuple = ()
    walk: bool = True

    def cell(self, behaviour):
        return self.cells[behaviour]

    def expects(self, behaviour, state=YES):
        return self.cells[behaviour].state == state


# What only an X11 desktop's walk checks: a press on the digits let go beside the window is no
# click; a window moved by hand stays where it was put; maximized, a double click leaves it so.
X11_EXTRAS = ("no_click", "moved_by_hand", "maximized_double_click")

NATIVE_ABOVE = greyed("no way for a native Wayland window to stay above")

SESSIONS = [
    Session("openbox", "X11 with openbox", "x11", "openbox", "x11", {
        "window": yes(), "border": KEPT, "double_click": yes(), "above": yes(),
        "see_through": yes(), "attention": yes(), "scale": scales("1", "2")}, extras=X11_EXTRAS),
    Session("xfwm4", "Xfce (xfwm4 4.18, its compositor on)", "x11", "xfwm4", "x11", {
        "window": yes(), "border": KEPT, "double_click": yes(), "above": yes(),
        "see_through": yes("also with the frame on, and clicks on the see-through parts fall "
                           "through"),
        "attention": yes(), "scale": untested()}, extras=X11_EXTRAS),
    Session("xfwm4-no-compositor", "Xfce (xfwm4 4.18, its compositor off)", "x11",
            "xfwm4-no-compositor", "x11", {
                "window": yes(), "border": KEPT, "double_click": yes(), "above": yes(),
                "see_through": yes("cut to the digits (X Shape); a click on the digits takes "
                                   "the frame away and back", cut=True),
                "attention": yes(), "scale": untested()}, extras=X11_EXTRAS),
    # xfwm4 with a WAYLAND_DISPLAY left over from a session that has ended: the X server, not
    # the variable, tells the clock whether it is XWayland, so see-through is as without it.
    Session("xfwm4-stale-wayland-display", "Xfce (xfwm4 4.18) with a stale `WAYLAND_DISPLAY`",
            "x11", "xfwm4", "x11", {
                "window": yes(), "border": KEPT, "double_click": yes(), "above": yes(),
                "see_through": yes("also with the frame on"),
                "attention": yes(), "scale": untested()},
            env={"WAYLAND_DISPLAY": "murvik-e2e-no-compositor"}, readme=False,
            extras=X11_EXTRAS),
    Session("marco", "MATE (marco 1.26, its compositor on)", "x11", "marco", "x11", {
        "window": yes(), "border": KEPT, "double_click": yes(), "above": yes(),
        "see_through": yes("at once; with the frame on, a click on a see-through part reaches "
                           "the frame (the clock gets the focus), not the window below"),
        "attention": yes("shown by marco only while the clock is covered"),
        "scale": untested()}, extras=X11_EXTRAS),
    Session("muffin", "Cinnamon (muffin 5.6)", "x11", "muffin", "x11", {
        "window": yes(), "border": KEPT, "double_click": yes(), "above": yes(),
        "see_through": yes("with the frame on, a click on a see-through part reaches the "
                           "frame, not the window below"),
        "attention": yes("shown by muffin only while the clock is covered"),
        "scale": untested()}, extras=X11_EXTRAS),
    Session("mutter", "GNOME Wayland (mutter 43 with XWayland; the clock uses X11)", "wayland",
            "mutter", "x11", {
                "window": yes(),
                "border": yes("digits stay in place (mutter moves the window, the clock puts "
                              "it back)", digits="kept"),
                "double_click": yes(), "above": yes(),
                "see_through": yes("the window is cut to its digits (X Shape) and drawn with "
                                   "alpha 0 where it is black", cut=True),
                "attention": yes("shown by mutter only while the clock is covered or "
                                 "minimised"),
                "scale": untested()}, xwayland=True),
    Session("mutter-no-x11", "GNOME Wayland without XWayland (mutter 43 `--no-x11`)", "wayland",
            "mutter", "wayland", {
                "window": yes(),
                "border": yes("but the digits move with the drawn frame: a Wayland window "
                              "cannot place itself", digits="moved"),
                "double_click": yes(), "above": NATIVE_ABOVE,
                "see_through": yes("clicks pass through the see-through parts"),
                "attention": untested("the request goes out as xdg-activation"),
                "scale": scales("1")}, extras=("other_scales",)),
    Session("kwin", "KDE Plasma Wayland (KWin 5.27 with XWayland; the clock uses X11)",
            "wayland", "kwin", "x11", {
                "window": yes(),
                "border": yes("digits stay in place (KWin keeps the client area where it "
                              "was)", digits="kept"),
                "double_click": yes(), "above": yes(),
                "see_through": yes("the window is cut to its digits (X Shape) and drawn with "
                                   "alpha 0 where it is black", cut=True),
                "attention": yes(), "scale": untested()}, xwayland=True),
    Session("kwin-native", "KDE Plasma Wayland with `QT_QPA_PLATFORM=wayland` (KWin 5.27; the "
            "clock is a native Wayland window)", "wayland", "kwin", "wayland", {
                "window": yes(),
                "border": yes("KWin draws its own frame, and none while the clock has none; "
                              "the window grows by the frame", digits=COMPOSITOR),
                "double_click": yes(),
                "above": untested("not yet walked here"),
                "see_through": untested("not yet walked here"),
                "attention": yes("KWin marks the clock as demanding attention"),
                "scale": untested()},
            env={"QT_QPA_PLATFORM": "wayland"}, xwayland=True, walk=False),
    Session("sway", "sway 1.7 (wlroots; the clock is a native Wayland window, floating by a "
            "`for_window` rule)", "wayland", "sway", "wayland", {
                "window": yes(),
                "border": yes("sway draws its own frame, and none while the clock has none; the "
                              "window grows by the frame and the digits move up",
                              digits=COMPOSITOR),
                "double_click": yes(),
                "above": greyed("sway's XWayland cannot keep windows above and Wayland has no "
                                "way"),
                "see_through": yes("clicks pass through the see-through parts"),
                "attention": yes("while out of sight (another workspace): urgent; one in sight "
                                 "gets the focus"),
                "scale": scales("1")},
            xwayland=True, extras=("other_scales",)),
    Session("weston", "weston 10 (native Wayland)", "wayland", "weston", "wayland", {
        "window": yes(),
        "border": yes("but the digits move up and left by the drawn frame: a Wayland window "
                      "cannot place itself", digits="moved"),
        "double_click": yes(), "above": greyed("weston offers no way"),
        "see_through": yes("clicks pass through the see-through parts"),
        "attention": no("weston offers no way"),
        "scale": scales("1.25", "1.5", "2",
                        note="see-through: white digits solid, no black left around them")},
            env={"QT_SCALE_FACTOR": "1.5"}, screen=(1920, 1080), extras=("other_scales",)),
    Session("phoc", "phoc 0.24 (wlroots; native Wayland; its XWayland's window manager cannot "
            "keep windows above)", "wayland", "phoc", "wayland", {
                "window": yes(),
                "border": yes("phoc draws its own frame, and none while the clock has none; "
                              "the digits stay in place", digits=COMPOSITOR),
                "double_click": yes(), "above": NATIVE_ABOVE,
                "see_through": yes("clicks pass through the see-through parts"),
                "attention": yes("phoc gives the clock the focus, without raising it over a "
                                 "window that covers it"),
                "scale": scales("1")}, xwayland=True,
            extras=("xwayland_without_above", "handed_down_socket", "other_scales")),
    Session("wayfire", "wayfire 0.7.4", "wayland", "wayfire", "wayland", {
        behaviour: untested("it does not start without a graphics device") if behaviour ==
        "window" else untested() for behaviour in BEHAVIOURS}),
    # Murvik.exe on an X11 desktop, through Wine: Wine keeps the window manager's state for
    # itself, so the requests for the above state and attention never reach openbox.
    Session("wine", "Wine on X11 with openbox", "wine", "openbox", "x11", {
        "window": yes(), "border": KEPT, "double_click": yes(), "above": yes(),
        "see_through": yes(), "attention": untested("Wine's requests go unheard"),
        "scale": untested()}, readme=False, extras=X11_EXTRAS),
]

BY_NAME = {session.name: session for session in SESSIONS}


def session(name=None):
    """The row named (else MURVIK_SESSION's; else the Wine row for a Wine run, else openbox's,
    or MURVIK_WINDOW_MANAGER's where that names an X11 desktop's row)."""
    if name is None:
        name = os.environ.get("MURVIK_SESSION")
    if name is None:
        name = "wine" if os.environ.get("MURVIK_PLATFORM") == "wine" else \
            os.environ.get("MURVIK_WINDOW_MANAGER", "openbox")
    try:
        return BY_NAME[name]
    except KeyError:
        raise SystemExit(f"no session named {name!r}; the table has {', '.join(BY_NAME)}")


def walked(kind):
    """The rows of a kind (x11, wayland, wine) that a walk runs on: every row that claims
    something."""
    return [row.name for row in SESSIONS if row.kind == kind and row.walk and
            any(cell.state != UNTESTED for cell in row.cells.values())]


def compositor_framed():
    """The rows whose compositor draws the clock's frame: the frames walk's sessions."""
    return [row for row in SESSIONS
            if row.cell("border").facts.get("digits") == COMPOSITOR]


if __name__ == "__main__":
    # For the build: the rows of a kind, as a CMake list.
    import sys
    print(";".join(walked(sys.argv[1])), end="")
