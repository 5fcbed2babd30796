#!/usr/bin/env python3
"""Shows that the program's own code cannot reach a backend: scratch copies of the source tree,
in which the program's unit (form/Unit1.cpp) or its entry (program/Murvik.cpp) includes a
backend header, are compiled with the build's own command for that file and must fail; the
unchanged copy must build. A header reached by climbing folders ("../gui/qt/...") would build,
since a quoted include resolves from the file's own folder first: the layer check (layers.py)
must refuse that copy instead.

    backend_unreachable.py SOURCE_DIR BUILD_DIR   (BUILD_DIR holds compile_commands.json)
"""

import json
import os
import pathlib
import shlex
import shutil
import subprocess
import sys
import tempfile

UNITS = ("src/form/Unit1.cpp", "src/program/Murvik.cpp")
# A backend header by every name a program file could try for it.
REACHES = [f"{prefix}{header}"
           for header in ("qt/QtForm.h", "win32/Win32Form.h")
           for prefix in ("gui/", "")] + ["QtForm.h", "Win32Form.h"]


def compile_command(build_dir, source):
    entries = json.loads((build_dir / "compile_commands.json").read_text(encoding="utf-8"))
    for entry in entries:
        if pathlib.Path(entry["file"]).resolve() == source.resolve():
            words = entry.get("arguments") or shlex.split(entry["command"])
            return entry["directory"], words
    sys.exit(f"{source} is not in {build_dir}/compile_commands.json: configure the build first")


def syntax_only(words, original, scratch):
    """The build's command for one file, pointed at its scratch copy, writing nothing."""
    if os.path.basename(words[0]) == "ccache":
        words = words[1:]
    result, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif pathlib.Path(word).is_absolute() and pathlib.Path(word) == original:
            result.append(str(scratch))
        else:
            result.append(word)
    return result + ["-fsyntax-only"]


def builds(directory, command):
    return subprocess.run(command, cwd=directory, capture_output=True, check=False).returncode == 0


def with_include(text, header):
    first, rest = text.split("\n", 1)
    return f'{first}\n#include "{header}"\n{rest}'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source_dir = pathlib.Path(sys.argv[1]).resolve()
    build_dir = pathlib.Path(sys.argv[2]).resolve()
    layers = pathlib.Path(__file__).with_name("layers.py")
    faults = []
    with tempfile.TemporaryDirectory(prefix="murvik-scratch-") as temporary:
        scratch_root = pathlib.Path(temporary)
        shutil.copytree(source_dir / "src", scratch_root / "src")
        for unit in UNITS:
            original = source_dir / unit
            scratch = scratch_root / unit
            text = original.read_text(encoding="utf-8")
            directory, words = compile_command(build_dir, original)
            command = syntax_only(words, original, scratch)

            scratch.write_text(text, encoding="utf-8")
            if not builds(directory, command):
                faults.append(f"{unit}: the unchanged copy does not build: {shlex.join(command)}")
            for header in REACHES:
                scratch.write_text(with_include(text, header), encoding="utf-8")
                if builds(directory, command):
                    faults.append(f'{unit} with #include "{header}" builds')

            # Climbing out of the unit's folder: the compiler lets it through, the layer check
            # must not.
            for backend in ("qt/QtForm.h", "win32/Win32Form.h"):
                climbing = f"../gui/{backend}"
                scratch.write_text(with_include(text, climbing), encoding="utf-8")
                checked = subprocess.run([sys.executable, str(layers), str(scratch_root)],
                                         capture_output=True, text=True, check=False)
                if checked.returncode == 0 or climbing not in checked.stdout:
                    faults.append(f'{unit} with #include "{climbing}" passes the layer check')
            scratch.write_text(text, encoding="utf-8")
            print(f"{unit}: checked {len(REACHES)} backend includes and 2 climbing ones")
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
