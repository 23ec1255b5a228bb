#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Drags the report's first entry, with real mouse input, onto the window of
# another program on the same X server (drop_target, in E2E_DROP_TARGET): the
# drop carries the entry's link as text/uri-list and as plain text, titled
# with its description where the format allows. The list is left as it was,
# and a drag dropped onto the list itself changes nothing and opens nothing.
source "$(dirname "$0")/lib.sh"
read_catalog
e2e_begin "$@"
[ -x "${E2E_DROP_TARGET:-}" ] || fail "E2E_DROP_TARGET names no program"

report_row 1
first_row_x=$ROW_X first_row_y=$ROW_Y
# Well down the list from the first row, for a drop onto the list itself.
report_row 6
lower_row_y=$ROW_Y
list_region="1103x588+0+41"
# The drop target: below the window, which is centred on the 1920 x 1080 screen.
target_x=100 target_y=900 target_w=500 target_h=160

start_program
wid=$(main_window)
capture_settled "$wid" "$WORK/report.png"

DROPS="$WORK/drops"
setpriv --pdeathsig KILL "$E2E_DROP_TARGET" "$DROPS" "$target_x" "$target_y" "$target_w" "$target_h" \
    >"$WORK/program.target.log" 2>&1 &
target_pid=$!
APP_PIDS+=("$target_pid")
target_wid=$(helper wait-window "$target_pid" "$E2E_WAIT" --title "Drop target")
note "drop target up at $target_x,$target_y"

# The entry picked first, and the list as it then looks.
click_at "$first_row_x" "$first_row_y" "$wid"
xdotool mousemove 0 0
capture_settled "$wid" "$WORK/before.png"

# drag_to X Y: presses on the first row and moves, a few pixels at a time as
# a hand does, to screen point (X, Y), where it lets go.
drag_to() {
    local to_x=$1 to_y=$2 x y step
    read_geometry "$wid"
    x=$((WX + first_row_x)) y=$((WY + first_row_y))
    xdotool mousemove "$x" "$y" mousedown 1
    for step in 1 2 3 4 5 6 7 8 9 10; do
        xdotool mousemove $((x + (to_x - x) * step / 10)) $((y + (to_y - y) * step / 10))
        sleep 0.05
    done
    xdotool mouseup 1
}

encode() {
    "$E2E_PYTHON" -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1].encode(sys.argv[2]), safe=""))' "$1" "$2"
}

drag_to $((target_x + target_w / 2)) $((target_y + target_h / 2))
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

# The list is as it was: every entry in its place, still picked.
xdotool mousemove 0 0
capture_settled "$wid" "$WORK/after.png"
same_region "$WORK/before.png" "$WORK/after.png" "$list_region" \
    || fail "the list changed after the drag (see $WORK/before.png, $WORK/after.png)"

# Onto the list itself: nothing moves, nothing opens.
read_geometry "$wid"
drag_to $((WX + first_row_x)) $((WY + lower_row_y))
xdotool mousemove 0 0
helper sync "$wid" "$E2E_WAIT"
capture_settled "$wid" "$WORK/after-list.png"
same_region "$WORK/before.png" "$WORK/after-list.png" "$list_region" \
    || fail "the list changed after a drop onto it"
[ "$(grep -c '^end$' "$DROPS")" -eq 1 ] || fail "a drop onto the list reached the target"
expect_no_open "$wid" "a drag"
note "a drop onto the list changed nothing"

helper close "$target_wid"
close_and_expect_success "$wid"
