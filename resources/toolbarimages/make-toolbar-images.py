#!/usr/bin/python3
# Draws the command icon strip at build time: OUTDIR/TOOLBARIMAGES.png, one row of 24 x 24
# cells, and OUTDIR/TOOLBARIMAGECOMMANDS.bin, one little-endian int32 per cell naming the
# command whose icon the cell holds (cell 0 is command 0, no image).
# A command that a freely licensed icon of the system's Adwaita theme (Debian's
# adwaita-icon-theme, CC-BY-SA-3.0 or LGPL-3, see LICENSES.md) shows well takes that icon,
# laid on white as buttons draw their cell on white; any other command gets a tile in the
# colour of its area with the initials of its name (from ../commandhints/command-names.txt),
# and the separator, row break, scroll and drop-down arrows are our own glyphs.
# Plain python3 (zlib only). Usage: make-toolbar-images.py OUTDIR
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "png"))
from pngfile import read_png_rgba  # noqa: E402

OUTDIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.getcwd()
os.chdir(os.path.dirname(os.path.abspath(__file__)))
CELL = 24
THEME = "/usr/share/icons/Adwaita/24x24/legacy"

# The commands the theme has a fitting icon for, by the icon's name.
THEME_ICONS = {
    100: "document-new", 120: "document-open", 180: "document-save", 200: "document-save-as",
    1260: "emblem-favorite", 300: "mail-send", 240: "document-properties", 260: "document-page-setup",
    290: "document-print-preview", 280: "document-print", 160: "window-close",
    3840: "edit-undo", 3860: "edit-redo", 3640: "edit-find", 3420: "edit-cut", 3340: "edit-copy",
    3360: "edit-paste", 3200: "edit-delete", 3740: "edit-select-all", 3930: "view-sort-ascending",
    3931: "view-sort-descending", 4500: "go-jump",
    12120: "format-text-bold", 12140: "format-text-italic", 12160: "format-text-underline",
    12170: "format-text-strikethrough",
    9080: "format-justify-left", 9081: "format-justify-center", 9082: "format-justify-right",
    9083: "format-justify-fill", 9120: "format-indent-less", 9100: "format-indent-more",
    3580: "accessories-character-map", 3540: "appointment-new", 3600: "insert-image",
    3620: "insert-object", 4540: "insert-link", 4531: "bookmark-new", 5000: "view-refresh",
    7000: "view-fullscreen", 800: "tools-check-spelling", 880: "accessories-dictionary",
    4120: "accessories-calculator", 1200: "mail-message-new", 4546: "go-previous", 4547: "go-next",
    4545: "web-browser", 7400: "go-up", 7401: "go-down", 15092: "go-top", 15093: "go-bottom",
    703: "zoom-in", 100000: "help-browser", 101120: "go-home", 640: "preferences-system",
    1000000024: "zoom-original",
}

# The commands that get tiles: those of the built-in toolbars and a few of the menus.
TOOLBAR_COMMANDS = """
100 120 180 1260 200 300 240 260 290 280 125 265 12310 123 231 230 202 220 1311 1312 233 160
3840 3860 3640 3420 3340 3360 3200 3740 8050 3920 3500 3680 3925 3745 5250 4040 3930 3931 3880 3900 4500 6400
3440 3445 3460 3480 3485 12120 12140 12160 12170 704 705 702 12180 12200 12380 12400 12215 12210 12150 12171
12360 12340 12240 12220 12020 12040 12320 12000 9080 9081 9082 9083 9320 9321 9322 9120 9100 9170 9235 9180
9200 9220 9300 9270 9271 9272 9310 9020 9040 9260 9285 9000 3580 3540 3560 3620 3600 15600 5050 4540 4531 15900
3520 4600 5300 5295 5051 5052 3630 5000 3590 15750 5100 3595 6000 7000 6500 7200 6060 6065 6020 8120 90400
90000 90020 90040 8125 8110 800 12440 870 850 863 600 880 890 1200 4120 4546 4547 4541 4545 4550 4555 4560
4565 4561 4601 4650 4640 4645 4620 4655 4630 5330 5334 5332 5333 5331 5335 1313 1314 1316 1315 7400 7401 7350
3570 3571 15700 7340 7300 7410 9564 9370 9371 9380 9340 9341 9530 9531 9532 9561 9563 9565 9372 9373 9381 9342
9343 9536 9350 9351 90405 90401 90406 90407 16000 15950 16100 16170 16110 15940 16180 16111 16150 16156 16155
16190 16112 16160 15001 3700 15045 15046 15049 15047 15092 15093 15110 15115 15120 5074 5075 5080 5085 5058
5063 5076 5081 5086 5057 5064 5059 5062 15640 15643 15662 15663 8121 8126 8127 15130 15131 15132 703 100000
101120 640 9330 9332 9334 9335 9508 6582 6583 9315 150200 150230 150233 5295 150237 5350 5351 5352 5353 5354 5355
150236 17000 17001 17002 17005 150231 4530 4532 4533 4536 4534 4535 1000000024
""".split()
GLYPHS = [150100, 150101, 151120, 151121, 151122, 151123, 151130, 1000000017]

# Tile colours by the range of the command (fill, border).
AREAS = [
    (100, 2999, (214, 230, 250), (70, 110, 170)),
    (3000, 5999, (222, 240, 214), (70, 130, 60)),
    (6000, 8999, (238, 228, 250), (110, 80, 160)),
    (9000, 11999, (250, 236, 214), (170, 110, 40)),
    (12000, 14999, (250, 220, 220), (170, 60, 60)),
    (15000, 17999, (214, 242, 242), (40, 130, 130)),
    (90000, 99999, (236, 236, 236), (100, 100, 100)),
    (100000, 199999, (250, 246, 206), (150, 130, 30)),
]

FONT = {  # 5 x 7 capitals and digits, one string of five bits per row
    "A": "01110 10001 10001 11111 10001 10001 10001", "B": "11110 10001 10001 11110 10001 10001 11110",
    "C": "01110 10001 10000 10000 10000 10001 01110", "D": "11110 10001 10001 10001 10001 10001 11110",
    "E": "11111 10000 10000 11110 10000 10000 11111", "F": "11111 10000 10000 11110 10000 10000 10000",
    "G": "01110 10001 10000 10111 10001 10001 01111", "H": "10001 10001 10001 11111 10001 10001 10001",
    "I": "01110 00100 00100 00100 00100 00100 01110", "J": "00111 00010 00010 00010 00010 10010 01100",
    "K": "10001 10010 10100 11000 10100 10010 10001", "L": "10000 10000 10000 10000 10000 10000 11111",
    "M": "10001 11011 10101 10101 10001 10001 10001", "N": "10001 11001 10101 10011 10001 10001 10001",
    "O": "01110 10001 10001 10001 10001 10001 01110", "P": "11110 10001 10001 11110 10000 10000 10000",
    "Q": "01110 10001 10001 10001 10101 10010 01101", "R": "11110 10001 10001 11110 10100 10010 10001",
    "S": "01111 10000 10000 01110 00001 00001 11110", "T": "11111 00100 00100 00100 00100 00100 00100",
    "U": "10001 10001 10001 10001 10001 10001 01110", "V": "10001 10001 10001 10001 10001 01010 00100",
    "W": "10001 10001 10001 10101 10101 10101 01010", "X": "10001 10001 01010 00100 01010 10001 10001",
    "Y": "10001 10001 01010 00100 00100 00100 00100", "Z": "11111 00001 00010 00100 01000 10000 11111",
    "0": "01110 10001 10011 10101 11001 10001 01110", "1": "00100 01100 00100 00100 00100 00100 01110",
    "2": "01110 10001 00001 00010 00100 01000 11111", "3": "11111 00010 00100 00010 00001 10001 01110",
    "4": "00010 00110 01010 10010 11111 00010 00010", "5": "11111 10000 11110 00001 00001 10001 01110",
    "6": "00110 01000 10000 11110 10001 10001 01110", "7": "11111 00001 00010 00100 01000 01000 01000",
    "8": "01110 10001 10001 01110 10001 10001 01110", "9": "01110 10001 10001 01111 00001 00010 01100",
}
SMALL_WORDS = {"a", "an", "the", "to", "of", "as", "by", "in", "and", "or", "for", "with", "from", "on", "all"}


def names():
    table = {}
    with open("../commandhints/command-names.txt", encoding="utf-8") as f:
        for line in f:
            key, text = line.rstrip("\n").split("\t", 1)
            table[int(key)] = text
    return table


def initials(text):
    words = [w for w in text.replace("&", "").replace("/", " ").replace("-", " ").split() if w[0].isalnum()]
    picked = [w for w in words if w.lower() not in SMALL_WORDS] or words
    letters = "".join(w[0].upper() for w in picked[:3])
    return "".join(c for c in letters if c in FONT)[:3] or "X"


def blank():
    return [[None] * CELL for _ in range(CELL)]


def tile(command, text):
    cell = blank()
    fill, border = next(((f, b) for lo, hi, f, b in AREAS if lo <= command <= hi), ((230, 230, 230), (90, 90, 90)))
    for y in range(2, 22):
        for x in range(2, 22):
            corner = (x in (2, 21)) and (y in (2, 21))
            if corner:
                continue
            edge = x in (2, 21) or y in (2, 21)
            cell[y][x] = border if edge else fill
    letters = initials(text)
    width = len(letters) * 6 - 1
    x0, y0 = (CELL - width) // 2, 8
    for i, ch in enumerate(letters):
        rows = FONT[ch].split()
        for dy, row in enumerate(rows):
            for dx, bit in enumerate(row):
                if bit == "1":
                    cell[y0 + dy][x0 + i * 6 + dx] = border
    return cell


def theme_icon(name):
    """The theme's icon laid on white, or None where the theme lacks it."""
    path = os.path.join(THEME, name + ".png")
    if not os.path.exists(path):
        return None
    rows = read_png_rgba(path)
    if len(rows) != CELL or len(rows[0]) != CELL:
        return None
    cell = blank()
    for y in range(CELL):
        for x in range(CELL):
            r, g, b, a = rows[y][x]
            if a:
                cell[y][x] = tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b))
    return cell


def glyph(command):
    cell = blank()
    dark = (80, 80, 80)
    if command == 150100:  # separator: a vertical line
        for y in range(3, 21):
            cell[y][12] = (160, 160, 160)
    elif command == 1000000017:  # address book: a closed book, its spine at the left, address lines on it
        cover, fill = (60, 90, 150), (214, 228, 248)
        for y in range(3, 21):
            for x in range(5, 19):
                cell[y][x] = cover if x in (5, 18) or y in (3, 20) or x == 8 else fill
        for y in (8, 11, 14):
            for x in range(10, 17 if y != 14 else 15):
                cell[y][x] = dark
    elif command == 150101:  # row break: a bent arrow
        for x in range(6, 18):
            cell[16][x] = dark
        for y in range(6, 17):
            cell[y][17] = dark
        for d in range(4):
            for k in range(-d, d + 1):
                cell[16 + k][6 + d] = dark
    else:  # triangles: left, right, up, down, drop-down
        direction = {151120: "L", 151121: "R", 151122: "U", 151123: "D", 151130: "D"}[command]
        size = 4 if command == 151130 else 6
        for d in range(size):
            for k in range(-(size - 1 - d), size - d):
                x, y = {"L": (9 + d, 12 + k), "R": (15 - d, 12 + k), "U": (12 + k, 9 + d), "D": (12 + k, 15 - d)}[direction]
                cell[y][x] = dark
    return cell


def write_png(path, cells):
    width, height = CELL * len(cells), CELL
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for cell in cells:
            for x in range(CELL):
                pixel = cell[y][x]
                raw += bytes(pixel) if pixel else b"\xff\xff\xff"
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


table = names()
ids = [0]
cells = [blank()]
seen = set()
for key in TOOLBAR_COMMANDS:
    command = int(key)
    if command in seen:
        continue
    seen.add(command)
    ids.append(command)
    icon = theme_icon(THEME_ICONS[command]) if command in THEME_ICONS else None
    cells.append(icon or tile(command, table.get(command, "?")))
for command in GLYPHS:
    ids.append(command)
    cells.append(glyph(command))
os.makedirs(OUTDIR, exist_ok=True)
write_png(os.path.join(OUTDIR, "TOOLBARIMAGES.png"), cells)
with open(os.path.join(OUTDIR, "TOOLBARIMAGECOMMANDS.bin"), "wb") as f:
    f.write(struct.pack("<%di" % len(ids), *ids))
