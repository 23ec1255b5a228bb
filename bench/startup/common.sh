# SPDX-License-Identifier: MIT
# Shared by run.sh and run_100k.sh (sourced): a bare X server (Xvfb, no window
# manager) and the measurement of one start-up through startup_probe.

set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/../../tests/e2e/xserver.sh"
source "$(dirname "${BASH_SOURCE[0]}")/../../tests/support/catalog.sh"

BENCH_WORK=
XVFB_PID=

# Makes a work folder, starts Xvfb on a free display and points DISPLAY at it;
# on any exit the X server is stopped and the folder removed.
begin_bench() {
    BENCH_WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-bench.XXXXXX")
    on_exit rm -rf "$BENCH_WORK"
    on_exit stop_xserver
    start_xserver "$BENCH_WORK" 30
}

# measure LABEL PROGRAM: one start-up; appends "LABEL map_ms ready_ms hwm_kb
# maxrss_kb" to $BENCH_WORK/results.
measure() {
    local label=$1 program=$2 line
    line=$("$STARTUP_PROBE" "$program") || { echo "startup_probe failed on $program" >&2; exit 1; }
    [[ $line =~ map_ms=([0-9.]+)\ ready_ms=([0-9.]+)\ .*hwm_kb=([0-9]+)\ maxrss_kb=([0-9]+)\ exit=0 ]] \
        || { echo "unexpected probe output: $line" >&2; exit 1; }
    echo "$label ${BASH_REMATCH[1]} ${BASH_REMATCH[2]} ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}" \
        >>"$BENCH_WORK/results"
    [ -z "${BENCH_VERBOSE:-}" ] || echo "$label: $line" >&2
}

# median LABEL FIELD: the median of column FIELD (2 map, 3 ready, 4 hwm,
# 5 maxrss) over the results of LABEL.
median() {
    awk -v label="$1" -v field="$2" '$1 == label { print $field }' "$BENCH_WORK/results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() {
    awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'
}

# verdict VALUE LIMIT: "met" when VALUE <= LIMIT.
verdict() {
    awk -v v="$1" -v limit="$2" 'BEGIN { print (v <= limit) ? "met" : "MISSED" }'
}

# With --check first on a script's command line, a goal missed fails the
# run; without it the script only reports, and its figures are no more than
# figures.
CHECK_GOALS=0
if [ "${1:-}" = --check ]; then
    CHECK_GOALS=1
    shift
fi

# check_goals VALUE LIMIT [VALUE LIMIT]...: under --check, ends the script
# with status 1 when any VALUE is above its LIMIT.
check_goals() {
    [ "$CHECK_GOALS" -eq 1 ] || return 0
    while [ $# -ge 2 ]; do
        if [ "$(verdict "$1" "$2")" != met ]; then
            echo "goal missed: $1 is above $2" >&2
            exit 1
        fi
        shift 2
    done
}

# measure_alternately RUNS LABEL_A PROGRAM_A LABEL_B PROGRAM_B: one discarded
# warm-up start of each, then RUNS starts of each, taking turns at going
# first, so that whatever drifts in the machine weighs on both alike.
measure_alternately() {
    local runs=$1 i
    measure warmup "$3"
    measure warmup "$5"
    for ((i = 0; i < runs; i++)); do
        if ((i % 2 == 0)); then
            measure "$2" "$3"
            measure "$4" "$5"
        else
            measure "$4" "$5"
            measure "$2" "$3"
        fi
    done
}

# count_to POINT PROGRAM: prints the instructions callgrind counts from the
# program's start to POINT (needs STARTUP_PROBE and valgrind):
#   map    the window mapped: the probe has callgrind dump its counts,
#          through valgrind's gdbserver, when it sees the MapNotify;
#   paint  the window's first picture handed to the X server: callgrind
#          dumps as the first QBackingStore::flush returns.
# Each point is a run of its own, so that neither dump can come before the
# other. The profile is left in $BENCH_WORK/last.callgrind, and kept in the
# folder CALLGRIND_OUTPUT names, if any.
count_to() {
    local point=$1 program=$2 run profile
    run=$(mktemp -d "$BENCH_WORK/run.XXXXXX")
    local probe=("$STARTUP_PROBE" --timeout 600)
    local callgrind=("$(command -v valgrind)" --tool=callgrind
        --callgrind-out-file="$run/callgrind.out.%p")
    if [ "$point" = map ]; then
        probe+=(--on-map 'callgrind_control -d "$1" >/dev/null')
    else
        callgrind+=(--dump-after='QBackingStore::flush*')
    fi
    "${probe[@]}" "${callgrind[@]}" "$program" >"$run/probe" 2>"$run/valgrind.log" \
        || { cat "$run/probe" "$run/valgrind.log" >&2; exit 1; }
    profile=$(ls "$run"/callgrind.out.*.1) \
        || { echo "no profile of the $point of $program" >&2; exit 1; }
    cp "$profile" "$BENCH_WORK/last.callgrind"
    if [ -n "${CALLGRIND_OUTPUT:-}" ]; then
        mkdir -p "$CALLGRIND_OUTPUT"
        cp "$profile" "$CALLGRIND_OUTPUT/$(basename "$program").$point.$(basename "$profile")"
    fi
    awk '/^summary:/ { print $2 }' "$profile"
}
