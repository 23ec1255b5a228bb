#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drags the report's first entry, with real mouse input, onto the window of
# another program on the same display (drop_target, in E2E_DROP_TARGET): the
# drop carries the entry's link as text/uri-list and as plain text, titled
# with its description where the format allows. The list is left as it was,
# and a drag dropped onto the list itself changes nothing and opens nothing.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"
[ -x "${E2E_DROP_TARGET:-}" ] || fail "E2E_DROP_TARGET names no program"

report_row 1
first_row_x=$ROW_X first_row_y=$ROW_Y
# The drag starts on the same row, on its link, well away from the click
# that picked the entry: a press where that click was, soon after it, is its
# second click, which starts no drag (Qt tells a double click by the
# distance between the presses as well as the time).
drag_x=300
# Well down the list from the first row, for a drop onto the list itself.
report_row 6
lower_row_y=$ROW_Y
list_region="1103x588+0+41"
# The drop target: below the window, which is centred on the 1920 x 1080
# screen. Only an X server without a window manager lets it place itself.
target_x=100 target_y=900 target_w=500 target_h=160 target_colour="#ff00ff"

start_program
wid=$(main_window)
capture_drawn "$wid" "$WORK/report.png"

DROPS="$WORK/drops"
setpriv --pdeathsig KILL "$E2E_DROP_TARGET" "$DROPS" "$target_x" "$target_y" "$target_w" "$target_h" \
    "$target_colour" >"$WORK/program.target.log" 2>&1 &
target_pid=$!
APP_PIDS+=("$target_pid")
target_wid=$(other_window "$target_pid" "Drop target" "$target_colour")
read_geometry "$target_wid"
[ "$WW" -eq "$target_w" ] && [ "$WH" -eq "$target_h" ] \
    || fail "the drop target shows ${WW}x$WH, not whole at ${target_w}x$target_h"
target_center_x=$((WX + WW / 2)) target_center_y=$((WY + WH / 2))
note "drop target up at $WX,$WY"

# The entry picked first, and the list as it then looks.
click_at "$first_row_x" "$first_row_y" "$wid"
park_pointer
capture_drawn "$wid" "$WORK/before.png"

encode() {
    "$E2E_PYTHON" -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1].encode(sys.argv[2]), safe=""))' "$1" "$2"
}

drag_to "$drag_x" "$first_row_y" "$wid" "$target_center_x" "$target_center_y" "$DROPS"
deadline=$((SECONDS + E2E_WAIT))
until grep -qx end "$DROPS" 2>/dev/null; do
    [ "$SECONDS" -lt "$deadline" ] || fail "nothing was dropped on the target within $E2E_WAIT s"
    sleep 0.05
done
sed 's/^/   /' "$DROPS"
link=$FIRST_LINK
expect_drop() {
    grep -qxF "$1" "$DROPS" || fail "the drop did not carry: $1"
}
expect_drop "text/uri-list: $(encode "$link"$'\r\n' utf-8)"
expect_drop "text/plain: $(encode "$link" utf-8)"
expect_drop "text/html: $(encode "<a href=\"$link\">${FIRST_DESCRIPTION:-$link}</a>" utf-8)"
[ "$(grep -c '^end$' "$DROPS")" -eq 1 ] || fail "more than one drop"
note "the target received the link, as a URI, as text and titled"

# The list is as it was: every entry in its place, still picked. The drag
# ends in the program a while after the drop (mutter tells it once the target
# has finished), and the list may be redrawn then: it must come back.
park_pointer
wait_for_look "$wid" "$WORK/before.png" "$list_region"

# Onto the list itself: nothing moves, nothing opens.
read_geometry "$wid"
drag_to "$first_row_x" "$first_row_y" "$wid" $((WX + first_row_x)) $((WY + lower_row_y))
park_pointer
sync_program "$wid"
wait_for_look "$wid" "$WORK/before.png" "$list_region"
[ "$(grep -c '^end$' "$DROPS")" -eq 1 ] || fail "a drop onto the list reached the target"
expect_no_open "$wid" "a drag"
note "a drop onto the list changed nothing"

kill -TERM "$target_pid"
wait_exit "$target_pid" "$E2E_WAIT" || fail "the drop target did not end"
close_and_expect_success "$wid"
