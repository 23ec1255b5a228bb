#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Reads the Windows executable's resources back, as Windows finds them:
# RCDATA "QUORVANE" is the catalogue byte for byte (stored under Thai, 1054);
# the version record says 1.0.0.0 and names the program; the manifest asks for
# Common-Controls 6.0.0.0, per-monitor DPI awareness, asInvoker without UI
# access and the five supported systems; the icon group MAINICON holds 16, 24,
# 32, 48, 64, 128 and 256 pixel images of 32 bits per pixel, each the drawing
# rendered at that size.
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
rcdata=$(wrestool -l --type=10 "$exe")
grep -F -- "--name='QUORVANE' --language=1054" >/dev/null <<<"$rcdata" \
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
                   ("OriginalFilename", "quorvane.exe"),
                   ("CompanyName", "The Quorvane contributors"),
                   ("LegalCopyright", "Copyright (c) 2026 The Quorvane contributors. MIT License.")):
    if f"{key}\0{value}\0" not in text.replace("\0\0", "\0"):
        sys.exit(f"no {key} {value!r}")
print(f"-- version record: {sys.argv[2]}, Quorvane, The Quorvane contributors, Copyright (c) 2026")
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
icons=$(wrestool -l --type=14 "$exe")
grep -F -- "--name='MAINICON'" >/dev/null <<<"$icons" || fail "no icon group MAINICON"
wrestool -x --type=14 --name=MAINICON "$exe" >"$work/icon.ico"
/usr/bin/python3 - "$work/icon.ico" <<'PYTHON' || fail "MAINICON does not hold the images it should"
import struct, sys
data = open(sys.argv[1], "rb").read()
_, kind, count = struct.unpack_from("<3H", data, 0)
expected = [16, 24, 32, 48, 64, 128, 256]
sizes = []
for index in range(count):
    width, height, _, _, _, bits, length, offset = struct.unpack_from("<4B2H2I", data, 6 + 16 * index)
    width, height = width or 256, height or 256
    image = data[offset:offset + length]
    if width != height or bits != 32:
        sys.exit(f"image {index}: {width} x {height}, {bits} bits per pixel")
    # Up to 128 pixels a bitmap of 32 bits per pixel, as the 32 x 32 image
    # has always been; 256 pixels a PNG.
    if width < 256:
        header_size, bitmap_width, bitmap_height, _, bitmap_bits = struct.unpack_from("<IiiHH", image)
        if (header_size, bitmap_width, bitmap_height, bitmap_bits) != (40, width, 2 * height, 32):
            sys.exit(f"the {width} x {width} image is no 32-bit bitmap of its size")
    elif not image.startswith(b"\x89PNG"):
        sys.exit("the 256 x 256 image is no PNG")
    sizes.append(width)
if kind != 1 or sizes != expected:
    sys.exit(f"MAINICON holds {sizes}, not {expected}")
print(f"-- MAINICON: {count} images of 32 bits per pixel, {' '.join(map(str, sizes))} pixels")
PYTHON
# Each image is the drawing rendered at its own size, not another size
# scaled: it matches rsvg-convert's rendering of resources/quorvane.svg at that
# size, where the 32 x 32 image scaled up differs by 4 to 8 % (root mean
# square, measured with rsvg-convert 2.54); 2 % leaves room for another
# rsvg-convert's anti-aliasing.
svg="$(dirname "$0")/../../resources/quorvane.svg"
index=0
for size in 16 24 32 48 64 128 256; do
    convert "$work/icon.ico[$index]" "PNG32:$work/icon-$size.png"
    rsvg-convert -w "$size" -h "$size" -o "$work/drawn-$size.png" "$svg"
    # compare writes its measure on standard error and exits 1 when the
    # pictures differ at all.
    difference=$(compare -metric RMSE "$work/icon-$size.png" "$work/drawn-$size.png" null: 2>&1 || true)
    difference=${difference##*(}
    difference=${difference%)}
    [[ $difference =~ ^[0-9.e+-]+$ ]] || fail "compare measured no difference at $size px: $difference"
    awk -v d="$difference" 'BEGIN { exit !(d < 0.02) }' \
        || fail "the $size x $size image differs from the drawing rendered at $size px by $difference"
    echo "-- MAINICON $size x $size: the drawing at $size px (root mean square difference $difference)"
    index=$((index + 1))
done
