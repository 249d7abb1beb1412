#!/usr/bin/python3
# Draws the command icon strips at build time, one for each icon size the command bars use
# (small, normal and large buttons: 20, 24 and 28 pixels at the design font, grown with the
# interface font, so 22, 26 and 30 with a font a pixel taller, up to 32; and the sizes of an
# interface enlarged up to one and a half times, 36 to 48; the Control Board's tabs are bars
# of the same style): OUTDIR/TOOLBARIMAGES<SIZE>.png, one row of SIZE x SIZE cells. The table
# OUTDIR/TOOLBARIMAGECOMMANDS.bin, one little-endian int32 per cell naming the command whose
# icon the cell holds (cell 0 is command 0, no image), is the same for every size.
# Every command a toolbar, a Control Board tab or a panel's bar shows has a picture: the icon
# of a freely licensed theme Debian ships where one fits (Adwaita first, then Tango; see
# LICENSES.md), else one painted here from simple shapes that explain the command (a table
# with a red cross deletes a table), often a theme icon with a small sign on its corner.
# Each size gets its own drawing, never a resampled copy of another size: the painted pictures
# are painted at that size, and a theme icon is taken from the theme's folder of that size,
# else rendered from the theme's scalable drawing at that size, else (Adwaita ships its
# full-colour icons at 24 and 48 pixels only) reduced here from the theme's next larger
# rendition by averaging the area each pixel covers, its edges sharpened again where it shrinks
# to less than two thirds; a rendition is never enlarged.
# OUTDIR/TOOLBARIMAGESDARK<SIZE>.png is the same strip for dark mode: its first row of cells
# holds the colours (ink made light) laid on black, its second row each pixel's cover as grey,
# so the program lays the pictures on any dark face. The separator, row break, scroll and
# drop-down arrows are our own glyphs.
# Plain python3 (zlib only), with rsvg-convert (Debian's librsvg2-bin) for scalable drawings.
# Usage: make-toolbar-images.py OUTDIR SIZE draws the two strips of one size;
#        make-toolbar-images.py OUTDIR commands writes the table of the cells' commands.
import functools
import os
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "png"))
from pngfile import decode_png_rgba, read_theme_icon, write_rgb_png  # noqa: E402
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import vectorshapes  # noqa: E402

OUTDIR = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.getcwd()
WHAT = sys.argv[2] if len(sys.argv) > 2 else "24"
os.chdir(os.path.dirname(os.path.abspath(__file__)))
# The icon sizes of the command bars: Small, Normal and Large (20, 24, 28) times the interface
# font's height over the design height of 13 pixels, for fonts of 13 and 14 pixels, and every
# even size between; then every fourth size up to 48, for an interface enlarged up to 150%
# (its large buttons are 42 pixels). The program takes the strip of its size, or reduces the
# next larger one for a size between. Adwaita's full-colour pictures stop at 48 pixels, so no
# larger strip is drawn: it could only enlarge them.
SIZES = (20, 22, 24, 26, 28, 30, 32, 36, 40, 44, 48)
CELL = 24 if WHAT == "commands" else int(WHAT)
if WHAT != "commands" and CELL not in SIZES:
    raise SystemExit("make-toolbar-images.py: no strip of %s pixels is drawn" % WHAT)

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
1000000015 1000000016 1000000030 1000000031 1000000032 1000000033
"""
GLYPHS = [150100, 150101, 151120, 151121, 151122, 151123, 151130, 1000000017]

# The other commands: (picture, sign). The picture is a theme icon ("theme:NAME", looked up
# in Adwaita, then in Tango) or one of the painter's motifs; the sign, when there is one, is
# laid on the picture's bottom-right corner and says what the command does to it.
V = vectorshapes
PICTURES = {
    125: ("theme:x-office-document-template", None), 265: (V.orientation, None), 12310: (V.shrink_pages, None),
    123: ("theme:document-save", "gear"), 231: (V.book, "save"), 230: (V.web_page, "save"), 202: (V.zip_motif, None),
    220: ("theme:document-save", "all"), 1311: (V.project, "add"), 1312: (V.project, "open"), 233: (V.several_pages, "refresh"),
    8050: (V.selection, "add"), 3920: (V.join_paragraphs, None), 3500: (V.selection, "copy"), 3680: (V.selection, "save"),
    3925: (V.split_paragraphs, None), 3745: (lambda p: V.selection(p, True), None), 5250: (V.clip_library, "add"),
    4040: (V.case_motif, None), 3880: ("theme:edit-undo", "all"), 3900: ("theme:edit-redo", "all"), 6400: (V.chest, None),
    3440: (V.chest, "add"), 3445: (V.chest, "down"), 3460: (V.chest, "remove"), 3480: (V.chest, "up"),
    3485: (V.chest, "clipboard"), 704: (V.marker, None), 705: (lambda p: V.colour_bar(p, V.RED), None), 702: (V.brush, None),
    12180: (lambda p: V.super_sub(p, True), None), 12200: (lambda p: V.super_sub(p, False), None),
    12380: (lambda p: V.offset(p, True), None), 12400: (lambda p: V.offset(p, False), None),
    12215: (lambda p: V.caps(p, False), None), 12210: (lambda p: V.caps(p, True), None), 12150: (V.underline_colour, None),
    12171: (V.double_strike, None), 12360: (lambda p: V.spacing_text(p, True), None),
    12340: (lambda p: V.spacing_text(p, False), None), 12240: (lambda p: V.font_size(p, True), None),
    12220: (lambda p: V.font_size(p, False), None), 12020: (V.font_motif, "copy"), 12040: (V.font_motif, "clipboard"),
    12320: (V.font_motif, "refresh"), 12000: (V.font_motif, "gear"), 9320: (V.bullets, None),
    9321: (lambda p: V.bullets(p, True), None), 9322: (lambda p: V.bullets(p, True, True), None),
    9170: (V.first_line, None), 9235: (V.spacing_around, None), 9180: (lambda p: V.line_spacing(p, 3), None),
    9200: (lambda p: V.line_spacing(p, 4.5), None), 9220: (lambda p: V.line_spacing(p, 6), None),
    9300: (V.style_motif, None), 9270: (lambda p: V.keep_together(p, "next"), None),
    9271: (lambda p: V.keep_together(p, "lines"), None), 9272: (lambda p: V.keep_together(p, "break"), None),
    9310: (V.style_motif, "refresh"), 9020: (V.paragraph, "copy"), 9040: (V.paragraph, "clipboard"),
    9260: (V.paragraph, "refresh"), 9285: (V.borders, None), 9000: (V.paragraph, "gear"), 3560: (V.clock, None),
    15600: (V.columns_motif, None), 5050: (V.note, None), 15900: (lambda p: V.table(p, header=True), None),
    3520: (V.calendar, None), 4600: (V.toc, None), 5300: (V.index_motif, "add"), 5295: (V.index_motif, None),
    5051: (V.note, "add"), 5052: (lambda p: (V.note(p), V.badge(p, "down")), None), 3630: (V.field_motif, None),
    3590: (V.hline, None), 15750: (V.page_number, None), 5100: (V.addresses, None), 3595: (V.dropcap, None),
    6000: ("theme:accessories-character-map", None), 6500: (V.headings, "gear"), 7200: (V.header_footer, None),
    6060: (V.ruler, None), 6065: (lambda p: V.ruler(p, True), None), 6020: (V.margins, None), 8120: (V.spotlight, None),
    90400: (V.side_by_side, None), 90000: (lambda p: V.two_windows(p, "cascade"), None),
    90020: (lambda p: V.two_windows(p, "horizontal"), None), 90040: (lambda p: V.two_windows(p, "vertical"), None),
    8125: (V.split_window, None), 8110: (V.whitespace, None), 12440: (V.language, None), 870: (V.hyphen_motif, None),
    850: ("theme:tools-check-spelling", "edit"), 863: (V.words_check, "edit"), 600: (V.tally, None), 890: (V.overused, None),
    4541: ("theme:insert-link", "edit"), 4550: ("theme:insert-link", "select"), 4555: ("theme:insert-link", "copy"),
    4560: ("theme:insert-link", "off"), 4565: ("theme:insert-link", "remove"), 4561: ("theme:insert-link", "right"),
    4601: (V.toc, "edit"), 4650: (V.toc, "off"), 4640: (V.toc, "select"), 4645: (V.toc, "copy"),
    4620: (V.toc, "refresh"), 4655: (V.toc, "remove"), 4630: (V.page_number, "refresh"),
    5330: (V.index_motif, "edit"), 5334: (V.index_motif, "off"), 5332: (V.index_motif, "select"),
    5333: (V.index_motif, "copy"), 5331: (V.index_motif, "refresh"), 5335: (V.index_motif, "remove"),
    1313: (V.project, "save"), 1314: (V.project, "edit"), 1316: (V.project, "minus"), 1315: (V.project, "close"),
    7350: (V.header_switch, None), 3570: (V.page_number, None), 3571: (lambda p: V.page_number(p, True), None),
    15700: (V.number_format, "gear"), 7340: (V.header_footer, "link"), 7300: (V.eye, None), 7410: (V.header_footer, "close"),
    9564: (lambda p: V.list_level(p, False), None), 9370: (lambda p: V.bullet_size(p, False, False), None),
    9371: (lambda p: V.bullet_size(p, False, True), None), 9380: (lambda p: V.manual_list(p, False), None),
    9340: (V.bullets, "left"), 9341: (V.bullets, "right"), 9530: (V.bullet_symbol, "edit"), 9531: (V.bullet_symbol, "picture"),
    9532: (V.bullet_symbol, "clipboard"), 9561: (lambda p: V.bullets(p, True), "edit"),
    9563: (lambda p: V.bullets(p, True), "select"), 9565: (lambda p: V.list_level(p, True), None),
    9372: (lambda p: V.bullet_size(p, True, False), None), 9373: (lambda p: V.bullet_size(p, True, True), None),
    9381: (lambda p: V.manual_list(p, True), None), 9342: (lambda p: V.bullets(p, True), "left"),
    9343: (lambda p: V.bullets(p, True), "right"), 9536: (lambda p: V.bullets(p, True), "remove"),
    9350: (lambda p: V.bullets(p, True), "add"), 9351: (lambda p: V.bullets(p, True), "down"),
    90405: (V.side_by_side, "refresh"), 90401: (lambda p: V.side_by_side(p, True), None), 90406: (V.swap, None),
    90407: (V.side_by_side, "close"), 16000: (V.table, "gear"), 15950: (V.table, "select"), 16100: (V.gridlines, None),
    16170: (V.cell_align, None), 16110: (V.merged, None), 15940: (V.table, "add"),
    16180: (lambda p: (V.table(p), p.rect(10, 9.8, 14.2, 14.2, V.YELLOW)), None),
    16111: (lambda p: V.merged(p, True), None), 16150: (V.table, "remove"),
    16156: (lambda p: V.distribute(p, True), None), 16155: (lambda p: V.distribute(p, False), None),
    16190: (lambda p: V.table(p, header=True), "down"), 16112: (V.split_table, None), 16160: (V.table_to_text, None),
    15001: (V.picture_layout, None), 3700: (V.picture, "save"), 15045: (V.picture, "select"), 15046: (V.picture, "copy"),
    15049: (V.quality, None), 15047: (V.picture, "remove"), 15110: (V.hline, "gear"), 15115: (V.hline, "select"),
    15120: (V.hline, "remove"), 5074: (V.note, "gear"), 5075: (V.note, "swap"), 5080: (V.note, "up"),
    5085: (V.note, "select"), 5058: (V.note, "right"), 5063: (V.note, "remove"), 5076: (V.note, "swap"),
    5081: (V.note, "up"), 5086: (V.note, "select"), 5057: (V.note, "left"), 5064: (V.note, "remove"),
    5059: (V.swap, None), 5062: (V.note, "remove"), 15640: (V.section_type, None), 15643: (V.section, "gear"),
    15662: (V.section, "up"), 15663: (V.section, "down"), 8121: (V.spotlight, "gear"), 8126: (V.swap, None),
    8127: (V.split_window, "gear"), 15130: (V.dropcap, "gear"), 15131: (V.dropcap, "select"), 15132: (V.dropcap, "remove"),
    9330: (lambda p: V.bullets(p, True), "find"), 9332: (lambda p: V.bullets(p, True), "add"),
    9334: (lambda p: V.bullets(p, True), "edit"), 9335: (lambda p: V.bullets(p, True), "remove"),
    9508: (V.restore_gallery, "refresh"), 6582: (V.headings, "left"), 6583: (V.headings, "right"),
    9315: (lambda p: V.bullets(p, True), None), 150200: (V.picture_layout, None), 150230: (V.headings, None),
    150233: (V.section, None), 150237: (V.selection, None), 5350: (V.selection, "select"), 5351: (V.selection, "add"),
    5352: (V.selection, "minus"), 5353: (V.selection, "remove"), 5354: (V.selection, "copy"),
    5355: (V.selection, "refresh"), 150236: (V.reveal, None), 17000: (V.font_motif, "find"), 17001: (V.paragraph, "find"),
    17002: (V.style_motif, "find"), 17005: (V.compare, None), 150231: ("theme:bookmark-new", None),
    4530: ("theme:bookmark-new", "right"), 4532: ("theme:bookmark-new", "edit"), 4533: ("theme:bookmark-new", "remove"),
    4536: ("theme:bookmark-new", "link"), 4534: ("theme:bookmark-new", "sort-name"),
    4535: ("theme:bookmark-new", "sort-place"), 6570: (V.headings, "remove"), 6571: (V.headings, "all"),
    6575: (V.headings, "down"), 6580: (V.headings, "select"), 6581: (V.headings, "all"),
    15670: (V.section, "add"), 15664: (V.section, "remove"), 15661: (V.section, "select"),
    9600: (V.style_motif, "add"), 9601: (V.style_motif, "edit"), 9610: (V.style_motif, "remove"),
    9625: (V.style_motif, "open"), 9615: (V.style_motif, "right"), 9620: (V.style_motif, "select"),
    9333: (V.restore_gallery, "right"), 9331: (lambda p: V.bullets(p, True), "link"),
    15800: (V.format_palette, "add"), 706: (V.brush, "find"), 15810: (V.format_palette, "edit"),
    15820: (V.format_palette, "remove"), 15835: (V.format_palette, "right"), 15830: (V.brush, "down"),
    5200: (V.clip_library, "right"), 5210: (V.clip_library, "edit"), 5212: (V.clip_library, "sort-name"),
    5205: (V.clip_library, "remove"), 5213: (V.clip_library, "clipboard"), 5215: (V.clip_library, "gear"),
    # The toggles over the Overused Words frequency list: the order, and what the list holds.
    1000000015: (V.overused, "sort-name"), 1000000016: (V.tally, "down"), 1000000030: (V.overused, "up"),
    1000000031: (V.overused, "link"), 1000000032: (V.numerals, None), 1000000033: (V.phrases, None),
}
# The Control Board's panels with a bar of their own whose tab shares no other command's picture.
BOARD_COMMANDS = """
6582 6583 6570 6571 6575 6580 6581 4532 4533 4536 4534 4535 4530 15670 15664 15662 15663 15661
9600 9601 9610 9625 9615 9620 9332 9333 9334 9335 9331 9330 17000 17001 17002 17005 5350 5351 5352 5353 5354
5355 15800 706 15810 15820 15835 15830 5200 5210 5212 5205 5213 5250 5215 150230 150231 150233 150236 150237
""".split()

# The themes the pictures come from, in the order they are asked (see LICENSES.md): each is
# its folders of fixed-size pictures, by size, and its folders of scalable drawings.
ADWAITA = "/usr/share/icons/Adwaita"
TANGO = "/usr/share/icons/Tango"
TANGO_KINDS = ("actions", "apps", "categories", "devices", "emblems", "mimetypes", "places", "status")
THEMES = [
    ({size: [ADWAITA + "/%dx%d/legacy" % (size, size)] for size in (24, 48)}, []),
    ({size: [TANGO + "/%dx%d/%s" % (size, size, kind) for kind in TANGO_KINDS] for size in (16, 22, 24, 32)},
     [TANGO + "/scalable/" + kind for kind in TANGO_KINDS]),
]


@functools.lru_cache(maxsize=None)
def fixed_renditions(theme, name):
    """The theme's pictures of the icon, by their size, as RGBA rows (read once)."""
    sized_folders = THEMES[theme][0]
    found = {}
    for size, folders in sized_folders.items():
        for folder in folders:
            rows = read_theme_icon(folder, name, size)
            if rows is not None:
                found[size] = rows
                break
    return found


def scalable_drawing(folders, name):
    for folder in folders:
        path = os.path.join(folder, name + ".svg")
        if os.path.exists(path):
            return path
    return None


def rendered_svg(path, size):
    """The scalable drawing rendered at size x size pixels by rsvg-convert."""
    tool = shutil.which("rsvg-convert")
    if tool is None:
        raise SystemExit("make-toolbar-images.py: rsvg-convert (Debian's librsvg2-bin) renders " + path)
    png = subprocess.run([tool, "--width", str(size), "--height", str(size), path], check=True,
                         stdout=subprocess.PIPE).stdout
    rows = decode_png_rgba(png, path)
    if len(rows) != size or len(rows[0]) != size:
        raise SystemExit("make-toolbar-images.py: %s rendered at another size than %d" % (path, size))
    return rows


def area_reduced(rows, size):
    """RGBA rows reduced to size x size: each pixel averages the area of the source it covers,
    weighted by cover, so edges stay as sharp as the smaller grid allows."""
    source = len(rows)
    step = source / size
    reduced = []
    for oy in range(size):
        y0, y1 = oy * step, (oy + 1) * step
        line = []
        for ox in range(size):
            x0, x1 = ox * step, (ox + 1) * step
            red = green = blue = cover = area = 0.0
            for sy in range(int(y0), min(source, int(-(-y1 // 1)))):
                height = min(y1, sy + 1) - max(y0, sy)
                for sx in range(int(x0), min(source, int(-(-x1 // 1)))):
                    share = height * (min(x1, sx + 1) - max(x0, sx))
                    if share <= 0:
                        continue
                    r, g, b, a = rows[sy][sx]
                    red, green, blue = red + r * a * share, green + g * a * share, blue + b * a * share
                    cover += a * share
                    area += share
            if cover <= 0:
                line.append((0, 0, 0, 0))
            else:
                line.append((int(round(red / cover)), int(round(green / cover)), int(round(blue / cover)),
                             int(round(cover / area))))
        reduced.append(line)
    return reduced


def sharpened(rows, amount=0.5):
    """RGBA rows with their edges' contrast raised (an unsharp mask over each pixel's 3 x 3
    neighbourhood, on colours weighted by cover): a picture reduced to little more than half
    its size loses the contrast of its thin outlines, and a disabled button, drawn faded,
    would then hardly show it."""
    n = len(rows)
    weighted = [[(r * a / 255.0, g * a / 255.0, b * a / 255.0, float(a)) for r, g, b, a in row] for row in rows]
    result = []
    for y in range(n):
        line = []
        for x in range(n):
            around = [weighted[ny][nx] for ny in range(max(0, y - 1), min(n, y + 2))
                      for nx in range(max(0, x - 1), min(n, x + 2))]
            mean = [sum(p[k] for p in around) / len(around) for k in range(4)]
            value = [min(255.0, max(0.0, weighted[y][x][k] + amount * (weighted[y][x][k] - mean[k]))) for k in range(4)]
            cover = value[3]
            line.append(tuple(int(round(min(255.0, c * 255.0 / cover))) if cover > 0 else 0 for c in value[:3]) +
                        (int(round(cover)),))
        result.append(line)
    return result


def theme_rgba(name):
    """The icon `name` at CELL pixels from the first theme that has it, as RGBA rows, or None:
    the theme's own picture of that size, else its scalable drawing rendered at that size,
    else its next larger picture reduced (its largest, should none be larger)."""
    for theme, (_, scalable_folders) in enumerate(THEMES):
        fixed = fixed_renditions(theme, name)
        if CELL in fixed:
            return fixed[CELL]
        drawing = scalable_drawing(scalable_folders, name)
        if drawing is not None:
            return rendered_svg(drawing, CELL)
        if fixed:
            larger = [size for size in fixed if size > CELL]
            source = min(larger) if larger else max(fixed)
            reduced = area_reduced(fixed[source], CELL)
            return sharpened(reduced) if source >= 1.5 * CELL else reduced
    return None


def painted(recipe):
    motif, sign = recipe
    picture = vectorshapes.Picture(CELL)
    if isinstance(motif, str):
        rows = theme_rgba(motif[len("theme:"):])
        if rows is None:
            raise SystemExit("make-toolbar-images.py: no theme has the icon " + motif)
        picture.rows = [list(row) for row in rows]
    else:
        motif(picture)
    if sign:
        vectorshapes.badge(picture, sign)
    return picture.rows


def on_white(rows):
    """RGBA rows laid on white, as buttons draw their cell on white."""
    return [[tuple((c * a + 255 * (255 - a) + 127) // 255 for c in (r, g, b)) for r, g, b, a in row] for row in rows]


def for_dark_mode(rows):
    """The dark-mode variant: grey and near-black strokes become light, so that the picture
    reads on a dark face; coloured parts keep their hue and are lifted a little. Returned as
    two lists of rows: the colours multiplied by their cover (laid on black), and the cover
    as grey, so the program lays them on whatever face the button has."""
    colours, covers = [], []
    for row in rows:
        colour_row, cover_row = [], []
        for r, g, b, a in row:
            hi, lo = max(r, g, b), min(r, g, b)
            light = (hi + lo) / 2
            if hi - lo < 48:  # a grey: its lightness is turned over (black ink becomes near white)
                shift = (255 - light * 0.75) - light
                r, g, b = (min(255, max(0, int(c + shift))) for c in (r, g, b))
            else:  # a colour: lifted towards white by a quarter, so dark hues stay visible
                r, g, b = (int(c + (255 - c) * 0.25) for c in (r, g, b))
            colour_row.append(tuple(c * a // 255 for c in (r, g, b)))
            cover_row.append((a, a, a))
        colours.append(colour_row)
        covers.append(cover_row)
    return colours, covers


def glyph(command):
    """The glyph as RGBA rows, painted in the 24-unit square at CELL pixels; at 24 pixels its
    straight strokes fall on whole pixels."""
    p = vectorshapes.Picture(CELL)
    dark = (80, 80, 80)
    if command == 150100:  # separator: a vertical line
        p.rect(12, 3, 13, 21, (160, 160, 160))
    elif command == 1000000017:  # address book: a closed book, its spine at the left, address lines on it
        cover, fill = (60, 90, 150), (214, 228, 248)
        p.frame(5, 3, 19, 21, cover, 1.0, fill)
        p.rect(8, 4, 9, 20, cover)
        for y, end in ((8, 17), (11, 17), (14, 15)):
            p.rect(10, y, end, y + 1, dark)
    elif command == 150101:  # row break: a bent arrow
        p.rect(9, 16, 18, 17, dark)
        p.rect(17, 6, 18, 16, dark)
        p.polygon([(6, 16.5), (10, 12.5), (10, 20.5)], dark)
    else:  # triangles: left, right, up, down, drop-down
        direction = {151120: "L", 151121: "R", 151122: "U", 151123: "D", 151130: "D"}[command]
        size = 4 if command == 151130 else 6
        tip = {"L": (9, 12.5), "R": (16, 12.5), "U": (12.5, 9), "D": (12.5, 16)}[direction]
        ahead = {"L": (1, 0), "R": (-1, 0), "U": (0, 1), "D": (0, -1)}[direction]
        base = (tip[0] + ahead[0] * size, tip[1] + ahead[1] * size)
        half = size - 0.5
        p.polygon([tip, (base[0] + ahead[1] * half, base[1] + ahead[0] * half),
                   (base[0] - ahead[1] * half, base[1] - ahead[0] * half)], dark)
    return p.rows


def blank():
    return [[(0, 0, 0, 0)] * CELL for _ in range(CELL)]


def strip_rows(cells):
    return [[cell[y][x] for cell in cells for x in range(CELL)] for y in range(CELL)]


def cell_commands():
    """The commands of the cells in strip order: cell 0 holds none, the glyphs come last."""
    ids = [0]
    for key in TOOLBAR_COMMANDS.split() + BOARD_COMMANDS:
        if int(key) not in ids:
            ids.append(int(key))
    return ids + GLYPHS


def picture_of(command):
    if command in GLYPHS:
        return glyph(command)
    if command in THEME_ICONS:
        rows = theme_rgba(THEME_ICONS[command])
        if rows is None:
            raise SystemExit("make-toolbar-images.py: the theme lacks the icon of command %d" % command)
        return rows
    if command in PICTURES:
        return painted(PICTURES[command])
    raise SystemExit("make-toolbar-images.py: no picture for command %d" % command)


def main():
    ids = cell_commands()
    os.makedirs(OUTDIR, exist_ok=True)
    if WHAT == "commands":
        with open(os.path.join(OUTDIR, "TOOLBARIMAGECOMMANDS.bin"), "wb") as f:
            f.write(struct.pack("<%di" % len(ids), *ids))
        return
    cells = [blank()] + [picture_of(command) for command in ids[1:]]
    write_rgb_png(os.path.join(OUTDIR, "TOOLBARIMAGES%d.png" % CELL), strip_rows([on_white(cell) for cell in cells]))
    dark = [for_dark_mode(cell) for cell in cells]
    write_rgb_png(os.path.join(OUTDIR, "TOOLBARIMAGESDARK%d.png" % CELL),
                  strip_rows([colours for colours, _ in dark]) + strip_rows([covers for _, covers in dark]))


main()
