#!/usr/bin/env python3
"""Draws the gadget's picture (a friendly LanternMoth face on white) as a square PNG.

Run once to regenerate assets/static/lanternmoth_face2_square_full_white.png; plain
Python, no imaging library, so anyone can redraw it. The face's shapes are plain data
(SHAPES) so that the app icon (scripts/draw_app_icon.py) is drawn from the same face.
"""
import math
import struct
import sys
import zlib

SIZE = 512
SAMPLES = 3  # per axis, for smooth edges

BODY = (74, 44, 130)
SCREEN = (34, 22, 64)
GLOW = (255, 208, 90)
CHEEK = (255, 128, 150)
WHITE = (255, 255, 255)

# The face on a 512 x 512 canvas; later shapes paint over earlier ones.
#   ("line", (x1, y1, x2, y2, width)): a stroke with round ends
#   ("circle", (cx, cy, r))
#   ("box", (cx, cy, half_width, half_height, corner_radius))
#   ("lower_arc", (cx, cy, r, width)): the lower half of a ring, cut flat at cy
SHAPES = [
    ("line", (206, 120, 160, 50, 12), BODY),
    ("line", (306, 120, 352, 50, 12), BODY),
    ("circle", (160, 50, 20), GLOW),
    ("circle", (352, 50, 20), GLOW),
    ("box", (256, 286, 180, 170, 70), BODY),
    ("box", (256, 286, 148, 138, 50), SCREEN),
    ("circle", (200, 250, 30), GLOW),
    ("circle", (312, 250, 30), GLOW),
    ("circle", (190, 240, 9), WHITE),
    ("circle", (302, 240, 9), WHITE),
    ("circle", (160, 320, 18), CHEEK),
    ("circle", (352, 320, 18), CHEEK),
    ("lower_arc", (256, 285, 62, 18), GLOW),
]


def rounded_box(x, y, cx, cy, half_w, half_h, radius):
    qx = abs(x - cx) - half_w + radius
    qy = abs(y - cy) - half_h + radius
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def circle(x, y, cx, cy, r):
    return math.hypot(x - cx, y - cy) - r


def line(x, y, ax, ay, bx, by, width):
    px, py, dx, dy = x - ax, y - ay, bx - ax, by - ay
    t = max(0.0, min(1.0, (px * dx + py * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - dx * t, py - dy * t) - width / 2


def lower_arc(x, y, cx, cy, r, width):
    d = abs(math.hypot(x - cx, y - cy) - r) - width / 2
    return d if y >= cy else max(d, cy - y)


DISTANCES = {"line": line, "circle": circle, "box": rounded_box, "lower_arc": lower_arc}


def colour_at(x, y):
    """The colour of the topmost shape at the canvas point, or None outside the face."""
    colour = None
    for kind, params, shape_colour in SHAPES:
        if DISTANCES[kind](x, y, *params) <= 0:
            colour = shape_colour
    return colour


def png_bytes(width, height, rows, alpha):
    """A PNG of 8-bit RGB (or RGBA) rows, each row the bytes of its pixels."""
    raw = zlib.compress(b"".join(b"\x00" + bytes(row) for row in rows), 9)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    colour_type = 6 if alpha else 2
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", raw)
    png += chunk(b"IEND", b"")
    return png


def pixel(px, py):
    total = [0.0, 0.0, 0.0]
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            colour = colour_at(px + (sx + 0.5) / SAMPLES, py + (sy + 0.5) / SAMPLES) or WHITE
            for i in range(3):
                total[i] += colour[i]
    return bytes(int(round(c / (SAMPLES * SAMPLES))) for c in total)


def main(out_path):
    rows = [b"".join(pixel(px, py) for px in range(SIZE)) for py in range(SIZE)]
    with open(out_path, "wb") as f:
        f.write(png_bytes(SIZE, SIZE, rows, alpha=False))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else
         "assets/static/lanternmoth_face2_square_full_white.png")
