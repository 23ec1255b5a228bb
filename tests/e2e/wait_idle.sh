#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# helper.py wait-idle, the Wayland scenarios' sign that the program has
# handled its input, on the programs it must tell apart: one asleep is idle;
# a busy loop never is, not even while a busier neighbour leaves it no core
# and its run time stands still (a starved program is not an idle one).
set -euo pipefail
E2E_PYTHON=/usr/bin/python3
helper="$(dirname "$0")/helper.py"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do
        kill -KILL "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
trap cleanup EXIT

for tool in taskset chrt sleep; do
    command -v "$tool" >/dev/null || fail "$tool is not installed"
done

# One core of those this test may use, whichever and however many they are:
# the starved loop and its neighbour share it.
core=$("$E2E_PYTHON" -c 'import os; print(min(os.sched_getaffinity(0)))')

sleep 600 &
pids+=($!)
sleeper=$!
"$E2E_PYTHON" "$helper" wait-idle "$sleeper" 30 || fail "a sleeping program was not reported idle"
echo "-- a sleeping program: idle"

# expect_busy WHAT PID: wait-idle must give up on PID, saying it is busy.
expect_busy() {
    local status=0 said
    said=$("$E2E_PYTHON" "$helper" wait-idle "$2" 3 2>&1) || status=$?
    [ "$status" -ne 0 ] || fail "$1 was reported idle"
    [[ $said == *"was still busy after 3 s"* ]] || fail "$1: wait-idle failed otherwise: $said"
    echo "-- $1: $said"
}

taskset -c "$core" bash -c 'while :; do :; done' &
pids+=($!)
neighbour=$!
expect_busy "a busy loop" "$neighbour"

# At the idle policy beside a loop of the normal one, on one core, a loop
# runs a few milliseconds a second at most: runnable all the while, seldom
# running.
taskset -c "$core" chrt --idle 0 bash -c 'while :; do :; done' &
pids+=($!)
starved=$!
expect_busy "a busy loop starved of its core" "$starved"
