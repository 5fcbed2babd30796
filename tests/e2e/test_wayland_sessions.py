"""The walk through the display commands (tests/e2e/walk.py) on the Wayland session
MURVIK_SESSION names in murvik_e2e/sessions.py: through XWayland where its window manager keeps
windows above (GNOME's mutter, KDE's KWin: the clock picks X11 there), natively elsewhere. Keys
and clicks go through the compositor; pictures show what it draws."""

from murvik_e2e import main
from tests.e2e import walk

__all__ = ["WaylandSessions"]


class WaylandSessions(walk.SessionWalk):
    kinds = ("wayland",)


if __name__ == "__main__":
    main()
