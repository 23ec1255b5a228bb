#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# `cmake --install` of the default preset's build tree, the one the README's
# run command builds, into a scratch prefix: all of it and the Runtime
# component on its own. Both hold exactly the program's files, the icons
# rendered at their sizes, and the installed program searches no library path
# of its own. The run command builds the `quorvane` target alone, so every
# file the installation takes from the build tree is made on the way to that
# target, as Ninja's build graph shows, or when the tree is configured.
#
#   install_after_run.sh BUILD-DIR NINJA PATH-OF-QUORVANE
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BUILD-DIR NINJA PATH-OF-QUORVANE" >&2; exit 2; }
# As CMake names them in the install scripts.
BUILD=$1
NINJA=$2
PROGRAM=$3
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

step cmake --install "$BUILD" --prefix "$WORK/all"
check_tree "$WORK/all"
installed=$(find "$WORK/all" -type f | wc -l)
echo "-- everything: $installed files, as expected"

step cmake --install "$BUILD" --prefix "$WORK/runtime" --component Runtime
check_tree "$WORK/runtime"
echo "-- the Runtime component: the same files"

# The files a plain installation copies: those its install scripts name in the
# blocks every component's installation runs, one file each.
mapfile -t sources < <(find "$BUILD" -name cmake_install.cmake -print0 | xargs -0 awk '
    /^if\(/ { everyone = /OR NOT CMAKE_INSTALL_COMPONENT\)$/ }
    /^endif\(\)$/ { everyone = 0 }
    everyone && /^ *file\(INSTALL / { statement = 1 }
    statement {
        line = $0
        while (match(line, /"\/[^"]*"/)) {
            print substr(line, RSTART + 1, RLENGTH - 2)
            line = substr(line, RSTART + RLENGTH)
        }
        if ($0 ~ /\)$/) statement = 0
    }')
[ ${#sources[@]} -eq "$installed" ] \
    || fail "the install scripts name ${#sources[@]} files, not the $installed installed: ${sources[*]}"
# What Ninja would run to build the quorvane target in a new tree; a file of
# the build tree that no command makes was made when the tree was configured.
target_commands=$("$NINJA" -C "$BUILD" -t commands quorvane)
built=0
for source in "${sources[@]}"; do
    [[ $source == "$BUILD/"* ]] || continue
    command=$("$NINJA" -C "$BUILD" -t commands "${source#"$BUILD/"}" 2>/dev/null | tail -n 1) || true
    [ -n "$command" ] || continue
    grep -qxF -- "$command" <<<"$target_commands" \
        || fail "the installation takes ${source#"$BUILD/"}, which building the quorvane target alone does not make"
    built=$((built + 1))
done
grep -qxF -- "$PROGRAM" < <(printf '%s\n' "${sources[@]}") \
    || fail "the install scripts do not name the program, $PROGRAM"
echo "-- of the ${#sources[@]} files installed, $built are built, each on the way to the quorvane target"
