#!/usr/bin/env python3
"""Keeps the platform inside the backends: outside src/gui/qt and src/gui/win32 no code includes
a header that is not the C++ standard library's or the program's own (in angle brackets or in
quotes), asks for one with __has_include, tests _WIN32 (or another platform's macro, however
spelt), reaches a backend's header, or climbs folders with "..". And inside the Qt backend, each
window system's client headers stay in its own folder: X11's (xcb, Xlib) in src/gui/qt/x11,
Wayland's in src/gui/qt/wayland. Outside its folder no code includes one, nor a header of the
folder that brings one along.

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

INCLUDE = re.compile(r'^\s*#\s*include(?:_next)?\s*([<"])([^>"]+)[>"]')
HAS_INCLUDE = re.compile(r'__has_include(?:_next)?\s*\(\s*([<"])([^>"]+)[>"]\s*\)')
# The macros by which code would ask which platform or compiler it is built for.
PLATFORM_MACRO = re.compile(r"\b(_WIN32|_WIN64|WIN32|WIN64|_WINDOWS|__WIN32__|__WIN64__|__WIN32|"
                            r"__WINDOWS__|__WINNT__|__WINNT|__NT__|_WIN32_WINNT|WINVER|"
                            r"__MINGW32__|__MINGW64__|_MSC_VER|_MSC_FULL_VER|__CYGWIN__|"
                            r"__linux__|__linux|__gnu_linux__|__unix__|__unix|__APPLE__|__MACH__|"
                            r"__FreeBSD__|__ANDROID__|Q_OS_\w+|Q_WS_\w+|QT_VERSION\w*)\b")

# Each window system's folder, and the client headers only code in it may include.
SESSION_FOLDERS = {
    "src/gui/qt/x11": ("X11", re.compile(r"^(xcb/|X11/|xcb\.h$|Xlib\.h$)")),
    "src/gui/qt/wayland": ("Wayland", re.compile(r"^(wayland-|QtWaylandClient/|xdg-)|"
                                                 r"-client-protocol\.h$")),
}
SCANNED = ("src", "tests")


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


def ours(root, path, name):
    """A quoted name that is one of our files: beside the including file, or under an include
    root (src/ for the layers, tests/ for the tests' support)."""
    return any((folder / name).is_file() for folder in (path.parent, root / "src", root / "tests"))


def header_finding(root, path, backend_names, bracket, name, what):
    """What is wrong with naming this header, or None."""
    shown = f"<{name}>" if bracket == "<" else f'"{name}"'
    base = name.rsplit("/", 1)[-1]
    if ".." in name.split("/"):
        return f"{what} {shown} climbs folders; name the layer's root"
    if bracket == '"' and (base in backend_names or re.search(r"(^|/)(qt|win32)/", name)):
        return f"{what} {shown} reaches into a backend"
    if bracket == "<" and (name in STANDARD_HEADERS or name.startswith(ALLOWED_PREFIXES)):
        return None
    if bracket == '"' and ours(root, path, name):
        return None
    return (f"{what} {shown} is neither the C++ standard library's nor ours: platform headers "
            "(Windows, Qt, X11...) belong to src/gui/qt and src/gui/win32")


def findings(root):
    backend_names = backend_headers(root)
    for path, relative in portable_files(root):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            where = f"{relative}:{number}"
            match = INCLUDE.match(line)
            if match:
                finding = header_finding(root, path, backend_names, *match.groups(), "#include")
                if finding:
                    yield f"{where}: {finding}"
                continue
            code = strip_comment(line)
            for asked in HAS_INCLUDE.finditer(code):
                finding = header_finding(root, path, backend_names, *asked.groups(),
                                         "__has_include")
                if finding:
                    yield f"{where}: {finding}"
            macro = PLATFORM_MACRO.search(code)
            if macro:
                yield (f"{where}: {macro.group(1)} asks for the platform; what differs by "
                       "platform belongs to src/gui/qt and src/gui/win32")


def included(path):
    """(line number, bracket, name) of each include of the file."""
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        match = INCLUDE.match(line)
        if match:
            yield number, *match.groups()


def carriers(root, folder, client):
    """The folder's headers that include one of its client headers, themselves or through
    another header of the folder, as the names they are included by ("gui/qt/x11/Xcb.h")."""
    headers = {}
    for path in sorted((root / folder).rglob("*")):
        if path.suffix in {".h", ".hpp"}:
            name = path.relative_to(root / "src").as_posix()
            headers[name] = [n for _, _, n in included(path)]
    carrying = {name for name, names in headers.items() if any(client.search(n) for n in names)}
    grown = True
    while grown:
        more = {name for name, names in headers.items() if set(names) & carrying}
        grown = not more <= carrying
        carrying |= more
    return carrying


def session_findings(root):
    """Each window system's client headers included outside its folder, by code that may see
    the platform (the portable code may not include either, as findings says)."""
    portable = {relative for _, relative in portable_files(root)}
    rules = [(folder, system, client, carriers(root, folder, client))
             for folder, (system, client) in SESSION_FOLDERS.items()]
    for top in SCANNED:
        for path in sorted((root / top).rglob("*")):
            if path.suffix not in EXTENSIONS:
                continue
            relative = path.relative_to(root).as_posix()
            if relative in portable:
                continue
            for number, bracket, name in included(path):
                for folder, system, client, carrying in rules:
                    if relative.startswith(folder + "/"):
                        continue
                    shown = f"<{name}>" if bracket == "<" else f'"{name}"'
                    if client.search(name):
                        yield (f"{relative}:{number}: #include {shown} is {system}'s: "
                               f"{system} code belongs to {folder}")
                    elif name in carrying:
                        yield (f"{relative}:{number}: #include {shown} brings {system}'s headers "
                               f"out of {folder}; include a header of it that names none")


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    root = pathlib.Path(sys.argv[1])
    found = list(findings(root)) + list(session_findings(root))
    for finding in found:
        print(finding)
    checked = sum(1 for _ in portable_files(root))
    print(f"layers: {checked} portable files, {len(found)} finding(s)")
    sys.exit(1 if found else 0)


if __name__ == "__main__":
    main()
