"""Reads and writes 8-bit PNG files with nothing but the standard library, so the program's
generated pictures need no imaging package at build time."""
import os
import struct
import zlib


def write_rgb_png(path, rows):
    """Rows of (r, g, b) tuples, all of one length, top row first."""
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in rows)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def read_theme_icon(folder, name, size):
    """The icon `name` of a theme's folder as rows of (r, g, b, a), or None where the theme
    lacks it or draws it at another size."""
    path = os.path.join(folder, name + ".png")
    if not os.path.exists(path):
        return None
    rows = read_png_rgba(path)
    return rows if len(rows) == size and len(rows[0]) == size else None


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)


def read_png_rgba(path):
    """Decodes an 8-bit, non-interlaced RGB, RGBA or palette PNG file into rows of (r, g, b, a)."""
    with open(path, "rb") as f:
        return decode_png_rgba(f.read(), path)


def decode_png_rgba(data, path="PNG data"):
    """Decodes the bytes of an 8-bit, non-interlaced RGB, RGBA or palette PNG into rows of
    (r, g, b, a); `path` names the data in errors."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    at, idat, header, palette, alphas = 8, b"", None, [], b""
    while at + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body) - 2, 3)]
        elif kind == b"tRNS":
            alphas = body
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 3, 6) or interlace:
        raise ValueError(path + ": only 8-bit, non-interlaced RGB(A) or palette icons are read")
    channels = {2: 3, 3: 1, 6: 4}[colour]
    stride = width * channels
    raw = zlib.decompress(idat)
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up, corner = previous[i], previous[i - channels] if i >= channels else 0
            line[i] = (line[i] + (0, left, up, (left + up) // 2, paeth(left, up, corner))[kind]) & 0xFF
        if colour == 3:
            rows.append([palette[i] + ((alphas[i],) if i < len(alphas) else (255,)) for i in line])
        else:
            rows.append([tuple(line[x * channels:x * channels + channels]) + ((255,) if channels == 3 else ())
                         for x in range(width)])
        previous = line
    return rows
