#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs a command on a desktop of its own: a private X server with a window
# manager (openbox), as a Windows program under wine needs one to be tested
# honestly: its windows are framed, placed and activated as on a desktop.
#
#   desktop.sh COMMAND [ARGUMENT]...
#
# The command's exit status is this script's.
set -euo pipefail
source "$(dirname "$0")/../e2e/xserver.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-desktop.XXXXXX")
wm=
cleanup() {
    local status=$?
    set +e
    [ -z "$wm" ] || { kill -TERM "$wm" 2>/dev/null; wait "$wm" 2>/dev/null; }
    stop_xserver
    rm -rf "$work"
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

start_xserver "$work" 30
# The program under wine chooses Qt's Windows platform itself.
unset QT_QPA_PLATFORM
setpriv --pdeathsig KILL openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
deadline=$((SECONDS + 30))
# The window manager is there once it names itself on the root window.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
        echo "desktop.sh: openbox did not start" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
    sleep 0.05
done
"$@"
