"""Runs a command on an X server of its own (Xvfb), which ends with it: the Win32 backend's
tests make real windows, which Wine shows through X. Run from the top folder:
    python3 -m tests.win32.on_xvfb FOLDER COMMAND [ARGUMENT...]
FOLDER is where the command runs; its exit code is this one's."""

import os
import subprocess
import sys

from murvik_e2e.processes import Processes
from murvik_e2e.servers import start_x_server


def main():
    if len(sys.argv) < 3:
        raise SystemExit(__doc__)
    processes = Processes()
    env = dict(os.environ)
    try:
        start_x_server(processes, env, (1280, 800))
        return subprocess.run(sys.argv[2:], env=env, cwd=sys.argv[1], check=False).returncode
    finally:
        processes.stop_all()


if __name__ == "__main__":
    sys.exit(main())
