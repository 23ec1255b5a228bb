#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up with a 100,000-line catalogue built in, against the program with
# its shipped catalogue: generates the catalogue with make_catalog (lines
# "Entry-42=https://example.org/entries/42", CR LF between lines), configures
# and builds Quorvane with it in a build directory of its own (default
# build/bench-100k, optimised as the bench preset), then starts the two
# alternately under one Xvfb, RUNS times each (default 9) after one discarded
# warm-up run each, through startup_probe as run.sh does. Both take the whole
# path of a start: the window created, FormCreate filling the list, the
# window shown.
#
# Prints the medians and, from them, the peak memory each entry adds (goal
# 400 bytes or less); then, counted by callgrind, the instructions of each
# from start to the mapped window, and the 100,000-entry start over the
# shipped one (goal 2.5x or less); with --check, a goal missed ends it with
# status 1.
#
#   bash bench/startup/run_100k.sh [--check] STARTUP_PROBE MAKE_CATALOG QUORVANE [RUNS]
#   (or: cmake --build --preset bench --target startup_bench_100k)
source "$(dirname "$0")/common.sh"

command -v valgrind >/dev/null || { echo "valgrind is missing" >&2; exit 2; }
[ $# -ge 3 ] || { echo "usage: $0 [--check] STARTUP_PROBE MAKE_CATALOG QUORVANE [RUNS]" >&2; exit 2; }
STARTUP_PROBE=$(realpath "$1")
MAKE_CATALOG=$(realpath "$2")
SHIPPED=$(realpath "$3")
RUNS=${4:-9}
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BENCH_100K_DIR:-$SOURCE/build/bench-100k}
ENTRIES=100000
SHIPPED_ENTRIES=$(catalog_lines "$SOURCE/resources/catalog.txt")

mkdir -p "$BUILD"
catalog="$BUILD/catalog-100k.txt"
"$MAKE_CATALOG" "$ENTRIES" "$catalog"
made=$(catalog_lines "$catalog")
[ "$made" -eq "$ENTRIES" ] || { echo "make_catalog wrote $made entries, not $ENTRIES" >&2; exit 1; }

cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQUORVANE_BENCH=OFF -DQUORVANE_CATALOG="$catalog" >/dev/null
cmake --build "$BUILD" --target quorvane
QUORVANE="$BUILD/app/quorvane"

begin_bench
measure_alternately "$RUNS" big "$QUORVANE" shipped "$SHIPPED"

b_map=$(median big 2) s_map=$(median shipped 2)
b_ready=$(median big 3) s_ready=$(median shipped 3)
b_rss=$(median big 5) s_rss=$(median shipped 5)
map_ratio=$(ratio "$b_map" "$s_map")
per_entry=$(awk -v b="$b_rss" -v s="$s_rss" -v n="$((ENTRIES - SHIPPED_ENTRIES))" \
    'BEGIN { printf "%.0f", (b - s) * 1024 / n }')

echo "runs: $RUNS each, on Xvfb $DISPLAY"
printf '%-34s %10s %10s %7s\n' "median" "$ENTRIES" "$SHIPPED_ENTRIES" ratio
printf '%-34s %10.1f %10.1f %7s\n' "start to window mapped (ms)" "$b_map" "$s_map" "$map_ratio"
printf '%-34s %10.1f %10.1f %7s\n' "start to answering a ping (ms)" "$b_ready" "$s_ready" \
    "$(ratio "$b_ready" "$s_ready")"
printf '%-34s %10.0f %10.0f %7s\n' "peak memory, max RSS (KiB)" "$b_rss" "$s_rss" \
    "$(ratio "$b_rss" "$s_rss")"
printf 'peak memory per added entry:       %8s bytes\n' "$per_entry"
b_instructions=$(count_to map "$QUORVANE")
s_instructions=$(count_to map "$SHIPPED")
instructions_ratio=$(ratio "$b_instructions" "$s_instructions")
printf '%-34s %10s %10s %7s\n' "instructions to window mapped" "$b_instructions" \
    "$s_instructions" "$instructions_ratio"
echo "goal instructions <= 2.5x the shipped start: $(verdict "$instructions_ratio" 2.5);" \
    "goal <= 400 bytes an entry: $(verdict "$per_entry" 400)"
check_goals "$instructions_ratio" 2.5 "$per_entry" 400
