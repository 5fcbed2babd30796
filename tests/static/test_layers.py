#!/usr/bin/env python3
"""The layer check (layers.py) against a scratch tree, one line of code a case: each way of
reaching the platform outside the backends, or a window system's headers outside its folder of
the Qt backend, is refused, and what the program may write passes.

    test_layers.py
"""

import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import layers  # noqa: E402  (beside this file)

# (file, line, the finding's words or None where the line passes)
CASES = [
    ("src/countdown/A.cpp", "#include <windows.h>", "<windows.h> is neither"),
    ("src/countdown/A.cpp", '#include "windows.h"', '"windows.h" is neither'),
    ("src/countdown/A.cpp", '#include "Windows.h"', '"Windows.h" is neither'),
    ("src/countdown/A.cpp", '#include "QWidget"', '"QWidget" is neither'),
    ("src/countdown/A.cpp", '#include "QtWidgets/QWidget"', '"QtWidgets/QWidget" is neither'),
    ("src/form/A.cpp", '#include "X11/Xlib.h"', '"X11/Xlib.h" is neither'),
    ("src/form/A.cpp", '#include_next "windows.h"', '"windows.h" is neither'),
    ("tests/unit/A.cpp", '#include "QWidget"', '"QWidget" is neither'),
    ("src/countdown/A.cpp", "#if __has_include(<windows.h>)", "__has_include <windows.h>"),
    ("src/countdown/A.cpp", '#if __has_include("QWidget")', '__has_include "QWidget"'),
    ("src/countdown/A.cpp", "#if defined __has_include && __has_include( <QWidget> )",
     "__has_include <QWidget>"),
    ("src/countdown/A.cpp", "#ifdef _WIN32", "_WIN32 asks"),
    ("src/countdown/A.cpp", "#if defined(__WIN32__)", "__WIN32__ asks"),
    ("src/countdown/A.cpp", "#ifdef __WIN32", "__WIN32 asks"),
    ("src/countdown/A.cpp", "#if WINVER >= 0x0600", "WINVER asks"),
    ("src/countdown/A.cpp", "#ifdef __gnu_linux__", "__gnu_linux__ asks"),
    ("src/countdown/A.cpp", "#ifdef Q_OS_LINUX", "Q_OS_LINUX asks"),
    ("src/countdown/A.cpp", "#if QT_VERSION >= 0x060000", "QT_VERSION asks"),
    ("src/countdown/A.cpp", '#include "../gui/qt/QtForm.h"', "climbs folders"),
    ("src/countdown/A.cpp", '#include "gui/qt/QtForm.h"', "reaches into a backend"),
    ("src/countdown/A.cpp", '#include "QtForm.h"', "reaches into a backend"),
    # What the program may write.
    ("src/countdown/A.cpp", "#include <vector>", None),
    ("src/countdown/A.cpp", '#include "countdown/Countdown.h"', None),
    ("src/countdown/A.cpp", '#include "Countdown.h"', None),
    ("tests/unit/A.cpp", '#include "support/FakeBackend.h"', None),
    ("tests/unit/A.cpp", "#include <gtest/gtest.h>", None),
    ("src/countdown/A.cpp", "#if __has_include(<version>)", None),
    ("src/countdown/A.cpp", "int x = 0;  // not for _WIN32 alone", None),
    ("src/gui/qt/QtB.cpp", '#include "QWidget"', None),
    ("src/gui/win32/Win32B.cpp", "#if defined(__WIN32__) && __has_include(<windows.h>)", None),
    # Each window system's headers in its own folder of the Qt backend.
    ("src/gui/qt/QtB.cpp", "#include <xcb/xcb.h>", "<xcb/xcb.h> is X11's"),
    ("src/gui/qt/session/B.cpp", "#include <X11/Xlib.h>", "<X11/Xlib.h> is X11's"),
    ("src/gui/qt/wayland/B.cpp", "#include <xcb/shape.h>", "<xcb/shape.h> is X11's"),
    ("tests/gui/B.cpp", "#include <xcb/xcb.h>", "<xcb/xcb.h> is X11's"),
    ("src/gui/qt/QtB.cpp", "#include <wayland-client.h>", "<wayland-client.h> is Wayland's"),
    ("src/gui/qt/x11/B.cpp", "#include <wayland-client-core.h>", "is Wayland's"),
    ("src/gui/qt/session/B.cpp", '#include "xdg-shell-client-protocol.h"', "is Wayland's"),
    ("src/gui/qt/QtB.cpp", '#include "gui/qt/x11/Xcb.h"', "brings X11's headers out"),
    ("src/gui/qt/QtB.cpp", '#include "gui/qt/x11/Watch.h"', "brings X11's headers out"),
    ("src/gui/qt/x11/B.cpp", "#include <xcb/shape.h>", None),
    ("src/gui/qt/x11/B.cpp", '#include "gui/qt/x11/Watch.h"', None),
    ("src/gui/qt/wayland/B.cpp", "#include <wayland-client.h>", None),
    ("src/gui/qt/session/B.cpp", '#include "gui/qt/x11/X11Session.h"', None),
    ("tests/gui/B.cpp", '#include "gui/qt/x11/X11Session.h"', None),
]

# The tree every case is added to, which passes as it is.
TREE = {
    "src/countdown/Countdown.h": "#include <string>\n",
    "src/gui/qt/QtForm.h": "#include <QWidget>\n",
    "src/gui/win32/Win32Form.h": "#include <windows.h>\n",
    "tests/support/FakeBackend.h": "#include \"gui/Backend.h\"\n",
    "src/gui/Backend.h": "#pragma once\n",
    "src/gui/qt/x11/Xcb.h": "#include <xcb/xcb.h>\n",
    "src/gui/qt/x11/Watch.h": '#include "gui/qt/x11/Xcb.h"\n',
    "src/gui/qt/x11/X11Session.h": "#pragma once\n",
}


def run_case(file, line):
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for name, text in {**TREE, file: line + "\n"}.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")
        return list(layers.findings(root)) + list(layers.session_findings(root))


def main():
    failed = 0
    for file, line, expected in CASES:
        found = run_case(file, line)
        if expected is None:
            ok = not found
        else:
            ok = len(found) == 1 and found[0].startswith(f"{file}:1: ") and expected in found[0]
        print(f"{'ok  ' if ok else 'FAIL'} {file}: {line}  ->  {found or 'passes'}")
        failed += not ok
    print(f"{len(CASES) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
