#!/usr/bin/python3
# Draws SHAREDGLYPHS.png, the strip of small interface glyphs that GetSharedGlyph cuts up:
# glyphs 0-22 are 16 x 16 cells at x = 16n, glyphs 23-33 are 21 x 16 cells at x = 21n - 115.
# Olive (128, 128, 0) is the transparent colour: GetSharedGlyph replaces it by the background,
# so every cell's top-left pixel stays olive. Plain python3 (zlib only); the PNG is committed.
import os
import struct
import zlib

OLIVE = (128, 128, 0)
COLOURS = {
    ".": OLIVE,
    "k": (64, 64, 64),      # outlines and text
    "g": (128, 128, 128),   # mid grey
    "l": (200, 200, 200),   # light grey faces
    "w": (255, 255, 255),
    "d": (150, 150, 150),   # disabled drawing
    "D": (205, 205, 205),   # disabled accents
    "n": (140, 104, 40),    # folder outline
    "y": (222, 186, 104),   # folder back
    "Y": (244, 214, 142),   # folder front
    "b": (52, 96, 164),     # blue accent
    "B": (150, 180, 222),   # light blue
    "G": (48, 140, 64),     # green: done, fine
    "r": (196, 48, 48),     # red: error, delete
    "o": (222, 138, 32),    # orange: attention
    "p": (228, 144, 150),   # eraser rubber
}
NARROW, WIDE, HEIGHT = 16, 21, 16
NARROW_COUNT, WIDE_COUNT = 23, 11


def canvas(width):
    return [["."] * width for _ in range(HEIGHT)]


def art(rows, width=NARROW):
    assert len(rows) == HEIGHT, rows
    for r in rows:
        assert len(r) == width, (r, len(r))
    return [list(r) for r in rows]


def overlay(cell, rows, left, top):
    """Copies the non-'.' pixels of rows onto cell at (left, top)."""
    for y, r in enumerate(rows):
        for x, ch in enumerate(r):
            if ch != ".":
                cell[top + y][left + x] = ch
    return cell


def recolour(cell, mapping):
    return [[mapping.get(ch, ch) for ch in row] for row in cell]


def polygon(cell, points, ch):
    """Fills the pixels whose centres lie inside the polygon (even-odd rule): crisp edges."""
    for y in range(len(cell)):
        for x in range(len(cell[0])):
            px, py = x + 0.5, y + 0.5
            inside = False
            for i in range(len(points)):
                (x1, y1), (x2, y2) = points[i], points[i - 1]
                if (y1 > py) != (y2 > py) and px < x1 + (py - y1) * (x2 - x1) / (y2 - y1):
                    inside = not inside
            if inside:
                cell[y][x] = ch
    return cell


# ---- 0-4: folders and drives ------------------------------------------------------------

FOLDER_CLOSED = art([
    "................",
    "................",
    "..nnnnn.........",
    ".nyyyyyn........",
    ".nyyyyyynnnnnnn.",
    ".nYYYYYYYYYYYYn.",
    ".nYYYYYYYYYYYYn.",
    ".nYYYYYYYYYYYYn.",
    ".nYYYYYYYYYYYYn.",
    ".nYYYYYYYYYYYYn.",
    ".nYYYYYYYYYYYYn.",
    ".nYYYYYYYYYYYYn.",
    ".nYYYYYYYYYYYYn.",
    ".nnnnnnnnnnnnnn.",
    "................",
    "................",
])

FOLDER_OPEN = art([
    "................",
    "................",
    "..nnnnn.........",
    ".nyyyyyn........",
    ".nyyyyyynnnnnn..",
    ".nyyyyyyyyyyyn..",
    ".nyyynnnnnnnnnnn",
    ".nyynYYYYYYYYYYn",
    ".nyynYYYYYYYYYn.",
    ".nynYYYYYYYYYYn.",
    ".nynYYYYYYYYYn..",
    ".nnYYYYYYYYYYn..",
    ".nnYYYYYYYYYn...",
    ".nnnnnnnnnnnn...",
    "................",
    "................",
])

FIXED_DRIVE = art([
    "................",
    "................",
    "................",
    "................",
    "...kkkkkkkkkk...",
    "..kwwwwwwwwwwk..",
    ".kwwwwwwwwwwwwk.",
    ".kkkkkkkkkkkkkk.",
    ".kllllllllllllk.",
    ".kllllllllllllk.",
    ".klgggggllllGlk.",
    ".kllllllllllllk.",
    ".kkkkkkkkkkkkkk.",
    "................",
    "................",
    "................",
])

REMOVABLE_DRIVE = art([
    "................",
    ".....kkkkkk.....",
    ".....kwkkwk.....",
    ".....kwkkwk.....",
    "....kkkkkkkk....",
    "....kllllllk....",
    "....kllllllk....",
    "....klbbbblk....",
    "....klbbbblk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kllllllk....",
    "....kggggggk....",
    ".....kkkkkk.....",
    "................",
])

NETWORK_DRIVE = art([
    "................",
    "................",
    "...kkkkkkkkkk...",
    "..kwwwwwwwwwwk..",
    ".kkkkkkkkkkkkkk.",
    ".kllllllllllllk.",
    ".klgggggllllGlk.",
    ".kllllllllllllk.",
    ".kkkkkkkkkkkkkk.",
    ".......kk.......",
    ".......kk.......",
    ".....kkkkkk.....",
    "..kkkkkbbkkkkk..",
    ".....kkkkkk.....",
    "................",
    "................",
])

# ---- 5-9: sound event states ----------------------------------------------------------

SPEAKER = [
    "......k.",
    ".....kk.",
    "....kkk.",
    "kkkkkkk.",
    "kwwkkkk.",
    "kwwkkkk.",
    "kwwkkkk.",
    "kkkkkkk.",
    "....kkk.",
    ".....kk.",
    "......k.",
]
WAVES = [
    "......",
    "...b..",
    "....b.",
    ".b..b.",
    "..b..b",
    "..b..b",
    "..b..b",
    ".b..b.",
    "....b.",
    "...b..",
    "......",
]
MUTED = [
    "......",
    "......",
    "......",
    "r...r.",
    ".r.r..",
    "..r...",
    ".r.r..",
    "r...r.",
    "......",
    "......",
    "......",
]
NOTE = art([
    "................",
    "................",
    "......kkkkkkkk..",
    "......kkkkkkkk..",
    "......k......k..",
    "......k......k..",
    "......k......k..",
    "......k......k..",
    "......k......k..",
    "......k......k..",
    "...kkkk...kkkk..",
    "..kkkkk..kkkkk..",
    "..kkkkk..kkkkk..",
    "...kkk....kkk...",
    "................",
    "................",
])
DISABLED = {"k": "d", "w": "D", "b": "D", "r": "D"}


def speaker(extra):
    cell = overlay(canvas(NARROW), SPEAKER, 1, 3)
    return overlay(cell, extra, 9, 3)


NO_SOUND_DISABLED = recolour(speaker(MUTED), DISABLED)
SCHEME_SOUND = speaker(WAVES)
SCHEME_SOUND_DISABLED = recolour(speaker(WAVES), DISABLED)
CUSTOM_SOUND = recolour(NOTE, {"k": "b"})
CUSTOM_SOUND_DISABLED = recolour(NOTE, DISABLED)

# ---- 10-12: document status icons -----------------------------------------------------

PAGE = [
    "kkkkkkkk...",
    "kwwwwwwkk..",
    "kwwwwwwkwk.",
    "kwwwwwwkkkk",
    "kwwwwwwwwwk",
    "kwggggggwwk",
    "kwwwwwwwwwk",
    "kwggggggwwk",
    "kwwwwwwwwwk",
    "kwgggggwwwk",
    "kwwwwwwwwwk",
    "kwwwwwwwwwk",
    "kwwwwwwwwwk",
    "kkkkkkkkkkk",
]
CHECK_BADGE = [
    ".......G",
    "......GG",
    ".....GGG",
    "G...GGG.",
    "GG.GGG..",
    "GGGGG...",
    ".GGG....",
    "..G.....",
]
RESTORE_BADGE = [
    "..b.....",
    ".bb.....",
    "bbbbbb..",
    ".bbbbbb.",
    "..b...bb",
    "......bb",
    "..bbbbb.",
    "..bbbb..",
]


def badged_page(badge):
    """The page with a badge at its lower right, parted from the page by a white rim."""
    cell = overlay(canvas(NARROW), PAGE, 1, 1)
    for y, row in enumerate(badge):
        for x, ch in enumerate(row):
            if ch == ".":
                continue
            for dy in (-1, 0, 1):
                for dx in (-1, 0, 1):
                    cy, cx = 8 + y + dy, 8 + x + dx
                    if 0 <= cy < HEIGHT and 0 <= cx < NARROW and cell[cy][cx] != ".":
                        cell[cy][cx] = "w"
    return overlay(cell, badge, 8, 8)


SAFE_COPY = badged_page(CHECK_BADGE)
RESTORED = badged_page(RESTORE_BADGE)
ENCRYPTED = art([
    "................",
    ".....kkkkkk.....",
    "....kkllllkk....",
    "....kl....lk....",
    "....kl....lk....",
    "....kl....lk....",
    "....kl....lk....",
    "...kkkkkkkkkk...",
    "...kooooooook...",
    "...koookkoook...",
    "...koookkoook...",
    "...kooookoook...",
    "...kooookoook...",
    "...kooooooook...",
    "...kkkkkkkkkk...",
    "................",
])

# ---- 13-14: a spelling checker exists for the language --------------------------------

ABC = [
    ".k..kk...kk",
    "k.k.k.k.k..",
    "kkk.kk..k..",
    "k.k.k.k.k..",
    "k.k.kk...kk",
]
SPELLCHECKER = overlay(overlay(canvas(NARROW), ABC, 1, 2), CHECK_BADGE, 7, 7)

# ---- 15-22: rich label actions and the colour mode ------------------------------------

ERASER = canvas(NARROW)
polygon(ERASER, [(9, 1), (15, 7), (9, 13), (3, 7)], "k")
polygon(ERASER, [(9, 2.4), (13.6, 7), (10.3, 10.3), (5.7, 5.7)], "p")
polygon(ERASER, [(5.7, 5.7), (10.3, 10.3), (9, 11.6), (4.4, 7)], "w")
for x in range(2, 15):
    ERASER[14][x] = "g"

PENCIL = canvas(NARROW)
polygon(PENCIL, [(12, 1), (15, 4), (5, 14), (2, 11)], "k")
polygon(PENCIL, [(12, 2.4), (13.6, 4), (5, 12.6), (3.4, 11)], "y")
polygon(PENCIL, [(2, 11), (5, 14), (1, 15)], "k")
polygon(PENCIL, [(12, 2.4), (13.6, 4), (12.3, 5.3), (10.7, 3.7)], "p")

DELETE = canvas(NARROW)
polygon(DELETE, [(3, 2), (8, 7), (13, 2), (14, 3), (9, 8), (14, 13), (13, 14), (8, 9), (3, 14), (2, 13), (7, 8), (2, 3)], "r")

INCLUDE = art([
    "................",
    "................",
    ".......kkkkkkkk.",
    ".......kwwwwwwk.",
    ".......kwggggwk.",
    ".......kwwwwwwk.",
    ".....G.kwggggwk.",
    ".....GGkwwwwwwk.",
    "GGGGGGGGGggggwk.",
    "GGGGGGGGGwwwwwk.",
    ".....GGkwggggwk.",
    ".....G.kwwwwwwk.",
    ".......kwwwwwwk.",
    ".......kkkkkkkk.",
    "................",
    "................",
])

EXPAND = art([
    "................",
    "................",
    "................",
    "..kk........kk..",
    "...kk......kk...",
    "....kk....kk....",
    ".....kk..kk.....",
    "......kkkk......",
    "..kk...kk...kk..",
    "...kk......kk...",
    "....kk....kk....",
    ".....kk..kk.....",
    "......kkkk......",
    ".......kk.......",
    "................",
    "................",
])
COLLAPSE = [row[:] for row in reversed(EXPAND)]
# Shift down by one so both chevrons sit on the same rows.
COLLAPSE = [["."] * NARROW] + COLLAPSE[:-1]

REPLACE = art([
    "................",
    "................",
    "..........b.....",
    "..........bb....",
    "..bbbbbbbbbbb...",
    "..bbbbbbbbbbbb..",
    "..........bb....",
    "..........b.....",
    ".....k..........",
    "....kk..........",
    "...kkkkkkkkkkk..",
    "..kkkkkkkkkkkk..",
    "....kk..........",
    ".....k..........",
    "................",
    "................",
])

COLOUR_MODE = canvas(NARROW)
for y in range(HEIGHT):
    for x in range(NARROW):
        d2 = (x + 0.5 - 8) ** 2 + (y + 0.5 - 8) ** 2
        if d2 <= 6.6 ** 2:
            COLOUR_MODE[y][x] = "k" if d2 > 5.4 ** 2 or x >= 8 else "w"

# ---- 23-33: spelling states (21 wide) -------------------------------------------------

QUESTION = [
    "..ooo...",
    ".oo.oo..",
    "....oo..",
    "...oo...",
    "...oo...",
    "........",
    "...oo...",
    "...oo...",
]
CROSS = [
    "rr....rr",
    ".rr..rr.",
    "..rrrr..",
    "...rr...",
    "..rrrr..",
    ".rr..rr.",
    "rr....rr",
]
WAVY = ["r...r...r..", ".r.r.r.r.r.", "..r...r...r"]
PENDING = ["g..g..g"]
# Six dots around a circle; the running animation lights one per frame.
SPINNER = [(16, 3), (18, 5), (18, 8), (16, 10), (14, 8), (14, 5)]


def spelling(badge=None, at=(13, 4), letters="k", wavy=False):
    cell = overlay(canvas(WIDE), recolour(ABC, {"k": letters}), 1, 4)
    if wavy:
        overlay(cell, WAVY, 1, 10)
    if badge:
        overlay(cell, badge, *at)
    return cell


def spinner(frame):
    cell = spelling()
    for i, (x, y) in enumerate(SPINNER):
        age = (frame - i) % len(SPINNER)
        ch = "b" if age == 0 else "B" if age == 1 else "D"
        for dy in (0, 1):
            for dx in (0, 1):
                cell[y + dy][x + dx] = ch
    return cell


SPELLING = [
    spelling(letters="d"),                       # 23: spelling as you type is off
    spelling(PENDING, (13, 8)),                  # 24: not checked yet
    spelling(CHECK_BADGE, (13, 3)),              # 25: checked, nothing found
    spelling(QUESTION, (14, 3)),                 # 26: text without a checker or language
    spelling(CROSS, (13, 3), wavy=True),         # 27: misspellings found
] + [spinner(f) for f in range(6)]              # 28-33: checking, six animation frames

NARROW_GLYPHS = [
    FOLDER_CLOSED, FOLDER_OPEN, FIXED_DRIVE, REMOVABLE_DRIVE, NETWORK_DRIVE,
    NO_SOUND_DISABLED, SCHEME_SOUND, SCHEME_SOUND_DISABLED, CUSTOM_SOUND, CUSTOM_SOUND_DISABLED,
    SAFE_COPY, RESTORED, ENCRYPTED, SPELLCHECKER, SPELLCHECKER,
    ERASER, PENCIL, DELETE, INCLUDE, EXPAND, COLLAPSE, REPLACE, COLOUR_MODE,
]


def strip():
    assert len(NARROW_GLYPHS) == NARROW_COUNT and len(SPELLING) == WIDE_COUNT
    rows = [[] for _ in range(HEIGHT)]
    for cell in NARROW_GLYPHS + SPELLING:
        assert cell[0][0] == ".", "the top-left pixel is the transparent colour"
        for y in range(HEIGHT):
            rows[y].extend(cell[y])
    return rows


def write_png(path, rows):
    keys = list(COLOURS)
    palette = b"".join(bytes(COLOURS[k]) for k in keys)
    index = {k: i for i, k in enumerate(keys)}
    raw = b"".join(b"\0" + bytes(index[ch] for ch in row) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 3, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"PLTE", palette)
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    write_png("SHAREDGLYPHS.png", strip())
