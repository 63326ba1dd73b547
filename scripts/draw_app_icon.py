#!/usr/bin/env python3
"""Draws the app icon from the gadget's face: PNGs of every hicolor size and an SVG.

Run once to regenerate assets/icons/hicolor/; plain Python, no imaging library. The icon
is the face of scripts/draw_gadget_face.py on a transparent background, cropped to a
square around the face.
"""
import math
import os
import sys

from draw_gadget_face import SHAPES, colour_at, png_bytes

APP_ID = "org.lanternmoth.LanternMoth"
SIZES = [16, 22, 24, 32, 48, 64, 128, 256, 512]
# The square of the face's 512 canvas that the icon shows: the face with a small margin.
VIEW_X, VIEW_Y, VIEW_SIDE = 32, 19, 448


def samples_per_axis(size):
    # Small icons get more samples: each of their pixels covers much of the face.
    return 8 if size <= 64 else 4 if size <= 256 else 3


def icon_pixel(px, py, size, samples):
    scale = VIEW_SIDE / size
    red = green = blue = covered = 0
    for sy in range(samples):
        for sx in range(samples):
            colour = colour_at(VIEW_X + (px + (sx + 0.5) / samples) * scale,
                               VIEW_Y + (py + (sy + 0.5) / samples) * scale)
            if colour:
                red, green, blue = red + colour[0], green + colour[1], blue + colour[2]
                covered += 1
    if covered == 0:
        return bytes(4)
    return bytes((round(red / covered), round(green / covered), round(blue / covered),
                  round(255 * covered / (samples * samples))))


def png_icon(size):
    samples = samples_per_axis(size)
    rows = [b"".join(icon_pixel(px, py, size, samples) for px in range(size))
            for py in range(size)]
    return png_bytes(size, size, rows, alpha=True)


def svg_element(kind, params, colour):
    fill = "#%02x%02x%02x" % colour
    if kind == "line":
        x1, y1, x2, y2, width = params
        return (f'<line x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}" stroke="{fill}" '
                f'stroke-width="{width}" stroke-linecap="round"/>')
    if kind == "circle":
        cx, cy, r = params
        return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"/>'
    if kind == "box":
        cx, cy, half_w, half_h, radius = params
        return (f'<rect x="{cx - half_w}" y="{cy - half_h}" width="{2 * half_w}" '
                f'height="{2 * half_h}" rx="{radius}" fill="{fill}"/>')
    if kind == "lower_arc":
        cx, cy, r, width = params
        # From the left end through the bottom to the right end (sweep 0 on screen).
        return (f'<path d="M {cx - r} {cy} A {r} {r} 0 0 0 {cx + r} {cy}" fill="none" '
                f'stroke="{fill}" stroke-width="{width}"/>')
    raise ValueError(f"unknown shape {kind}")


def svg_icon():
    elements = "\n".join("  " + svg_element(*shape) for shape in SHAPES)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{VIEW_SIDE}" '
            f'height="{VIEW_SIDE}" viewBox="{VIEW_X} {VIEW_Y} {VIEW_SIDE} {VIEW_SIDE}">\n'
            f'{elements}\n</svg>\n')


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main(theme_dir):
    write(os.path.join(theme_dir, "scalable", "apps", APP_ID + ".svg"), svg_icon().encode())
    for size in SIZES:
        write(os.path.join(theme_dir, f"{size}x{size}", "apps", APP_ID + ".png"),
              png_icon(size))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "assets/icons/hicolor")
