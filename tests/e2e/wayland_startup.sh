#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts the program on Wayland, in sway: one visible window titled exactly
# "Quorvane", whose app_id is its desktop entry's name (so that a dock finds
# the entry's name and icon), floating at its own 1103 x 648 and drawn;
# closed by the compositor, the program ends with exit status 0, having
# written nothing. With E2E_SHOTS set, the window's picture is kept there.
source "$(dirname "$0")/wayland.sh"
wayland_begin "$@"

desktop_id=$(basename "${E2E_DESKTOP_ENTRY:?E2E_DESKTOP_ENTRY names the desktop entry}" .desktop)

start_program
node=$(wayland_window)
read_node "$node"
app_id=$(jq -r .app_id <<<"$node")
shell=$(jq -r .shell <<<"$node")
note "window $WID: app_id $app_id, $shell, client area at $WX,$WY, $WW x $WH"
[ "$shell" = xdg_shell ] || fail "the window is a $shell window, not a native Wayland one"
[ "$app_id" = "$desktop_id" ] || fail "app_id is '$app_id', not the desktop entry's name '$desktop_id'"
[ "$WW $WH" = "1103 648" ] || fail "client area is $WW x $WH, not 1103 x 648"
capture_window "$WORK/window.png"
note "drawn: $(identify -format '%w x %h, %k colours' "$WORK/window.png")"
if [ -n "${E2E_SHOTS:-}" ]; then
    mkdir -p "$E2E_SHOTS"
    cp "$WORK/window.png" "$E2E_SHOTS/startup.png"
    grim "$E2E_SHOTS/screen.png"
    note "pictures kept in $E2E_SHOTS"
fi
close_and_expect_success
