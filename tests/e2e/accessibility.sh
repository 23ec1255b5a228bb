#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads the window as a screen reader does, over AT-SPI: the list is a table
# named "Catalogue" whose first entry's description and link can be read, the
# chooser a combo box named "View style", and the discussion page's label a
# link whose default action opens the page, exactly once, as a click does.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"
start_accessibility

start_program
wid=$(main_window)
capture_settled "$wid" "$WORK/window.png"

read_out=$("$E2E_PYTHON" "$E2E_DIR/a11y_probe.py" probe "$E2E_WAIT") || fail "the probe failed"
echo "$read_out" | sed 's/^/   /'
expect_line() {
    grep -qxF "$1" <<<"$read_out" || fail "the probe did not read: $1"
}
expect_line "window: frame 'Quorvane'"
expect_line "list: table 'Catalogue'"
expect_line "list size: $CATALOG_LINES rows, 2 columns"
expect_line "list columns: ['Description', 'Github link']"
expect_line "first entry: table cell '$FIRST_DESCRIPTION', description '$FIRST_LINK'"
expect_line "first link: table cell '$FIRST_LINK'"
expect_line "chooser: combo box 'View style'"
expect_line "link: link 'Link: https://github.com/quorvane/quorvane/discussions ', actions ['Press', 'SetFocus']"
expect_one_open "$wid" "https://github.com/quorvane/quorvane/discussions "

close_and_expect_success "$wid"
