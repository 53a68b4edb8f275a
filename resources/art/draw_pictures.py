#!/usr/bin/env python3
"""Draws Vantrel's pictures and writes them as 16-colour Windows bitmaps.

    python3 resources/art/draw_pictures.py [output-folder]

Writes builtin.bmp (the master saver's own picture), LogoBitmap.bmp (the
configuration dialog's logo), exclaim.bmp (the password prompt's warning icon)
and AppIcon.bmp into resources/images/ unless another folder is given.

Everything is drawn here from shapes: the lettering, the emblem and the warning
sign are signed distance functions, so one set of glyphs serves every size, and
their pixels are shaded as embossed metal lit from the upper left, with ordered
dithering over one shared 16-colour palette. The output is deterministic (no
clock, no unseeded randomness), so running the script again changes no bytes.
Standard library only; resources/art/check_pictures.py checks the files it writes.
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
            bar_half = w * 0.3
            angle = math.radians(38)
            cy_bar = cy + w * 0.12
            mouth = intersect(half_plane(0, cy_bar + bar_half, 0, -1),
                              half_plane(cx, cy, -math.sin(angle), math.cos(angle)),
                              half_plane(cx, 0, -1, 0))
            bowl = subtract(ring(cx, cy, radius, r), mouth)
            bar = intersect(box(cx - radius, cy_bar - bar_half, cx + radius + r, cy_bar + bar_half),
                            disc(cx, cy, X / 2))
            return intersect(union(bowl, bar), band(top)), X
        if ch == "t":
            stem_x = ox + w * 0.5
            width = w * 2.3
            height = X + (C - X) * 0.55
            stem = box(stem_x, base - height, stem_x + w, base)
            bar = box(ox, top, ox + width, top + w * 0.8)
            return union(stem, bar), width
        if ch == "l":
            return box(ox, base - C, ox + w, base), w
        raise ValueError(ch)

    # Pairs that look too far apart at even spacing, in strokes.
    KERNING = {("V", "a"): -0.6, ("t", "r"): -0.1, ("r", "e"): -0.15}

    def word(self, text, ox, base):
        shapes, x = [], ox
        for i, ch in enumerate(text):
            if i > 0:
                x += self.KERNING.get((text[i - 1], ch), 0.0) * self.stroke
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


def ramp(stops, t, x, y):
    """Dithers between colour stops [(t, index), ...] at the fraction t."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (t0, a), (t1, b) in zip(stops, stops[1:]):
        if t <= t1:
            f = (t - t0) / (t1 - t0) if t1 > t0 else 1.0
            return b if f > (BAYER[y & 3][x & 3] + 0.5) / 16 else a
    return stops[-1][1]


class Relief:
    """Depth and facing of a shape's inside pixels. A union's distance function
    is wrong inside, where two strokes join (it sees the seam as an edge), so
    both come from the pixels instead: depth from the nearest outside pixel,
    facing from the slope of the blurred coverage."""

    REACH = 4
    TENT = [1, 2, 3, 2, 1]

    def __init__(self, shape, region):
        x0, y0, x1, y1 = region
        self.x0, self.y0 = x0 - self.REACH, y0 - self.REACH
        w, h = x1 - x0 + 2 * self.REACH, y1 - y0 + 2 * self.REACH
        self.w, self.h = w, h
        self.distance = [[shape(self.x0 + i + 0.5, self.y0 + j + 0.5) for i in range(w)]
                         for j in range(h)]
        cover = [[min(max(0.5 - d, 0.0), 1.0) for d in row] for row in self.distance]
        self.soft = self._blur(self._blur(cover, 1, 0), 0, 1)

    def _blur(self, grid, dx, dy):
        out = [[0.0] * self.w for _ in range(self.h)]
        for j in range(self.h):
            for i in range(self.w):
                total = 0.0
                for k, a in enumerate(self.TENT):
                    ii, jj = i + (k - 2) * dx, j + (k - 2) * dy
                    if 0 <= ii < self.w and 0 <= jj < self.h:
                        total += a * grid[jj][ii]
                out[j][i] = total / 9
        return out

    def at(self, x, y):
        """(signed distance, depth, nx, ny) of the pixel (x, y); n faces outward."""
        i, j = x - self.x0, y - self.y0
        d = self.distance[j][i]
        if d >= 0:
            return d, 0.0, 0.0, 0.0
        depth = float(self.REACH)
        for dj in range(-self.REACH, self.REACH + 1):
            for di in range(-self.REACH, self.REACH + 1):
                ii, jj = i + di, j + dj
                if not (0 <= ii < self.w and 0 <= jj < self.h) or self.distance[jj][ii] >= 0:
                    depth = min(depth, math.hypot(di, dj) - 0.5)
        soft = self.soft
        gx = soft[j][min(i + 1, self.w - 1)] - soft[j][max(i - 1, 0)]
        gy = soft[min(j + 1, self.h - 1)][i] - soft[max(j - 1, 0)][i]
        n = math.hypot(gx, gy)
        if n < 1e-6:
            return d, depth, 0.0, 0.0
        return d, depth, -gx / n, -gy / n


GOLD_FACE = [(0.0, YELLOW), (0.3, GOLD), (0.62, GOLD), (1.0, ORANGE)]
GOLD_BEVEL = (CREAM, YELLOW, ORANGE, BRONZE)


def paint_relief(canvas, shape, top, bottom, bevel, outline, region,
                 face=GOLD_FACE, edges=GOLD_BEVEL, outline_colour=None):
    """Paints shape embossed: a dithered face from top to bottom, bevels lit
    from the upper left, and an outline. region is (x0, y0, x1, y1), the pixels
    worth testing; edges are (bright, lit, shaded, dark)."""
    outline_colour = NIGHT[0] if outline_colour is None else outline_colour
    relief = Relief(shape, region)
    x0, y0, x1, y1 = region
    for y in range(max(y0, 0), min(y1, canvas.height)):
        for x in range(max(x0, 0), min(x1, canvas.width)):
            d, depth, nx, ny = relief.at(x, y)
            if d >= outline:
                continue
            if d >= 0:
                canvas.put(x, y, outline_colour)
                continue
            facing = nx * LIGHT[0] + ny * LIGHT[1]
            if depth < bevel and facing > 0.3:
                index = edges[0] if facing > 0.75 or depth < bevel * 0.45 else edges[1]
            elif depth < bevel and facing < -0.3:
                index = edges[3] if facing < -0.75 or depth < bevel * 0.45 else edges[2]
            else:
                index = ramp(face, (y + 0.5 - top) / (bottom - top), x, y)
            canvas.put(x, y, index)


def night_sky(c, x0, y0, x1, y1, depth=1.0):
    """A dithered night sky from the darkest blue at the top towards a paler
    horizon; depth (0 to 1) says how pale the horizon gets."""
    for y in range(y0, y1):
        t = ((y - y0) / max(y1 - y0 - 1, 1)) ** 1.35
        for x in range(x0, x1):
            c.put(x, y, dither(NIGHT[:6], t * depth, x, y))


def scatter_stars(c, x0, y0, x1, y1, count, seed, keep_clear):
    """Stars at fixed pseudo-random places in the upper part of the box, none
    where keep_clear(x, y) is true; every seventh is bright, with a halo."""
    for _ in range(count):
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        x = x0 + 2 + seed % (x1 - x0 - 4)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        y = y0 + 2 + seed % max(int((y1 - y0) * 0.62), 1)
        seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
        kind = seed % 7
        if keep_clear(x + 0.5, y + 0.5):
            continue
        if kind == 0:
            for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
                c.put(x + dx, y + dy, NIGHT[-2])
            c.put(x, y, WHITE)
        else:
            c.put(x, y, [NIGHT[-1], NIGHT[-2], WHITE][kind % 3])


def darken_sky(c, shape, region, steps=2):
    """A drop shadow on the sky: the pixels under shape, steps darker."""
    x0, y0, x1, y1 = region
    for y in range(y0, y1):
        for x in range(x0, x1):
            index = c.get(x, y)
            if index in NIGHT and shape(x + 0.5, y + 0.5) < 0.6:
                c.put(x, y, NIGHT[max(NIGHT.index(index) - steps, 0)])


class Emblem:
    """The crescent and its star, centred on (cx, cy) with the moon's radius r."""

    def __init__(self, cx, cy, r, star=0.43):
        self.cx, self.cy, self.r = cx, cy, r
        self.moon = crescent(cx, cy, r)
        self.star_at = (cx + r * 0.62, cy - r * 0.30)
        self.star = sparkle(*self.star_at, r * star)
        self.shape = union(self.moon, self.star)

    def paint(self, c, region, bevel, outline=1.0):
        paint_relief(c, self.moon, self.cy - self.r, self.cy + self.r, bevel, outline, region)
        if self.r >= 8:
            paint_relief(c, self.star, self.cy - self.r, self.cy, bevel * 0.5, outline * 0.8, region)
            return
        # Too small for shading: a plain twinkle of pixels.
        x, y = int(self.star_at[0]), int(self.star_at[1])
        for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
            c.put(x + dx, y + dy, YELLOW)
        c.put(x, y, CREAM)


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
    sky = (8, 8, W - 8, H - 8)
    night_sky(c, *sky, depth=0.98)

    face = Face(x_height=24, cap_height=34, stroke=6.8, tracking=3.4)
    text_w = face.width("Vantrel")
    moon_r, gap, base = 15, 14, 49
    left = (W - (moon_r * 2 + gap + text_w)) / 2
    text_x = left + moon_r * 2 + gap
    word, _ = face.word("Vantrel", text_x, base)
    emblem = Emblem(left + moon_r, base - 19, moon_r)
    art = union(word, emblem.shape)
    shadow = shifted(art, 2, 3)

    scatter_stars(c, *sky, 46, 20240611,
                  lambda x, y: art(x, y) < 5 or shadow(x, y) < 4)
    darken_sky(c, shadow, sky)
    paint_relief(c, word, base - face.cap_height, base, 2.2, 1.0, sky)
    emblem.paint(c, sky, 2.6)

    tag = "SCREEN SAVER MAKER"
    draw_tag(c, tag, int(text_x + (text_w - tag_width(tag, 2)) / 2), base + 6, 2, WHITE, NIGHT[0])
    return c


NAVY_FACE = [(0.0, NIGHT[4]), (0.45, NIGHT[3]), (1.0, NIGHT[3])]
NAVY_BEVEL = (NIGHT[6], NIGHT[5], NIGHT[1], NIGHT[0])


def draw_logo():
    # Drawn on the dialog's own light grey, so the logo has no edge of its own.
    # The file is 185 x 33, but the dialog's control shows only its top-left
    # 161 x 30 pixels, so everything is drawn inside that part and the rest is
    # left light grey, which blends with the dialog whatever size it shows.
    W, H = 185, 33
    SHOWN_W, SHOWN_H = 161, 30
    c = Canvas(W, H, LIGHT_GREY)

    # The emblem on a small bevelled tile of night sky, as tall as the shown part.
    c.bevel(0, 0, 30, 30, WHITE, DARK_GREY)
    c.bevel(1, 1, 29, 29, BLACK, BLACK)
    tile = (2, 2, 28, 28)
    night_sky(c, *tile, depth=0.8)
    emblem = Emblem(12.6, 15.4, 8.2, star=0.56)
    scatter_stars(c, *tile, 11, 1993,
                  lambda x, y: emblem.shape(x, y) < 3)
    darken_sky(c, shifted(emblem.shape, 1, 1), tile)
    emblem.paint(c, tile, 1.5)

    # The wordmark and the tagline beside it, two lines in the shown height.
    face = Face(x_height=12, cap_height=16.5, stroke=3.2, tracking=1.6)
    text_x, base = 36, 18
    word, text_w = face.word("Vantrel", text_x, base)
    shadow = shifted(word, 1.2, 1.2)
    for y in range(SHOWN_H):
        for x in range(31, SHOWN_W):
            if shadow(x + 0.5, y + 0.5) < 0.3:
                c.put(x, y, DARK_GREY)
    region = (31, 0, SHOWN_W, SHOWN_H)
    paint_relief(c, word, base - face.cap_height, base, 0.95, 0.7, region,
                 face=NAVY_FACE, edges=NAVY_BEVEL, outline_colour=NIGHT[0])

    tag = "SCREEN SAVER MAKER"
    tag_y = base + 4
    assert text_x + tag_width(tag, 1) <= SHOWN_W and tag_y + 7 <= SHOWN_H
    draw_tag(c, tag, text_x, tag_y, 1, NIGHT[1])

    for y in range(H):
        for x in range(W):
            if x >= SHOWN_W or y >= SHOWN_H:
                assert c.get(x, y) == LIGHT_GREY, (x, y)
    return c


def draw_exclaim():
    # The warning sign of the password prompt, on the dialog's light grey.
    c = Canvas(32, 32, LIGHT_GREY)
    r = 1.6
    triangle = polygon([(16, 2.2 + r), (2.2 + r * 0.6, 28.6 - r), (29.8 - r * 0.6, 28.6 - r)])
    sign = lambda x, y: triangle(x, y) - r
    region = (0, 0, 32, 32)
    shadow = shifted(sign, 1.5, 1.5)
    for y in range(32):
        for x in range(32):
            if shadow(x + 0.5, y + 0.5) < 0.5:
                c.put(x, y, DARK_GREY)
    face = [(0.0, CREAM), (0.3, YELLOW), (0.75, YELLOW), (1.0, GOLD)]
    paint_relief(c, sign, 2, 29, 1.3, 1.0, region,
                 face=face, edges=(CREAM, CREAM, GOLD, ORANGE), outline_colour=BLACK)
    mark = union(polygon([(14.0, 10.0), (18.0, 10.0), (17.0, 21.0), (15.0, 21.0)]),
                 disc(16, 24.6, 1.9))
    for y in range(32):
        for x in range(32):
            if mark(x + 0.5, y + 0.5) < 0.1:
                c.put(x, y, BLACK)
    return c


def draw_app_icon():
    # A small monitor whose screen shows the emblem.
    c = Canvas(32, 32, LIGHT_GREY)
    c.fill_rect(13, 25, 19, 27, DARK_GREY)
    c.fill_rect(14, 25, 18, 27, LIGHT_GREY)
    c.bevel(8, 27, 24, 31, BLACK, BLACK)
    c.bevel(9, 28, 23, 30, WHITE, DARK_GREY)
    c.bevel(1, 1, 31, 25, BLACK, BLACK)
    c.bevel(2, 2, 30, 24, WHITE, DARK_GREY)
    c.fill_rect(3, 3, 29, 23, LIGHT_GREY)
    c.bevel(4, 4, 28, 21, DARK_GREY, WHITE)
    screen = (5, 5, 27, 20)
    night_sky(c, *screen, depth=0.75)
    emblem = Emblem(14.2, 12.6, 5.4)
    scatter_stars(c, *screen, 9, 77, lambda x, y: emblem.shape(x, y) < 2)
    emblem.paint(c, screen, 1.1, outline=0.7)
    c.put(26, 22, NIGHT[5])  # the power light
    return c


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "..", "resources", "images")
    os.makedirs(out, exist_ok=True)
    pictures = {
        "builtin.bmp": draw_builtin,
        "LogoBitmap.bmp": draw_logo,
        "exclaim.bmp": draw_exclaim,
        "AppIcon.bmp": draw_app_icon,
    }
    for name, draw in pictures.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(draw().bmp())


if __name__ == "__main__":
    main()
