#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Switches the list to large icons through the view-style chooser, with real
# mouse and keyboard input: the list then looks different from the report it
# showed before, a 32 px icon sits at its top-left corner, and a double-click
# on that icon opens the first catalogue entry's link, exactly once.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"

# The chooser: x=74, y=8, 145 x 22; its items are Icon, SmallIcon, List, Report.
chooser_x=$((74 + 145 / 2))
chooser_y=$((8 + 22 / 2))
# Where its list shows when it opens, over the chooser (with the chosen item
# on it, as Fusion places it) or below it (as Windows does).
chooser_region="145x80+74+8"
# The list: below the 41 px bar, above the 19 px status bar.
list_region="1103x588+0+41"
# Where the first large icon goes: the top-left corner of the list, above
# the icon's caption, and narrower than the grid, whose width follows the
# captions' font (the next icon begins 71 px further on under wine's Tahoma).
first_cell="64x36+1+42"

start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/report.png"

click_at "$chooser_x" "$chooser_y" "$wid"
capture_drawn "$wid" "$WORK/chooser.png" "$WORK/report.png" "$chooser_region"
note "the chooser's list shows"
press_keys Home Return
park_pointer
# The chooser's list gone, and the list of entries another.
capture_drawn "$wid" "$WORK/icons.png" "$WORK/report.png" "$list_region" \
    "$WORK/chooser.png" "$chooser_region"
note "the list looks different after choosing Icon"

# The bounding box of what is drawn in that corner, as WxH+X+Y.
box=$(convert "$WORK/icons.png" -crop "$first_cell" +repage -format %@ info:)
[[ $box =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || fail "no bounding box: '$box'"
box_w=${BASH_REMATCH[1]} box_h=${BASH_REMATCH[2]}
box_x=${BASH_REMATCH[3]} box_y=${BASH_REMATCH[4]}
if [ "$box_w" -lt 24 ] || [ "$box_w" -gt 40 ] || [ "$box_h" -lt 24 ] || [ "$box_h" -gt 40 ]; then
    fail "no large icon at the list's top-left corner: drawn there is $box"
fi
icon_x=$((1 + box_x + box_w / 2))
icon_y=$((42 + box_y + box_h / 2))
note "first icon: $box_w x $box_h, centre at $icon_x,$icon_y"

click_at "$icon_x" "$icon_y" "$wid" 2
expect_one_open "$wid" "$FIRST_LINK"

close_and_expect_success "$wid"
