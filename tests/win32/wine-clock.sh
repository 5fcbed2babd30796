#!/bin/sh
# Starts a Windows program under Wine the way the end-to-end tests need it: in the build's
# prefix (made once, by the build's wine-run), with a Wine server that ends with the program,
# so the next test starts on its own display with nothing of this one left.
#   wine-clock.sh WINE-RUN WINESERVER WINEPREFIX PROGRAM.exe [ARGUMENT...]
# MURVIK_WINE_DECORATED=N: Wine draws the window's caption bar and frame itself, as Windows
# does, instead of the window manager; the prefix's setting is put back when the program ends.
set -u
wine_run=$1 wineserver=$2 WINEPREFIX=$3 program=$4
shift 4
export WINEPREFIX

x11_driver='HKCU\Software\Wine\X11 Driver'
child=
finish() {
  trap - TERM INT EXIT
  [ -n "$child" ] && kill "$child" 2>/dev/null
  if [ -n "${MURVIK_WINE_DECORATED:-}" ]; then
    "$wine_run" reg delete "$x11_driver" /v Decorated /f >/dev/null 2>&1
  fi
  "$wineserver" -k 2>/dev/null
  "$wineserver" -w 2>/dev/null
}
trap 'finish; exit 143' TERM
trap 'finish; exit 130' INT
trap finish EXIT

# A test that was killed may have left the setting behind.
if [ -n "${MURVIK_WINE_DECORATED:-}" ] || grep -q '^"Decorated"=' "$WINEPREFIX/user.reg" 2>/dev/null; then
  if [ -n "${MURVIK_WINE_DECORATED:-}" ]; then
    "$wine_run" reg add "$x11_driver" /v Decorated /d "$MURVIK_WINE_DECORATED" /f >/dev/null 2>&1
  else
    "$wine_run" reg delete "$x11_driver" /v Decorated /f >/dev/null 2>&1
  fi
  status=$?
  [ $status -eq 0 ] || exit $status
fi

"$wine_run" "$program" "$@" &
child=$!
wait "$child"
