#!/usr/bin/python3
# SPDX-License-Identifier: MIT
# Writes quorvane.ico from the icon's SVG, each size rendered from the drawing
# itself rather than scaled from another size, so that Explorer, the Start
# menu, the taskbar at 150 % and 200 % and the list of installed programs each
# find a sharp image of the size they draw:
#
#   resources/make-ico.py resources/quorvane.svg resources/quorvane.ico
#
# rsvg-convert renders each size. 16 to 128 pixels are stored as Windows
# expects icon images, 32-bit BGRA bitmaps with an AND mask; 256 pixels as
# PNG, as Windows Vista and later read that size. Nothing but the pixels goes
# into the file, so the same renderings give the same bytes.
import struct
import subprocess
import sys
import zlib

SIZES = (16, 24, 32, 48, 64, 128, 256)
PNG_FROM = 256


def render(svg, size):
    return subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), svg],
                          check=True, stdout=subprocess.PIPE).stdout


def rgba_rows(png):
    """The rows of an 8-bit RGBA PNG, each a bytes of width * 4, top first."""
    if png[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit("rsvg-convert wrote no PNG")
    at, header, data = 8, None, b""
    while at < len(png):
        length, kind = struct.unpack_from(">I4s", png, at)
        body = png[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            data += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if (depth, colour, interlace) != (8, 6, 0):
        sys.exit(f"rsvg-convert wrote a PNG of depth {depth}, colour type {colour}, interlace {interlace}")
    raw = zlib.decompress(data)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap(png):
    """An icon image: BITMAPINFOHEADER, BGRA pixels bottom up, AND mask."""
    width, height, rows = rgba_rows(png)
    pixels = bytearray()
    mask = bytearray()
    mask_stride = ((width + 31) // 32) * 4
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            r, g, b, a = row[x * 4:x * 4 + 4]
            pixels += bytes((b, g, r, a))
            if a == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    # The height counts the colour image and its mask together.
    header = struct.pack("<IiiHHIIiiII", 40, width, height * 2, 1, 32, 0,
                         len(pixels) + len(mask), 0, 0, 0, 0)
    return header + bytes(pixels) + bytes(mask)


def main():
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} ICON.svg ICON.ico")
    svg, output = sys.argv[1:]
    images = []
    for size in SIZES:
        png = render(svg, size)
        images.append((size, png if size >= PNG_FROM else bitmap(png)))
    directory = struct.pack("<3H", 0, 1, len(images))
    offset = len(directory) + 16 * len(images)
    entries, blobs = b"", b""
    for size, data in images:
        # A size of 256 is written as 0.
        entries += struct.pack("<4B2H2I", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    with open(output, "wb") as icon:
        icon.write(directory + entries + blobs)


if __name__ == "__main__":
    main()
