#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The instructions a start-up takes, counted by callgrind: from the program's
# first instruction until its window is mapped on a bare X server. Wall time on
# a shared machine varies from run to run; this count hardly does, so two
# builds can be compared on it.
#
#   bash bench/startup/callgrind_start.sh STARTUP_PROBE PROGRAM [OUTPUT_DIR]
#
# Prints the total and the functions that take the most, inclusive of what
# they call; the profile (callgrind.out.PID.1) is kept in OUTPUT_DIR when one
# is named, for callgrind_annotate or kcachegrind.
source "$(dirname "$0")/common.sh"

[ $# -ge 2 ] || { echo "usage: $0 STARTUP_PROBE PROGRAM [OUTPUT_DIR]" >&2; exit 2; }
STARTUP_PROBE=$(realpath "$1")
PROGRAM=$(realpath "$2")
command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 2; }

begin_bench
# callgrind_control asks the running program, through valgrind's gdbserver,
# to dump its counts: the first dump covers the start up to the map.
"$STARTUP_PROBE" --timeout 600 --on-map 'callgrind_control -d "$1" >/dev/null' \
    "$(command -v valgrind)" --tool=callgrind --callgrind-out-file="$BENCH_WORK/callgrind.out.%p" "$PROGRAM" \
    >"$BENCH_WORK/probe" 2>"$BENCH_WORK/valgrind.log" \
    || { cat "$BENCH_WORK/probe" "$BENCH_WORK/valgrind.log" >&2; exit 1; }
# The scratch folder holds this run's profile alone; the output folder may
# hold earlier ones.
profile=$(ls "$BENCH_WORK"/callgrind.out.*.1)
if [ $# -ge 3 ]; then
    mkdir -p "$3"
    cp "$profile" "$3/"
fi
total=$(awk '/^summary:/ { print $2 }' "$profile")
printf 'instructions from start to window mapped: %s\n' "$total"
callgrind_annotate --inclusive=yes "$profile" 2>/dev/null | sed -n '/^Ir/,$p' | head -n 30
