#!/usr/bin/env python3
"""Draws the flag pictures of resources/LANGUAGE (48 x 48, 24-bit BMP).

Each flag sits on a magenta margin: the options dialog shows a picture whose
four corners share one colour with that colour transparent. Run it again after
changing a drawing; it needs nothing beyond Python itself.
"""
import math
import os
import struct
import sys

SIZE = 48
MARGIN = (255, 0, 255)
BORDER = (96, 96, 96)
# The flag field inside the picture: 44 x 30, centred.
LEFT, TOP, WIDTH, HEIGHT = 2, 9, 44, 30


def english(x, y):
    """A plain drawing of the Union Flag in a 2:1-ish field."""
    u = (x + 0.5) / WIDTH * 60.0   # the flag's own 60 x 30 grid
    v = (y + 0.5) / HEIGHT * 30.0
    # St George's cross: red centre, white edge.
    if abs(u - 30) < 3 or abs(v - 15) < 3:
        return (200, 16, 46)
    if abs(u - 30) < 5 or abs(v - 15) < 5:
        return (255, 255, 255)
    # The saltires: distance to both diagonals of the 60 x 30 field.
    d1 = abs(v - u * 0.5) / math.hypot(1, 0.5)
    d2 = abs(v - (30 - u * 0.5)) / math.hypot(1, 0.5)
    if min(d1, d2) < 1.6:
        return (200, 16, 46)
    if min(d1, d2) < 3.6:
        return (255, 255, 255)
    return (1, 33, 105)


def italiano(x, y):
    third = WIDTH / 3.0
    if x < third:
        return (0, 146, 70)
    if x < 2 * third:
        return (255, 255, 255)
    return (206, 43, 55)


def default_flag(x, y):
    """No flag of its own: a pale field with a simple globe."""
    cx, cy, r = WIDTH / 2.0 - 0.5, HEIGHT / 2.0 - 0.5, 11.0
    d = math.hypot(x - cx, y - cy)
    if d <= r:
        on_line = abs(d - r) < 1.0 or abs(x - cx) < 0.6 or abs(y - cy) < 0.6 \
            or abs(math.hypot((x - cx) * 2.2, y - cy) - r) < 1.2
        return (36, 92, 142) if on_line else (214, 229, 243)
    return (236, 236, 230)


def picture(field):
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            fx, fy = x - LEFT, y - TOP
            if 0 <= fx < WIDTH and 0 <= fy < HEIGHT:
                edge = fx in (0, WIDTH - 1) or fy in (0, HEIGHT - 1)
                row.append(BORDER if edge else field(fx, fy))
            else:
                row.append(MARGIN)
        rows.append(row)
    return rows


def bmp(rows):
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        pixels += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return header + info + bytes(pixels)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(
        os.path.dirname(os.path.abspath(__file__)), "..", "resources", "LANGUAGE")
    for name, field in (("English", english), ("Italiano", italiano), ("DefaultFlag", default_flag)):
        with open(os.path.join(folder, name + ".bmp"), "wb") as out:
            out.write(bmp(picture(field)))


if __name__ == "__main__":
    main()
