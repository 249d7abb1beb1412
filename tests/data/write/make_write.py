#!/usr/bin/env python3
"""Writes the Windows Write fixture of the reader tests, field by field: the 128-byte header,
the text from offset 128, one page of character runs, one page of paragraph runs and the font
table, each page 128 bytes. Run from the repository root:

    python3 tests/data/write/make_write.py

It rewrites tests/data/write/write_basic.wri, and with "picture" as its second argument writes
the picture fixture: a metafile picture paragraph and a bitmap one (which readers skip).
"""
import struct
import sys
from pathlib import Path

PAGE = 128


def char_props(font=0, size=24, bold=False, italic=False, underline=False, position=0):
    record = bytes([1, (font & 63) << 2 | int(bold) | int(italic) << 1, size, int(underline), font >> 6,
                    position & 0xFF])
    return record


def par_props(alignment=0, left=0, first=0, header=False, tabs=(), picture=False):
    record = bytearray(78)
    record[0], record[1], record[2] = 61, alignment, 30
    struct.pack_into("<hhhh", record, 4, 0, left, first, 240)
    if header:
        record[16] = 1 << 1
    if picture:
        record[16] = 1 << 4
    for i, (position, decimal) in enumerate(tabs):
        struct.pack_into("<hBB", record, 22 + i * 4, position, 1 if decimal else 0, 0)
    return bytes(record)


def trimmed(record, default):
    """The shortest start of a record that, laid over the default, gives the record."""
    end = len(record)
    while end > 0 and end <= len(default) and record[end - 1] == default[end - 1]:
        end -= 1
    return record[:end]


def run_pages(first_fc, runs, default):
    """Pages of runs: (fcLim, property record or None for the defaults). Records are stored as
    their differing start, shared between runs that have the same one; a page takes runs while
    its entries and property blocks fit."""
    pages = []
    while runs:
        page = bytearray(PAGE)
        struct.pack_into("<I", page, 0, first_fc)
        taken, blocks, offsets = [], [], {}
        for fc_lim, record in runs:
            block = None if record is None else trimmed(record, default)
            new_blocks = blocks + ([block] if block is not None and block not in offsets else [])
            size = sum(len(x) + 1 for x in new_blocks)
            if 4 + 6 * (len(taken) + 1) + size > PAGE - 1:
                break
            blocks = new_blocks
            if block is not None and block not in offsets:
                offsets[block] = None
            taken.append((fc_lim, block))
        props_at = 4 + 6 * len(taken)
        at = props_at
        for block in blocks:
            offsets[block] = at - 4
            page[at] = len(block)
            page[at + 1:at + 1 + len(block)] = block
            at += 1 + len(block)
        for i, (fc_lim, block) in enumerate(taken):
            struct.pack_into("<IH", page, 4 + i * 6, fc_lim, 0xFFFF if block is None else offsets[block])
        page[PAGE - 1] = len(taken)
        pages.append(bytes(page))
        first_fc = taken[-1][0]
        runs = runs[len(taken):]
    return pages


# The smallest metafile: its 18-byte header and the closing record.
METAFILE = struct.pack("<HHHIHIH", 1, 9, 0x300, 12, 0, 3, 0) + struct.pack("<IH", 3, 0)


def picture_paragraph(mode, data, width, height, scale_x, scale_y):
    """A picture's header (mapping mode, picture size, desired size, data length, scales),
    its data and the paragraph end."""
    header = bytearray(40)
    struct.pack_into("<HHH", header, 0, mode, 100, 50)
    struct.pack_into("<HH", header, 10, width, height)
    struct.pack_into("<I", header, 32, len(data))
    struct.pack_into("<HH", header, 36, scale_x, scale_y)
    return bytes(header) + data + b"\r\n"


def picture_paragraphs():
    return [
        (par_props(), [(b"Before\r\n", None)]),
        (par_props(picture=True), [(picture_paragraph(8, METAFILE, 1440, 720, 500, 1000), None)]),
        (par_props(picture=True), [(picture_paragraph(227, b"\0" * 16, 720, 720, 1000, 1000), None)]),
        (par_props(), [(b"After\r\n", None)]),
    ]


def make_write(paragraphs=None):
    # (text, paragraph record, [(run text, character record)])
    paragraphs = paragraphs or [
        (par_props(), [(b"Plain ", None), (b"bold", char_props(bold=True)), (b" ", None),
                       (b"italic", char_props(italic=True)), (b"\r\n", None)]),
        (par_props(alignment=1), [(b"Centred H", None), (b"2", char_props(position=0xFA)), (b"O", None),
                                  (b"x", char_props(position=6)), (b"\r\n", None)]),
        (par_props(header=True), [(b"Header text\r\n", None)]),
        (par_props(left=720, first=-360), [(b"Central \x8a\xe8", char_props(font=1, size=20)),
                                           (b" 12pt\x0c\r\n", char_props(size=24, underline=True))]),
        (par_props(tabs=((1440, False), (2880, True))), [(b"Tabs\tat\t3.5\r\n", None)]),
    ]
    text = b""
    char_runs, par_runs = [], []
    for par, runs in paragraphs:
        for chunk, record in runs:
            text += chunk
            char_runs.append((PAGE + len(text), record))
        par_runs.append((PAGE + len(text), par))
    fc_mac = PAGE + len(text)
    text_pages = (len(text) + PAGE - 1) // PAGE
    char_pages = run_pages(PAGE, char_runs, char_props())
    par_pages = run_pages(PAGE, par_runs, par_props())
    char_page = 1 + text_pages
    par_page = char_page + len(char_pages)
    font_page = par_page + len(par_pages)
    page_count = font_page + 1

    fonts = bytearray(PAGE)
    struct.pack_into("<H", fonts, 0, 2)
    at = 2
    for family, name in ((0x20, b"Arial"), (0x20, b"Arial CE")):
        body = bytes([family]) + name + b"\0"
        struct.pack_into("<H", fonts, at, len(body))
        fonts[at + 2:at + 2 + len(body)] = body
        at += 2 + len(body)
    struct.pack_into("<H", fonts, at, 0)

    header = bytearray(PAGE)
    struct.pack_into("<HHH", header, 0, 0xBE31, 0, 0xAB00)
    struct.pack_into("<I", header, 14, fc_mac)
    for offset in (18, 20, 22, 24, 26):
        struct.pack_into("<H", header, offset, par_page)
    struct.pack_into("<H", header, 20, font_page)  # no footnote table
    struct.pack_into("<H", header, 22, font_page)  # no section properties
    struct.pack_into("<H", header, 24, font_page)  # no section table
    struct.pack_into("<H", header, 26, font_page)  # no page table
    struct.pack_into("<H", header, 28, font_page)
    struct.pack_into("<H", header, 96, page_count)

    out = bytes(header) + text.ljust(text_pages * PAGE, b"\0")
    out += b"".join(char_pages) + b"".join(par_pages) + bytes(fonts)
    assert len(out) == page_count * PAGE
    return out


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("write_basic.wri")
    pictures = len(sys.argv) > 2 and sys.argv[2] == "picture"
    out.write_bytes(make_write(picture_paragraphs() if pictures else None))


if __name__ == "__main__":
    main()
