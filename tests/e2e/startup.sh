#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program: one visible window titled exactly "Quorvane", of the X11
# class its desktop entry names, with a 1103 x 648 client area; started again
# with command-line arguments, the window is the same, placed and drawn pixel
# for pixel alike; closed as a window manager closes windows, the program ends
# with exit status 0.
source "$(dirname "$0")/lib.sh"
e2e_begin "$@"

expected_size="1103 648"

start_program
wid=$(main_window)
[ "$(helper title "$wid")" = Quorvane ] || fail "window title is '$(helper title "$wid")'"
# A desktop matches the window to its entry by the instance name in WM_CLASS,
# which must be what the entry's StartupWMClass says. (Wine names its windows
# after the .exe: the Windows build sets no E2E_DESKTOP_ENTRY.)
if [ -n "${E2E_DESKTOP_ENTRY:-}" ]; then
    startup_class=$(sed -n 's/^StartupWMClass=//p' "$E2E_DESKTOP_ENTRY")
    wm_class=$(xprop -id "$wid" WM_CLASS)
    [[ $wm_class == "WM_CLASS(STRING) = \"$startup_class\", "* ]] \
        || fail "$wm_class; the desktop entry's StartupWMClass is '$startup_class'"
    note "$wm_class"
fi
read_geometry "$wid"
plain_geometry="$WX $WY $WW $WH"
note "window $wid at $WX,$WY, $WW x $WH"
[ "$WW $WH" = "$expected_size" ] || fail "client area is $WW x $WH, not 1103 x 648"
capture_settled "$wid" "$WORK/plain.png"
close_and_expect_success "$wid"

start_program -style Windows -reverse --geometry 100x100+0+0 -platform offscreen extra args
wid=$(main_window)
read_geometry "$wid"
note "with arguments: window $wid at $WX,$WY, $WW x $WH"
[ "$WX $WY $WW $WH" = "$plain_geometry" ] \
    || fail "with arguments the window is at $WX,$WY, $WW x $WH; without, $plain_geometry"
capture_settled "$wid" "$WORK/arguments.png"
if ! same_image "$WORK/plain.png" "$WORK/arguments.png"; then
    differing=$(compare -metric AE "$WORK/plain.png" "$WORK/arguments.png" null: 2>&1 || true)
    fail "with arguments the window looks different ($differing pixels differ)"
fi
note "same geometry and same picture with arguments"
close_and_expect_success "$wid"
