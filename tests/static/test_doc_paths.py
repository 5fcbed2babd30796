#!/usr/bin/env python3
"""The document path check (doc_paths.py) against a scratch tree, one line of a document a case:
a path that is not there is named, whatever way it is written, and what is there passes.

    test_doc_paths.py
"""

import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import doc_paths  # noqa: E402  (beside this file)

# (document, line, the missing path's words or None where the line passes)
CASES = [
    ("HACKING.md", "see `src/gui/qt/QtGone.cpp`", "src/gui/qt/QtGone.cpp"),
    ("HACKING.md", "see src/gui/qt/gone/ for it", "src/gui/qt/gone/"),
    ("HACKING.md", "| `QtGone.cpp` keyPressEvent |", "QtGone.cpp"),
    ("HACKING.md", "`qt/x11/Gone.cpp` KeepsAbove", "qt/x11/Gone.cpp"),
    ("docs/testing.md", "[the map](../GONE.md)", "../GONE.md"),
    ("README.md", "run scripts/gone first", "scripts/gone"),
    # What is there, and what names no file of ours.
    ("HACKING.md", "see `src/gui/qt/QtForm.cpp` and src/gui/qt/", None),
    ("HACKING.md", "| `QtForm.cpp` keyPressEvent, `qt/QtForm.cpp` |", None),
    ("docs/testing.md", "[the map](../HACKING.md), `scripts/test`", None),
    ("HACKING.md", "nothing includes <windows.h> here", None),
    ("HACKING.md", "as https://example.org/a/notes.md says, in build/dev-linux/", None),
    ("HACKING.md", "run `python3 -m tests.e2e.test_window`", None),
]

TREE = ["HACKING.md", "README.md", "docs/testing.md", "src/gui/qt/QtForm.cpp", "scripts/test"]


def run_case(document, line):
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        for name in TREE:
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text("\n", encoding="utf-8")
        (root / document).write_text(line + "\n", encoding="utf-8")
        return list(doc_paths.missing(root))


def main():
    failed = 0
    for document, line, expected in CASES:
        found = run_case(document, line)
        if expected is None:
            ok = not found
        else:
            ok = len(found) == 1 and found[0] == (f"{document}:1: {expected} is not in the "
                                                 "repository")
        print(f"{'ok  ' if ok else 'FAIL'} {document}: {line}  ->  {found or 'passes'}")
        failed += not ok
    print(f"{len(CASES) - failed} passed, {failed} failed")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
