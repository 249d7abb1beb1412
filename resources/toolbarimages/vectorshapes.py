"""A small anti-aliased painter for the command pictures the icon themes lack: shapes in a
24-unit square (filled polygons, rectangles, ellipses and thick lines) laid one over another
with 4 x 4 samples per pixel, and the motifs the pictures are made of (a page, text lines,
a table, a list ...) with the small signs laid on their corner (add, remove, edit ...).
A picture is a list of RGBA rows; plain python3."""
import math

SAMPLES = 4

INK = (60, 64, 72)
GREY = (128, 132, 140)
PAPER = (255, 255, 255)
EDGE = (110, 116, 128)
BLUE = (52, 101, 164)
LIGHT_BLUE = (114, 159, 207)
GREEN = (78, 154, 6)
RED = (204, 0, 0)
ORANGE = (245, 121, 0)
YELLOW = (237, 212, 0)
PURPLE = (117, 80, 123)
BROWN = (143, 89, 2)


class Picture:
    def __init__(self, size=24):
        self.size = size
        self.rows = [[(0, 0, 0, 0)] * size for _ in range(size)]

    def paint(self, inside, box, colour, alpha=1.0):
        """Lays `colour` over every pixel of `box` (x0, y0, x1, y1 in units) by the share of
        its samples for which inside(x, y) holds."""
        scale = self.size / 24.0
        x0, y0, x1, y1 = box
        px0, py0 = max(0, int(x0 * scale) - 1), max(0, int(y0 * scale) - 1)
        px1, py1 = min(self.size, int(x1 * scale) + 2), min(self.size, int(y1 * scale) + 2)
        step = 1.0 / SAMPLES
        for py in range(py0, py1):
            for px in range(px0, px1):
                hits = 0
                for sy in range(SAMPLES):
                    for sx in range(SAMPLES):
                        if inside((px + (sx + 0.5) * step) / scale, (py + (sy + 0.5) * step) / scale):
                            hits += 1
                if hits:
                    self.over(px, py, colour, alpha * hits / (SAMPLES * SAMPLES))

    def over(self, px, py, colour, a):
        r, g, b, old = self.rows[py][px]
        old /= 255.0
        out = a + old * (1 - a)
        if out <= 0:
            return
        mixed = [(c * a + d * old * (1 - a)) / out for c, d in zip(colour, (r, g, b))]
        self.rows[py][px] = tuple(int(round(v)) for v in mixed) + (int(round(out * 255)),)

    # Shapes ---------------------------------------------------------------------------------

    def polygon(self, points, colour, alpha=1.0):
        """Fills the polygon by the even-odd rule, sampled as paint() samples: along each row of
        samples the edges' crossings bound the runs of samples inside, so that a picture of
        any size is painted in time that grows with its rows rather than with every sample."""
        scale = self.size / 24.0
        ys = [p[1] for p in points]
        xs = [p[0] for p in points]
        px0, px1 = max(0, int(min(xs) * scale) - 1), min(self.size, int(max(xs) * scale) + 2)
        py0, py1 = max(0, int(min(ys) * scale) - 1), min(self.size, int(max(ys) * scale) + 2)
        edges = [(points[i - 1], points[i]) for i in range(len(points))]
        per_unit = SAMPLES * scale  # samples per unit along a row
        first, last = px0 * SAMPLES, px1 * SAMPLES  # the samples of the pixels in reach
        for py in range(py0, py1):
            hits = [0] * (px1 - px0)
            for sy in range(SAMPLES):
                y = (py + (sy + 0.5) / SAMPLES) / scale
                crossings = sorted((xj - xi) * (y - yi) / (yj - yi) + xi
                                   for (xj, yj), (xi, yi) in edges if (yi > y) != (yj > y))
                # A sample at x is inside when an odd number of crossings lie beyond it: the
                # samples from the even crossings up to (not at) the odd ones.
                for k in range(0, len(crossings) - 1, 2):
                    start = max(first, math.ceil(crossings[k] * per_unit - 0.5))
                    stop = min(last, math.ceil(crossings[k + 1] * per_unit - 0.5))
                    for sample in range(start, stop):
                        hits[sample // SAMPLES - px0] += 1
            for px, count in enumerate(hits):
                if count:
                    self.over(px0 + px, py, colour, alpha * count / (SAMPLES * SAMPLES))

    def rect(self, x0, y0, x1, y1, colour, alpha=1.0):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour, alpha)

    def frame(self, x0, y0, x1, y1, colour, width=1.0, fill=None):
        if fill is not None:
            self.rect(x0, y0, x1, y1, fill)
        self.paint(lambda x, y: x0 <= x < x1 and y0 <= y < y1 and not (
            x0 + width <= x < x1 - width and y0 + width <= y < y1 - width), (x0, y0, x1, y1), colour)

    def ellipse(self, cx, cy, rx, ry, colour, alpha=1.0):
        self.paint(lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0,
                   (cx - rx, cy - ry, cx + rx, cy + ry), colour, alpha)

    def ring(self, cx, cy, r, width, colour):
        self.paint(lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r ** 2,
                   (cx - r, cy - r, cx + r, cy + r), colour)

    def line(self, x0, y0, x1, y1, colour, width=1.5):
        dx, dy = x1 - x0, y1 - y0
        length = (dx * dx + dy * dy) ** 0.5 or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)

    def arrow(self, x0, y0, x1, y1, colour, width=2.0, head=4.0):
        dx, dy = x1 - x0, y1 - y0
        length = (dx * dx + dy * dy) ** 0.5 or 1.0
        ux, uy = dx / length, dy / length
        bx, by = x1 - ux * head, y1 - uy * head
        self.line(x0, y0, bx + ux * 0.5, by + uy * 0.5, colour, width)
        self.polygon([(x1, y1), (bx - uy * head * 0.8, by + ux * head * 0.8),
                      (bx + uy * head * 0.8, by - ux * head * 0.8)], colour)


# Motifs -------------------------------------------------------------------------------------

def page(p, x0=4, y0=2, x1=20, y1=22):
    fold = 5
    p.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)], EDGE)
    p.polygon([(x0 + 1, y0 + 1), (x1 - fold - 0.4, y0 + 1), (x1 - 1, y0 + fold + 0.4), (x1 - 1, y1 - 1),
               (x0 + 1, y1 - 1)], PAPER)
    p.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)], (200, 204, 210))


def text_lines(p, x0, x1, ys, colour=INK, width=1.4, short_last=True):
    for i, y in enumerate(ys):
        end = x1 - (x1 - x0) * 0.35 if short_last and i == len(ys) - 1 else x1
        p.line(x0, y, end, y, colour, width)


def document(p):
    page(p)
    text_lines(p, 7, 17, [8, 11, 14, 17])


def table(p, x0=3, y0=4, x1=21, y1=20, rows=3, columns=3, header=False):
    p.frame(x0, y0, x1, y1, INK, 1.2, PAPER)
    if header:
        p.rect(x0 + 1, y0 + 1, x1 - 1, y0 + (y1 - y0) / rows, LIGHT_BLUE)
    for r in range(1, rows):
        y = y0 + (y1 - y0) * r / rows
        p.line(x0, y, x1, y, INK, 1.0)
    for c in range(1, columns):
        x = x0 + (x1 - x0) * c / columns
        p.line(x, y0, x, y1, INK, 1.0)


def bullets(p, numbered=False, outline=False):
    for i, y in enumerate((6, 12, 18)):
        indent = 3 * i if outline else 0
        if numbered:
            p.rect(3 + indent, y - 2, 6 + indent, y + 2, BLUE)
        else:
            p.ellipse(4.5 + indent, y, 2, 2, BLUE)
        p.line(9 + indent, y, 21, y, INK, 1.6)


def columns_motif(p):
    for x0 in (3, 13):
        text_lines(p, x0, x0 + 8, [5, 8, 11, 14, 17, 20], short_last=False)


def header_footer(p, band="top"):
    page(p)
    y = 4 if band == "top" else 17
    p.rect(6, y, 18, y + 3, LIGHT_BLUE)
    text_lines(p, 7, 17, [10, 13] if band == "top" else [8, 11, 14])


def note(p):
    page(p)
    text_lines(p, 7, 17, [7, 10])
    p.line(7, 15, 12, 15, GREY, 0.8)
    p.rect(7, 17, 9, 19, BLUE)
    p.line(10, 18, 17, 18, INK, 1.2)


def marker(p, colour=YELLOW):
    p.polygon([(14, 3), (20, 9), (11, 18), (5, 12)], colour)
    p.polygon([(5, 12), (11, 18), (8, 20), (3, 15)], INK)
    p.rect(2, 20, 22, 23, colour)


def brush(p):
    p.polygon([(13, 2), (18, 7), (12, 13), (7, 8)], BROWN)
    p.polygon([(7, 8), (12, 13), (9, 16), (4, 11)], (180, 180, 190))
    p.polygon([(4, 11), (9, 16), (5, 21), (2, 22), (1, 19)], YELLOW)
    p.polygon([(4, 11), (9, 16), (5, 21), (2, 22), (1, 19)], INK, 0.15)


def picture(p):
    p.frame(3, 5, 21, 19, EDGE, 1.2, (220, 236, 250))
    p.polygon([(4, 18), (10, 10), (14, 15), (16, 13), (20, 18)], GREEN)
    p.ellipse(16, 9, 2, 2, YELLOW)


def hline(p):
    text_lines(p, 3, 21, [5, 8], short_last=False)
    p.rect(3, 11, 21, 13.5, BLUE)
    text_lines(p, 3, 21, [17, 20])


def dropcap(p):
    p.rect(3, 4, 11, 13, BLUE)
    p.rect(5, 6, 9, 11, PAPER)
    text_lines(p, 13, 21, [5, 9, 13], short_last=False)
    text_lines(p, 3, 21, [17, 21])


def toc(p):
    page(p)
    for y, indent in ((7, 0), (10, 2), (13, 2), (16, 0)):
        p.line(7 + indent, y, 12, y, INK, 1.2)
        for x in (13.5, 15):
            p.rect(x, y, x + 0.8, y + 0.8, GREY)
        p.rect(16, y - 0.6, 17.2, y + 0.6, INK)


def index_motif(p):
    page(p)
    for y in (7, 11, 15, 19):
        p.line(7, y, 11, y, INK, 1.2)
        p.line(13, y, 17, y, GREY, 1.0)


def window(p, x0, y0, x1, y1):
    p.frame(x0, y0, x1, y1, EDGE, 1.0, PAPER)
    p.rect(x0, y0, x1, y0 + 2.5, BLUE)


def two_windows(p, how):
    if how == "cascade":
        window(p, 2, 2, 15, 13)
        window(p, 8, 9, 22, 22)
    elif how == "horizontal":
        window(p, 3, 2, 21, 11)
        window(p, 3, 13, 21, 22)
    else:
        window(p, 2, 3, 11, 21)
        window(p, 13, 3, 22, 21)


def split_window(p):
    window(p, 2, 2, 22, 22)
    p.rect(2, 11, 22, 13, INK)
    text_lines(p, 5, 19, [7, 17], short_last=False)


def ruler(p, vertical=False):
    if vertical:
        p.frame(8, 2, 16, 22, BROWN, 1.0, (252, 233, 170))
        for i, y in enumerate(range(4, 21, 2)):
            p.line(8, y, 11 if i % 2 else 13, y, BROWN, 0.8)
    else:
        p.frame(2, 8, 22, 16, BROWN, 1.0, (252, 233, 170))
        for i, x in enumerate(range(4, 21, 2)):
            p.line(x, 8, x, 11 if i % 2 else 13, BROWN, 0.8)


def margins(p):
    page(p)
    p.frame(7, 5, 17, 19, GREY, 0.7)


def whitespace(p):
    p.frame(4, 1, 20, 10, EDGE, 1.0, PAPER)
    p.frame(4, 14, 20, 23, EDGE, 1.0, PAPER)
    p.arrow(12, 10, 12, 13.5, BLUE, 1.2, 2.5)
    p.arrow(12, 14, 12, 10.5, BLUE, 1.2, 2.5)


def spotlight(p):
    p.polygon([(12, 2), (21, 21), (3, 21)], YELLOW, 0.6)
    p.ellipse(12, 3.5, 3, 2.5, INK)
    text_lines(p, 7, 17, [13, 17], short_last=False)


def eye(p):
    p.ellipse(12, 12, 10, 6, INK)
    p.ellipse(12, 12, 8.5, 4.8, PAPER)
    p.ellipse(12, 12, 3.5, 3.5, BLUE)
    p.ellipse(12, 12, 1.5, 1.5, INK)


def lock(p):
    p.ring(12, 9, 6, 2, GREY)
    p.rect(4, 10, 20, 22, YELLOW)
    p.frame(4, 10, 20, 22, BROWN, 1.0)
    p.rect(11, 13, 13, 18, BROWN)


def chest(p):
    """The Scrapo Bank: a box the snippets are kept in."""
    p.rect(3, 9, 21, 21, BROWN)
    p.rect(4, 10, 20, 20, (193, 125, 17))
    p.polygon([(3, 9), (6, 4), (18, 4), (21, 9)], (233, 185, 110))
    p.rect(10, 11, 14, 15, YELLOW)


def globe(p):
    p.ellipse(12, 12, 9, 9, LIGHT_BLUE)
    p.ring(12, 12, 9, 1.2, BLUE)
    p.ring(12, 12, 4.5, 1.0, BLUE)
    p.line(3, 12, 21, 12, BLUE, 1.0)
    p.line(12, 3, 12, 21, BLUE, 1.0)


def hyphen_motif(p):
    text_lines(p, 3, 18, [6, 10], short_last=False)
    p.line(3, 14, 14, 14, INK, 1.4)
    p.rect(16, 13, 21, 15.5, RED)
    text_lines(p, 3, 15, [18, 21])


def tally(p):
    """Counting: tally marks."""
    for x in (5, 9, 13, 17):
        p.line(x, 5, x, 19, INK, 1.6)
    p.line(3, 16, 21, 8, RED, 1.6)


def super_sub(p, up):
    text_lines(p, 3, 14, [14], short_last=False)
    p.rect(10 if up else 10, 12 if up else 12, 14, 16, INK)
    y = 5 if up else 17
    p.rect(15, y, 21, y + 4, BLUE)


def offset(p, up):
    p.line(2, 20, 22, 20, GREY, 1.0)
    p.rect(8, 6 if up else 10, 16, 14 if up else 18, INK)
    p.arrow(19, 15 if up else 6, 19, 5 if up else 16, BLUE, 1.6, 3)


def caps(p, small):
    p.rect(3, 5, 10, 19, INK)
    p.rect(5, 7, 8, 17, PAPER)
    top = 11 if small else 5
    p.rect(13, top, 20, 19, INK)
    p.rect(15, top + 2, 18, 17, PAPER)


def spacing_text(p, wider):
    for x in (4, 10, 16):
        p.rect(x, 6, x + 4, 14, INK)
    if wider:
        p.arrow(12, 18, 21, 18, BLUE, 1.5, 3)
        p.arrow(12, 18, 3, 18, BLUE, 1.5, 3)
    else:
        p.arrow(3, 18, 11, 18, BLUE, 1.5, 3)
        p.arrow(21, 18, 13, 18, BLUE, 1.5, 3)


def font_size(p, grow):
    small, big = (5, 10), (11, 20)
    p.rect(3, 24 - small[1] - 4, 3 + small[0], 20, INK)
    p.rect(11, 20 - big[1] + 2, 11 + big[0] - 1, 20, INK)
    p.arrow(19, 12 if grow else 4, 19, 4 if grow else 12, GREEN if grow else RED, 1.6, 3)


def colour_bar(p, colour):
    p.polygon([(12, 2), (18, 16), (15.5, 16), (12, 7), (8.5, 16), (6, 16)], INK)
    p.rect(9, 11, 15, 13, INK)
    p.rect(3, 18, 21, 22, colour)


def underline_colour(p):
    text_lines(p, 4, 20, [8], short_last=False)
    p.rect(4, 12, 20, 14, INK)
    p.rect(3, 17, 21, 21, RED)


def double_strike(p):
    p.rect(5, 4, 19, 20, INK)
    p.rect(7, 6, 17, 18, PAPER)
    p.line(2, 10, 22, 10, RED, 1.3)
    p.line(2, 14, 22, 14, RED, 1.3)


def line_spacing(p, gap):
    y = 4
    while y < 21:
        p.line(9, y, 21, y, INK, 1.4)
        y += gap
    p.arrow(4, 12, 4, 3, BLUE, 1.4, 2.5)
    p.arrow(4, 12, 4, 21, BLUE, 1.4, 2.5)


def spacing_around(p):
    p.rect(9, 9, 21, 15, GREY)
    p.arrow(5, 12, 5, 2, BLUE, 1.4, 2.5)
    p.arrow(5, 12, 5, 22, BLUE, 1.4, 2.5)
    text_lines(p, 9, 21, [4, 20], short_last=False)


def first_line(p):
    p.line(9, 5, 21, 5, INK, 1.4)
    text_lines(p, 3, 21, [9, 13, 17], short_last=False)
    p.arrow(2, 5, 7, 5, BLUE, 1.4, 2.5)


def keep_together(p, kind):
    text_lines(p, 3, 21, [4, 7, 10], short_last=False)
    p.line(2, 12.5, 22, 12.5, GREY, 0.8)
    text_lines(p, 3, 21, [15, 18, 21])
    if kind == "next":
        p.ring(12, 12.5, 3, 1.2, BLUE)
    elif kind == "lines":
        p.line(22, 4, 22, 21, BLUE, 1.4)
    else:
        p.rect(2, 11.5, 22, 13.5, RED)


def borders(p):
    p.frame(3, 3, 21, 21, INK, 1.6, (255, 246, 200))
    text_lines(p, 7, 17, [8, 12, 16])


def paragraph(p):
    p.ellipse(10, 8, 5, 5, INK)
    p.rect(13, 3, 15, 21, INK)
    p.rect(17, 3, 19, 21, INK)
    p.rect(10, 3, 19, 5, INK)


def font_motif(p):
    p.polygon([(9, 3), (14, 3), (20, 21), (16.5, 21), (11.5, 7), (7.5, 21), (4, 21)], INK)
    p.rect(7.5, 14, 16, 16, INK)


def calendar(p):
    p.frame(3, 4, 21, 21, EDGE, 1.0, PAPER)
    p.rect(3, 4, 21, 8, RED)
    for y in (11, 14.5, 18):
        for x in (6, 10, 14, 18):
            p.rect(x - 1, y - 1, x + 1, y + 1, GREY)


def clock(p):
    p.ellipse(12, 12, 9.5, 9.5, EDGE)
    p.ellipse(12, 12, 8.3, 8.3, PAPER)
    p.line(12, 12, 12, 6, INK, 1.6)
    p.line(12, 12, 16, 14, INK, 1.6)


def field_motif(p):
    p.frame(2, 7, 22, 17, GREY, 1.0, (230, 230, 230))
    p.line(6, 10, 4, 12, INK, 1.2)
    p.line(4, 12, 6, 14, INK, 1.2)
    p.line(18, 10, 20, 12, INK, 1.2)
    p.line(20, 12, 18, 14, INK, 1.2)
    p.line(8, 12, 16, 12, BLUE, 1.6)


def addresses(p):
    p.frame(2, 5, 22, 19, EDGE, 1.0, PAPER)
    p.line(2, 5, 12, 13, EDGE, 1.0)
    p.line(22, 5, 12, 13, EDGE, 1.0)
    text_lines(p, 9, 19, [15, 17], GREY, 1.0)


def page_number(p, total=False):
    page(p)
    p.rect(9, 15, 15, 20, BLUE)
    if total:
        p.rect(6, 8, 18, 10, GREY)
    p.rect(11, 16, 13, 19, PAPER)


def orientation(p):
    p.frame(2, 9, 22, 21, EDGE, 1.0, PAPER)
    p.frame(5, 2, 14, 15, EDGE, 1.0, PAPER)
    p.arrow(17, 3, 20, 7, BLUE, 1.2, 2.5)


def shrink_pages(p):
    for x0 in (2, 8):
        p.frame(x0, 4 + (x0 - 2) / 2, x0 + 11, 20 + (x0 - 2) / 2, EDGE, 1.0, PAPER)
    p.arrow(21, 6, 15, 12, RED, 1.6, 3)


def zip_motif(p):
    page(p)
    for y in range(4, 20, 2):
        p.rect(11 if y % 4 else 12, y, 12 if y % 4 else 13, y + 1, INK)
    p.rect(10.5, 19, 13.5, 21, INK)


def book(p):
    p.rect(4, 3, 19, 21, BLUE)
    p.rect(6, 4, 18, 20, LIGHT_BLUE)
    p.rect(4, 3, 7, 21, (32, 74, 135))
    text_lines(p, 9, 16, [8, 11], PAPER, 1.2, False)


def web_page(p):
    page(p)
    globe_small(p, 12, 14, 5)


def globe_small(p, cx, cy, r):
    p.ellipse(cx, cy, r, r, LIGHT_BLUE)
    p.ring(cx, cy, r, 1, BLUE)
    p.line(cx - r, cy, cx + r, cy, BLUE, 0.8)
    p.line(cx, cy - r, cx, cy + r, BLUE, 0.8)


def project(p):
    p.polygon([(2, 6), (9, 6), (11, 8), (22, 8), (22, 21), (2, 21)], (193, 125, 17))
    p.rect(3, 10, 21, 20, (233, 185, 110))
    p.frame(6, 3, 13, 12, EDGE, 0.8, PAPER)
    p.frame(11, 4, 18, 13, EDGE, 0.8, PAPER)


def several_pages(p):
    for k in (0, 3, 6):
        p.frame(2 + k, 2 + k, 15 + k, 17 + k, EDGE, 1.0, PAPER)
    text_lines(p, 11, 18, [13, 16], INK, 1.0)


def join_paragraphs(p):
    text_lines(p, 3, 21, [4, 7], short_last=False)
    text_lines(p, 3, 21, [17, 20])
    p.arrow(12, 8.5, 12, 15, BLUE, 1.8, 3.5)


def split_paragraphs(p):
    text_lines(p, 3, 21, [4, 7, 10], short_last=False)
    p.arrow(12, 11, 12, 17, BLUE, 1.8, 3.5)
    text_lines(p, 3, 21, [20])


def selection(p, inverted=False):
    fill = (180, 205, 240)
    if inverted:
        p.rect(3, 3, 21, 21, fill)
        p.rect(6, 8, 18, 16, PAPER)
    else:
        p.rect(6, 8, 18, 16, fill)
    text_lines(p, 4, 20, [5, 10, 14, 19], short_last=False)


def case_motif(p):
    p.rect(2, 5, 9, 19, INK)
    p.rect(4, 7, 7, 17, PAPER)
    p.rect(12, 11, 17, 19, INK)
    p.rect(13.5, 12.5, 15.5, 17.5, PAPER)
    p.arrow(19, 6, 22, 10, BLUE, 1.2, 2.5)


def style_motif(p):
    p.frame(3, 3, 21, 21, PURPLE, 1.2, (238, 228, 250))
    paragraph_small(p)


def paragraph_small(p):
    p.ellipse(10, 9, 3.5, 3.5, PURPLE)
    p.rect(12, 5.5, 13.5, 18, PURPLE)
    p.rect(15, 5.5, 16.5, 18, PURPLE)
    p.rect(10, 5.5, 16.5, 7, PURPLE)


def gridlines(p):
    p.frame(3, 4, 21, 20, GREY, 1.0)
    for x in (9, 15):
        for y in range(4, 20, 2):
            p.rect(x, y, x + 0.8, y + 1, GREY)
    for y in (9.33, 14.67):
        for x in range(3, 21, 2):
            p.rect(x, y, x + 1, y + 0.8, GREY)


def cell_align(p):
    table(p, 3, 3, 21, 21, 1, 1)
    text_lines(p, 6, 18, [10, 13], INK, 1.4, False)


def merged(p, split=False):
    table(p, 3, 4, 21, 20, 2, 3)
    if not split:
        p.rect(4, 4.6, 20, 11.5, (180, 205, 240))
    else:
        p.rect(10, 4.6, 14, 19.4, (180, 205, 240))
        p.line(12, 4, 12, 20, RED, 1.2)


def distribute(p, columns):
    table(p, 3, 4, 21, 20, 1 if columns else 3, 3 if columns else 1)
    if columns:
        p.arrow(12, 12, 4, 12, BLUE, 1.2, 2.5)
        p.arrow(12, 12, 20, 12, BLUE, 1.2, 2.5)
    else:
        p.arrow(12, 12, 12, 5, BLUE, 1.2, 2.5)
        p.arrow(12, 12, 12, 19, BLUE, 1.2, 2.5)


def table_to_text(p):
    table(p, 2, 3, 12, 13, 2, 2)
    p.arrow(12, 14, 16, 17, BLUE, 1.2, 2.5)
    text_lines(p, 10, 22, [19, 22])


def split_table(p):
    table(p, 3, 2, 21, 10, 2, 3)
    table(p, 3, 14, 21, 22, 2, 3)


def section(p):
    p.frame(4, 1, 20, 10, EDGE, 1.0, PAPER)
    text_lines(p, 6, 18, [5, 8], INK, 1.0)
    for x in range(3, 21, 3):
        p.rect(x, 11.5, x + 2, 12.5, BLUE)
    p.frame(4, 14, 20, 23, EDGE, 1.0, PAPER)
    text_lines(p, 6, 18, [17, 20], INK, 1.0)


def compare(p):
    p.frame(2, 4, 11, 20, EDGE, 1.0, PAPER)
    p.frame(13, 4, 22, 20, EDGE, 1.0, PAPER)
    text_lines(p, 4, 9, [8, 11, 14], INK, 1.0)
    text_lines(p, 15, 20, [8, 11, 14], INK, 1.0)
    p.rect(15, 10, 20, 12, (252, 175, 62))


def language(p):
    globe(p)


def words_check(p):
    text_lines(p, 3, 21, [5, 9, 13])
    p.line(3, 18, 10, 18, RED, 1.4)


def overused(p):
    text_lines(p, 3, 21, [5, 9, 13, 17, 21], short_last=False)
    for x, y in ((5, 9), (14, 13), (8, 21)):
        p.rect(x, y - 1.5, x + 5, y + 1.5, (252, 175, 62))


def numerals(p):
    """Numbers among the words: a line of text with a digit-like block in orange."""
    text_lines(p, 3, 21, [5, 13, 21], short_last=False)
    for x in (6, 11, 16):
        p.rect(x, 7.5, x + 3, 10.5, (252, 175, 62))


def phrases(p):
    """Phrases: two words joined into one marked stretch."""
    text_lines(p, 3, 21, [5, 13, 21], short_last=False)
    p.rect(4, 7.5, 20, 10.5, (252, 175, 62))


def bullet_size(p, numbered, grow):
    if numbered:
        p.rect(3, 9, 9 if grow else 7, 15, BLUE)
    else:
        p.ellipse(6, 12, 3 if grow else 2, 3 if grow else 2, BLUE)
    p.line(11, 12, 21, 12, INK, 1.4)
    p.arrow(16, 20 if grow else 4, 16, 16 if grow else 8, GREEN if grow else RED, 1.4, 2.5)


def manual_list(p, numbered):
    bullets(p, numbered)
    p.rect(1, 2, 8, 22, (252, 233, 170), 0.55)


def list_level(p, numbered):
    bullets(p, numbered, outline=True)
    p.rect(5, 9, 21, 15, (180, 205, 240), 0.6)


def bullet_symbol(p):
    p.ellipse(12, 12, 7, 7, BLUE)
    p.ellipse(12, 12, 3, 3, PAPER)


def restore_gallery(p):
    for x, y in ((3, 3), (13, 3), (3, 13), (13, 13)):
        p.frame(x, y, x + 8, y + 8, EDGE, 0.8, PAPER)
        p.ellipse(x + 2.5, y + 4, 1.2, 1.2, BLUE)
        p.line(x + 4.5, y + 4, x + 7, y + 4, INK, 0.8)


def clip_library(p):
    p.rect(3, 3, 21, 21, (233, 185, 110))
    p.frame(3, 3, 21, 21, BROWN, 1.0)
    for x, y in ((5, 5), (13, 5), (5, 13), (13, 13)):
        p.frame(x, y, x + 6, y + 6, EDGE, 0.8, PAPER)


def format_palette(p):
    p.ellipse(12, 12, 10, 9, (233, 185, 110))
    p.ellipse(16, 16, 2.5, 2.5, PAPER)
    for (x, y), colour in zip(((7, 9), (12, 6), (17, 9), (7, 15)), (RED, YELLOW, GREEN, BLUE)):
        p.ellipse(x, y, 2, 2, colour)


def headings(p):
    p.rect(3, 4, 14, 7, BLUE)
    text_lines(p, 6, 21, [10, 13], INK, 1.2, False)
    p.rect(3, 16, 14, 19, BLUE)
    text_lines(p, 6, 21, [22], INK, 1.2, False)


def reveal(p):
    text_lines(p, 3, 21, [5, 9, 13])
    magnifier(p, 13, 14, 5)


def magnifier(p, cx, cy, r):
    p.ellipse(cx, cy, r, r, (220, 236, 250))
    p.ring(cx, cy, r, 1.4, INK)
    p.line(cx + r * 0.7, cy + r * 0.7, cx + r * 1.5, cy + r * 1.5, INK, 2.2)


def side_by_side(p, synced=False):
    p.frame(2, 3, 11, 21, EDGE, 1.0, PAPER)
    p.frame(13, 3, 22, 21, EDGE, 1.0, PAPER)
    text_lines(p, 4, 9, [7, 10, 13, 16], INK, 1.0, False)
    text_lines(p, 15, 20, [7, 10, 13, 16], INK, 1.0, False)
    if synced:
        p.arrow(12, 8, 12, 18, BLUE, 1.4, 3)


def swap(p):
    p.frame(2, 3, 9, 21, EDGE, 1.0, PAPER)
    p.frame(15, 3, 22, 21, EDGE, 1.0, PAPER)
    p.arrow(9.5, 9, 15, 9, BLUE, 1.3, 2.5)
    p.arrow(14.5, 15, 9, 15, BLUE, 1.3, 2.5)


def quality(p):
    picture(p)
    for x in range(4, 20, 4):
        for y in range(6, 18, 4):
            if (x + y) % 8 == 2:
                p.rect(x, y, x + 2, y + 2, GREY, 0.8)


def picture_layout(p):
    p.rect(8, 8, 16, 16, LIGHT_BLUE)
    p.frame(8, 8, 16, 16, BLUE, 1.0)
    text_lines(p, 2, 22, [4, 20], short_last=False)
    for y in (10, 14):
        p.line(2, y, 6, y, INK, 1.4)
        p.line(18, y, 22, y, INK, 1.4)


def header_switch(p):
    page(p, 4, 1, 20, 23)
    p.rect(6, 3, 18, 6, LIGHT_BLUE)
    p.rect(6, 18, 18, 21, LIGHT_BLUE)
    p.arrow(12, 7, 12, 17, BLUE, 1.4, 3)


def section_type(p):
    section(p)
    p.arrow(17, 9, 21, 13, ORANGE, 1.2, 2.5)


def number_format(p):
    page_number(p)
    p.rect(6, 6, 18, 8, GREY)


# Badges, laid on the bottom-right corner ------------------------------------------------------

def halo_disc(p, cx=17.5, cy=17.5, r=6):
    p.ellipse(cx, cy, r, r, PAPER)


def badge(p, kind):
    if kind == "add":
        halo_disc(p)
        p.rect(16.3, 12.5, 18.7, 22.5, GREEN)
        p.rect(12.5, 16.3, 22.5, 18.7, GREEN)
    elif kind == "remove":
        halo_disc(p)
        p.line(13.5, 13.5, 21.5, 21.5, RED, 2.6)
        p.line(21.5, 13.5, 13.5, 21.5, RED, 2.6)
    elif kind == "minus":
        halo_disc(p)
        p.rect(12.5, 16.3, 22.5, 18.7, RED)
    elif kind == "edit":
        p.polygon([(21, 10), (23, 12), (14.5, 20.5), (12, 21), (12.5, 18.5)], PAPER)
        p.polygon([(21, 11.3), (21.8, 12.1), (14.2, 19.7), (13.1, 20), (13.4, 18.9)], ORANGE)
        p.line(13.3, 18.8, 14.4, 19.9, INK, 1.2)
    elif kind == "up":
        halo_disc(p)
        p.arrow(17.5, 22, 17.5, 12.5, BLUE, 2.4, 4.5)
    elif kind == "down":
        halo_disc(p)
        p.arrow(17.5, 13, 17.5, 22.5, BLUE, 2.4, 4.5)
    elif kind == "left":
        halo_disc(p)
        p.arrow(22.5, 17.5, 12.5, 17.5, BLUE, 2.4, 4.5)
    elif kind == "right":
        halo_disc(p)
        p.arrow(12.5, 17.5, 22.5, 17.5, BLUE, 2.4, 4.5)
    elif kind == "refresh":
        halo_disc(p)
        p.ring(17.5, 17.5, 4.8, 1.8, GREEN)
        p.rect(17.5, 11, 23, 17.5, PAPER)
        p.polygon([(17.5, 10.5), (22, 12.7), (17.5, 15)], GREEN)
    elif kind == "select":
        p.rect(12, 12, 23, 23, PAPER)
        for x in range(12, 23, 3):
            p.rect(x, 12, x + 1.6, 13.2, BLUE)
            p.rect(x, 21.8, x + 1.6, 23, BLUE)
        for y in range(12, 23, 3):
            p.rect(12, y, 13.2, y + 1.6, BLUE)
            p.rect(21.8, y, 23, y + 1.6, BLUE)
    elif kind == "copy":
        p.frame(12, 11, 20, 20, INK, 1.0, PAPER)
        p.frame(15, 14, 23, 23, INK, 1.0, PAPER)
    elif kind == "off":
        halo_disc(p)
        p.ring(17.5, 17.5, 5, 1.6, RED)
        p.line(14, 21, 21, 14, RED, 1.6)
    elif kind == "gear":
        halo_disc(p)
        for a in range(8):
            angle = a * math.pi / 4
            p.line(17.5, 17.5, 17.5 + 5.3 * math.cos(angle), 17.5 + 5.3 * math.sin(angle), GREY, 2.2)
        p.ellipse(17.5, 17.5, 3.8, 3.8, GREY)
        p.ellipse(17.5, 17.5, 1.6, 1.6, PAPER)
    elif kind == "check":
        halo_disc(p)
        p.line(13.5, 17.5, 16.5, 20.5, GREEN, 2.4)
        p.line(16.5, 20.5, 21.5, 14, GREEN, 2.4)
    elif kind == "find":
        halo_disc(p)
        magnifier(p, 16.5, 16.5, 3.5)
    elif kind == "save":
        p.rect(12, 12, 23, 23, BLUE)
        p.rect(14, 12, 21, 16, PAPER)
        p.rect(14, 19, 21, 23, (200, 210, 225))
    elif kind == "open":
        p.polygon([(11, 14), (15, 14), (16, 15), (23, 15), (23, 23), (11, 23)], (193, 125, 17))
        p.polygon([(12.5, 17), (23.5, 17), (22, 23), (11, 23)], (233, 185, 110))
    elif kind == "close":
        p.rect(12, 12, 23, 23, RED)
        p.line(14.5, 14.5, 20.5, 20.5, PAPER, 1.8)
        p.line(20.5, 14.5, 14.5, 20.5, PAPER, 1.8)
    elif kind == "all":
        p.rect(11, 11, 23, 23, PAPER)
        for k in (0, 2, 4):
            p.frame(11 + k, 11 + k, 19 + k, 19 + k, INK, 0.9, PAPER)
    elif kind == "link":
        halo_disc(p)
        p.ring(15.5, 17.5, 3, 1.3, BLUE)
        p.ring(19.5, 17.5, 3, 1.3, BLUE)
    elif kind == "clipboard":
        p.rect(12, 12, 23, 23, BROWN)
        p.rect(13.5, 14, 21.5, 22, PAPER)
        p.rect(15, 11, 20, 14, GREY)
    elif kind == "sort-name":
        p.rect(12, 11, 23, 23, PAPER)
        for i, y in enumerate((13, 16, 19, 22)):
            p.line(13, y, 16 + 2 * i, y, INK, 1.2)
        p.arrow(21.5, 11.5, 21.5, 22.5, BLUE, 1.3, 2.5)
    elif kind == "sort-place":
        p.rect(12, 11, 23, 23, PAPER)
        for y in (13, 16, 19, 22):
            p.rect(13, y - 0.8, 15, y + 0.8, BLUE)
            p.line(16, y, 19, y, INK, 1.2)
        p.arrow(21.5, 11.5, 21.5, 22.5, BLUE, 1.3, 2.5)
    elif kind == "picture":
        p.frame(11, 12, 23, 22, EDGE, 1.0, (220, 236, 250))
        p.polygon([(12, 21), (16, 15.5), (19, 19), (22, 21)], GREEN)
    elif kind == "swap":
        halo_disc(p)
        p.arrow(13, 15.5, 22, 15.5, BLUE, 1.5, 3)
        p.arrow(22, 19.5, 13, 19.5, BLUE, 1.5, 3)
    else:
        raise ValueError("unknown badge " + kind)
