#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The entry's menu with real mouse input: a right-click on the first row of
# the report shows the menu at the pointer, and a click on its first item,
# "Open link", after the pointer has travelled onto it, calls the stand-in
# opener once with the first entry's link.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

report_row 1
first_row_x=$ROW_X first_row_y=$ROW_Y
# The menu opens with its top-left corner at the pointer; its first item,
# "Open link", fills its first twenty-odd pixels.
item_dx=30
item_dy=10
# Where the menu is drawn, in client-area coordinates of the window.
# Below the first row, whose selection changes its own look.
menu_region="60x12+$((first_row_x + 10))+$((first_row_y + 24))"

start_program
wid=$(main_window)
capture_settled "$wid" "$WORK/report.png"

click_at "$first_row_x" "$first_row_y" "$wid" 1 3
capture_settled "$wid" "$WORK/menu.png" "$WORK/report.png" "$menu_region"
note "the menu shows at the pointer"
# The pointer travels onto the item in a few steps, as a hand moves it.
for step in 1 2; do
    move_to $((first_row_x + item_dx * step / 3)) $((first_row_y + item_dy * step / 3)) "$wid"
    sleep 0.05
done
click_at $((first_row_x + item_dx)) $((first_row_y + item_dy)) "$wid"
expect_one_open "$wid" "$FIRST_LINK"

close_and_expect_success "$wid"
