#!/usr/bin/env python3
"""Draws the program's icon: a check mark on a disc in the accent colour.

Writes sorvane.ico with 256 px at 32 bits (PNG) and 48, 32 and 16 px at 4, 8 and 32 bits.
Run it again only when the picture changes: the result is kept beside it.
"""
import math
import struct
import sys
import zlib

ACCENT = (0xE0, 0x64, 0x3C)
WHITE = (0xFF, 0xFF, 0xFF)
CHECK = [(0.30, 0.52), (0.44, 0.66), (0.71, 0.37)]


def segment_distance(px, py, a, b):
    ax, ay = a
    bx, by = b
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def coverage(size, x, y, inside):
    """Share of 4x4 samples of the pixel that the shape covers."""
    hits = 0
    for sy in range(4):
        for sx in range(4):
            if inside((x + (sx + 0.5) / 4) / size, (y + (sy + 0.5) / 4) / size):
                hits += 1
    return hits / 16


def pixel(size, x, y):
    """(r, g, b, alpha 0..1) of one pixel, rows from the top."""
    disc = coverage(size, x, y, lambda u, v: math.hypot(u - 0.5, v - 0.5) <= 0.47)
    mark = coverage(size, x, y, lambda u, v: min(
        segment_distance(u, v, CHECK[0], CHECK[1]), segment_distance(u, v, CHECK[1], CHECK[2])) <= 0.06)
    mark = min(mark, disc)
    rgb = tuple(round(a * (1 - mark) + w * mark) for a, w in zip(ACCENT, WHITE))
    return rgb + (disc,)


def png(size):
    rows = b""
    for y in range(size):
        rows += b"\0" + b"".join(bytes(p[:3]) + bytes([round(p[3] * 255)])
                                 for p in (pixel(size, x, y) for x in range(size)))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def padded(row):
    return row + b"\0" * (-len(row) % 4)


def dib(size, bits):
    """A bitmap image of the icon: colours bottom-up, then the 1-bit transparency mask."""
    pixels = [[pixel(size, x, y) for x in range(size)] for y in range(size)]
    palette = [(0, 0, 0), ACCENT, WHITE]
    colours = b""
    for y in reversed(range(size)):
        row = pixels[y]
        if bits == 32:
            colours += b"".join(bytes((p[2], p[1], p[0], round(p[3] * 255))) for p in row)
            continue
        # Paletted: nearest of black, accent and white; transparent pixels are black under the mask.
        index = [0 if p[3] < 0.5 else (2 if sum(p[:3]) > sum(ACCENT) + 200 else 1) for p in row]
        if bits == 8:
            colours += padded(bytes(index))
        else:
            colours += padded(bytes((index[i] << 4) | index[i + 1] for i in range(0, size, 2)))
    mask = b""
    for y in reversed(range(size)):
        bitsrow = [1 if p[3] < 0.5 else 0 for p in pixels[y]]
        mask += padded(bytes(sum(bit << (7 - j) for j, bit in enumerate(bitsrow[i:i + 8]))
                             for i in range(0, size, 8)))
    if bits == 32:
        table = b""
    else:
        count = 1 << bits
        table = b"".join(bytes((b, g, r, 0)) for r, g, b in palette) + b"\0" * 4 * (count - len(palette))
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, len(colours) + len(mask), 0, 0,
                         0 if bits == 32 else 1 << bits, 0)
    return header + table + colours + mask


def main(path):
    images = [(256, 32, png(256))]
    for size in (48, 32, 16):
        for bits in (4, 8, 32):
            images.append((size, bits, dib(size, bits)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, bits, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 16 if bits == 4 else 0, 0, 1, bits, len(data), offset)
        offset += len(data)
    out += b"".join(data for _, _, data in images)
    with open(path, "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "sorvane.ico")
