# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts (sourced): a private X server with no window
# manager, the program under test started on it, a stand-in opener first on
# PATH, and cleanup of all of it on any exit.
#
# Positions are client-area coordinates of the program's window, laid out at a
# fixed size; on screen they are offset by the window's origin.

set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_DIR/xserver.sh"
source "$E2E_DIR/../support/catalog.sh"
# Debian's interpreter: it has python3-xlib, unlike others that may come first.
E2E_PYTHON=/usr/bin/python3
# Seconds allowed for each awaited event; the sanitizer build is several times
# slower than the optimised one.
E2E_WAIT=${E2E_WAIT:-30}
E2E_EXIT_WAIT=${E2E_EXIT_WAIT:-5}

WORK=
XVFB_PID=
APP_PID=
APP_PIDS=()
APP_RUNS=0
CAPTURES=0
# Process groups of the services a scenario starts (buses), ended on exit.
SERVICE_GROUPS=()

# The catalogue the program was built with (E2E_CATALOG), read here on its
# own rather than through the program: how many lines it has, and the first
# and last lines' descriptions and links (split at the first equals sign). A
# catalogue with no entry to click skips the scenario (status 77).
read_catalog() {
    local file=${E2E_CATALOG:?E2E_CATALOG names the catalogue the program was built with}
    CATALOG_LINES=$(catalog_lines "$file")
    if [ "$CATALOG_LINES" -eq 0 ]; then
        echo "skipped: the catalogue $file has no entry"
        exit 77
    fi
    split_catalog_line FIRST "$(awk 'NR == 1' "$file")"
    split_catalog_line LAST "$(awk 'END { print }' "$file")"
}

# split_catalog_line NAME LINE: sets NAME_DESCRIPTION and NAME_LINK.
split_catalog_line() {
    local line=${2%$'\r'}
    declare -n description="$1_DESCRIPTION" link="$1_LINK"
    if [[ $line == *=* ]]; then
        description=${line%%=*}
        link=${line#*=}
    else
        description=
        link=$line
    fi
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

note() {
    echo "-- $*"
}

helper() {
    "$E2E_PYTHON" "$E2E_DIR/helper.py" "$@"
}

# Ends what the scenario started and shows the logs of a failed one.
e2e_cleanup() {
    local pid
    for pid in "${APP_PIDS[@]}"; do
        kill -TERM "$pid" 2>/dev/null
    done
    for pid in "${APP_PIDS[@]}"; do
        if ! wait_exit "$pid" 5; then
            kill -KILL "$pid" 2>/dev/null
        fi
        wait "$pid" 2>/dev/null
    done
    for pid in "${SERVICE_GROUPS[@]}"; do
        kill -TERM -- "-$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    if [ "$EXIT_STATUS" -ne 0 ]; then
        local log
        for log in "$WORK"/program.*.log "$WORK"/xvfb.log "$WORK"/*bus.log; do
            [ -s "$log" ] || continue
            echo "---- ${log##*/} ----" >&2
            tail -n 40 "$log" >&2
        done
    fi
    stop_xserver
}

# True once process $1 has ended, within $2 seconds.
wait_exit() {
    local pid=$1 deadline=$((SECONDS + $2)) stat
    while :; do
        # Bash reaps its children as they end; a zombie counts as ended too.
        stat=$(cat "/proc/$pid/stat" 2>/dev/null) || return 0
        stat=${stat##*) }
        [ "${stat%% *}" != Z ] || return 0
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# prepare_run NAME PROGRAM TOOL...: checks that PROGRAM (set as PROGRAM) and
# every TOOL are there, makes the scratch folder WORK after NAME and, on any
# exit, runs e2e_cleanup and removes WORK. What a caller starts beyond that it
# ends with on_exit of its own, which runs first.
prepare_run() {
    local name=$1 tool
    [ -n "$2" ] || fail "usage: $0 PATH-OF-QUORVANE"
    PROGRAM=$(realpath "$2")
    [ -x "$PROGRAM" ] || fail "$PROGRAM is not executable"
    shift 2
    for tool in "$@"; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
    "$E2E_PYTHON" -c 'import Xlib' 2>/dev/null || fail "python3-xlib is not installed"

    WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-$name.XXXXXX")
    on_exit rm -rf "$WORK"
    on_exit e2e_cleanup
}

# report_row N: sets ROW_X ROW_Y to a client-area point on the text of the
# report's row N (from 1), as the window opens with the report. Its header
# starts at y=41 and is about 20 px tall; the rows follow, 17 to 20 px tall as
# the style and font lay them out: y=69 falls in the first either way. Each
# further row is reckoned at 20 px, so the point is on row N itself whatever
# the rows' height up to the third; lower, where rows are shorter, it may be
# a row or more further down, still on the list. x=50 is on the text.
report_row() {
    ROW_X=50
    ROW_Y=$((69 + ($1 - 1) * 20))
}

# The link label, at x=328, y=16, 387 x 13: LABEL_X LABEL_Y is a point on its
# text, LABEL_TARGET what it opens, passed on as the program holds it,
# trailing blank included.
LABEL_X=400
LABEL_Y=22
LABEL_TARGET="https://github.com/quorvane/quorvane/discussions "

# Starts the X server and sets everything up; $1 is the program to test.
e2e_begin() {
    prepare_run e2e "${1:-}" Xvfb xdotool import compare convert setpriv

    start_xserver "$WORK" "$E2E_WAIT" || fail "no X server"
    note "X server on $DISPLAY"
    mkdir -m 700 "$WORK/bin"
    unset QT_STYLE_OVERRIDE QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_AUTO_SCREEN_SCALE_FACTOR \
        QT_ENABLE_HIGHDPI_SCALING QT_FONT_DPI

    OPENER="$WORK/bin/xdg-open"
    cp "$E2E_DIR/../support/xdg-open-recorder.sh" "$OPENER"
    chmod +x "$OPENER"
    export QUORVANE_OPENER_RECORD="$WORK/opener.record"
    export PATH="$WORK/bin:$PATH"

    # Away from where the window will be, so that nothing shows hover effects.
    xdotool mousemove 0 0
}

# Starts a private session bus and the accessibility bus beside it, as a
# desktop session does, and turns accessibility on, as a screen reader does.
start_accessibility() {
    local tool
    for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
    "$E2E_PYTHON" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
    # Each in a process group of its own, which the cleanup ends as a whole.
    setsid dbus-daemon --session --nofork --address="unix:path=$WORK/session-bus" \
        --print-address=3 3>"$WORK/session-bus.address" >"$WORK/session-bus.log" 2>&1 &
    SERVICE_GROUPS+=($!)
    local deadline=$((SECONDS + E2E_WAIT))
    until [ -s "$WORK/session-bus.address" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the session bus did not start"
        sleep 0.05
    done
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/session-bus.address")
    setsid /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/a11y-bus.log" 2>&1 &
    SERVICE_GROUPS+=($!)
    until "$E2E_PYTHON" "$E2E_DIR/a11y_probe.py" enable 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the accessibility bus did not start"
        sleep 0.1
    done
    note "session and accessibility buses up, accessibility on"
}

# Starts the program with the given arguments; sets APP_PID.
start_program() {
    APP_RUNS=$((APP_RUNS + 1))
    setpriv --pdeathsig KILL "$PROGRAM" "$@" >"$WORK/program.$APP_RUNS.log" 2>&1 &
    APP_PID=$!
    APP_PIDS+=("$APP_PID")
}

forget_program() {
    local pid kept=()
    for pid in "${APP_PIDS[@]}"; do
        [ "$pid" = "$1" ] || kept+=("$pid")
    done
    APP_PIDS=("${kept[@]}")
}

# Prints the id of the program's visible main window, titled exactly Quorvane.
main_window() {
    helper wait-window "$APP_PID" "$E2E_WAIT" --title Quorvane
}

# Sets WX WY WW WH: the window's origin on screen and its client-area size.
read_geometry() {
    local geometry
    geometry=$(helper geometry "$1")
    read -r WX WY WW WH <<<"$geometry"
}

same_image() {
    compare -metric AE "$1" "$2" null: >/dev/null 2>&1
}

# Captures window $1 into $2 once its content holds still: two captures in a
# row alike, and not a blank area. With $3, also waits until the region $4
# (WxH+X+Y) differs from that region of image $3.
capture_settled() {
    local wid=$1 out=$2 other=${3:-} region=${4:-} previous= current colors
    local deadline=$((SECONDS + E2E_WAIT))
    while :; do
        CAPTURES=$((CAPTURES + 1))
        current="$WORK/capture.$CAPTURES.png"
        import -window "$wid" "$current" 2>/dev/null || fail "could not capture window $wid"
        if [ -n "$previous" ] && same_image "$previous" "$current"; then
            colors=$(identify -format %k "$current")
            if [ "$colors" -gt 16 ] && { [ -z "$other" ] || ! same_region "$other" "$current" "$region"; }; then
                cp "$current" "$out"
                return 0
            fi
        fi
        [ "$SECONDS" -lt "$deadline" ] || fail "window $wid did not settle${other:+ into a new look} within $E2E_WAIT s"
        previous=$current
        sleep 0.1
    done
}

same_region() {
    convert "$1" -crop "$3" +repage "$WORK/region.a.png"
    convert "$2" -crop "$3" +repage "$WORK/region.b.png"
    same_image "$WORK/region.a.png" "$WORK/region.b.png"
}

# Moves the pointer to client-area point ($1, $2) of window $3 and clicks
# button 1 $4 times (default once).
click_at() {
    local x=$1 y=$2 wid=$3 count=${4:-1}
    read_geometry "$wid"
    xdotool mousemove $((WX + x)) $((WY + y)) click --repeat "$count" 1
}

# Waits until the program has handled every event so far and every opener it
# started has finished, then checks the record file holds exactly one call
# with exactly the arguments given; empties the record for the next check.
expect_one_open() {
    local wid=$1 deadline=$((SECONDS + E2E_WAIT))
    shift
    # The opener runs detached: its record comes a little after the action.
    until [ "$(helper records "$QUORVANE_OPENER_RECORD")" -ge 1 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "xdg-open was not called within $E2E_WAIT s"
        sleep 0.05
    done
    # Then nothing more may come: every event sent before is handled.
    helper sync "$wid" "$E2E_WAIT"
    expect_recorded_open "$@"
}

# Waits until the program has handled every event so far and every opener it
# started has finished, then checks that nothing was opened: what failed
# $2 says.
expect_no_open() {
    helper sync "$1" "$E2E_WAIT"
    helper wait-no-process "$OPENER" "$E2E_WAIT"
    [ "$(helper records "$QUORVANE_OPENER_RECORD")" -eq 0 ] || fail "$2 opened a link"
}

# Once every opener started has finished, checks the record file holds
# exactly one call with exactly the arguments given; empties the record.
expect_recorded_open() {
    helper wait-no-process "$OPENER" "$E2E_WAIT"
    local count
    count=$(helper records "$QUORVANE_OPENER_RECORD")
    [ "$count" -eq 1 ] || fail "expected 1 call of xdg-open, got $count"
    local expected="$WORK/expected.record"
    printf '%s\0' "$#" "$@" >"$expected"
    if ! cmp -s "$expected" "$QUORVANE_OPENER_RECORD"; then
        echo "expected record:" >&2
        od -c "$expected" >&2
        echo "recorded:" >&2
        od -c "$QUORVANE_OPENER_RECORD" >&2
        fail "xdg-open got other arguments"
    fi
    rm -f "$QUORVANE_OPENER_RECORD"
    note "one call: xdg-open $(printf "'%s' " "$@")"
}

# Closes window $1 as a window manager would and checks that the program ends
# with exit status 0.
close_and_expect_success() {
    local wid=$1 status=0 start=${EPOCHREALTIME/./}
    helper close "$wid"
    wait_exit "$APP_PID" "$E2E_EXIT_WAIT" || fail "program still runs $E2E_EXIT_WAIT s after WM_DELETE_WINDOW"
    local took=$(( (${EPOCHREALTIME/./} - start) / 1000 ))
    wait "$APP_PID" || status=$?
    forget_program "$APP_PID"
    # Under wine an exit status tells too little: a program that dies can end
    # with 0. Wine reports every unhandled exception on standard error,
    # whatever WINEDEBUG asks for.
    local log="$WORK/program.$APP_RUNS.log" died
    if died=$(grep -m 1 '^wine: Unhandled' "$log"); then
        fail "program died: $died (exit status $status)"
    fi
    [ "$status" -eq 0 ] || fail "program ended with exit status $status"
    note "closed; ended with exit status 0 within $took ms"
}
