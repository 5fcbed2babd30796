"""Shows the program on a desktop of its own, for a machine without a display, and leaves a
screenshot of it:

    PYTHONPATH=tests/e2e python3 -m murvik_e2e.show EXECUTABLE SCREENSHOT.png
"""

import os
import sys

from .desktop import Desktop


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    executable, shot = (os.path.abspath(path) for path in sys.argv[1:])
    name = os.path.splitext(os.path.basename(shot))[0]
    with Desktop(artifacts=os.path.dirname(shot)) as desktop:
        desktop.start_clock(command=[executable])
        desktop.screenshot(name)
        display = desktop.env["DISPLAY"]
        # Stopped before its display goes, so that nothing reports a lost display on the way
        # out; a user's close is what the tests check.
        desktop.clock.terminate()
        desktop.clock.wait(timeout=30)
        output = desktop.clock.log()
        desktop.clock = None
    if output:
        print(output, end="" if output.endswith("\n") else "\n")
    print(f"The clock ran on virtual display {display}; screenshot: {desktop.artifact(name)}")


if __name__ == "__main__":
    main()
