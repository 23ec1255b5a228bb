#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The commit checked out in the source tree gives the same Debian package,
# byte for byte, however it is built: two fresh clones of it, in folders of
# other names and depths, each packaged by `cmake --workflow --preset package`
# some minutes apart, the second under another umask, locale and time zone
# (tests/support/reproducible.sh). Changes not committed are not in either.
#
#   reproducible.sh SOURCE-DIR
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 SOURCE-DIR" >&2; exit 2; }
SOURCE=$(realpath "$1")
source "$(dirname "$0")/../support/reproducible.sh"

if ! git -C "$SOURCE" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "skipped: $SOURCE is not a git checkout, so there is no commit to build twice"
    exit 77
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-reproducible.XXXXXX")
on_exit rm -rf "$WORK"

packages=()
for clone in "$WORK/first/quorvane" "$WORK/second/a/deeper/folder/quorvane-2"; do
    mkdir -p "$(dirname "$clone")"
    clone_commit "$SOURCE" "$clone"
    build=first_build
    [ ${#packages[@]} -eq 0 ] || build=second_build
    echo "-- $build: cmake --workflow --preset package, in $clone"
    if ! (cd "$clone" && "$build" nice cmake --workflow --preset package) >"$WORK/build.log" 2>&1; then
        tail -n 60 "$WORK/build.log" >&2
        echo "FAIL: the workflow preset failed in $clone" >&2
        exit 1
    fi
    packages+=("$(find "$clone/build/package" -maxdepth 1 -name 'quorvane_*.deb' -print -quit)")
    [ -n "${packages[-1]}" ] || { echo "FAIL: no package in $clone/build/package" >&2; exit 1; }
done
same_bytes "${packages[@]}"
