#!/usr/bin/env bash
# Draws the default profile icon and makes the arrival sound (needs ImageMagick and
# python3; the installation copies the results).
# icon.gif: a 16 x 16 coin over its 16 x 16 alpha mask (white opaque, black transparent).
set -euo pipefail
cd "$(dirname "$0")"
convert -size 16x32 xc:black +antialias \
    -fill 'rgb(230,170,20)' -draw 'circle 7.5,7.5 7.5,0.5' \
    -fill 'rgb(255,220,90)' -draw 'circle 7.5,7.5 7.5,2.5' \
    -fill 'rgb(150,95,0)' -draw 'rectangle 6,4 7,11' -draw 'rectangle 6,4 10,5' -draw 'rectangle 9,5 10,8' \
    -draw 'rectangle 6,8 10,8' -draw 'rectangle 4,9 9,9' \
    -fill 'rgb(140,140,140)' -draw 'circle 7.5,23.5 7.5,16' \
    -fill white -draw 'circle 7.5,23.5 7.5,16.5' \
    -type Palette icon.gif
# money.wav: two short rising chimes, 8 kHz, 8-bit mono PCM.
python3 - <<'PY'
import math, struct
rate = 8000
samples = []
for freq, length in ((1318.5, 0.09), (1760.0, 0.22)):
    n = int(rate * length)
    for i in range(n):
        fade = 1.0 - i / n
        samples.append(int(128 + 90 * fade * math.sin(2 * math.pi * freq * i / rate)))
data = bytes(samples)
header = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + struct.pack('<IHHIIHH', 16, 1, 1, rate, rate, 1, 8)
open('money.wav', 'wb').write(header + b'data' + struct.pack('<I', len(data)) + data)
PY
