#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The entry's menu with real mouse input: a right-click on the first row of
# the report shows the menu at the pointer, and a click on its first item,
# "Open link", after the pointer has travelled onto it, calls the stand-in
# opener once with the first entry's link.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/report.png"

open_first_row_menu "$wid" "$WORK/report.png"
note "the menu shows at the pointer"
choose_menu_item "$wid" 1
expect_one_open "$wid" "$FIRST_LINK"

close_and_expect_success "$wid"
