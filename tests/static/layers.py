#!/usr/bin/env python3
"""Keeps the platform inside the backends: outside src/gui/qt and src/gui/win32 no code includes
a header that is not the C++ standard library's or the program's own, tests _WIN32 (or another
compiler's platform macro), reaches a backend's header, or climbs folders with "..".

The include roots already refuse a backend header; this check covers what they cannot see:
under mingw <windows.h> and _WIN32 are always there, and a quoted "../" path resolves from the
including file's own folder whatever the roots say.

    layers.py SOURCE_DIR     exits 1 and names file:line for each finding
"""

import pathlib
import re
import sys

BACKENDS = ("src/gui/qt", "src/gui/win32")
# Portable code: the program and the tests that build without a backend.
PORTABLE = ("src", "tests/unit", "tests/support", "tests/fuzz")
EXTENSIONS = {".h", ".hpp", ".cpp", ".cc"}

STANDARD_HEADERS = set("""
algorithm any array atomic barrier bit bitset cassert cctype cerrno cfenv cfloat charconv chrono
cinttypes climits clocale cmath codecvt compare complex concepts condition_variable coroutine
csetjmp csignal cstdarg cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque
exception execution expected filesystem format forward_list fstream functional future
initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map
memory memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept
stop_token streambuf string string_view syncstream system_error thread tuple type_traits
typeindex typeinfo unordered_map unordered_set utility valarray variant vector version
""".split())
# The test framework, for the portable tests.
ALLOWED_PREFIXES = ("gtest/",)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The macros by which code would ask which platform or compiler it is built for.
PLATFORM_MACRO = re.compile(r"\b(_WIN32|_WIN64|WIN32|_WINDOWS|__MINGW32__|__MINGW64__|_MSC_VER|"
                            r"__CYGWIN__|__linux__|__unix__|__APPLE__|Q_OS_\w+)\b")


def backend_headers(root):
    names = set()
    for backend in BACKENDS:
        for path in (root / backend).rglob("*"):
            if path.suffix in {".h", ".hpp"}:
                names.add(path.name)
    return names


def portable_files(root):
    for top in PORTABLE:
        for path in sorted((root / top).rglob("*")):
            relative = path.relative_to(root).as_posix()
            if path.suffix in EXTENSIONS and not relative.startswith(
                    tuple(b + "/" for b in BACKENDS)):
                yield path, relative


def strip_comment(line):
    return line.split("//", 1)[0]


def findings(root):
    backend_names = backend_headers(root)
    for path, relative in portable_files(root):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            where = f"{relative}:{number}"
            match = INCLUDE.match(line)
            if match:
                bracket, name = match.groups()
                base = name.rsplit("/", 1)[-1]
                if ".." in name.split("/"):
                    yield f"{where}: #include \"{name}\" climbs folders; name the layer's root"
                elif bracket == "<" and name not in STANDARD_HEADERS and not name.startswith(
                        ALLOWED_PREFIXES):
                    yield (f"{where}: #include <{name}> is not the C++ standard library's: "
                           "platform headers (Windows, Qt, X11...) belong to src/gui/qt and "
                           "src/gui/win32")
                elif bracket == '"' and (base in backend_names
                                         or re.search(r"(^|/)(qt|win32)/", name)):
                    yield f"{where}: #include \"{name}\" reaches into a backend"
                continue
            macro = PLATFORM_MACRO.search(strip_comment(line))
            if macro:
                yield (f"{where}: {macro.group(1)} asks for the platform; what differs by "
                       "platform belongs to src/gui/qt and src/gui/win32")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1])
    found = list(findings(root))
    for finding in found:
        print(finding)
    checked = sum(1 for _ in portable_files(root))
    print(f"layers: {checked} portable files, {len(found)} finding(s)")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
