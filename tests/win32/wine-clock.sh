#!/bin/sh
# Starts a Windows program the way a user of Wine would, in a Wine prefix of its own that is
# made first and removed when the program ends or is told to stop.
#   wine-clock.sh WINE WINESERVER WINEARCH PROGRAM.exe
set -u
wine=$1 wineserver=$2 arch=$3 program=$4

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/murvik-wine-XXXXXX")
WINEDEBUG=-all
WINEARCH=$arch
export WINEPREFIX WINEDEBUG WINEARCH

child=
finish() {
  trap - TERM INT EXIT
  [ -n "$child" ] && kill "$child" 2>/dev/null
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
  rm -rf "$WINEPREFIX"
}
trap 'finish; exit 143' TERM
trap 'finish; exit 130' INT
trap finish EXIT

if ! "$wine" --version >/dev/null 2>&1; then
  echo "wine-clock: $wine cannot run on this machine (32-bit programs need IA32 emulation)" >&2
  exit 77
fi
"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w

"$wine" "$program" &
child=$!
wait "$child"
