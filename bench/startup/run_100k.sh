#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Start-up with a 100,000-line catalogue built in: generates the catalogue
# with make_catalog (lines "Entry-42=https://example.org/entries/42", CR LF
# between lines), configures and builds Quorvane with it in a build directory
# of its own (default build/bench-100k, optimised as the bench preset), then
# prints the median time from start to window mapped over RUNS runs (default
# 7, after one discarded warm-up run). Goal: within 1 s; with --check, a
# miss ends it with status 1.
#
#   bash bench/startup/run_100k.sh [--check] STARTUP_PROBE MAKE_CATALOG [RUNS]
#   (or: cmake --build --preset bench --target startup_bench_100k)
source "$(dirname "$0")/common.sh"

[ $# -ge 2 ] || { echo "usage: $0 [--check] STARTUP_PROBE MAKE_CATALOG [RUNS]" >&2; exit 2; }
STARTUP_PROBE=$(realpath "$1")
MAKE_CATALOG=$(realpath "$2")
RUNS=${3:-7}
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=${BENCH_100K_DIR:-$SOURCE/build/bench-100k}

mkdir -p "$BUILD"
catalog="$BUILD/catalog-100k.txt"
"$MAKE_CATALOG" 100000 "$catalog"

cmake -S "$SOURCE" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DQUORVANE_BENCH=OFF -DQUORVANE_CATALOG="$catalog" >/dev/null
cmake --build "$BUILD" --target quorvane
QUORVANE="$BUILD/app/quorvane"

begin_bench
measure warmup "$QUORVANE"
for ((i = 0; i < RUNS; i++)); do
    measure big "$QUORVANE"
done

map=$(median big 2)
echo "100,000-line catalogue, $RUNS runs on Xvfb $DISPLAY"
printf 'median start to window mapped:     %8.1f ms\n' "$map"
printf 'median start to answering a ping:  %8.1f ms\n' "$(median big 3)"
printf 'median peak memory (max RSS):      %8.0f KiB\n' "$(median big 5)"
echo "goal window mapped within 1000 ms: $(verdict "$map" 1000)"
check_goals "$map" 1000
