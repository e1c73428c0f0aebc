#!/usr/bin/env python3
# Draws the player's two pieces of artwork:
#   assets/brand/jel-mark.png    the brand mark, 256x256, transparent: a folded green leaf with a
#                                mint play triangle, made to sit on the 36x36 light tile
#   assets/artwork/ribbon.webp   the home page banner, 1920x720: soft green ribbons on a deep
#                                green-black, the left third kept dark and quiet for the title
#
# Run from anywhere:  python3 assets/make-artwork.py
# Needs python3 (standard library only) and ImageMagick's `convert` with WebP support (Debian:
# imagemagick), which turns the rendered banner into a lossless WebP. Everything is computed
# here without randomness, so a re-run on the same machine writes the same bytes.

import math
import os
import struct
import subprocess
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
MARK_PATH = os.path.join(HERE, "brand", "jel-mark.png")
RIBBON_PATH = os.path.join(HERE, "artwork", "ribbon.webp")


def colour(hex_text):
    hex_text = hex_text.lstrip("#")
    return tuple(int(hex_text[k:k + 2], 16) / 255 for k in (0, 2, 4))


ACCENT = colour("#226347")       # accent of the light theme
SEED = colour("#217354")
MINT = colour("#91D7B3")         # accent of the dark theme
PAGE_DARK = colour("#111411")
PAGE_DARK_RAISED = colour("#18201C")
FOREST = colour("#133022")
FOREST_BACK = colour("#0D1F17")  # the underside of a ribbon


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


def coverage(distance):
    """Pixel coverage from a signed distance in pixels (negative inside)."""
    return max(0.0, min(1.0, 0.5 - distance))


def write_png(path, width, height, rows, alpha):
    """rows: one bytes object per row, RGB or RGBA samples."""
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    raw = b"".join(b"\x00" + bytes(row) for row in rows)
    data = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
    if path is None:
        return data
    with open(path, "wb") as out:
        out.write(data)
    return data


# ---------------------------------------------------------------------------------------------
# The mark: a leaf with two rounded lobes (top right, bottom left) and two tight corners (top
# left, bottom right), folded along the line between the tight corners, so the upper half is a
# shade brighter. A mint play triangle sits in the middle. Flat colours only, so it stays crisp
# at 28-36 px.

MARK_SIZE = 256
LEAF_CENTRE = 128.0
LEAF_HALF = 92.0                  # leaves a margin of about 5 px when drawn 36 px wide
LEAF_LOBE = LEAF_HALF             # radius of the rounded lobes
LEAF_TIP = 0.22 * LEAF_HALF       # radius of the tight corners
PLAY = tuple((LEAF_CENTRE + a * LEAF_HALF, LEAF_CENTRE + b * LEAF_HALF)
             for a, b in ((-0.23, -0.49), (-0.23, 0.49), (0.53, 0.0)))
PLAY_ROUND = 0.11 * LEAF_HALF


def leaf_distance(x, y):
    dx, dy = x - LEAF_CENTRE, y - LEAF_CENTRE
    lobe = (dx > 0) == (dy < 0)   # top right or bottom left
    r = LEAF_LOBE if lobe else LEAF_TIP
    qx, qy = abs(dx) - LEAF_HALF + r, abs(dy) - LEAF_HALF + r
    return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r


def segment_distance(px, py, ax, ay, bx, by):
    ex, ey = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * ex + (py - ay) * ey) / (ex * ex + ey * ey)))
    return math.hypot(px - ax - ex * t, py - ay - ey * t)


def play_distance(x, y):
    (ax, ay), (bx, by), (cx, cy) = PLAY
    d = min(segment_distance(x, y, ax, ay, bx, by),
            segment_distance(x, y, bx, by, cx, cy),
            segment_distance(x, y, cx, cy, ax, ay))

    def side(x1, y1, x2, y2):
        return (x2 - x1) * (y - y1) - (y2 - y1) * (x - x1)

    s = (side(ax, ay, bx, by), side(bx, by, cx, cy), side(cx, cy, ax, ay))
    inside = all(v >= 0 for v in s) or all(v <= 0 for v in s)
    return (-d if inside else d) - PLAY_ROUND


def over(under, under_alpha, top, top_alpha):
    alpha = top_alpha + under_alpha * (1 - top_alpha)
    if alpha <= 0:
        return (0.0, 0.0, 0.0), 0.0
    rgb = tuple((t * top_alpha + u * under_alpha * (1 - top_alpha)) / alpha
                for t, u in zip(top, under))
    return rgb, alpha


def mark_pixel(x, y):
    fold = ((x - LEAF_CENTRE) - (y - LEAF_CENTRE)) / math.sqrt(2)   # > 0 on the upper half
    leaf_colour = mix(ACCENT, SEED, coverage(-fold))
    rgb, alpha = over((0.0, 0.0, 0.0), 0.0, leaf_colour, coverage(leaf_distance(x, y)))
    return over(rgb, alpha, MINT, coverage(play_distance(x, y)))


def make_mark():
    rows = []
    for j in range(MARK_SIZE):
        row = bytearray()
        for i in range(MARK_SIZE):
            rgb, alpha = mark_pixel(i + 0.5, j + 0.5)
            row += bytes([round(c * 255) for c in rgb] + [round(alpha * 255)])
        rows.append(row)
    write_png(MARK_PATH, MARK_SIZE, MARK_SIZE, rows, alpha=True)


# ---------------------------------------------------------------------------------------------
# The banner. Positions are fractions: u across the width, y down the height. Every ribbon is a
# band around a wavy centre line whose half-width swings through cosines, so it turns over
# where the width passes zero (the underside is darker). The ribbons fade in from the left
# third and gather around a soft light right of centre; hairline mint threads follow them.

BANNER_WIDTH, BANNER_HEIGHT = 1920, 720

# y: centre line; waves: (amplitude, cycles across the width, phase); width: greatest half-width;
# twist: (cycles, phase, narrowest share of the width); soft: edge blur (0 for a crisp edge);
# sheen: strength of the mint light along the top edge; strands: fine lines along the ribbon
RIBBONS = [
    dict(y=0.70, waves=[(0.10, 0.45, 0.2), (0.04, 1.1, 2.0)], width=0.160,
         twist=(0.55, 0.9, 0.55), soft=0.060, alpha=0.35, sheen=0.15, strands=0),
    dict(y=0.36, waves=[(0.12, 0.55, 2.4), (0.03, 1.4, 0.3)], width=0.120,
         twist=(0.70, 2.6, 0.50), soft=0.045, alpha=0.30, sheen=0.10, strands=0),
    dict(y=0.60, waves=[(0.16, 0.60, 0.5), (0.05, 1.3, 2.0)], width=0.085,
         twist=(0.90, 0.3, 0.30), soft=0.0, alpha=0.80, sheen=0.45, strands=11),
    dict(y=0.50, waves=[(0.19, 0.50, 1.3), (0.04, 1.7, 0.5)], width=0.060,
         twist=(1.10, 1.9, 0.20), soft=0.0, alpha=0.90, sheen=0.75, strands=8),
    dict(y=0.56, waves=[(0.21, 0.42, 3.9), (0.03, 2.1, 1.0)], width=0.028,
         twist=(1.40, 0.8, 0.25), soft=0.0, alpha=1.00, sheen=1.00, strands=0),
]

# start: where the thread begins to show; thickness in pixels; pulse: how often it brightens
THREADS = [
    dict(y=0.53, waves=[(0.19, 0.50, 1.45), (0.04, 1.7, 0.6)], thickness=1.2, alpha=0.30,
         pulse=0.9, start=0.22),
    dict(y=0.57, waves=[(0.20, 0.44, 3.7), (0.03, 2.1, 1.2)], thickness=1.0, alpha=0.22,
         pulse=1.3, start=0.30),
    dict(y=0.62, waves=[(0.15, 0.58, 0.7), (0.05, 1.3, 2.2)], thickness=1.0, alpha=0.18,
         pulse=0.7, start=0.26),
    dict(y=0.47, waves=[(0.16, 0.62, 2.2), (0.04, 1.5, 3.0)], thickness=1.4, alpha=0.14,
         pulse=1.1, start=0.34),
]


def wave(line, u):
    return line["y"] + sum(a * math.sin(2 * math.pi * f * u + p) for a, f, p in line["waves"])


def wave_slope(line, u):
    return sum(a * 2 * math.pi * f * math.cos(2 * math.pi * f * u + p) for a, f, p in line["waves"])


def make_banner():
    W, H = BANNER_WIDTH, BANNER_HEIGHT
    px = 1.0 / H
    image = [[None] * W for _ in range(H)]

    for j in range(H):
        v = j / (H - 1)
        for i in range(W):
            u = i / (W - 1)
            c = mix(PAGE_DARK, PAGE_DARK_RAISED, smoothstep(0.05, 1.0, u))
            dx, dy = (u - 0.74) * 1.5, v - 0.45
            c = mix(c, SEED, math.exp(-(dx * dx + dy * dy) * 4.0) * 0.09)
            c = mix(c, PAGE_DARK, smoothstep(0.55, 1.0, v) * 0.5)   # settle into the page below
            image[j][i] = list(c)

    def blend(j, i, rgb, a):
        p = image[j][i]
        for k in range(3):
            p[k] += (rgb[k] - p[k]) * a

    for rb in RIBBONS:
        turns, turn_phase, narrowest = rb["twist"]
        half, soft = rb["width"], max(rb["soft"], px)
        for i in range(W):
            u = i / (W - 1)
            fade = smoothstep(0.16, 0.66, u) * (1 - 0.3 * smoothstep(0.88, 1.0, u))
            if fade <= 0:
                continue
            centre = wave(rb, u)
            h = half * (narrowest + (1 - narrowest) * math.cos(2 * math.pi * turns * u + turn_phase))
            top, bottom = centre - h, centre + h
            lo, hi = min(top, bottom), max(top, bottom)
            facing = abs(h) / half
            front = h > 0
            light = 0.75 + 0.25 * math.sin(2 * math.pi * 0.8 * u + 1.0 + turn_phase)
            strand_depth = 0.0
            if rb["strands"]:
                strand_px = (hi - lo) / px / rb["strands"]
                strand_depth = 0.084 * smoothstep(4.0, 12.0, strand_px)   # only when wide enough
            j0 = max(0, int((lo - soft) * H) - 1)
            j1 = min(H - 1, int((hi + soft) * H) + 1)
            for j in range(j0, j1 + 1):
                y = (j + 0.5) / H
                inside = min(y - lo, hi - y)
                if rb["soft"]:
                    cov = smoothstep(-soft * 0.5, soft * 0.5, inside)
                else:
                    cov = max(0.0, min(1.0, inside / px + 0.5))
                if cov <= 0:
                    continue
                t = (y - top) / (bottom - top) if abs(bottom - top) > px else 0.5
                t = max(0.0, min(1.0, t))          # 0 at the top edge, 1 at the bottom edge
                fx, fy = (u - 0.70) * 2.2, (y - 0.50) * 2.0
                focus = math.exp(-(fx * fx + fy * fy) * 3.0)
                if front:
                    rgb = mix(FOREST, SEED, min(1.0, (0.25 + 0.85 * facing) * light))
                    edge = (1 - t) ** 5 * 0.55 + (1 - t) ** 40 * 0.35
                    rgb = mix(rgb, MINT, edge * rb["sheen"] * light * (0.7 + 0.8 * focus))
                else:
                    rgb = mix(FOREST_BACK, ACCENT, (0.15 + 0.45 * facing) * light)
                    rgb = mix(rgb, MINT, t ** 6 * 0.25 * rb["sheen"])
                if strand_depth:
                    k = 1 + strand_depth * (math.cos(t * 2 * math.pi * rb["strands"]) - 1)
                    rgb = tuple(c * k for c in rgb)
                rgb = mix(rgb, MINT, focus * 0.12 * rb["sheen"])
                blend(j, i, rgb, cov * fade * rb["alpha"] * (0.5 + 0.5 * facing))

    for th in THREADS:
        for i in range(W):
            u = i / (W - 1)
            fade = smoothstep(th["start"], th["start"] + 0.4, u) * (1 - 0.4 * smoothstep(0.85, 1.0, u))
            if fade <= 0:
                continue
            centre = wave(th, u)
            slope = wave_slope(th, u) * H / (W - 1)
            across = 1 / math.sqrt(1 + slope * slope)      # vertical to perpendicular distance
            light = 0.55 + 0.45 * math.sin(2 * math.pi * th["pulse"] * u + th["waves"][0][2])
            for j in range(max(0, int(centre * H) - 3), min(H - 1, int(centre * H) + 3) + 1):
                distance = abs((j + 0.5) / H - centre) * H * across
                cov = max(0.0, min(1.0, th["thickness"] * 0.5 + 0.5 - distance))
                if cov > 0:
                    blend(j, i, MINT, cov * fade * th["alpha"] * light)

    rows = []
    for line in image:
        row = bytearray()
        for p in line:
            row += bytes(max(0, min(255, int(c * 255 + 0.5))) for c in p)
        rows.append(row)
    png = write_png(None, W, H, rows, alpha=False)
    subprocess.run(["convert", "png:-", "-strip", "-define", "webp:lossless=true",
                    "-define", "webp:method=6", "webp:" + RIBBON_PATH],
                   input=png, check=True)


def main():
    os.makedirs(os.path.dirname(MARK_PATH), exist_ok=True)
    os.makedirs(os.path.dirname(RIBBON_PATH), exist_ok=True)
    make_mark()
    print("wrote", os.path.relpath(MARK_PATH))
    make_banner()
    print("wrote", os.path.relpath(RIBBON_PATH))
    return 0


if __name__ == "__main__":
    sys.exit(main())
