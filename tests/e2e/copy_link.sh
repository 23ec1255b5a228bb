#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copy link, with real input, read back from the display's own clipboard as
# another program reads it (xclip on X11, wl-paste on Wayland): Ctrl+C copies
# the picked entry's link (the last, picked with End), and the entry menu's
# "Copy link", chosen with the mouse, the first entry's. Nothing is opened.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

report_row 1
first_row_x=$ROW_X first_row_y=$ROW_Y
# The menu opens with its top-left corner at the pointer; its second item,
# "Copy link", is the next twenty-odd pixels below the first.
item_dx=30
item_dy=30
menu_region="60x12+$((first_row_x + 10))+$((first_row_y + 24))"

# expect_clipboard TEXT: the clipboard holds exactly TEXT, once the program
# has handled what it was sent.
expect_clipboard() {
    sync_program "$wid"
    local held
    held=$(read_clipboard) || fail "the clipboard could not be read"
    [ "$held" = "$1" ] || fail "the clipboard holds '$held', not '$1'"
    note "the clipboard holds '$held'"
}

start_program
wid=$(main_window)
capture_settled "$wid" "$WORK/report.png"
focus_window "$wid"

press_keys End ctrl+c
expect_clipboard "$LAST_LINK"

click_at "$first_row_x" "$first_row_y" "$wid" 1 3
capture_settled "$wid" "$WORK/menu.png" "$WORK/report.png" "$menu_region"
for step in 1 2; do
    move_to $((first_row_x + item_dx * step / 3)) $((first_row_y + item_dy * step / 3)) "$wid"
    sleep 0.05
done
click_at $((first_row_x + item_dx)) $((first_row_y + item_dy)) "$wid"
expect_clipboard "$FIRST_LINK"
expect_no_open "$wid" "copying"

close_and_expect_success "$wid"
