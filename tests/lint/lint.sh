#!/usr/bin/env bash
# Lint of our own code, one check a call, each failing on any finding:
#   lint.sh format  SOURCE_DIR              clang-format (the checked-in .clang-format)
#   lint.sh cppcheck SOURCE_DIR             cppcheck over all of src and tools
#   lint.sh tidy    SOURCE_DIR BUILD_DIR    clang-tidy (.clang-tidy) over src but the Windows
#                                           backend, by the Linux build's compile database
#   lint.sh tidy-win32 SOURCE_DIR BUILD_DIR clang-tidy over src/gui/win32, by the compile
#                                           database of a mingw-w64 cross build (x86-64)
#   lint.sh python  SOURCE_DIR              pyflakes over the Python toolkit, tests, benchmarks
set -uo pipefail
check=$1
cd "$2"

# Runs clang-tidy on each file, one per core at a time, but for files whose exact input passed
# before on this machine (tidy_cached.py); the extra arguments go to each run.
tidy() {
  local build_dir=$1
  shift
  local -a extra=()
  while [[ $1 != -- ]]; do extra+=("$1"); shift; done
  shift
  echo "== clang-tidy ($# files, $build_dir)"
  python3 tests/lint/tidy_cached.py "$build_dir" "${extra[@]}" -- "$@"
}

case $check in
  format)
    mapfile -t cxx < <(find src tests tools bench -name '*.cpp' -o -name '*.h' | sort)
    echo "== clang-format (${#cxx[@]} files)"
    clang-format --dry-run --Werror "${cxx[@]}"
    ;;
  cppcheck)
    cppcheck --enable=warning,performance,portability --std=c++20 --error-exitcode=1 \
      --inline-suppr --quiet -I src src tools
    ;;
  tidy)
    mapfile -t files < <(find src -name '*.cpp' -not -path 'src/gui/win32/*' | sort)
    tidy "$3" -- "${files[@]}"
    ;;
  tidy-win32)
    build_dir=$3
    if [[ ! -f $build_dir/compile_commands.json ]]; then
      echo "No compile database in $build_dir: configure the Windows build first" \
        "(cmake --preset dev-windows-x64)." >&2
      exit 1
    fi
    compiler=x86_64-w64-mingw32-g++-posix
    if ! command -v "$compiler" >/dev/null; then
      echo "$compiler is not installed (scripts/deps.sh: murvik_packages_windows_build)." >&2
      exit 1
    fi
    # clang reads the code as the cross compiler's target with its C++ library and the mingw-w64
    # headers, but its own compiler headers (GCC's intrinsics headers use GCC's built-ins).
    extra=(--extra-arg=--target=x86_64-w64-mingw32 --extra-arg=-nostdinc++)
    while read -r folder; do
      [[ $folder == */include || $folder == */include-fixed ]] && continue
      extra+=("--extra-arg=-isystem$(realpath "$folder")")
    done < <("$compiler" -xc++ -E -v /dev/null 2>&1 |
             sed -n '/#include <...> search starts here/,/End of search list/{/^ /p}')
    mapfile -t files < <(find src/gui/win32 -name '*.cpp' | sort)
    tidy "$build_dir" "${extra[@]}" -- "${files[@]}"
    ;;
  python)
    mapfile -t python < <(find murvik_e2e tests bench -name '*.py' | sort)
    echo "== pyflakes (${#python[@]} files)"
    pyflakes3 "${python[@]}"
    ;;
  *)
    echo "lint.sh: no check named $check" >&2
    exit 2
    ;;
esac
