#!/usr/bin/env python3
"""Reads the device's PNG screenshots without third-party packages.

  png_tool.py bands FILE X0 X1 Y0 Y1     rows (Y0..Y1) holding ink between columns X0..X1,
                                         as bands "first-last", one per line; ink is a
                                         pixel that differs from the wallpaper there
  png_tool.py zoom FILE X0 Y0 X1 Y1 K OUT  the rectangle scaled K times, as a PNG
"""
import struct
import sys
import zlib


def read_png(path):
    data = open(path, 'rb').read()
    if data[:8] != b'\x89PNG\r\n\x1a\n':
        raise SystemExit('not a PNG: ' + path)
    pos, idat, width = 8, b'', 0
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR':
            width, height, depth, colour, _, _, interlace = struct.unpack('>IIBBBBB', body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise SystemExit('unsupported PNG layout')
            bpp = 3 if colour == 2 else 4
        elif kind == b'IDAT':
            idat += body
        pos += 12 + n
    raw = zlib.decompress(idat)
    stride = width * bpp
    rows, prev, at = [], bytearray(stride), 0
    for _ in range(height):
        f, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if f == 1:
                line[i] = (line[i] + a) & 255
            elif f == 2:
                line[i] = (line[i] + b) & 255
            elif f == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return rows


def write_png(path, rows):
    h, w = len(rows), len(rows[0])
    raw = b''.join(b'\x00' + bytes(v for px in row for v in px) for row in rows)
    def chunk(kind, body):
        return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body))
    open(path, 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 2, 0, 0, 0))
                           + chunk(b'IDAT', zlib.compress(raw)) + chunk(b'IEND', b''))


def wallpaper(x, y, height):
    """The device's Today screen wallpaper at a point (device/todayscreen/Watermark.cpp)."""
    def blend(top, bottom):
        return top + (bottom - top) * y // (height - 1) if height > 1 else top
    r, g, b = blend(150, 236), blend(190, 244), blend(232, 255)
    if (x + y) % 24 < 3:
        r, g, b = r - 28, g - 22, b - 12
    return r, g, b


def ink_bands(rows, x0, x1, y0, y1, tolerance=24):
    height = len(rows)
    inked = []
    for y in range(y0, y1):
        inked.append(any(max(abs(p - q) for p, q in zip(rows[y][x], wallpaper(x, y, height))) > tolerance
                         for x in range(x0, x1)))
    bands, start = [], None
    for i, on in enumerate(inked + [False]):
        if on and start is None:
            start = i
        elif not on and start is not None:
            bands.append((y0 + start, y0 + i - 1))
            start = None
    return bands


def main(argv):
    if len(argv) == 7 and argv[1] == 'bands':
        x0, x1, y0, y1 = map(int, argv[3:7])
        for first, last in ink_bands(read_png(argv[2]), x0, x1, y0, y1):
            print('%d-%d' % (first, last))
        return 0
    if len(argv) == 9 and argv[1] == 'zoom':
        rows = read_png(argv[2])
        x0, y0, x1, y1, k = map(int, argv[3:8])
        out = [[rows[y][x] for x in range(x0, x1) for _ in range(k)] for y in range(y0, y1) for _ in range(k)]
        write_png(argv[8], out)
        return 0
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
