#!/usr/bin/env bash
# Static checks on our own code: formatting, cppcheck and clang-tidy (with the checked-in
# .clang-format and .clang-tidy). Fails on any finding.
#   check.sh SOURCE_DIR BUILD_DIR   (BUILD_DIR holds compile_commands.json of the Linux build)
set -uo pipefail
source_dir=$1
build_dir=$2
cd "$source_dir"
status=0

mapfile -t cxx < <(find src tests tools bench -name '*.cpp' -o -name '*.h' | sort)
echo "== clang-format (${#cxx[@]} files)"
clang-format --dry-run --Werror "${cxx[@]}" || status=1

echo "== cppcheck"
cppcheck --enable=warning,performance,portability --std=c++20 --error-exitcode=1 --inline-suppr \
  --quiet -I src src tools || status=1

# The Windows backend is compiled only by the cross build, so clang-tidy sees the program,
# the portable library and the Qt backend here; cppcheck above reads all of src.
mapfile -t tidy < <(find src -name '*.cpp' -not -path 'src/gui/win32/*' | sort)
echo "== clang-tidy (${#tidy[@]} files, one per core at a time)"
# xargs exits non-zero when any file's run did.
printf '%s\0' "${tidy[@]}" | xargs -0 -n 1 -P "$(nproc)" sh -c \
  'clang-tidy -p "$1" --quiet "$2" 2>/dev/null || { echo "clang-tidy: $2"; exit 1; }' sh \
  "$build_dir" || status=1
exit $status
