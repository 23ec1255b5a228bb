#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The instructions a start-up takes, counted by callgrind on a bare X server,
# from the program's first instruction to its window mapped and to its first
# paint (count_to in common.sh says how). Wall time on a shared machine
# varies from run to run; these counts hardly do, so two builds can be
# compared on them.
#
#   bash bench/startup/callgrind_start.sh STARTUP_PROBE PROGRAM [OUTPUT_DIR]
#   bash bench/startup/callgrind_start.sh [--check] --against MINIMAL STARTUP_PROBE PROGRAM
#
# Prints both totals; alone, also the functions that take the most to the
# map, inclusive of what they call. The profiles are kept in OUTPUT_DIR when
# one is named, for callgrind_annotate or kcachegrind. With --against, it
# counts MINIMAL (bench/startup/minimal.cpp) the same way and prints PROGRAM
# over it at both points: the goals are at most 1.00x to the map and 1.02x
# to the first paint, and with --check a goal missed ends it with status 1.
source "$(dirname "$0")/common.sh"

AGAINST=
if [ "${1:-}" = --against ]; then
    AGAINST=$(realpath "$2")
    shift 2
fi
[ $# -ge 2 ] || {
    echo "usage: $0 [--check] [--against MINIMAL] STARTUP_PROBE PROGRAM [OUTPUT_DIR]" >&2
    exit 2
}
STARTUP_PROBE=$(realpath "$1")
PROGRAM=$(realpath "$2")
OUTPUT=${3:-}
command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 2; }

begin_bench

CALLGRIND_OUTPUT=$OUTPUT
map=$(count_to map "$PROGRAM")
cp "$BENCH_WORK/last.callgrind" "$BENCH_WORK/map.callgrind"
paint=$(count_to paint "$PROGRAM")
printf 'instructions from start to window mapped: %s\n' "$map"
printf 'instructions from start to first paint:   %s\n' "$paint"
if [ -z "$AGAINST" ]; then
    callgrind_annotate --inclusive=yes "$BENCH_WORK/map.callgrind" 2>/dev/null \
        | sed -n '/^Ir/,$p' | head -n 30
    exit 0
fi
minimal_map=$(count_to map "$AGAINST")
minimal_paint=$(count_to paint "$AGAINST")
map_ratio=$(ratio "$map" "$minimal_map")
paint_ratio=$(ratio "$paint" "$minimal_paint")
printf 'minimal program, to window mapped:        %s\n' "$minimal_map"
printf 'minimal program, to first paint:          %s\n' "$minimal_paint"
echo "to the map: ${map_ratio}x the minimal program, goal <= 1.00x: $(verdict "$map_ratio" 1.00)"
echo "to the first paint: ${paint_ratio}x, goal <= 1.02x: $(verdict "$paint_ratio" 1.02)"
check_goals "$map_ratio" 1.00 "$paint_ratio" 1.02
