#!/usr/bin/env python3
"""Draws the program icon and the speed-button picture from pixel tables.

Writes app/res/vellisk.ico (32x32, 16 colours: three overlapping floppy disks)
and app/res/folder_glyph.bmp (16x16, 256 colours: an open folder under a
curved arrow, on light grey; the bottom-left pixel is that grey).
Run from anywhere: python3 tools/art/make_art.py
"""
import pathlib
import struct

RES = pathlib.Path(__file__).resolve().parents[2] / "app" / "res"

# The 16 standard colours, as (r, g, b).
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]

FLOPPY = [
    "KKKKKKKKKKKKKKKKKK",
    "KNNNSSSSSSSSSSNNNK",
    "KNNNSSSSKKSSSSNNNK",
    "KNNNSSSSKKSSSSNNNK",
    "KNNNSSSSKKSSSSNNNK",
    "KNNNSSSSSSSSSSNNNK",
    "KNNNNNNNNNNNNNNNNK",
    "KNNNNNNNNNNNNNNNNK",
    "KNNWWWWWWWWWWWWNNK",
    "KNNWWWWWWWWWWWWNNK",
    "KNNWGGGGGGGGGGWNNK",
    "KNNWWWWWWWWWWWWNNK",
    "KNNWGGGGGGGGGGWNNK",
    "KNNWWWWWWWWWWWWNNK",
    "KNNWWWWWWWWWWWWNNK",
    "KNNWWWWWWWWWWWWNNK",
    "KNNWWWWWWWWWWWWNNK",
    "KKKKKKKKKKKKKKKKKK",
]

GLYPH = [
    "................",
    "....bbbbb.......",
    "...b.....b......",
    "..b.......b.....",
    "..b......bbb....",
    "..b.....bbbbb...",
    "..........b.....",
    ".kkkkk..........",
    "kwyyyykkkkkkk...",
    "kyyyyyyyyyyyk...",
    "kyykkkkkkkkkkkk.",
    "kykyyyyyyyyyyyk.",
    "kkyyyyyyyyyyyk..",
    "kyyyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
]
GLYPH_COLOURS = {".": (192, 192, 192), "k": (0, 0, 0), "y": (255, 255, 0),
                 "w": (255, 255, 255), "b": (0, 0, 255)}


def icon_pixels():
    """32x32 palette indices, None for transparent; back disk first."""
    pixels = [[None] * 32 for _ in range(32)]
    for (x0, y0), body in (((0, 0), 4), ((7, 7), 1), ((14, 14), 6)):
        colours = {"K": 0, "N": body, "S": 7, "W": 15, "G": 8}
        for y, row in enumerate(FLOPPY):
            for x, ch in enumerate(row):
                pixels[y0 + y][x0 + x] = colours[ch]
    return pixels


def write_icon(path):
    pixels = icon_pixels()
    palette = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in VGA)
    xor = bytearray()
    mask = bytearray()
    for row in reversed(pixels):
        for x in range(0, 32, 2):
            hi, lo = row[x] or 0, row[x + 1] or 0
            xor.append(hi << 4 | lo)
        bits = 0
        for x, p in enumerate(row):
            if p is None:
                bits |= 1 << (31 - x)
        mask += struct.pack(">I", bits)
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + bytes(xor) + bytes(mask)
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", 32, 32, 16, 0, 1, 4,
                                                           len(image), 6 + 16)
    path.write_bytes(directory + image)


def write_glyph(path):
    order = list(GLYPH_COLOURS)
    palette = [GLYPH_COLOURS[c] for c in order] + [(0, 0, 0)] * (256 - len(order))
    table = b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in palette)
    pixels = b"".join(bytes(order.index(c) for c in row) for row in reversed(GLYPH))
    info = struct.pack("<IiiHHIIiiII", 40, 16, 16, 1, 8, 0, len(pixels), 2835, 2835, 256, 0)
    offset = 14 + len(info) + len(table)
    file_header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    path.write_bytes(file_header + info + table + pixels)


if __name__ == "__main__":
    write_icon(RES / "vellisk.ico")
    write_glyph(RES / "folder_glyph.bmp")
