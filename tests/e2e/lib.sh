# SPDX-License-Identifier: MIT
# Shared by the end-to-end scripts (sourced): the program under test started
# on a private display, a stand-in opener first on PATH, real input, and
# cleanup of all of it on any exit.
#
# The display is E2E_DISPLAY's: x11 (the default: Xvfb with no window
# manager, x11.sh), sway (a headless wlroots compositor, sway.sh) or mutter
# (GNOME's compositor, headless, mutter.sh). Each gives the same functions,
# so that one script tests them all:
#
#   e2e_begin PROGRAM            starts the display, sets everything up
#   main_window                  prints the id of the program's window
#   read_geometry WID            sets WX WY WW WH: its client area on screen
#   capture_window WID FILE      a picture of its client area, menus included
#   click_at X Y WID [COUNT [BUTTON]]
#                                clicks BUTTON (1, or 3 the right) COUNT times
#   move_to X Y WID              moves the pointer there
#   drag_to X Y WID TO_X TO_Y [OVER]
#                                presses the left button there, moves in
#                                steps to the screen point TO_X,TO_Y and
#                                lets go; with OVER, a drop target's record
#                                (drop_target), only once the drag has
#                                reached the target: the program starts its
#                                drag when it has handled the pointer's
#                                moves, which on a busy machine can come
#                                after the last of them
#   park_pointer                 moves the pointer off the window
#   focus_window WID             gives the window the keyboard
#   press_keys KEY...            presses each key or chord (End, shift+F10)
#   hold_key WID KEY REPEATS     holds KEY down until the display has sent
#                                the window REPEATS repeats of its press, then
#                                lets it go; x11 alone, as a Wayland
#                                compositor leaves repeating a held key to
#                                the program itself
#   sync_program WID             returns once the program has handled all
#                                input sent before
#   other_window PID TITLE COLOUR
#                                prints the id of the window of another
#                                program (process PID), titled TITLE, its
#                                client area all COLOUR, beside the program's
#   expect_window_identity WID   checks its title, and what matches it to its
#                                desktop entry (E2E_DESKTOP_ENTRY)
#   close_and_expect_success WID closes the window as the display's window
#                                manager does; the program must end with 0
#
# Positions are client-area coordinates of the program's window, laid out at a
# fixed size; on screen they are offset by the window's origin. The screen is
# full HD (1920x1080), or E2E_SCREEN's size (WIDTHxHEIGHT) where it is set.
#
# A picture is taken once the program has drawn what it was sent
# (capture_drawn): never on two pictures alike. A failed scenario leaves its
# pictures and logs in a folder of their own in E2E_FAILED (or, where that is
# not set, in E2E_SHOTS): CTest sets it to e2e-failed in the build tree, so
# a release run's failures are read afterwards in build/ and in the build
# trees build/debian-LEG/ that each leg brings back.

set -euo pipefail

E2E_DIR=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$E2E_DIR/../support/on_exit.sh"
source "$E2E_DIR/../support/catalog.sh"
source "$E2E_DIR/../support/bus_address.sh"
# Debian's interpreter: it has python3-xlib, unlike others that may come first.
E2E_PYTHON=/usr/bin/python3
# Seconds allowed for each awaited event; the sanitizer build is several times
# slower than the optimised one.
E2E_WAIT=${E2E_WAIT:-30}
E2E_EXIT_WAIT=${E2E_EXIT_WAIT:-5}

WORK=
APP_PID=
APP_PIDS=()
APP_RUNS=0
CAPTURES=0
# Process groups of the services a scenario starts (buses), ended on exit.
SERVICE_GROUPS=()

# The catalogue the program was built with (E2E_CATALOG), read here on its
# own rather than through the program: how many lines it has, every line's
# description and link (split at the first equals sign) in CATALOG_DESCRIPTIONS
# and CATALOG_LINKS, and the first and last lines' as FIRST_ and LAST_. A
# catalogue with no entry to click skips the scenario (status 77).
read_catalog() {
    local file=${E2E_CATALOG:?E2E_CATALOG names the catalogue the program was built with} line
    CATALOG_LINES=$(catalog_lines "$file")
    if [ "$CATALOG_LINES" -eq 0 ]; then
        echo "skipped: the catalogue $file has no entry"
        exit 77
    fi
    CATALOG_DESCRIPTIONS=() CATALOG_LINKS=()
    # The last line counts whether a line end follows it or not.
    while IFS= read -r line || [ -n "$line" ]; do
        split_catalog_line ENTRY "$line"
        CATALOG_DESCRIPTIONS+=("$ENTRY_DESCRIPTION")
        CATALOG_LINKS+=("$ENTRY_LINK")
    done <"$file"
    [ "${#CATALOG_LINKS[@]}" -eq "$CATALOG_LINES" ] \
        || fail "read ${#CATALOG_LINKS[@]} lines of $file, which has $CATALOG_LINES"
    FIRST_DESCRIPTION=${CATALOG_DESCRIPTIONS[0]} FIRST_LINK=${CATALOG_LINKS[0]}
    LAST_DESCRIPTION=${CATALOG_DESCRIPTIONS[-1]} LAST_LINK=${CATALOG_LINKS[-1]}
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
        for log in "$WORK"/program.*.log "$WORK"/*bus.log; do
            [ -s "$log" ] || continue
            echo "---- ${log##*/} ----" >&2
            tail -n 40 "$log" >&2
        done
        # What the failed run saw and logged, to look at afterwards.
        local keep=${E2E_FAILED:-${E2E_SHOTS:-}}
        if [ -n "$keep" ]; then
            local kept="$keep/failed-${0##*/}-${E2E_DISPLAY}-$$"
            mkdir -p "$kept" && find "$WORK" -maxdepth 2 -type f \( -name '*.png' -o -name '*.log' \) \
                -exec cp -t "$kept" {} + && echo "---- its pictures and logs kept in $kept" >&2
        fi
    fi
    end_display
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

# open_first_row_menu WID PICTURE: right-clicks the report's first row and
# waits until the entry menu shows there, different from PICTURE (the window
# before): the menu opens with its top-left corner at the pointer, below the
# row, whose selection changes its own look.
open_first_row_menu() {
    report_row 1
    click_at "$ROW_X" "$ROW_Y" "$1" 1 3
    capture_drawn "$1" "$WORK/menu.png" "$2" "60x12+$((ROW_X + 10))+$((ROW_Y + 24))"
}

# choose_menu_item WID N: the pointer travels onto item N (from 1) of the
# menu open_first_row_menu opened, in a few steps as a hand moves it, and
# clicks it. Each item fills twenty-odd pixels.
choose_menu_item() {
    local dx=30 dy=$((10 + ($2 - 1) * 20)) step
    for step in 1 2; do
        move_to $((ROW_X + dx * step / 3)) $((ROW_Y + dy * step / 3)) "$1"
        sleep 0.05
    done
    click_at $((ROW_X + dx)) $((ROW_Y + dy)) "$1"
}

# The link label, at x=328, y=16, 387 x 13: LABEL_X LABEL_Y is a point on its
# text, LABEL_TARGET what it opens, passed on as the program holds it,
# trailing blank included.
LABEL_X=400
LABEL_Y=22
LABEL_TARGET="https://github.com/quorvane/quorvane/discussions "

# Puts the stand-in opener first on PATH, recording into
# QUORVANE_OPENER_RECORD what it is asked to open.
install_opener() {
    mkdir -m 700 "$WORK/bin"
    OPENER="$WORK/bin/xdg-open"
    cp "$E2E_DIR/../support/xdg-open-recorder.sh" "$OPENER"
    chmod +x "$OPENER"
    export QUORVANE_OPENER_RECORD="$WORK/opener.record"
    export PATH="$WORK/bin:$PATH"
}

# Starts a private session bus and the accessibility bus beside it, as a
# desktop session does, and turns accessibility on, as a screen reader does.
start_accessibility() {
    local tool
    for tool in dbus-daemon /usr/libexec/at-spi-bus-launcher; do
        command -v "$tool" >/dev/null || fail "$tool is not installed"
    done
    "$E2E_PYTHON" -c 'import pyatspi' 2>/dev/null || fail "python3-pyatspi is not installed"
    # Each in a process group of its own, which the cleanup ends as a whole,
    # and killed should the test itself be killed outright.
    setsid setpriv --pdeathsig KILL dbus-daemon --session --nofork --address="$(bus_address "$WORK/session-bus")" \
        --print-address=3 3>"$WORK/session-bus.address" >"$WORK/session-bus.log" 2>&1 &
    SERVICE_GROUPS+=($!)
    local deadline=$((SECONDS + E2E_WAIT))
    until [ -s "$WORK/session-bus.address" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the session bus did not start"
        sleep 0.05
    done
    export DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$WORK/session-bus.address")
    setsid setpriv --pdeathsig KILL /usr/libexec/at-spi-bus-launcher --launch-immediately >"$WORK/a11y-bus.log" 2>&1 &
    SERVICE_GROUPS+=($!)
    until "$E2E_PYTHON" "$E2E_DIR/a11y_probe.py" enable 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the accessibility bus did not start"
        sleep 0.1
    done
    note "session and accessibility buses up, accessibility on"
}

# What the program writes is sorted as it comes, line by line: Qt's lines of
# painting (qt.widgets.painting, which QT_LOGGING_RULES turns on here) go to
# painting.N.log, those of its Wayland requests and events (where
# PROGRAM_ENV asks for WAYLAND_DEBUG) to wayland.N.log, and the rest, what
# the program itself writes, to program.N.log. The painting log is how a
# test knows the program has drawn what it was sent (await_drawn).
PROGRAM_ENV=()
SPLITTERS=()
PROGRAM_RUNS=()

# Starts the program with the given arguments; sets APP_PID.
start_program() {
    APP_RUNS=$((APP_RUNS + 1))
    local output="$WORK/program.$APP_RUNS.fifo"
    # A subshell's run (scales.sh's pictures on X11) may have had the number.
    rm -f "$output"
    mkfifo "$output"
    # Line by line as the lines come: mawk, Debian's awk, reads a pipe a
    # whole buffer at a time, and would hold the lines back. Nothing meant
    # for the program (a preloaded library) is the splitter's.
    env -u LD_PRELOAD "$E2E_PYTHON" -c '
import re
import sys
with open(sys.argv[1], "wb") as painting, open(sys.argv[2], "wb") as protocol:
    for line in sys.stdin.buffer:
        if line.startswith(b"qt.widgets.painting: "):
            out = painting
        elif re.match(rb"\[ *[0-9:]+\.[0-9]+\] ", line):
            out = protocol
        else:
            out = sys.stdout.buffer
        out.write(line)
        out.flush()
' "$WORK/painting.$APP_RUNS.log" "$WORK/wayland.$APP_RUNS.log" <"$output" >"$WORK/program.$APP_RUNS.log" &
    SPLITTERS[APP_RUNS]=$!
    env "${PROGRAM_ENV[@]}" QT_LOGGING_RULES="${QT_LOGGING_RULES:+$QT_LOGGING_RULES;}qt.widgets.painting=true" \
        setpriv --pdeathsig KILL "$PROGRAM" "$@" >"$output" 2>&1 &
    APP_PID=$!
    APP_PIDS+=("$APP_PID")
    PROGRAM_RUNS[APP_PID]=$APP_RUNS
}

# Once the program has ended, its output is all sorted when its splitter
# ends, which it does when the program's output does.
await_program_output() {
    wait "${SPLITTERS[APP_RUNS]}" || fail "the program's output could not be read"
}

forget_program() {
    local pid kept=()
    for pid in "${APP_PIDS[@]}"; do
        [ "$pid" = "$1" ] || kept+=("$pid")
    done
    APP_PIDS=("${kept[@]}")
}

same_image() {
    compare -metric AE "$1" "$2" null: >/dev/null 2>&1
}

# painting_pending LOG: how many windows of the program, by its painting
# log, have a repaint asked for and not yet made. Qt queues one update
# request per window (a second while one waits is merged into it) and
# handles them in the order queued, each beginning "Syncing dirty widgets";
# a request sent "UpdateNow" is handled at once, by the sync logged next.
painting_pending() {
    awk '{ sub(/\r$/, "") }
        /^qt\.widgets\.painting: Sending update request to .* with QWidgetRepaintManager::UpdateLater$/ {
            window = $0
            sub(/^qt\.widgets\.painting: Sending update request to /, "", window)
            sub(/ with QWidgetRepaintManager::UpdateLater$/, "", window)
            if (!(window in queued)) { queued[window] = 1; queue[++last] = window }
            next
        }
        /^qt\.widgets\.painting: Sending update request to .* with QWidgetRepaintManager::UpdateNow$/ { now++; next }
        /^qt\.widgets\.painting: Syncing dirty widgets$/ {
            if (now > 0) { now--; next }
            if (first < last) { delete queued[queue[++first]] }
        }
        END { print last - first }' "$1"
}

# await_drawn WID: returns once the program has handled every input sent
# before and drawn what it asked for, and what it drew has reached the
# display: the display's sync (sync_drawing, sync_program where the display
# gives no other) shows the input handled, the painting log then shows no
# repaint left to make, and a second sync shows the program back from
# drawing, its pictures sent. A program that never drew is no program that
# drew it all: its log must show it drew at least once.
await_drawn() {
    local log="$WORK/painting.$APP_RUNS.log" pending deadline=$((SECONDS + E2E_WAIT))
    sync_drawing "$1"
    while pending=$(painting_pending "$log") && [ "$pending" -gt 0 ]; do
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "the program had $pending of its windows still to redraw after $E2E_WAIT s"
        sleep 0.02
    done
    grep -q '^qt\.widgets\.painting: Syncing' "$log" \
        || fail "the program's log shows no painting: is Qt's qt.widgets.painting category off?"
    sync_drawing "$1"
}

# Where the display knows no better (a display's own file may say), the
# sync before and after drawing is the display's sync of input.
sync_drawing() {
    sync_program "$1"
}

# capture_drawn WID FILE [IMAGE REGION]...: a picture of window WID in FILE
# once the program has drawn all it was sent (await_drawn), and not a blank
# area. With pairs IMAGE REGION after, the picture must also show each region
# (WxH+X+Y) other than in its IMAGE: until it does, within the deadline, the
# program is waited for and pictured again, as a change that its input
# starts later (a hint shown after a delay) may come in a later drawing.
capture_drawn() {
    local wid=$1 out=$2 current colors
    shift 2
    local deadline=$((SECONDS + E2E_WAIT))
    while :; do
        await_drawn "$wid"
        CAPTURES=$((CAPTURES + 1))
        current="$WORK/capture.$CAPTURES.png"
        capture_window "$wid" "$current"
        colors=$(identify -format %k "$current")
        if [ "$colors" -gt 16 ] && all_regions_differ "$current" "$@"; then
            cp "$current" "$out"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "window $wid did not show${1:+ a new look} within $E2E_WAIT s (last seen: $current)"
        sleep 0.1
    done
}

# all_regions_differ IMAGE [OTHER REGION]...: true when each region of IMAGE
# differs from that region of its OTHER.
all_regions_differ() {
    local image=$1
    shift
    while [ $# -ge 2 ]; do
        ! same_region "$1" "$image" "$2" || return 1
        shift 2
    done
}

# await_drag_over RECORD X Y MOVE...: with a drag held at the screen point
# X,Y, returns once the drop target's RECORD shows the drag reached it, and
# the pointer back at X,Y. A target hears of a drag as the pointer moves over
# it, so until then MOVE X Y (the display's own) moves it a pixel to and fro.
await_drag_over() {
    local record=$1 x=$2 y=$3 deadline=$((SECONDS + E2E_WAIT)) nudge=1
    shift 3
    until grep -qx over "$record" 2>/dev/null; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the drag did not reach the drop target within $E2E_WAIT s"
        sleep 0.05
        nudge=$((-nudge))
        "$@" $((x + nudge)) "$y"
    done
    "$@" "$x" "$y"
}

# Waits until window $1 looks exactly as picture $2 again; in region $3
# (WxH+X+Y) alone where it is given.
wait_for_look() {
    local deadline=$((SECONDS + E2E_WAIT)) current
    while :; do
        CAPTURES=$((CAPTURES + 1))
        current="$WORK/capture.$CAPTURES.png"
        capture_window "$1" "$current"
        if [ -n "${3:-}" ]; then
            ! same_region "$2" "$current" "$3" || return 0
        else
            ! same_image "$2" "$current" || return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] \
            || fail "window $1 did not look as $2 again${3:+ in $3} within $E2E_WAIT s (last seen: $current)"
        sleep 0.1
    done
}

# The box, as WxH+X+Y, in which two pictures of one size differ; by more
# than $3 (a percentage, 0 by default) where it is given.
changed_box() {
    compare -fuzz "${3:-0}%" "$1" "$2" -compose src -highlight-color white -lowlight-color black "$WORK/changed.png" 2>/dev/null || true
    convert "$WORK/changed.png" -format %@ info:
}

same_region() {
    convert "$1" -crop "$3" +repage "$WORK/region.a.png"
    convert "$2" -crop "$3" +repage "$WORK/region.b.png"
    same_image "$WORK/region.a.png" "$WORK/region.b.png"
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
    sync_program "$wid"
    expect_recorded_open "$@"
}

# Checks that nothing was opened by what came before: what failed $2 says.
# An idle program is no proof that its input has arrived, so the check ends
# with input the program must answer: a click on the link label, handled
# after everything sent before it. Once the label's link is recorded, a
# record of anything else shows that something before it opened a link.
expect_no_open() {
    local wid=$1 deadline=$((SECONDS + E2E_WAIT))
    click_at "$LABEL_X" "$LABEL_Y" "$wid"
    until [ "$(helper records "$QUORVANE_OPENER_RECORD")" -ge 1 ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "a click on the link label opened nothing within $E2E_WAIT s"
        sleep 0.05
    done
    helper wait-no-process "$OPENER" "$E2E_WAIT"
    [ "$(helper records "$QUORVANE_OPENER_RECORD")" -eq 1 ] || fail "$2 opened a link"
    expect_recorded_open "${E2E_LABEL_TARGET-$LABEL_TARGET}"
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


# expect_program_ends HOW: the program, asked to end by HOW, ends within
# E2E_EXIT_WAIT seconds with exit status 0.
expect_program_ends() {
    local status=0 start=${EPOCHREALTIME/./}
    wait_exit "$APP_PID" "$E2E_EXIT_WAIT" || fail "program still runs $E2E_EXIT_WAIT s after $1"
    local took=$(( (${EPOCHREALTIME/./} - start) / 1000 ))
    wait "$APP_PID" || status=$?
    forget_program "$APP_PID"
    await_program_output
    # Under wine an exit status tells too little: a program that dies can end
    # with 0. Wine reports every unhandled exception on standard error,
    # whatever WINEDEBUG asks for.
    local log="$WORK/program.$APP_RUNS.log" died
    if died=$(grep -m 1 '^wine: Unhandled' "$log"); then
        fail "program died: $died (exit status $status)"
    fi
    [ "$status" -eq 0 ] || fail "program ended with exit status $status"
    note "closed by $1; ended with exit status 0 within $took ms"
}

case ${E2E_DISPLAY:=x11} in
    x11 | sway | mutter | kwin) source "$E2E_DIR/$E2E_DISPLAY.sh" ;;
    *) fail "E2E_DISPLAY is x11, sway, mutter or kwin, not '$E2E_DISPLAY'" ;;
esac
