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

begin_scratch desktop
start_xserver "$WORK" 30
# The program under wine chooses Qt's Windows platform itself.
unset QT_QPA_PLATFORM
setpriv --pdeathsig KILL openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
wm=$!
SCRATCH_PIDS+=("$wm")
deadline=$((SECONDS + 30))
# The window manager is there once it names itself on the root window.
# (The answer is read whole before it is matched: grep -q leaving at the match
# would fail the pipeline under pipefail.)
until supporting=$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null) && [[ $supporting == *'window id'* ]]; do
    if ! kill -0 "$wm" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; then
        echo "desktop.sh: openbox did not start" >&2
        cat "$WORK/openbox.log" >&2
        exit 1
    fi
    sleep 0.05
done
"$@"
