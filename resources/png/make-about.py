#!/usr/bin/python3
# Draws ABOUT.png, the picture of the About box: a sheet of paper with lines of writing and a
# quill resting on it, over a soft blue backdrop. Plain python3 (zlib only); the PNG is
# committed.
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import write_rgb_png  # noqa: E402

W, H = 128, 160


def inside(points, px, py):
    """Even-odd rule for the pixel centre (px, py)."""
    hit = False
    for i in range(len(points)):
        (x1, y1), (x2, y2) = points[i], points[i - 1]
        if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
            hit = not hit
    return hit


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def picture():
    rows = []
    sheet = [(18, 30), (96, 22), (108, 140), (30, 148)]
    # The quill: a long curved vane from the upper right down to the nib at the lower left.
    vane = [(120, 6), (112, 4), (92, 20), (70, 48), (52, 80), (44, 102), (48, 104), (62, 84), (84, 56), (106, 28)]
    shaft = [(118, 8), (120, 10), (50, 112), (47, 110)]
    nib = [(47, 108), (52, 112), (42, 126)]
    for y in range(H):
        row = []
        for x in range(W):
            px, py = x + 0.5, y + 0.5
            colour = blend((214, 228, 246), (150, 182, 226), y / H)
            if inside(sheet, px, py):
                colour = (252, 252, 247)
                # Lines of writing run across the sheet, tilted with it.
                u = (py - 30) - (px - 18) * (-8 / 78)
                if 14 < u < 104 and int(u) % 10 in (0, 1) and 26 < px < 94 + u * 0.12:
                    colour = (120, 128, 150)
            if inside(vane, px, py):
                shade = 0.5 + 0.5 * math.sin((px + py) / 3.0)
                colour = blend((236, 236, 244), (196, 200, 222), shade)
            if inside(shaft, px, py):
                colour = (150, 120, 80)
            if inside(nib, px, py):
                colour = (40, 40, 60)
            row.append(colour)
        rows.append(row)
    return rows


os.chdir(os.path.dirname(os.path.abspath(__file__)))
write_rgb_png("ABOUT.png", picture())
