#!/usr/bin/python3
# Draws the three pictures of the window that installs a copy of the program, at build time,
# from the 32 x 32 icons of the system's Tango theme (Debian's tango-icon-theme, public
# domain, see LICENSES.md), each laid on white as the
# window stacks them on a white card: OUTDIR/PC.png (a computer), OUTDIR/FLASHDRIVE.png (a
# removable drive) and OUTDIR/DOWNARROW.png (the arrow from the copy's source to its target).
# An icon the theme lacks is drawn here from plain shapes, so the window never goes without.
# Plain python3 (zlib only). Usage: make-install-pictures.py OUTDIR
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "png"))
from pngfile import read_theme_icon, write_rgb_png  # noqa: E402

OUTDIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.getcwd()
CELL = 32
THEME = "/usr/share/icons/Tango/32x32/"
WHITE = (255, 255, 255)
INK = (70, 70, 70)

# Output name, the theme's folder and icon name.
PICTURES = [
    ("PC", "devices", "computer"),
    ("FLASHDRIVE", "devices", "media-flash"),
    ("DOWNARROW", "actions", "go-down"),
]


def on_white(rows):
    return [[tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b)) for r, g, b, a in row] for row in rows]


def drawn(name):
    """The stand-in of an icon the theme lacks: a screen on a foot, a drive with its plug, or
    a thick arrow pointing down, in dark grey on white."""
    rows = [[WHITE] * CELL for _ in range(CELL)]

    def box(x0, y0, x1, y1, colour):
        for y in range(y0, y1):
            for x in range(x0, x1):
                rows[y][x] = colour
    if name == "PC":
        box(4, 4, 28, 22, INK)
        box(6, 6, 26, 20, (170, 200, 235))
        box(14, 22, 18, 26, INK)
        box(9, 26, 23, 28, INK)
    elif name == "FLASHDRIVE":
        box(11, 3, 21, 9, (190, 190, 190))
        box(8, 9, 24, 29, INK)
        box(10, 11, 22, 27, (120, 150, 200))
    else:
        box(12, 3, 20, 16, (60, 140, 40))
        for d in range(11):
            box(5 + d, 16 + d, 27 - d, 17 + d, (60, 140, 40))
    return rows


def main():
    os.makedirs(OUTDIR, exist_ok=True)
    for name, folder, icon in PICTURES:
        rows = read_theme_icon(THEME + folder, icon, CELL)
        write_rgb_png(os.path.join(OUTDIR, name + ".png"), on_white(rows) if rows is not None else drawn(name))


main()
