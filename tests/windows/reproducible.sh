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
# The unsigned files are the ones that come out the same: a signature carries
# the time it was made (cmake/WindowsSigning.cmake).
unset QUORVANE_SIGN_CERT QUORVANE_SIGN_KEY QUORVANE_SIGN_PASSWORD_FILE

# The program and its archive, as a user gets them, without the tests.
build_for_windows() {
    cmake --preset windows -DBUILD_TESTING=OFF
    cmake --build --preset windows
    cmake --install build/windows --prefix "$PWD/portable"
    (cd build/windows && cpack --config CPackConfig.cmake -B "$OLDPWD/packages")
    cmake --build --preset windows --target msi
}

build_twice "$SOURCE" "the windows preset, installed, packed and its installer made" \
    build_for_windows
status=0
for file in portable/quorvane.exe "packages/quorvane-$VERSION-win64.zip" \
    "build/windows/quorvane-$VERSION-x64.msi"; do
    same_bytes "${CLONES[0]}/$file" "${CLONES[1]}/$file" || status=1
done
exit "$status"
