#!/usr/bin/env python3
"""Writes cfg.ico, the configuration program's icon (32 x 32 and 16 x 16, 32-bit): a
blue card with three property rows, each a bold label bar above a thinner value bar."""
import struct
import sys


def pixels(size):
    s = size / 32.0
    rows = []
    for y in range(size - 1, -1, -1):  # bottom-up, as a DIB
        row = b""
        for x in range(size):
            fx, fy = x / s, y / s
            a, c = 0, (0, 0, 0)
            if 2 <= fx < 30 and 2 <= fy < 30:
                a, c = 255, (40, 90, 170)  # the card
                for top in (6, 14, 22):
                    if 6 <= fx < 24 and top <= fy < top + 3:
                        c = (255, 255, 255)
                    if 8 <= fx < 27 and top + 4 <= fy < top + 6:
                        c = (170, 200, 240)
            row += bytes((c[2], c[1], c[0], a))
        rows.append(row)
    xor = b"".join(rows)
    mask = b"\x00" * (((size + 31) // 32) * 4 * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


images = [pixels(32), pixels(16)]
out = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, data in zip((32, 16), images):
    out += struct.pack("<BBBBHHII", size, size, 0, 0, 1, 32, len(data), offset)
    offset += len(data)
out += b"".join(images)
with open(sys.argv[1] if len(sys.argv) > 1 else "cfg.ico", "wb") as f:
    f.write(out)
