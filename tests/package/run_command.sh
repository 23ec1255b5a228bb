#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The README's first command on a fresh system of a release: `bash
# scripts/run` installs the build and run lists, builds the program and
# starts it, and its window maps on a private X server, the program saying
# nothing on the way. Only the X server and xwininfo are installed before it.
#
#   bash scripts/in-debian.sh RELEASE bash tests/package/run_command.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/deps.sh
source tests/e2e/xserver.sh

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ "${QUORVANE_IN_DEBIAN:-}" = 1 ] || fail "this installs into the system it runs in; run it through scripts/in-debian.sh"
[ ! -e build/default ] || fail "build/default is there already: the command is to build it afresh"
ensure_packages "${run_check_packages[@]}"

begin_scratch run-command
start_xserver "$WORK" 30
log="$WORK/run.log"
setpriv --pdeathsig KILL bash scripts/run >"$log" 2>&1 &
APP_PID=$!
# The command builds first, some minutes on a busy machine; the bound only
# catches a hang. Until the window maps the command must still be running.
deadline=$((SECONDS + 1800))
until state=$(xwininfo -name Quorvane 2>/dev/null) && [[ $state == *"Map State: IsViewable"* ]]; do
    if ! kill -0 "$APP_PID" 2>/dev/null; then
        cat "$log" >&2
        fail "bash scripts/run ended before the program's window mapped"
    fi
    [ "$SECONDS" -lt "$deadline" ] || { tail -n 40 "$log" >&2; fail "no window mapped within 1800 s"; }
    sleep 0.2
done
kill -0 "$APP_PID" 2>/dev/null || fail "the program ended as its window mapped"
echo "-- bash scripts/run built the program and its window mapped"
# What the program itself said: everything after the build's last line.
said=$(awk '/^\[[0-9]+\/[0-9]+\] |^ninja: no work to do/ { n = NR } { line[NR] = $0 }
            END { for (i = n + 1; i <= NR; i++) print line[i] }' "$log")
if [ -n "$said" ]; then
    printf '%s\n' "$said" >&2
    fail "the program said something on its way to the window"
fi
grep -E '^\[[0-9]+/[0-9]+\] ' "$log" >/dev/null || fail "the command built nothing"
echo "-- and said nothing"
