# SPDX-License-Identifier: MIT
# A private X server for the program under test (sourced by the end-to-end
# tests and the start-up benchmark): Xvfb on a free display, no window manager,
# and an environment that keeps the program off the desktop's own session.
# Whatever a script sets up is undone on its exit through on_exit, which the
# scripts that source this one share.

source "$(dirname "${BASH_SOURCE[0]}")/../support/on_exit.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../support/bus_address.sh"

# start_xserver DIR SECONDS [WIDTHxHEIGHT]: starts Xvfb with its files in DIR,
# its screen full HD unless given, waits up to SECONDS for it to take clients
# and points DISPLAY at it; sets XVFB_PID.
start_xserver() {
    local dir=$1 wait=$2 size=${3:-1920x1080}
    # Should the script be killed outright, its X server dies with it.
    setpriv --pdeathsig KILL Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp -noreset \
        3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local deadline=$((SECONDS + wait))
    # The display number comes, with a newline, once the server takes clients.
    until [ "$(tail -c 1 "$dir/display" 2>/dev/null | od -An -c | tr -d ' ')" = '\n' ]; do
        if ! kill -0 "$XVFB_PID" 2>/dev/null; then
            echo "Xvfb ended before taking clients" >&2
            cat "$dir/xvfb.log" >&2
            return 1
        fi
        [ "$SECONDS" -lt "$deadline" ] || { echo "Xvfb took no display within $wait s" >&2; return 1; }
        sleep 0.02
    done
    export DISPLAY=":$(head -n 1 "$dir/display")"

    mkdir -m 700 "$dir/runtime"
    export XDG_RUNTIME_DIR="$dir/runtime"
    # A session bus that is not there: the program stays off the desktop's
    # real one, and libdbus does not try to autolaunch one (it would run
    # dbus-launch, and its failure path leaks a buffer).
    DBUS_SESSION_BUS_ADDRESS=$(bus_address "$dir/no-session-bus")
    export DBUS_SESSION_BUS_ADDRESS
    export QT_QPA_PLATFORM=xcb
}

# Ends the X server start_xserver started, if any.
stop_xserver() {
    if [ -n "${XVFB_PID:-}" ]; then
        kill -TERM "$XVFB_PID" 2>/dev/null
        wait "$XVFB_PID" 2>/dev/null
        XVFB_PID=
    fi
}

# begin_scratch NAME: makes WORK, a scratch folder named after NAME, and sees
# to it that on any exit the program APP_PID (when set) and the processes in
# SCRATCH_PIDS are killed, the X server is stopped and WORK removed, with the
# exit status kept.
begin_scratch() {
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-$1.XXXXXX")
    on_exit rm -rf "$WORK"
    APP_PID=
    SCRATCH_PIDS=()
    on_exit end_scratch
}

end_scratch() {
    local pid
    for pid in ${APP_PID:+"$APP_PID"} "${SCRATCH_PIDS[@]}"; do
        kill -KILL "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
    done
    stop_xserver
}
