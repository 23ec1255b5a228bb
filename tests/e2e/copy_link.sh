#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The entry's menu and Copy link, with real input. A right-click on the first
# row of the report shows the menu at the pointer, and a click on its first
# item, "Open link", after the pointer has travelled onto it, calls the
# stand-in opener once with the first entry's link (on Windows, which has no
# clipboard check here, context_menu.sh does that alone). Then, read back
# from the display's own clipboard as another program reads it (xclip on
# X11, wl-paste on Wayland): Ctrl+C copies the picked entry's link (the last,
# picked with End), and the menu's "Copy link", chosen with the mouse, the
# first entry's. Copying opens nothing.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

# expect_clipboard TEXT: the clipboard holds exactly TEXT, once the program
# has handled what it was sent.
# The clipboard is read until it holds the link: what was there before the
# copy never does.
expect_clipboard() {
    local held deadline=$((SECONDS + E2E_WAIT))
    while :; do
        held=$(read_clipboard 2>/dev/null) || held=
        [ "$held" != "$1" ] || break
        [ "$SECONDS" -lt "$deadline" ] || fail "the clipboard holds '$held', not '$1', after $E2E_WAIT s"
        sleep 0.1
    done
    note "the clipboard holds '$held'"
}

start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/report.png"

open_first_row_menu "$wid" "$WORK/report.png"
note "the menu shows at the pointer"
choose_menu_item "$wid" 1
expect_one_open "$wid" "$FIRST_LINK"

focus_window "$wid"

press_keys End ctrl+c
expect_clipboard "$LAST_LINK"

open_first_row_menu "$wid" "$WORK/report.png"
choose_menu_item "$wid" 2
expect_clipboard "$FIRST_LINK"
expect_no_open "$wid" "copying"

close_and_expect_success "$wid"
