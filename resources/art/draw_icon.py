#!/usr/bin/env python3
"""Draws Vantrel's application icon as an SVG and as PNGs for the hicolor theme.

    python3 resources/art/draw_icon.py [output-folder]

Writes scalable/org.vantrel.Vantrel.svg, 48x48/org.vantrel.Vantrel.png and
256x256/org.vantrel.Vantrel.png into packaging/icons/ unless another folder is given.

The icon is the saver at work: a night-blue screen with a framed picture in the
middle of a turn (narrowed, as Twirl shows it) and two fading copies behind it, the
way the picture bounces about. One list of shapes is both written as SVG elements
and rasterised here (4 x 4 samples a pixel), so the PNGs and the SVG cannot drift
apart. Standard library only; the output is deterministic.
"""

import os
import struct
import sys
import zlib

NAME = "org.vantrel.Vantrel"

# Shapes in a 256-unit square: (kind, geometry, colour (r, g, b), opacity).
# kind "rrect": (x, y, w, h, corner radius); "rect": (x, y, w, h).
SKY_TOP, SKY_BOTTOM = (20, 30, 84), (44, 82, 166)
SHAPES = [
    # the trail: two earlier positions of the picture, fading
    ("rrect", (30, 150, 64, 54, 4), (255, 236, 170), 0.25),
    ("rrect", (62, 120, 76, 64, 4), (255, 236, 170), 0.45),
    # the picture in mid-turn: a cream frame, a gold field, a dark sun and hills
    ("rrect", (104, 70, 92, 112, 6), (255, 244, 214), 1.0),
    ("rect", (112, 78, 76, 96), (236, 170, 40), 1.0),
    ("rect", (112, 138, 76, 36), (150, 84, 20), 1.0),
    ("rrect", (150, 92, 24, 24, 12), (255, 250, 235), 1.0),
]


def rrect_inside(px, py, geometry):
    x, y, w, h, r = geometry
    if px < x or py < y or px >= x + w or py >= y + h:
        return False
    cx = min(max(px, x + r), x + w - r)
    cy = min(max(py, y + r), y + h - r)
    return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def inside(kind, geometry, px, py):
    if kind == "rect":
        x, y, w, h = geometry
        return x <= px < x + w and y <= py < y + h
    return rrect_inside(px, py, geometry)


def sky(py):
    t = min(max((py - 8) / 240.0, 0.0), 1.0)
    return tuple(a + (b - a) * t for a, b in zip(SKY_TOP, SKY_BOTTOM))


def sample(px, py):
    """The colour and coverage of one point of the 256-unit icon."""
    if not rrect_inside(px, py, (8, 8, 240, 240, 40)):
        return (0.0, 0.0, 0.0), 0.0
    colour = sky(py)
    for kind, geometry, fill, opacity in SHAPES:
        if inside(kind, geometry, px, py):
            colour = tuple(c + (f - c) * opacity for c, f in zip(colour, fill))
    return colour, 1.0


def render(size):
    grid = 4
    scale = 256.0 / size
    rows = []
    for y in range(size):
        row = bytearray()
        for x in range(size):
            r = g = b = a = 0.0
            for sy in range(grid):
                for sx in range(grid):
                    colour, cover = sample((x + (sx + 0.5) / grid) * scale,
                                           (y + (sy + 0.5) / grid) * scale)
                    r += colour[0] * cover
                    g += colour[1] * cover
                    b += colour[2] * cover
                    a += cover
            n = grid * grid
            if a > 0:
                row += bytes((round(r / a), round(g / a), round(b / a), round(255 * a / n)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    raw = b"".join(b"\x00" + row for row in rows)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def hex_colour(rgb):
    return "#%02x%02x%02x" % tuple(round(c) for c in rgb)


def svg():
    lines = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
        '  <defs>',
        '    <linearGradient id="sky" x1="0" y1="8" x2="0" y2="248" gradientUnits="userSpaceOnUse">',
        f'      <stop offset="0" stop-color="{hex_colour(SKY_TOP)}"/>',
        f'      <stop offset="1" stop-color="{hex_colour(SKY_BOTTOM)}"/>',
        '    </linearGradient>',
        '  </defs>',
        '  <rect x="8" y="8" width="240" height="240" rx="40" fill="url(#sky)"/>',
    ]
    for kind, geometry, fill, opacity in SHAPES:
        x, y, w, h = geometry[:4]
        corner = f' rx="{geometry[4]}"' if kind == "rrect" else ""
        alpha = f' fill-opacity="{opacity}"' if opacity < 1.0 else ""
        lines.append(f'  <rect x="{x}" y="{y}" width="{w}" height="{h}"{corner} '
                     f'fill="{hex_colour(fill)}"{alpha}/>')
    lines.append('</svg>')
    return "\n".join(lines) + "\n"


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "packaging", "icons")
    os.makedirs(os.path.join(out, "scalable"), exist_ok=True)
    with open(os.path.join(out, "scalable", NAME + ".svg"), "w", encoding="ascii") as f:
        f.write(svg())
    for size in (48, 256):
        folder = os.path.join(out, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, NAME + ".png"), "wb") as f:
            f.write(png(size, render(size)))


if __name__ == "__main__":
    main()
