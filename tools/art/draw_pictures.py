#!/usr/bin/env python3
"""Draws Vantrel's pictures and writes them as 16-colour Windows bitmaps.

    python3 tools/art/draw_pictures.py [output-folder]

Writes builtin.bmp (the master saver's own picture), LogoBitmap.bmp (the
configuration dialog's logo), exclaim.bmp (the password prompt's warning icon)
and AppIcon.bmp into resources/images/ unless another folder is given.

Everything is drawn here from shapes: the lettering is built from signed
distance functions, so one set of glyphs serves every size and the bevel
shading falls out of the distance gradient. The output is deterministic (no
clock, no unseeded randomness), so running the script again changes no bytes.
Standard library only.
"""

import math
import os
import struct
import sys

# One palette for every picture, so the product looks the same everywhere.
# The four greys are the dialog colours exactly: the saver paints its background
# with the palette entry nearest to its background colour (light grey by
# default), so light grey must be present unchanged.
BLACK, DARK_GREY, LIGHT_GREY, WHITE = 0, 1, 2, 3
NIGHT = [4, 5, 6, 7, 8, 9, 10]          # sky, darkest to palest
BRONZE, ORANGE, GOLD, YELLOW, CREAM = 11, 12, 13, 14, 15

PALETTE = [
    (0, 0, 0),
    (128, 128, 128),
    (192, 192, 192),
    (255, 255, 255),
    (10, 12, 44),
    (20, 30, 84),
    (30, 52, 128),
    (44, 82, 166),
    (66, 120, 204),
    (106, 164, 230),
    (168, 208, 246),
    (120, 56, 8),
    (206, 112, 18),
    (242, 170, 34),
    (255, 218, 76),
    (255, 246, 190),
]

# Ordered-dither thresholds: a 4 x 4 Bayer matrix, which keeps gradients even
# and, unlike error diffusion, looks the same whichever way the picture is turned.
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def dither(ramp, t, x, y):
    """Picks from ramp (a list of palette indices) for the fraction t at (x, y)."""
    t = min(max(t, 0.0), 1.0) * (len(ramp) - 1)
    base = int(t)
    if base >= len(ramp) - 1:
        return ramp[-1]
    if t - base > (BAYER[y & 3][x & 3] + 0.5) / 16:
        return ramp[base + 1]
    return ramp[base]


# ---------------------------------------------------------------- bitmap file

def bmp4_bytes(width, height, pixels, palette=PALETTE):
    """A whole 4-bit BI_RGB bitmap file; pixels are rows of indices, top row first."""
    assert len(palette) == 16 and len(pixels) == height
    stride = (width + 7) // 8 * 4
    rows = []
    for row in reversed(pixels):  # bitmaps store the bottom row first
        assert len(row) == width
        packed = bytearray(stride)
        for x, index in enumerate(row):
            assert 0 <= index < 16
            packed[x // 2] |= index << 4 if x % 2 == 0 else index
        rows.append(bytes(packed))
    image = b"".join(rows)
    table = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    offset = 14 + 40 + len(table)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 4, 0, len(image),
                       2835, 2835, 16, 16)
    header = struct.pack("<2sIHHI", b"BM", offset + len(image), 0, 0, offset)
    return header + info + table + image


class Canvas:
    def __init__(self, width, height, fill):
        self.width, self.height = width, height
        self.rows = [[fill] * width for _ in range(height)]

    def put(self, x, y, index):
        if 0 <= x < self.width and 0 <= y < self.height:
            self.rows[y][x] = index

    def get(self, x, y):
        return self.rows[y][x]

    def fill_rect(self, x0, y0, x1, y1, index):
        """Fills x0 <= x < x1, y0 <= y < y1."""
        for y in range(max(y0, 0), min(y1, self.height)):
            for x in range(max(x0, 0), min(x1, self.width)):
                self.rows[y][x] = index

    def bevel(self, x0, y0, x1, y1, light, dark):
        """A one-pixel frame, light on the top and left, dark on the bottom and right."""
        for x in range(x0, x1):
            self.put(x, y0, light)
            self.put(x, y1 - 1, dark)
        for y in range(y0, y1):
            self.put(x0, y, light)
            self.put(x1 - 1, y, dark)
        self.put(x1 - 1, y0, dark if light == dark else self.get(x1 - 1, y0))

    def bmp(self):
        return bmp4_bytes(self.width, self.height, self.rows)


# ------------------------------------------------------ signed distance shapes
# Every shape is a function (x, y) -> distance, negative inside. Pixel centres
# are sampled at +0.5.

def capsule(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy

    def f(x, y):
        t = ((x - ax) * dx + (y - ay) * dy) / length2
        t = min(max(t, 0.0), 1.0)
        return math.hypot(x - ax - t * dx, y - ay - t * dy) - r
    return f


def box(x0, y0, x1, y1):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2, (y1 - y0) / 2

    def f(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
        return outside + min(max(qx, qy), 0.0)
    return f


def disc(cx, cy, radius):
    return lambda x, y: math.hypot(x - cx, y - cy) - radius


def ring(cx, cy, radius, r):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - radius) - r


def half_plane(px, py, nx, ny):
    """Inside on the side the normal (nx, ny) points away from."""
    n = math.hypot(nx, ny)
    nx, ny = nx / n, ny / n
    return lambda x, y: (x - px) * nx + (y - py) * ny


def union(*shapes):
    return lambda x, y: min(s(x, y) for s in shapes)


def intersect(*shapes):
    return lambda x, y: max(s(x, y) for s in shapes)


def subtract(shape, cut):
    return lambda x, y: max(shape(x, y), -cut(x, y))


def shifted(shape, dx, dy):
    return lambda x, y: shape(x - dx, y - dy)


def polygon(points):
    """A convex or concave polygon, exact distance, even-odd inside test."""
    edges = list(zip(points, points[1:] + points[:1]))

    def f(x, y):
        best = float("inf")
        inside = False
        for (ax, ay), (bx, by) in edges:
            dx, dy = bx - ax, by - ay
            t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
            t = min(max(t, 0.0), 1.0)
            best = min(best, math.hypot(x - ax - t * dx, y - ay - t * dy))
            if (ay > y) != (by > y) and x < ax + (y - ay) * dx / dy:
                inside = not inside
        return -best if inside else best
    return f


def gradient(shape, x, y, eps=0.35):
    gx = shape(x + eps, y) - shape(x - eps, y)
    gy = shape(x, y + eps) - shape(x, y - eps)
    n = math.hypot(gx, gy)
    return (gx / n, gy / n) if n > 1e-9 else (0.0, 0.0)


# ------------------------------------------------------------------ lettering
# A geometric bold lowercase (and the capital V), built on a baseline. Round
# letters are rings whose outer edge spans exactly the x-height, stems have flat
# ends where they meet the baseline or the x-height.

class Face:
    def __init__(self, x_height, cap_height, stroke, tracking):
        self.x_height, self.cap_height = x_height, cap_height
        self.stroke, self.tracking = stroke, tracking

    def glyph(self, ch, ox, base):
        """The shape of one letter at origin ox on baseline base, and its advance."""
        X, C, w = self.x_height, self.cap_height, self.stroke
        r = w / 2
        top = base - X
        band = lambda t: intersect(half_plane(0, t, 0, -1), half_plane(0, base, 0, 1))

        if ch == "V":
            width = C * 0.98
            tip = base + w * 0.55
            arms = union(capsule(ox + r * 1.15, base - C - w, ox + width / 2, tip, r * 1.12),
                         capsule(ox + width - r * 1.15, base - C - w, ox + width / 2, tip, r * 1.12))
            return intersect(arms, band(base - C)), width
        if ch == "a":
            radius = X / 2 - r
            cx, cy = ox + X / 2, base - X / 2
            bowl = ring(cx, cy, radius, r)
            stem = box(ox + X - w, top, ox + X, base)
            return intersect(union(bowl, stem), band(top)), X
        if ch == "n":
            width = X * 0.92
            radius = (width - w) / 2
            cx, cy = ox + r + radius, top + radius + r
            arch = intersect(ring(cx, cy, radius, r), half_plane(0, cy, 0, 1))
            left = box(ox, top, ox + w, base)
            right = box(ox + width - w, cy, ox + width, base)
            return intersect(union(arch, left, right), band(top)), width
        if ch == "r":
            radius = (X * 0.92 - w) / 2
            cx, cy = ox + r + radius, top + radius + r
            shoulder = intersect(ring(cx, cy, radius, r), half_plane(0, cy, 0, 1),
                                 half_plane(cx + radius * 0.35, 0, 1, 0))
            left = box(ox, top, ox + w, base)
            width = cx + radius * 0.35 - ox
            return intersect(union(shoulder, left), band(top)), width
        if ch == "e":
            radius = X / 2 - r
            cx, cy = ox + X / 2, base - X / 2
            bar_half = w * 0.42
            angle = math.radians(38)
            mouth = intersect(half_plane(0, cy + bar_half, 0, -1),
                              half_plane(cx, cy, -math.sin(angle), math.cos(angle)),
                              half_plane(cx, 0, -1, 0))
            bowl = subtract(ring(cx, cy, radius, r), mouth)
            bar = intersect(box(cx - radius, cy - bar_half, cx + radius + r, cy + bar_half),
                            disc(cx, cy, X / 2))
            return intersect(union(bowl, bar), band(top)), X
        if ch == "t":
            stem_x = ox + w * 0.55
            width = w * 2.15
            height = X + (C - X) * 0.62
            stem = box(stem_x, base - height, stem_x + w, base)
            bar = box(ox, top, ox + width, top + w * 0.85)
            return union(stem, bar), width
        if ch == "l":
            return box(ox, base - C, ox + w, base), w
        raise ValueError(ch)

    def word(self, text, ox, base):
        shapes, x = [], ox
        for ch in text:
            shape, advance = self.glyph(ch, x, base)
            shapes.append(shape)
            x += advance + self.tracking
        return union(*shapes), x - self.tracking - ox

    def width(self, text):
        return self.word(text, 0, 0)[1]


# A small bitmap face of capitals for taglines: 5 x 7 cells.
TAG_FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "C": ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "K": ["10001", "10010", "10100", "11000", "10100", "10010", "10001"],
    "M": ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    " ": ["00000"] * 7,
}


def tag_width(text, spacing):
    return len(text) * (5 + spacing) - spacing


def draw_tag(canvas, text, x0, y0, spacing, colour, shadow=None):
    x = x0
    for ch in text:
        for dy, line in enumerate(TAG_FONT[ch]):
            for dx, bit in enumerate(line):
                if bit == "1":
                    if shadow is not None:
                        canvas.put(x + dx + 1, y0 + dy + 1, shadow)
                    canvas.put(x + dx, y0 + dy, colour)
        x += 5 + spacing


# ------------------------------------------------------------------- emblem
# The product's emblem: a crescent moon with a four-pointed star, the sleeping
# screen.

def crescent(cx, cy, radius):
    bite = disc(cx + radius * 0.52, cy - radius * 0.30, radius * 0.86)
    return subtract(disc(cx, cy, radius), bite)


def sparkle(cx, cy, size):
    """A four-pointed star: two thin diamonds crossed."""
    a, b = size, size * 0.28
    return union(polygon([(cx - a, cy), (cx, cy - b), (cx + a, cy), (cx, cy + b)]),
                 polygon([(cx, cy - a), (cx + b, cy), (cx, cy + a), (cx - b, cy)]))


# ---------------------------------------------------------------- rendering

LIGHT = (-0.55, -0.83)  # from the upper left, mostly from above


def paint_gold(canvas, shape, top, bottom, bevel, outline, region, solid=None):
    """Paints shape as embossed gold: a dithered face, lit and shaded bevels and
    a dark outline. region is (x0, y0, x1, y1), the pixels worth testing."""
    x0, y0, x1, y1 = region
    for y in range(max(y0, 0), min(y1, canvas.height)):
        for x in range(max(x0, 0), min(x1, canvas.width)):
            px, py = x + 0.5, y + 0.5
            d = shape(px, py)
            if d >= outline:
                continue
            if d >= 0:
                canvas.put(x, y, NIGHT[0])
                continue
            nx, ny = gradient(shape, px, py)
            facing = nx * LIGHT[0] + ny * LIGHT[1]
            if -d < bevel and facing > 0.35:
                index = CREAM if facing > 0.7 or -d < bevel * 0.5 else YELLOW
            elif -d < bevel and facing < -0.35:
                index = BRONZE if facing < -0.7 or -d < bevel * 0.5 else ORANGE
            else:
                t = (py - top) / (bottom - top)
                index = dither([YELLOW, GOLD, GOLD, ORANGE], t, x, y)
            canvas.put(x, y, solid if solid is not None else index)


def draw_builtin():
    W, H = 290, 78
    c = Canvas(W, H, LIGHT_GREY)

    # A raised grey frame with a black edge stands out on the saver's light-grey
    # background and on darker ones alike; the sky sits in a sunken well.
    c.bevel(0, 0, W, H, BLACK, BLACK)
    c.bevel(1, 1, W - 1, H - 1, WHITE, DARK_GREY)
    c.bevel(2, 2, W - 2, H - 2, WHITE, DARK_GREY)
    c.bevel(6, 6, W - 6, H - 6, DARK_GREY, WHITE)
    c.bevel(7, 7, W - 7, H - 7, BLACK, LIGHT_GREY)
    sx0, sy0, sx1, sy1 = 8, 8, W - 8, H - 8

    # Night sky: dark at the top, paler towards a hazy horizon.
    for y in range(sy0, sy1):
        t = ((y - sy0) / (sy1 - sy0 - 1)) ** 1.35
        for x in range(sx0, sx1):
            c.put(x, y, dither(NIGHT[:6], t * 0.98, x, y))

    # Stars from a fixed sequence; the bright ones get a pale halo.
    seed = 20240611
    stars = []
    for _ in range(46):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = sx0 + 2 + seed % (sx1 - sx0 - 4)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = sy0 + 2 + seed % int((sy1 - sy0) * 0.62)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        stars.append((x, y, seed % 7))
    shadow_dx, shadow_dy = 2, 3

    face = Face(x_height=24, cap_height=34, stroke=7.5, tracking=3.2)
    text_w = face.width("Vantrel")
    moon_r = 15
    gap = 14
    total = moon_r * 2 + gap + text_w
    left = (W - total) / 2
    base = 49
    word, _ = face.word("Vantrel", left + moon_r * 2 + gap, base)
    moon_cx, moon_cy = left + moon_r, base - 19
    moon = crescent(moon_cx, moon_cy, moon_r)
    star = sparkle(moon_cx + moon_r * 0.62, moon_cy - moon_r * 0.30, 6.5)
    art = union(word, moon, star)

    for x, y, kind in stars:
        if art(x + 0.5, y + 0.5) < 5 or shifted(art, shadow_dx, shadow_dy)(x + 0.5, y + 0.5) < 4:
            continue
        if kind == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.put(x + dx, y + dy, NIGHT[-2])
            c.put(x, y, WHITE)
        else:
            c.put(x, y, [NIGHT[-1], NIGHT[-2], WHITE][kind % 3])

    # Drop shadow: the sky two steps darker.
    shadow = shifted(art, shadow_dx, shadow_dy)
    for y in range(sy0, sy1):
        for x in range(sx0, sx1):
            if shadow(x + 0.5, y + 0.5) < 0.6:
                index = c.get(x, y)
                c.put(x, y, NIGHT[max(NIGHT.index(index) - 2, 0)] if index in NIGHT else index)

    region = (sx0, sy0, sx1, sy1)
    paint_gold(c, word, base - face.cap_height, base, 2.2, 1.0, region)
    paint_gold(c, moon, moon_cy - moon_r, moon_cy + moon_r, 2.6, 1.0, region)
    paint_gold(c, star, moon_cy - moon_r, moon_cy, 1.2, 0.8, region)

    tag = "SCREEN SAVER MAKER"
    tw = tag_width(tag, 2)
    tx = int(left + moon_r * 2 + gap + (text_w - tw) / 2)
    draw_tag(c, tag, tx, base + 6, 2, NIGHT[-1], NIGHT[0])
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "images")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "builtin.bmp": draw_builtin,
    }
    for name, draw in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(draw().bmp())


if __name__ == "__main__":
    main()
