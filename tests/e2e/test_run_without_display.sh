#!/usr/bin/env bash
# The README's run command on a machine without a display: it says so, shows the clock on a
# virtual display and leaves a screenshot in which the desktop and the clock can be seen.
# A few rounds, because what went wrong here went wrong only now and then.
#   test_run_without_display.sh SOURCE_DIR [PRESET]   (the preset scripts/run builds: linux)
set -euo pipefail
source_dir=$1
export MURVIK_PRESET=${2:-linux}

fraction_near() {  # fraction of the picture's pixels within 10% of a colour
  convert "$1" -fuzz 10% -fill white -opaque "$2" -fuzz 0 -fill black +opaque white -format '%[fx:mean]' info:
}

fail=0
for round in 1 2 3; do
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$source_dir/scripts/run" 2>&1) || {
    echo "round $round: the run command failed:"; echo "$output"; exit 1; }
  grep -q "There is no display" <<<"$output" || { echo "round $round: no word about the display"; fail=1; }
  grep -q "X11 connection broke" <<<"$output" && { echo "round $round: the clock lost its display"; fail=1; }
  shot=$(sed -n 's/.*screenshot: //p' <<<"$output")
  [[ -f $shot ]] || { echo "round $round: no screenshot at '$shot'"; echo "$output"; exit 1; }
  corner=$(convert "$shot" -format '%[hex:p{5,5}]' info:)
  [[ $corner == 3366CC* ]] || { echo "round $round: desktop colour $corner, not 3366CC"; fail=1; }
  face=$(fraction_near "$shot" '#efefef')
  digits=$(fraction_near "$shot" '#000000')
  echo "round $round: window face ${face}, dark digits ${digits} of the screen"
  awk -v f="$face" -v d="$digits" 'BEGIN { exit !(f > 0.1 && d > 0.01 && d < 0.2) }' ||
    { echo "round $round: the clock is not in the screenshot"; fail=1; }
  rm -f "$shot"
done
exit $fail
