#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Started with no display to connect to, the program says so in one line on
# standard error and ends with exit status 1: no abort, no core, none of Qt's
# own messages, nothing on standard output, no file written. With a display
# that works, what Qt says while starting still comes out, and a start that
# fails for another reason gives Qt's own reason for it.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PATH-OF-QUORVANE" >&2; exit 2; }
PROGRAM=$(realpath "$1")
E2E_DIR=$(cd "$(dirname "$0")/../e2e" && pwd)
source "$E2E_DIR/xserver.sh"
WAIT=${E2E_WAIT:-30}

begin_scratch no-display

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A display number no X server has: none has its socket or lock file, and it
# is far above the numbers Xvfb -displayfd hands out to the other tests.
nowhere=
for ((n = 4700; n < 4800; n++)); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        nowhere=$n
        break
    fi
done
[ -n "$nowhere" ] || { echo "no free display number" >&2; exit 1; }

expected="$(basename "$PROGRAM"): cannot connect to a display"

# name | env(1) arguments for the environment | the program's arguments.
# Every row also runs without WAYLAND_DISPLAY, QT_QPA_PLATFORM and
# XDG_SESSION_TYPE, which would lead Qt to another platform.
rows=(
    "no DISPLAY|-u DISPLAY|"
    "empty DISPLAY|DISPLAY=|"
    "DISPLAY pointing nowhere|DISPLAY=:$nowhere|"
    "DISPLAY pointing nowhere, xcb asked for|DISPLAY=:$nowhere QT_QPA_PLATFORM=xcb|"
    "no DISPLAY, arguments naming another platform|-u DISPLAY|-platform offscreen"
    "WAYLAND_DISPLAY pointing nowhere, wayland asked for|-u DISPLAY QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=quorvane-nowhere XDG_RUNTIME_DIR=$WORK/nowhere-runtime|"
)
# Without a runtime folder the Wayland library says so itself.
mkdir -m 700 "$WORK/nowhere-runtime"

for row in "${rows[@]}"; do
    IFS='|' read -r name environment arguments <<<"$row"
    run="$WORK/run"
    rm -rf "$run"
    mkdir "$run"
    status=0
    # read -a splits on blanks, which none of the rows' words contain.
    read -r -a environment <<<"$environment"
    read -r -a arguments <<<"$arguments"
    # Cores enabled, so that an abort would leave one in the empty folder the
    # program runs in (the kernel writes it there as "core").
    (
        cd "$run"
        ulimit -c unlimited
        exec timeout -s KILL "$WAIT" env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE \
            "${environment[@]}" "$PROGRAM" "${arguments[@]}" >"$WORK/stdout" 2>"$WORK/stderr"
    ) || status=$?
    lines=$(wc -l <"$WORK/stderr")
    left=$(ls -A "$run")
    if [ "$status" -ne 1 ]; then
        fail "$name: exit status $status, not 1"
    elif [ "$lines" -ne 1 ] || [ "$(cat "$WORK/stderr")" != "$expected" ]; then
        fail "$name: standard error is not the one line '$expected'"
    elif [ -s "$WORK/stdout" ]; then
        fail "$name: something on standard output"
    elif [ -n "$left" ]; then
        fail "$name: left files behind: $left"
    else
        echo "-- $name: status 1, standard error: $(cat "$WORK/stderr")"
        continue
    fi
    echo "---- standard error ($lines lines) ----" >&2
    cat "$WORK/stderr" >&2
    echo "---- standard output ----" >&2
    cat "$WORK/stdout" >&2
done

# With a display, the messages Qt gives while the application object is built
# reach standard error as they would without the program holding them back
# first: a warning of the default category, with no category in front, and
# debug lines of a named one, with its name in front.
start_xserver "$WORK" "$WAIT" || exit 1
QT_SCALE_FACTOR_ROUNDING_POLICY=bogus QT_LOGGING_RULES='qt.qpa.xcb.debug=true' \
    setpriv --pdeathsig KILL "$PROGRAM" >"$WORK/stdout" 2>"$WORK/stderr" &
APP_PID=$!
if wid=$(/usr/bin/python3 "$E2E_DIR/helper.py" wait-window "$APP_PID" "$WAIT" --title Quorvane); then
    /usr/bin/python3 "$E2E_DIR/helper.py" close "$wid"
    status=0
    wait "$APP_PID" || status=$?
    APP_PID=
    [ "$status" -eq 0 ] || fail "with a display: exit status $status"
    grep -q '^Unknown scale factor rounding policy: bogus\.' "$WORK/stderr" \
        || fail "with a display: Qt's warning about the rounding policy did not come out"
    grep -q '^qt\.qpa\.xcb: ' "$WORK/stderr" \
        || fail "with a display: no debug line of category qt.qpa.xcb came out"
    grep -q 'cannot connect to a display' "$WORK/stderr" \
        && fail "with a display: the program says it cannot connect"
    echo "-- with a display: $(wc -l <"$WORK/stderr") lines from Qt, window shown, status $status"
else
    fail "with a display: no window"
fi
# With a display that works, a start that fails for any other reason says
# Qt's own reason and nothing about the display: here the platform asked for
# is not there, as when the Wayland platform is asked for without its package.
run="$WORK/run"
rm -rf "$run"
mkdir "$run"
status=0
(
    cd "$run"
    ulimit -c unlimited
    exec timeout -s KILL "$WAIT" env QT_QPA_PLATFORM=nosuchplatform "$PROGRAM" \
        >"$WORK/stdout" 2>"$WORK/stderr"
) || status=$?
left=$(ls -A "$run")
if [ "$status" -ne 1 ]; then
    fail "no such platform: exit status $status, not 1"
elif ! grep -qF 'Could not find the Qt platform plugin "nosuchplatform"' "$WORK/stderr"; then
    fail "no such platform: Qt's reason did not come out"
elif ! grep -qF 'This application failed to start' "$WORK/stderr"; then
    fail "no such platform: Qt's word that the start failed did not come out"
elif grep -q 'cannot connect to a display' "$WORK/stderr"; then
    fail "no such platform: the program says it cannot connect to a display"
elif [ -s "$WORK/stdout" ]; then
    fail "no such platform: something on standard output"
elif [ -n "$left" ]; then
    fail "no such platform: left files behind: $left"
else
    echo "-- no such platform: status 1, $(wc -l <"$WORK/stderr") lines from Qt"
fi

if [ "$failures" -ne 0 ]; then
    echo "---- standard error of the last run ----" >&2
    cat "$WORK/stderr" >&2
    exit 1
fi
