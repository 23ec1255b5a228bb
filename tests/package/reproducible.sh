#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The package that ships is the same, byte for byte, as another build of its
# commit: the package package_deb built from a fresh clone and kept in
# PACKAGE-DIR, which the release run installs, against one more fresh clone of
# that commit, in a folder of another name and depth, packaged by `cmake
# --workflow --preset package` minutes later under another umask, locale and
# time zone (tests/support/reproducible.sh).
#
# A package of no commit, built from a work tree with changes not committed,
# has nothing to be compared with: the test says so, and why, and is skipped.
#
#   reproducible.sh SOURCE-DIR PACKAGE-DIR
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE-DIR PACKAGE-DIR" >&2; exit 2; }
SOURCE=$(realpath "$1")
PACKAGES=$2
source "$(dirname "$0")/../support/reproducible.sh"

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

shipped=$(find "$PACKAGES" -maxdepth 1 -name 'quorvane_*.deb' -print -quit 2>/dev/null || true)
[ -n "$shipped" ] && [ -f "$PACKAGES/source" ] \
    || fail "no package with its source in $PACKAGES: package_deb, which makes them, must pass first"
read -r kind commit <"$PACKAGES/source"
if [ "$kind" != commit ]; then
    echo "skipped: the package package_deb built is of no commit, so no other build can match it: $(cut -d' ' -f3- "$PACKAGES/source")"
    exit 77
fi
[[ $commit =~ ^[0-9a-f]{40,64}$ ]] || fail "$PACKAGES/source names no commit: $(cat "$PACKAGES/source")"
echo "-- the package to compare: $shipped, built from $commit"

build_again "$SOURCE" "$commit" "cmake --workflow --preset package" cmake --workflow --preset package
again="$CLONE/build/package/$(basename "$shipped")"
[ -f "$again" ] || fail "no $(basename "$shipped") in $CLONE/build/package: $(ls "$CLONE/build/package")"
same_bytes "$shipped" "$again"
