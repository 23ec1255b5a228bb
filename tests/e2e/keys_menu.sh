#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The list from the keyboard, with real key presses: End then Enter opens the
# last entry's link and Home then Enter the first's, each exactly once, in the
# report the window opens with; Shift+F10 and the menu key each open the
# entry's menu, at the same place, and Escape closes it.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

start_program
wid=$(main_window)
capture_settled "$wid" "$WORK/report.png"
# The list has the keyboard focus as the window opens.
xdotool windowfocus --sync "$wid"

xdotool key End Return
expect_one_open "$wid" "$LAST_LINK"
xdotool key Home Return
expect_one_open "$wid" "$FIRST_LINK"

# menu_at KEY: presses KEY and prints where the menu that opens lies.
menu_at() {
    local popup geometry
    helper press "$1"
    popup=$(helper wait-window "$APP_PID" "$E2E_WAIT" --popup) || fail "$1 opened no menu"
    geometry=$(helper geometry "$popup")
    xdotool key Escape
    helper wait-unmapped "$popup" "$E2E_WAIT"
    echo "$geometry"
}
by_shift_f10=$(menu_at shift+F10)
note "Shift+F10: a menu at $by_shift_f10"
by_menu_key=$(menu_at Menu)
note "menu key: a menu at $by_menu_key"
[ "$by_shift_f10" = "$by_menu_key" ] || fail "Shift+F10 and the menu key opened menus at different places"
expect_no_open "$wid" "the menus"

close_and_expect_success "$wid"
