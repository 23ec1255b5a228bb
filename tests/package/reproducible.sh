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

build_twice "$SOURCE" "cmake --workflow --preset package" nice cmake --workflow --preset package
packages=()
for clone in "${CLONES[@]}"; do
    packages+=("$(find "$clone/build/package" -maxdepth 1 -name 'quorvane_*.deb' -print -quit)")
    [ -n "${packages[-1]}" ] || { echo "FAIL: no package in $clone/build/package" >&2; exit 1; }
done
same_bytes "${packages[@]}"
