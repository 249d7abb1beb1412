#!/usr/bin/python3
# Draws NAVBTNS.bmp, the buttons of the string-list browser's navigation bars: six 11 x 11
# glyphs side by side (top, page up, line up, line down, page down, bottom), black on white.
# The browser recolours white to its track colour and black to its text or disabled colour.
# Plain python3; writes a 1-bit BMP, which is committed.
import os
import struct

SIZE = 11


def triangle(cell, top, height):
    """An upward triangle whose base, 2 * height - 1 wide, is centred in the cell."""
    for i in range(height):
        for x in range(SIZE // 2 - i, SIZE // 2 + i + 1):
            cell[top + i][x] = 1


def blank():
    return [[0] * SIZE for _ in range(SIZE)]


def top():
    cell = blank()
    for x in range(1, SIZE - 1):
        cell[2][x] = 1
    triangle(cell, 4, 5)
    return cell


def page_up():
    cell = blank()
    triangle(cell, 2, 4)
    triangle(cell, 6, 4)
    return cell


def line_up():
    cell = blank()
    triangle(cell, 3, 5)
    return cell


def flipped(cell):
    return list(reversed(cell))


def strip():
    cells = [top(), page_up(), line_up()]
    cells += [flipped(c) for c in reversed(cells)]
    return [sum((c[y] for c in cells), []) for y in range(SIZE)]


def write_bmp(path, rows):
    """1 bit per pixel, palette 0 = white, 1 = black, rows bottom-up padded to 4 bytes."""
    width, height = len(rows[0]), len(rows)
    stride = (width + 31) // 32 * 4
    pixels = b""
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, v in enumerate(row):
            if v:
                bits[x // 8] |= 0x80 >> (x % 8)
        pixels += bytes(bits)
    palette = bytes([255, 255, 255, 0, 0, 0, 0, 0])
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 1, 0, len(pixels), 3780, 3780, 2, 2)
    with open(path, "wb") as f:
        f.write(b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset) + info + palette + pixels)


if __name__ == "__main__":
    os.chdir(os.path.dirname(os.path.abspath(__file__)))
    write_bmp("NAVBTNS.bmp", strip())
