#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs the Windows build's portable folder with CPack and checks the archive:
# quorvane-VERSION-win64.zip, holding one folder with the program, the Qt
# libraries and platform plugin and the MinGW run-time libraries it loads.
#
#   zip.sh BUILD-DIRECTORY VERSION
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: $0 BUILD-DIRECTORY VERSION" >&2; exit 2; }
build=$1 version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack --config CPackConfig.cmake -B "$work" >"$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; exit 1; }
archive="$work/quorvane-$version-win64.zip"
[ -f "$archive" ] || { echo "FAIL: no $(basename "$archive"); CPack wrote: $(ls "$work")" >&2; exit 1; }
unzip -Z1 "$archive" | grep -v '/$' | sort >"$work/files"
printf '%s\n' quorvane.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll LICENSE.txt |
    sed "s|^|quorvane-$version-win64/|" | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/files"; then
    echo "FAIL: the archive holds other files than expected" >&2
    exit 1
fi
echo "-- $(basename "$archive"): $(wc -c <"$archive") bytes, $(wc -l <"$work/files") files"
