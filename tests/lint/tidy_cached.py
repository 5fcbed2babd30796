"""clang-tidy over source files, one per core at a time, skipping a file whose exact input
already passed on this machine: the same clang-tidy, the same .clang-tidy, the same extra
arguments and the same translation unit as the compiler preprocesses it (comments and line
markers kept, so a moved NOLINT or a changed header counts as a change). Only passes are kept,
so a finding is reported every time. Like the compiler cache, this makes a clean clone's run
check what changed, not all again.

    tidy_cached.py BUILD_DIR [--extra-arg=...]... -- FILE...

The cache is MURVIK_TIDY_CACHE, else $XDG_CACHE_HOME/murvik/clang-tidy (~/.cache/...)."""

import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys


def cache_dir():
    if os.environ.get("MURVIK_TIDY_CACHE"):
        return os.environ["MURVIK_TIDY_CACHE"]
    base = os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache")
    return os.path.join(base, "murvik", "clang-tidy")


def compile_commands(build_dir):
    with open(os.path.join(build_dir, "compile_commands.json")) as database:
        entries = json.load(database)
    return {os.path.realpath(os.path.join(e["directory"], e["file"])): e for e in entries}


def preprocessed(entry):
    """The translation unit as the build's compiler sees it, or None where it cannot say."""
    argv = entry.get("arguments") or shlex.split(entry["command"])
    kept, skip = [], False
    for arg in argv:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg in ("-c", "-MD", "-MMD") or arg.startswith(("-o", "-MF")):
            pass
        else:
            kept.append(arg)
    done = subprocess.run(kept + ["-E", "-C"], cwd=entry["directory"], capture_output=True,
                          check=False)
    return done.stdout if done.returncode == 0 else None


def key(common, entry, source_root):
    text = preprocessed(entry)
    if text is None:
        return None
    # The clone's own path is in every line marker; another clone of the same code is the
    # same input.
    text = text.replace(source_root.encode(), b"<source>")
    return hashlib.sha256(common + text).hexdigest()


def main(argv):
    build_dir, rest = argv[0], argv[1:]
    split = rest.index("--")
    extra, files = rest[:split], rest[split + 1:]
    source_root = os.getcwd()
    version = subprocess.run(["clang-tidy", "--version"], capture_output=True,
                             check=True).stdout
    with open(".clang-tidy", "rb") as config:
        common = version + config.read() + "\0".join(extra).encode()
    entries = compile_commands(build_dir)
    cache = cache_dir()
    os.makedirs(cache, exist_ok=True)

    def check(path):
        entry = entries.get(os.path.realpath(path))
        digest = key(common, entry, source_root) if entry else None
        if digest and os.path.exists(os.path.join(cache, digest)):
            return path, True, "", True
        done = subprocess.run(["clang-tidy", "--quiet", "-p", build_dir, *extra, path],
                              capture_output=True, text=True, check=False)
        passed = done.returncode == 0
        if passed and digest:
            open(os.path.join(cache, digest), "w").close()
        return path, passed, done.stdout, False

    failed = reused = 0
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count()) as pool:
        for path, passed, output, was_cached in pool.map(check, files):
            reused += was_cached
            if not passed:
                failed += 1
                print(output, end="")
                print(f"clang-tidy: {path}")
    print(f"clang-tidy: {len(files)} files, {reused} unchanged since they last passed "
          f"(cache {cache}), {failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
