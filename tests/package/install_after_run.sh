#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `cmake --install` after what the README's run command builds: the default
# preset configured into a fresh build folder, the `quorvane` target alone
# built, then installed into a scratch prefix, all of it and the Runtime
# component on its own. Both hold exactly the program's files, the icons
# rendered at their sizes, and the installed program searches no library
# path of its own.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SOURCE-DIR" >&2; exit 2; }
SOURCE=$(realpath "$1")
source "$(dirname "$0")/expected_files.sh"

WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-install.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Runs a step with its output in a log, shown only when the step fails.
step() {
    local log="$WORK/step.log"
    echo "-- $*"
    if ! "$@" >"$log" 2>&1; then
        tail -n 60 "$log" >&2
        fail "step failed: $*"
    fi
}

step cmake -S "$SOURCE" --preset default -B "$WORK/build"
step nice cmake --build "$WORK/build" --target quorvane

check_tree() {
    local prefix=$1 listed
    listed=$(cd "$prefix" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
    if [ "$listed" != "$(expected_files | LC_ALL=C sort)" ]; then
        diff <(expected_files | LC_ALL=C sort) <(echo "$listed") >&2 || true
        fail "$prefix does not hold the expected files (< expected, > installed)"
    fi
    check_icons "$prefix"
    if readelf -d "$prefix/bin/quorvane" | grep -E '\((RPATH|RUNPATH)\)'; then
        fail "the installed program has a library search path"
    fi
}

step cmake --install "$WORK/build" --prefix "$WORK/all"
check_tree "$WORK/all"
echo "-- everything: $(find "$WORK/all" -type f | wc -l) files, as expected"

step cmake --install "$WORK/build" --prefix "$WORK/runtime" --component Runtime
check_tree "$WORK/runtime"
echo "-- the Runtime component: the same files"
