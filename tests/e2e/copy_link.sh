#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Copy link, with real input, read back from the display's own clipboard as
# another program reads it (xclip on X11, wl-paste on Wayland): Ctrl+C copies
# the picked entry's link (the last, picked with End), and the entry menu's
# "Copy link", chosen with the mouse, the first entry's. Nothing is opened.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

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

open_first_row_menu "$wid" "$WORK/report.png"
choose_menu_item "$wid" 2
expect_clipboard "$FIRST_LINK"
expect_no_open "$wid" "copying"

close_and_expect_success "$wid"
