#!/usr/bin/python3
# Draws PERSONALIZE.png, the picture beside the steps of the personalisation wizard: three
# slider tracks with their knobs at different places, over a rounded sheet. Plain python3
# (zlib only); the PNG is committed.
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import write_rgb_png  # noqa: E402

W, H = 96, 96
BACKGROUND = (240, 240, 240)  # the wizard's side panel


def blend(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(3))


def picture():
    rows = []
    knobs = [(30, 24, (200, 60, 60)), (62, 48, (60, 150, 70)), (44, 72, (60, 90, 200))]
    for y in range(H):
        row = []
        for x in range(W):
            px, py = x + 0.5, y + 0.5
            colour = BACKGROUND
            # A rounded sheet with a soft top-to-bottom shade.
            dx = max(8 - px, 0, px - (W - 8))
            dy = max(8 - py, 0, py - (H - 8))
            if dx * dx + dy * dy <= 64:
                colour = blend((255, 255, 255), (214, 226, 244), py / H)
                if dx * dx + dy * dy > 49:
                    colour = (105, 105, 105)
            for kx, ky, kc in knobs:
                if 16 <= px <= W - 16 and abs(py - ky) <= 2:
                    colour = (150, 150, 160) if px > kx else blend(kc, (255, 255, 255), 0.35)
                d = (px - kx) ** 2 + (py - ky) ** 2
                if d <= 49:
                    colour = kc if d <= 30 else blend(kc, (40, 40, 40), 0.5)
            row.append(colour)
        rows.append(row)
    return rows


os.chdir(os.path.dirname(os.path.abspath(__file__)))
write_rgb_png("PERSONALIZE.png", picture())
