#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program: one visible window titled exactly "Quorvane", matched to
# its desktop entry (by the X11 class, or the Wayland app_id), with a
# 1103 x 648 client area; started again with command-line arguments, the
# window is the same, placed and drawn pixel for pixel alike; closed as the
# window manager or compositor closes windows, the program ends with exit
# status 0. With E2E_SHOTS set, the window's picture is kept there.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

expected_size="1103 648"

start_program
wid=$(main_window)
expect_window_identity "$wid"
read_geometry "$wid"
plain_geometry="$WX $WY $WW $WH"
note "window $wid at $WX,$WY, $WW x $WH"
[ "$WW $WH" = "$expected_size" ] || fail "client area is $WW x $WH, not 1103 x 648"
capture_drawn "$wid" "$WORK/plain.png"
note "drawn: $(identify -format '%w x %h, %k colours' "$WORK/plain.png")"
if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$WORK/plain.png" "$E2E_SHOTS/startup-$E2E_DISPLAY.png"
    note "picture kept in $E2E_SHOTS/startup-$E2E_DISPLAY.png"
fi
close_and_expect_success "$wid"

start_program -style Windows -reverse --geometry 100x100+0+0 -platform offscreen extra args
wid=$(main_window)
read_geometry "$wid"
note "with arguments: window $wid at $WX,$WY, $WW x $WH"
[ "$WX $WY $WW $WH" = "$plain_geometry" ] \
    || fail "with arguments the window is at $WX,$WY, $WW x $WH; without, $plain_geometry"
capture_drawn "$wid" "$WORK/arguments.png"
if ! same_image "$WORK/plain.png" "$WORK/arguments.png"; then
    differing=$(compare -metric AE "$WORK/plain.png" "$WORK/arguments.png" null: 2>&1 || true)
    fail "with arguments the window looks different ($differing pixels differ)"
fi
note "same geometry and same picture with arguments"
close_and_expect_success "$wid"
