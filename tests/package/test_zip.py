"""Builds the Windows zip from this build tree and checks what it holds."""

import os
import subprocess
import sys
import tempfile
import zipfile


def main():
    build_dir, name, source_dir = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as out:
        subprocess.run(["cpack", "-G", "ZIP", "-B", out], cwd=build_dir, check=True,
                       stdout=subprocess.DEVNULL)
        path = os.path.join(out, name + ".zip")
        with zipfile.ZipFile(path) as archive:
            names = sorted(archive.namelist())
            expected = ["LICENSE", "Murvik.exe", "README.md"]
            if names != expected:
                sys.exit(f"{name}.zip holds {names}, not {expected}")
            with open(os.path.join(build_dir, "Murvik.exe"), "rb") as built:
                if archive.read("Murvik.exe") != built.read():
                    sys.exit("the zipped Murvik.exe is not the one built")
            with open(os.path.join(source_dir, "README.md"), "rb") as readme:
                if archive.read("README.md") != readme.read():
                    sys.exit("the zipped README is not the project's")
        print(f"{name}.zip: {os.path.getsize(path)} bytes, {', '.join(names)}")


if __name__ == "__main__":
    main()
