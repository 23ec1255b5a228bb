#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The commit checked out in the source tree gives the same Windows files, byte
# for byte, however it is built: the program as the portable folder carries
# it, the ZIP archive of that folder and the installer, from two fresh clones of the commit
# in folders of other names and depths, built some minutes apart, the second
# under another umask, locale and time zone (tests/support/reproducible.sh).
# Changes not committed are not in either. The Windows Qt is the one the
# environment names (QUORVANE_WINDOWS_QT_PREFIX), as for the windows preset.
#
#   reproducible.sh SOURCE-DIR VERSION
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 SOURCE-DIR VERSION" >&2; exit 2; }
SOURCE=$(realpath "$1")
VERSION=$2
source "$(dirname "$0")/../support/reproducible.sh"

if ! git -C "$SOURCE" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "skipped: $SOURCE is not a git checkout, so there is no commit to build twice"
    exit 77
fi
WORK=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-reproducible.XXXXXX")
on_exit rm -rf "$WORK"

# The program and its archive, as a user gets them, without the tests.
build_for_windows() {
    cmake --preset windows -DBUILD_TESTING=OFF
    cmake --build --preset windows
    cmake --install build/windows --prefix "$PWD/portable"
    (cd build/windows && cpack --config CPackConfig.cmake -B "$OLDPWD/packages")
    cmake --build --preset windows --target msi
}

clones=()
for clone in "$WORK/first/quorvane" "$WORK/second/a/deeper/folder/quorvane-2"; do
    mkdir -p "$(dirname "$clone")"
    clone_commit "$SOURCE" "$clone"
    build=first_build
    [ ${#clones[@]} -eq 0 ] || build=second_build
    echo "-- $build: the windows preset, installed, packed and its installer made, in $clone"
    if ! (cd "$clone" && "$build" build_for_windows) >"$WORK/build.log" 2>&1; then
        tail -n 60 "$WORK/build.log" >&2
        echo "FAIL: the Windows build failed in $clone" >&2
        exit 1
    fi
    clones+=("$clone")
done
status=0
for file in portable/quorvane.exe "packages/quorvane-$VERSION-win64.zip" \
    "build/windows/quorvane-$VERSION-x64.msi"; do
    same_bytes "${clones[0]}/$file" "${clones[1]}/$file" || status=1
done
exit "$status"
