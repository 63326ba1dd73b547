#!/usr/bin/env python3
"""Draws the gadget's picture (a friendly LanternMoth face on white) as a square PNG.

Run once to regenerate assets/static/lanternmoth_face2_square_full_white.png; plain
Python, no imaging library, so anyone can redraw it.
"""
import math
import struct
import sys
import zlib

SIZE = 512
SAMPLES = 3  # per axis, for smooth edges


def rounded_box(x, y, cx, cy, half_w, half_h, radius):
    qx = abs(x - cx) - half_w + radius
    qy = abs(y - cy) - half_h + radius
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def segment(x, y, ax, ay, bx, by, width):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - width / 2


def smile(x, y):
    # The lower half of a ring under the eyes.
    d = abs(math.hypot(x - 256, y - 285) - 62) - 9
    return d if y >= 285 else max(d, 285 - y)


BODY = (74, 44, 130)
SCREEN = (34, 22, 64)
GLOW = (255, 208, 90)
CHEEK = (255, 128, 150)
WHITE = (255, 255, 255)

# Later layers paint over earlier ones: (distance function, colour).
LAYERS = [
    (lambda x, y: segment(x, y, 206, 120, 160, 50, 12), BODY),
    (lambda x, y: segment(x, y, 306, 120, 352, 50, 12), BODY),
    (lambda x, y: circle(x, y, 160, 50, 20), GLOW),
    (lambda x, y: circle(x, y, 352, 50, 20), GLOW),
    (lambda x, y: rounded_box(x, y, 256, 286, 180, 170, 70), BODY),
    (lambda x, y: rounded_box(x, y, 256, 286, 148, 138, 50), SCREEN),
    (lambda x, y: circle(x, y, 200, 250, 30), GLOW),
    (lambda x, y: circle(x, y, 312, 250, 30), GLOW),
    (lambda x, y: circle(x, y, 190, 240, 9), WHITE),
    (lambda x, y: circle(x, y, 302, 240, 9), WHITE),
    (lambda x, y: circle(x, y, 160, 320, 18), CHEEK),
    (lambda x, y: circle(x, y, 352, 320, 18), CHEEK),
    (smile, GLOW),
]


def pixel(px, py):
    total = [0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = px + (sx + 0.5) / SAMPLES
            y = py + (sy + 0.5) / SAMPLES
            colour = WHITE
            for distance, layer_colour in LAYERS:
                if distance(x, y) <= 0:
                    colour = layer_colour
            for i in range(3):
                total[i] += colour[i]
    return bytes(int(round(c / (SAMPLES * SAMPLES))) for c in total)


def main(out_path):
    rows = []
    for py in range(SIZE):
        row = bytearray(b"\x00")  # filter type: none
        for px in range(SIZE):
            row += pixel(px, py)
        rows.append(bytes(row))
    raw = zlib.compress(b"".join(rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", raw)
    png += chunk(b"IEND", b"")
    with open(out_path, "wb") as f:
        f.write(png)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         "assets/static/lanternmoth_face2_square_full_white.png")
