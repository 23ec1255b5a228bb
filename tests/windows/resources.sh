#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads the Windows executable's resources back, as Windows finds them:
# RCDATA "QUORVANE" is the catalogue byte for byte (stored under Thai, 1054);
# the version record says 1.0.0.0 and names the program; the manifest asks for
# Common-Controls 6.0.0.0, per-monitor DPI awareness, asInvoker without UI
# access and the five supported systems; the icon MAINICON is one 32 x 32
# image of 32 bits per pixel.
#
#   resources.sh QUORVANE.EXE CATALOGUE VERSION
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 QUORVANE.EXE CATALOGUE VERSION" >&2; exit 2; }
exe=$1 catalogue=$2 version=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/quorvane-resources.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

wrestool -l "$exe" | sed 's/^/   /'

# Type 10 is RCDATA; the name and the language are as the executable has them.
wrestool -l --type=10 "$exe" | grep -q -- "--name='QUORVANE' --language=1054" \
    || fail "no RCDATA QUORVANE under language 1054"
wrestool -x --raw --type=10 --name=QUORVANE "$exe" >"$work/catalogue"
cmp "$work/catalogue" "$catalogue" || fail "RCDATA QUORVANE is not the catalogue byte for byte"
echo "-- RCDATA QUORVANE: $(wc -c <"$work/catalogue") bytes, the catalogue byte for byte"

# Type 16 is the version record: VS_FIXEDFILEINFO, then the strings.
wrestool -x --raw --type=16 "$exe" >"$work/version"
/usr/bin/python3 - "$work/version" "$version" <<'PYTHON' || fail "the version record is wrong"
import struct, sys
data = open(sys.argv[1], "rb").read()
expected = [int(part) for part in sys.argv[2].split(".")]
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no VS_FIXEDFILEINFO")
_, _, file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<6I", data, at)
for name, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
    found = [ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF]
    if found != expected:
        sys.exit(f"{name} version {found}, not {expected}")
text = data.decode("utf-16-le", "replace")
for key, value in (("FileVersion", sys.argv[2]), ("ProductVersion", sys.argv[2]),
                   ("FileDescription", "Quorvane"), ("ProductName", "Quorvane"),
                   ("OriginalFilename", "quorvane.exe")):
    if f"{key}\0{value}\0" not in text.replace("\0\0", "\0"):
        sys.exit(f"no {key} {value!r}")
print(f"-- version record: {sys.argv[2]}, Quorvane")
PYTHON

# Type 24 is the manifest.
wrestool -x --raw --type=24 "$exe" >"$work/manifest"
for expected in 'name="Microsoft.Windows.Common-Controls" version="6.0.0.0"' \
    '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">True/PM</dpiAware>' \
    '<dpiAwareness xmlns="http://schemas.microsoft.com/SMI/2016/WindowsSettings">PerMonitorV2</dpiAwareness>' \
    '<requestedExecutionLevel level="asInvoker" uiAccess="false"/>'; do
    grep -qF "$expected" "$work/manifest" || fail "the manifest lacks $expected"
done
[ "$(grep -c '<supportedOS Id=' "$work/manifest")" -eq 5 ] || fail "the manifest does not list 5 systems"
echo "-- manifest: Common-Controls 6.0.0.0, PerMonitorV2, asInvoker, 5 systems"

# Type 14 is an icon group, whose entries list each image's size and depth.
wrestool -l --type=14 "$exe" | grep -q -- "--name='MAINICON'" || fail "no icon group MAINICON"
wrestool -x --type=14 --name=MAINICON "$exe" >"$work/icon.ico"
identify -format '%w %h %z\n' "$work/icon.ico" >"$work/icon.sizes"
[ "$(cat "$work/icon.sizes")" = "32 32 8" ] && grep -q . "$work/icon.ico" \
    || fail "MAINICON holds $(tr '\n' ';' <"$work/icon.sizes"), not one 32 x 32 image"
/usr/bin/python3 - "$work/icon.ico" <<'PYTHON' || fail "MAINICON's image is not 32 bits per pixel"
import struct, sys
data = open(sys.argv[1], "rb").read()
_, _, count = struct.unpack_from("<3H", data, 0)
width, height, _, _, _, bits = struct.unpack_from("<4B2H", data, 6)
if count != 1 or bits != 32:
    sys.exit(f"{count} images, {bits} bits per pixel")
print(f"-- MAINICON: one {width or 256} x {height or 256} image, {bits} bits per pixel")
PYTHON
