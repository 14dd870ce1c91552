#!/usr/bin/env python3
"""Writes the font fuzzer's seed: the smallest TrueType file the font reader accepts with outlines, a
character map, metrics and a kerning pair ("A" and "V" plus the missing-glyph box), so the fuzzer starts
from every table the reader looks at rather than from a 700 KB system font."""
import struct
import sys


def glyph(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    data = struct.pack(">hhhhh", 1, min(xs), min(ys), max(xs), max(ys))
    data += struct.pack(">HH", len(points) - 1, 0)  # end of the one contour, no instructions
    data += bytes([0x01] * len(points))  # on curve, coordinates as 16-bit deltas
    for axis in (xs, ys):
        previous = 0
        for value in axis:
            data += struct.pack(">h", value - previous)
            previous = value
    return data + b"\0" * (len(data) % 2)


def font():
    glyphs = [b"", glyph([(50, 0), (300, 700), (550, 0)]), glyph([(50, 700), (300, 0), (550, 700)])]
    glyf, loca = b"", []
    for g in glyphs:
        loca.append(len(glyf) // 2)
        glyf += g
    loca.append(len(glyf) // 2)
    segments = [(0x41, 0x41, 1 - 0x41), (0x56, 0x56, 2 - 0x56), (0xFFFF, 0xFFFF, 1)]
    n = len(segments)
    cmap4 = struct.pack(">HHHHHHH", 4, 16 + 8 * n, 0, 2 * n, 4, 1, 2 * n - 4)
    cmap4 += b"".join(struct.pack(">H", s[1]) for s in segments) + b"\0\0"
    cmap4 += b"".join(struct.pack(">H", s[0]) for s in segments)
    cmap4 += b"".join(struct.pack(">h", s[2] if s[2] < 0x8000 else s[2] - 0x10000) for s in segments)
    cmap4 += b"\0\0" * n
    tables = {
        b"cmap": struct.pack(">HHHHI", 0, 1, 3, 1, 12) + cmap4,
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHH", 0x10000, 0x10000, 0, 0x5F0F3CF5, 0, 1000) + b"\0" * 16
        + struct.pack(">hhhhHHhhh", 0, 0, 600, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">Ihhh", 0x10000, 800, -200, 100) + struct.pack(">Hhhh", 600, 0, 0, 550)
        + struct.pack(">hhh", 1, 0, 0) + b"\0" * 8 + struct.pack(">hH", 0, 3),
        b"hmtx": struct.pack(">HhHhHh", 600, 0, 600, 50, 600, 50),
        b"kern": struct.pack(">HHHHHHHHHHHh", 0, 1, 0, 20, 1, 1, 6, 0, 0, 1, 2, -80),
        b"loca": b"".join(struct.pack(">H", o) for o in loca),
        b"maxp": struct.pack(">IH", 0x5000, len(glyphs)),
    }
    header = struct.pack(">IHHHH", 0x10000, len(tables), 128, 3, len(tables) * 16 - 128)
    offset = len(header) + 16 * len(tables)
    directory, body = b"", b""
    for tag in sorted(tables):
        data = tables[tag]
        directory += tag + struct.pack(">III", 0, offset + len(body), len(data))
        body += data + b"\0" * (-len(data) % 4)
    return header + directory + body


if __name__ == "__main__":
    with open(sys.argv[1], "wb") as out:
        out.write(font())
