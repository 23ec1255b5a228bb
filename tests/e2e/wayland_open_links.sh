#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens the first entry on Wayland, in sway, with real input through the
# compositor and the stand-in xdg-open that records its arguments: Down then
# Enter from a virtual keyboard, and in a second run a double-click on the
# first row of the report from a virtual pointer. Each opens the first
# catalogue entry's link exactly once, counted after the program has ended.
source "$(dirname "$0")/wayland.sh"
read_catalog
wayland_begin "$@"

# The client area is laid out as on the X server.
report_row 1
first_row_x=$ROW_X first_row_y=$ROW_Y

# The list has the keyboard focus as the window opens; Down picks the first
# entry when none is picked yet.
start_program
read_node "$(wayland_window)"
capture_window "$WORK/keys.png"
press_keys Down Return
wait_for_open
close_and_expect_success
expect_recorded_open "$FIRST_LINK"

start_program
read_node "$(wayland_window)"
capture_window "$WORK/mouse.png"
click_at "$first_row_x" "$first_row_y" 2
wait_for_open
close_and_expect_success
expect_recorded_open "$FIRST_LINK"
