#!/usr/bin/python3
# Draws CHK4UPDATES.png, the logo of the "Check for Updates" window: a globe, standing for
# the web server that is asked, ringed by a turning arrow, and a download arrow dropping into
# a tray, over a soft blue band. Plain python3 (zlib only), run at build time.
# Usage: make-update-logo.py OUTFILE
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "png"))
from pngfile import write_rgb_png  # noqa: E402

W, H = 160, 48
# The picture is drawn at four samples a side per pixel and averaged, for smooth edges.
SAMPLES = 4


def blend(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def backdrop(x, y):
    return blend((232, 240, 252), (176, 204, 240), (x / W) * 0.6 + (y / H) * 0.4)


def globe(x, y, colour):
    cx, cy, r = 24.0, 24.0, 15.0
    dx, dy = x - cx, y - cy
    d = math.hypot(dx, dy)
    if d > r:
        return colour
    # Shaded sea, lit from the upper left, with meridians and parallels.
    light = max(0.0, 1.0 - math.hypot(dx + 5, dy + 5) / (r * 1.6))
    sea = blend((30, 90, 170), (120, 180, 240), light)
    lat = math.asin(max(-1.0, min(1.0, dy / r)))
    ring = math.sqrt(max(r * r - dy * dy, 1e-6))
    lon = math.asin(max(-1.0, min(1.0, dx / ring)))
    on_grid = abs((lat / (math.pi / 6)) - round(lat / (math.pi / 6))) < 0.07 or \
        abs((lon / (math.pi / 6)) - round(lon / (math.pi / 6))) < 0.07
    return blend(sea, (220, 236, 252), 0.55) if on_grid else sea


def turning_arrow(x, y, colour):
    cx, cy = 24.0, 24.0
    d = math.hypot(x - cx, y - cy)
    angle = math.degrees(math.atan2(y - cy, x - cx)) % 360
    # An arc three quarters round, open at the upper right, with its head there.
    if 18.5 <= d <= 21.5 and not (300 <= angle or angle <= 10):
        return (40, 150, 70)
    # The head at the open end, pointing on round the circle.
    a = math.radians(300)
    tx, ty = -math.sin(a), math.cos(a)
    nx, ny = math.cos(a), math.sin(a)
    u = (x - cx - 20 * nx) * tx + (y - cy - 20 * ny) * ty
    v = (x - cx - 20 * nx) * nx + (y - cy - 20 * ny) * ny
    if -1.0 <= u <= 7.0 and abs(v) <= (7.0 - u) * 5.5 / 8.0:
        return (40, 150, 70)
    return colour


def download(x, y, colour):
    # A shaft and head falling into an open tray.
    if 126 <= x <= 134 and 6 <= y <= 24:
        return (40, 150, 70)
    if 24 <= y <= 34 and abs(x - 130) <= (34 - y) * 1.1:
        return (40, 150, 70)
    tray = (110 <= x <= 150 and 36 <= y <= 41) or (110 <= x <= 114 and 28 <= y <= 41) or (146 <= x <= 150 and 28 <= y <= 41)
    return (70, 90, 120) if tray else colour


def dots(x, y, colour):
    # The way from the server to this computer: a dotted line between the two.
    if 50 <= x <= 102 and abs(y - 24) <= 1.5 and int(x) % 8 < 4:
        return (90, 120, 170)
    return colour


def sample(x, y):
    colour = backdrop(x, y)
    colour = dots(x, y, colour)
    colour = globe(x, y, colour)
    colour = turning_arrow(x, y, colour)
    return download(x, y, colour)


def picture():
    rows = []
    step = 1.0 / SAMPLES
    for y in range(H):
        row = []
        for x in range(W):
            total = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = sample(x + (sx + 0.5) * step, y + (sy + 0.5) * step)
                    for i in range(3):
                        total[i] += c[i]
            row.append(tuple(min(255, max(0, round(t / (SAMPLES * SAMPLES)))) for t in total))
        rows.append(row)
    return rows


if len(sys.argv) != 2:
    sys.exit("usage: make-update-logo.py OUTFILE")
os.makedirs(os.path.dirname(os.path.abspath(sys.argv[1])), exist_ok=True)
write_rgb_png(sys.argv[1], picture())
