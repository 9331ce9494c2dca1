#!/usr/bin/env python3
"""Draws the game's icon, content/icons/brenvale.png (256 x 256, RGBA): a ring board seen
through a scope, on a dusk-blue rounded square. The window shows it and the install puts it
with the desktop entry. Standard library only; run from anywhere:  python3 tools/gen_icon.py
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "icons", "brenvale.png")
SIZE = 256
SAMPLES = 3  # per axis, for smooth edges

BACKGROUND_TOP = (46, 74, 112)
BACKGROUND_BOTTOM = (18, 30, 52)
RING_COLOURS = [(250, 246, 236), (32, 32, 36), (40, 110, 200), (214, 48, 40), (250, 196, 40)]
RETICLE = (12, 12, 14)


def rounded_square(x, y, half, radius):
    """Signed distance to a square of half width `half` with corners of `radius` (inside < 0)."""
    qx, qy = abs(x) - (half - radius), abs(y) - (half - radius)
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def colour_at(x, y):
    """The colour of a point in [-1, 1]^2 (y down), or None outside the icon."""
    if rounded_square(x, y, 0.96, 0.22) > 0.0:
        return None
    t = (y + 1.0) / 2.0
    c = tuple(BACKGROUND_TOP[i] + (BACKGROUND_BOTTOM[i] - BACKGROUND_TOP[i]) * t for i in range(3))
    r = math.hypot(x, y)
    if r <= 0.78:
        # Ten rings, two of each colour from the outside in; a thin dark line between rings.
        ring = min(int(r / 0.078), 9)
        c = RING_COLOURS[4 - ring // 2]
        if abs(r - round(r / 0.078) * 0.078) < 0.006 and r > 0.05:
            c = (70, 70, 74)
        # The reticle: cross hairs with a gap at the centre, and a thin circle.
        if (abs(x) < 0.014 or abs(y) < 0.014) and r > 0.12:
            c = RETICLE
        if abs(r - 0.3) < 0.01:
            c = RETICLE
    elif r <= 0.86:
        c = (10, 10, 12)  # the scope's rim
    return c


def pixels():
    rows = []
    for py in range(SIZE):
        row = bytearray()
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = ((px + (sx + 0.5) / SAMPLES) / SIZE) * 2.0 - 1.0
                    y = ((py + (sy + 0.5) / SAMPLES) / SIZE) * 2.0 - 1.0
                    c = colour_at(x, y)
                    if c is not None:
                        acc[0] += c[0]
                        acc[1] += c[1]
                        acc[2] += c[2]
                        acc[3] += 1.0
            n = SAMPLES * SAMPLES
            a = acc[3]
            if a == 0.0:
                row += bytes((0, 0, 0, 0))
            else:
                row += bytes((round(acc[0] / a), round(acc[1] / a), round(acc[2] / a), round(255 * a / n)))
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + r for r in rows)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    write_png(OUT, pixels())
    print("icons/brenvale.png")


if __name__ == "__main__":
    main()
