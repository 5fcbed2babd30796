#!/usr/bin/env python3
"""Every repository path the engineers' and users' documents name exists: a path from the top
folder (src/gui/qt/QtForm.cpp, tests/static/), one relative to the document (../README.md), or
the tail of one (gui/qt/x11/Xcb.cpp, QtKeys.cpp, as the map of the code writes them).

    doc_paths.py SOURCE_DIR     exits 1 and names document:line for each path that is not there
"""

import os
import pathlib
import re
import sys

DOCUMENTS = ("HACKING.md", "README.md", "docs/testing.md")
# What a file name ends with for the check to take the word as a file of ours.
EXTENSIONS = ("cpp", "h", "py", "sh", "cmake", "md", "json", "dfm", "in", "txt", "wav", "ico",
              "svg", "qrc", "rc", "supp", "manifest", "desktop", "xml")
WORD = re.compile(r"(?<![\w./<-])((?:\.\./)*[A-Za-z0-9_][\w.+-]*(?:/[\w.+*-]+)*/?)")
SKIPPED_FOLDERS = {".git", "build", "__pycache__"}


def repository_files(root):
    files, folders = set(), set()
    for folder, subfolders, names in os.walk(root):
        subfolders[:] = [name for name in subfolders if name not in SKIPPED_FOLDERS]
        relative = pathlib.Path(folder).relative_to(root).as_posix()
        if relative != ".":
            folders.add(relative)
        for name in names:
            files.add(name if relative == "." else f"{relative}/{name}")
    return files, folders


def named_paths(text, tops):
    """(line number, word) for each word of the text that names a path of ours."""
    for number, line in enumerate(text.splitlines(), 1):
        for match in WORD.finditer(line):
            word = match.group(1).rstrip(".")
            if "://" in line[max(0, match.start() - 8):match.start() + 3] or "*" in word:
                continue
            first = word.split("/", 1)[0]
            rooted = "/" in word and (first in tops or first == "..")
            has_extension = re.search(r"\.(%s)$" % "|".join(EXTENSIONS), word) is not None
            if rooted or has_extension:
                yield number, word


def missing(root):
    files, folders = repository_files(root)
    tops = {path.split("/", 1)[0] for path in files | folders if "/" in path}
    for document in DOCUMENTS:
        base = pathlib.PurePosixPath(document).parent
        for number, word in named_paths((root / document).read_text(encoding="utf-8"), tops):
            path = word.rstrip("/")
            if word.startswith("../"):
                path = os.path.normpath((base / path).as_posix())
            if path in files or path in folders:
                continue
            if not word.startswith("../") and any(
                    known.endswith("/" + path) for known in files | folders):
                continue
            yield f"{document}:{number}: {word} is not in the repository"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = list(missing(pathlib.Path(sys.argv[1])))
    for finding in found:
        print(finding)
    print(f"doc_paths: {len(DOCUMENTS)} documents, {len(found)} path(s) not found")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
