#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The list from the keyboard, with real key presses: End then Enter opens the
# last entry's link and Home then Enter the first's, each exactly once, in the
# report the window opens with, and so does Enter held down until the X
# server has repeated it; Shift+F10 and the menu key each open the
# entry's menu, at the same place by the entry, and Escape closes it.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

# The list: below the 41 px bar, above the 19 px status bar.
list_region="1103x588+0+41"
report_row 1

start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/report.png"
# The list has the keyboard focus as the window opens.
focus_window "$wid"

press_keys End Return
expect_one_open "$wid" "$LAST_LINK"
press_keys Home Return
expect_one_open "$wid" "$FIRST_LINK"
# Return held down while the X server repeats it is still one press.
if declare -F hold_key >/dev/null; then
    hold_key "$wid" Return 3
    expect_one_open "$wid" "$FIRST_LINK"
else
    note "Return held down: not tried, $E2E_DISPLAY leaves repeating a held key to the program"
fi
capture_drawn "$wid" "$WORK/picked.png"

# menu_at KEY: presses KEY and prints the box, WxH+X+Y in the window, where
# the menu that opens shows; Escape must close it.
menu_at() {
    press_keys "$1"
    capture_drawn "$wid" "$WORK/menu.png" "$WORK/picked.png" "$list_region"
    changed_box "$WORK/picked.png" "$WORK/menu.png"
    press_keys Escape
    wait_for_look "$wid" "$WORK/picked.png"
}
by_shift_f10=$(menu_at shift+F10)
note "Shift+F10: a menu at $by_shift_f10"
by_menu_key=$(menu_at Menu)
note "menu key: a menu at $by_menu_key"
[ "$by_shift_f10" = "$by_menu_key" ] || fail "Shift+F10 and the menu key opened menus at different places"
# At the picked entry: the first row, whose top is below y=$((ROW_Y - 10)).
[[ $by_menu_key =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no box: '$by_menu_key'"
menu_top=${BASH_REMATCH[4]}
if [ "$menu_top" -lt $((ROW_Y - 10)) ] || [ "$menu_top" -gt $((ROW_Y + 30)) ]; then
    fail "the menu opened at y=$menu_top, away from the first entry at y=$ROW_Y"
fi
expect_no_open "$wid" "the menus"

close_and_expect_success "$wid"
