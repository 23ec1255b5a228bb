#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Opens links with real mouse input, through a stand-in xdg-open that records
# its arguments: a double-click on the first row of the report opens the first
# catalogue entry's link, and a click on the link label opens the discussion
# page, the label's target passed unchanged (trailing blank included); each
# action calls the opener exactly once, with that one argument.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

report_row 1
first_row_x=$ROW_X first_row_y=$ROW_Y

start_program
wid=$(main_window)
# Input goes to a window that has been laid out and painted.
capture_drawn "$wid" "$WORK/report.png"

click_at "$first_row_x" "$first_row_y" "$wid" 2
expect_one_open "$wid" "$FIRST_LINK"

click_at "$LABEL_X" "$LABEL_Y" "$wid"
expect_one_open "$wid" "${E2E_LABEL_TARGET-$LABEL_TARGET}"

close_and_expect_success "$wid"
