#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# At twice the pixel density (QT_SCALE_FACTOR=2) the large icons are drawn
# from a picture of their pixel size: the first icon of the Icon style matches
# the program's SVG rendered at 64 pixels, over the list's background, where
# one scaled up from a smaller picture would not.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"
command -v rsvg-convert >/dev/null || fail "rsvg-convert is not installed"
SVG="$E2E_DIR/../../resources/quorvane.svg"

export QT_SCALE_FACTOR=2
start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/report.png"
read_geometry "$wid"
note "window $wid: $WW x $WH device pixels"

# The chooser: x=74, y=8, 145 x 22, at twice the size.
click_at $(((74 + 145 / 2) * 2)) $(((8 + 22 / 2) * 2)) "$wid"
popup=$(helper wait-window "$APP_PID" "$E2E_WAIT" --popup)
xdotool key Home Return
helper wait-unmapped "$popup" "$E2E_WAIT"
xdotool mousemove 0 0
list_region="$((WW))x$((WH - 82 - 38))+0+82"
capture_drawn "$wid" "$WORK/icons.png" "$WORK/report.png" "$list_region"

# Where the first icon is: the best match of the reference in the list's
# top-left corner, and how far from it the drawn picture is there.
rsvg-convert -w 64 -h 64 -o "$WORK/svg64.png" "$SVG"
convert -size 64x64 "xc:#fbfbfc" "$WORK/svg64.png" -composite "$WORK/reference.png"
convert "$WORK/icons.png" -crop 240x160+0+82 +repage "$WORK/corner.png"
result=$(compare -metric RMSE -subimage-search "$WORK/corner.png" "$WORK/reference.png" null: 2>&1 || true)
[[ $result =~ \(([0-9.e-]+)\)\ @\ ([0-9]+),([0-9]+) ]] || fail "no comparison: $result"
error=${BASH_REMATCH[1]} x=${BASH_REMATCH[2]} y=${BASH_REMATCH[3]}
note "first icon at $x,$((y + 82)); normalised RMS difference from the 64 px rendering: $error"
convert "$WORK/corner.png" -crop "64x64+$x+$y" +repage "$WORK/drawn-icon.png"
awk -v e="$error" 'BEGIN { exit !(e <= 0.02) }' \
    || fail "the icon differs from the 64 px rendering by $error (at most 0.02 allowed)"

close_and_expect_success "$wid"
