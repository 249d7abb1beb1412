#!/usr/bin/python3
# Draws the icons of file types that the clip library lists beside its clips, at build time,
# from the 16 x 16 full-colour type icons of the system's Adwaita theme (Debian's
# adwaita-icon-theme, CC-BY-SA-3.0 or LGPL-3, see LICENSES.md):
# - OUTDIR/FILEICONS.png: two rows of 16 x 16 cells, each icon laid on white in the first and
#   on black in the second, so the program can take back its transparency (the codec flattens
#   transparency onto white) and lay it on any background;
# - OUTDIR/FILEICONEXTENSIONS.bin: text lines "extension cell" (lower case, without the dot).
# Cell 0 is the icon of any other file. A type whose icon the theme lacks takes cell 0; when
# the theme lacks even that, the cell is a plain page drawn here.
# Plain python3 (zlib only). Usage: make-file-icons.py OUTDIR
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "png"))
from pngfile import read_png_rgba  # noqa: E402

OUTDIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.getcwd()
CELL = 16
THEME = "/usr/share/icons/Adwaita/16x16/mimetypes"

# The icons by their theme names, cell 0 first, with the extensions that show them.
ICONS = [
    ("text-x-generic", ""),
    ("x-office-document", "rtf doc docx dot dotx odt ott wri wpd"),
    ("text-html", "htm html xhtml mht mhtml"),
    ("image-x-generic", "bmp emf wmf jpg jpeg gif png tif tiff svg ico pcx"),
    ("x-office-spreadsheet", "xls xlsx ods csv"),
    ("x-office-presentation", "ppt pptx odp"),
    ("application-pdf", "pdf"),
    ("package-x-generic", "zip gz bz2 xz 7z tar"),
    ("audio-x-generic", "wav mp3 ogg flac"),
    ("video-x-generic", "avi mp4 mkv mov"),
    ("font-x-generic", "ttf otf"),
    ("text-x-script", "sh py js"),
]


def plain_page():
    """A white page with a folded corner and grey lines, fully opaque."""
    ink, paper = (110, 110, 110, 255), (255, 255, 255, 255)
    cell = [[(0, 0, 0, 0)] * CELL for _ in range(CELL)]
    for y in range(1, 15):
        for x in range(3, 13):
            edge = x in (3, 12) or y in (1, 14)
            cell[y][x] = ink if edge else paper
    for y in (5, 7, 9, 11):
        for x in range(5, 11):
            cell[y][x] = (170, 170, 170, 255)
    return cell


def theme_icon(name):
    path = os.path.join(THEME, name + ".png")
    if not os.path.exists(path):
        return None
    rows = read_png_rgba(path)
    return rows if len(rows) == CELL and len(rows[0]) == CELL else None


def laid_on(cell, ground):
    return [[tuple((c * a + ground * (255 - a) + 127) // 255 for c in (r, g, b)) for r, g, b, a in row] for row in cell]


def write_strip(path, cells):
    raw = bytearray()
    for ground in (255, 0):
        flat = [laid_on(cell, ground) for cell in cells]
        for y in range(CELL):
            raw.append(0)
            for cell in flat:
                for pixel in cell[y]:
                    raw += bytes(pixel)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", CELL * len(cells), 2 * CELL, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


cells, lines = [], []
for index, (name, extensions) in enumerate(ICONS):
    icon = theme_icon(name)
    cell = 0
    if index == 0:
        cells.append(icon or plain_page())
    elif icon:
        cell = len(cells)
        cells.append(icon)
    lines += ["%s %d" % (extension, cell) for extension in extensions.split()]
os.makedirs(OUTDIR, exist_ok=True)
write_strip(os.path.join(OUTDIR, "FILEICONS.png"), cells)
with open(os.path.join(OUTDIR, "FILEICONEXTENSIONS.bin"), "w") as f:
    f.write("\n".join(lines) + "\n")
