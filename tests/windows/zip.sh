#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs the Windows build's portable folder with CPack and checks the archive:
# quorvane-VERSION-win64.zip, holding one folder with the program, the Qt
# libraries and platform plugin and the MinGW run-time libraries it loads, the
# program's licence and the third-party notices and licences, which name
# everything the Qt's software bill of materials QT-SBOM lists as built into
# what the folder carries (notices.py).
#
#   zip.sh BUILD-DIRECTORY VERSION QT-SBOM
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 BUILD-DIRECTORY VERSION QT-SBOM" >&2; exit 2; }
build=$1 version=$2 sbom=$3
[ -f "$sbom" ] || { echo "FAIL: no bill of materials $sbom" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack --config CPackConfig.cmake -B "$work" >"$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; exit 1; }
archive="$work/quorvane-$version-win64.zip"
[ -f "$archive" ] || { echo "FAIL: no $(basename "$archive"); CPack wrote: $(ls "$work")" >&2; exit 1; }
unzip -Z1 "$archive" | grep -v '/$' | sort >"$work/files"
printf '%s\n' quorvane.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll platforms/qwindows.dll \
    libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll LICENSE.txt THIRD-PARTY-NOTICES.txt \
    licenses/LGPL-3.0.txt licenses/GPL-3.0.txt licenses/Apache-2.0.txt licenses/CC0-1.0.txt |
    sed "s|^|quorvane-$version-win64/|" | sort >"$work/expected"
if ! diff -u "$work/expected" "$work/files"; then
    echo "FAIL: the archive holds other files than expected" >&2
    exit 1
fi
echo "-- $(basename "$archive"): $(wc -c <"$archive") bytes, $(wc -l <"$work/files") files"
unzip -q "$archive" -d "$work/unpacked"
/usr/bin/python3 "$(dirname "$0")/notices.py" "$work/unpacked/quorvane-$version-win64" "$sbom"
