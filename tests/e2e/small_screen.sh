#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# On a screen smaller than the window (1024 x 600 unless E2E_SCREEN says),
# the window shrinks to fit: its client area lies wholly on the screen,
# whatever places it (the program itself on X11, the compositor on Wayland),
# and the list in it still works: a double-click on its first entry opens
# that entry's link, exactly once. With E2E_SHOTS set, the window's picture
# is kept there.
source "$(dirname "$0")/lib.sh"
read_catalog
export E2E_SCREEN=${E2E_SCREEN:-1024x600}
[[ $E2E_SCREEN =~ ^([0-9]+)x([0-9]+)$ ]] || fail "E2E_SCREEN is WIDTHxHEIGHT, not '$E2E_SCREEN'"
screen_width=${BASH_REMATCH[1]} screen_height=${BASH_REMATCH[2]}
[ "$screen_width" -lt 1103 ] && [ "$screen_height" -lt 648 ] \
    || fail "a $E2E_SCREEN screen holds the whole window: nothing to shrink"
e2e_begin "$@"

start_program
wid=$(main_window)
read_geometry "$wid"
note "on a $E2E_SCREEN screen: client area $WW x $WH at $WX,$WY"
if [ "$WX" -lt 0 ] || [ "$WY" -lt 0 ] || [ $((WX + WW)) -gt "$screen_width" ] \
    || [ $((WY + WH)) -gt "$screen_height" ]; then
    fail "the client area, $WW x $WH at $WX,$WY, does not fit on the $E2E_SCREEN screen"
fi
capture_drawn "$wid" "$WORK/small.png"
if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$WORK/small.png" "$E2E_SHOTS/small_screen-$E2E_DISPLAY.png"
    note "picture kept in $E2E_SHOTS/small_screen-$E2E_DISPLAY.png"
fi

report_row 1
click_at "$ROW_X" "$ROW_Y" "$wid" 2
expect_one_open "$wid" "$FIRST_LINK"

close_and_expect_success "$wid"
