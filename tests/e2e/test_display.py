"""The walk through the display commands (tests/e2e/walk.py) on one X11 desktop: the session
MURVIK_SESSION names in murvik_e2e/sessions.py (else openbox's, or Wine's for Murvik.exe)."""

from murvik_e2e import main
from tests.e2e import walk

__all__ = ["DisplayCommands"]


class DisplayCommands(walk.SessionWalk):
    kinds = ("x11", "wine")


if __name__ == "__main__":
    main()
