#!/usr/bin/env python3
"""Writes the Word 6/95 fixtures of the Word binary reader tests.

The office suite writes no Word 6/95 files, so these are built here field by field: a compound
file holding one "WordDocument" stream with the file information block, 8-bit text from fcMin,
one character and one paragraph property page, the font table, the style sheet, the section
table with its section properties and the document properties. Run from the repository root:

    python3 tests/data/doc/make_word6.py

It rewrites tests/data/doc/word6_basic.doc and word6_complex.doc, the same document described
by a piece table whose second piece carries its own property; word6_headers.doc, whose two
sections have headers and footers of some kinds only; and word6_numbering.doc, whose
paragraphs carry the old paragraph numbering; and word6_tabs.doc, whose paragraph changes its
style's tab stops with tolerances; and word6_picture.doc, whose two inline pictures share a
header and the first takes a picture scale from its piece; word6_table.doc, one table row;
and word6_table_pages.doc and word6_table_piece.doc, a two- and a three-column table as a
Word 95 writes them, the first with a bin table that lists only the first of its paragraph
property pages, the second from a far-east build whose pieces carry the rows' definitions.
The suite's plain-text reading of each is kept beside it by make_fixtures.sh.
"""
import struct
import sys
from pathlib import Path

SECTOR = 512
END_OF_CHAIN = 0xFFFFFFFE
FREE = 0xFFFFFFFF
FAT_SECTOR = 0xFFFFFFFD


def compound_file(streams):
    """A compound file (512-byte sectors, no mini stream) with the streams in its root."""
    sectors = []
    fat = []

    def add_chain(data):
        first = len(sectors)
        count = max(1, (len(data) + SECTOR - 1) // SECTOR)
        for i in range(count):
            sectors.append(data[i * SECTOR:(i + 1) * SECTOR].ljust(SECTOR, b"\0"))
            fat.append(first + i + 1 if i + 1 < count else END_OF_CHAIN)
        return first

    sectors.append(b"")  # the allocation table, filled last
    fat.append(FAT_SECTOR)
    starts = []
    for name, data in streams:
        assert len(data) >= 4096, "streams below the mini-stream cutoff are not written here"
        starts.append(add_chain(data))

    def entry(name, kind, left, right, child, start, size):
        raw = name.encode("utf-16-le")
        e = raw.ljust(64, b"\0")
        e += struct.pack("<HBB", len(raw) + 2, kind, 1)
        e += struct.pack("<III", left, right, child)
        e += b"\0" * 36
        e += struct.pack("<III", start, size, 0)
        return e

    # The root's children as a chain of right links.
    directory = entry("Root Entry", 5, FREE, FREE, 1 if streams else FREE, END_OF_CHAIN, 0)
    for i, (name, data) in enumerate(streams):
        right = i + 2 if i + 1 < len(streams) else FREE
        directory += entry(name, 2, FREE, right, FREE, starts[i], len(data))
    directory_start = add_chain(directory.ljust(((len(directory) + SECTOR - 1) // SECTOR) * SECTOR, b"\0"))
    assert len(fat) <= SECTOR // 4
    sectors[0] = b"".join(struct.pack("<I", v) for v in fat).ljust(SECTOR, b"\xff")

    header = bytearray(SECTOR)
    header[0:8] = bytes.fromhex("D0CF11E0A1B11AE1")
    struct.pack_into("<HHHHH", header, 0x18, 0x3E, 3, 0xFFFE, 9, 6)
    struct.pack_into("<I", header, 0x2C, 1)
    struct.pack_into("<I", header, 0x30, directory_start)
    struct.pack_into("<I", header, 0x38, 4096)
    struct.pack_into("<III", header, 0x3C, END_OF_CHAIN, 0, END_OF_CHAIN)
    struct.pack_into("<I", header, 0x4C, 0)
    for i in range(1, 109):
        struct.pack_into("<I", header, 0x4C + i * 4, FREE)
    return bytes(header) + b"".join(sectors)


# Word 6 one-byte sprm codes used here.
SPRM_P_JC, SPRM_P_DXA_LEFT, SPRM_P_DYA_AFTER = 5, 17, 22
SPRM_C_BOLD, SPRM_C_ITALIC, SPRM_C_FTC, SPRM_C_HPS, SPRM_C_ICO = 85, 86, 93, 99, 98
SPRM_S_BKC, SPRM_S_XA_PAGE, SPRM_S_YA_PAGE, SPRM_S_DXA_LEFT, SPRM_S_ORIENT = 142, 164, 165, 166, 162
SPRM_S_GPRF_IHDT = 153
SPRM_P_ANLD, SPRM_P_NLVL_ANM, SPRM_P_DXA_LEFT1 = 12, 13, 19
SPRM_P_CHG_TABS_PAPX, SPRM_P_CHG_TABS = 15, 23

# The header and footer kinds of a section (bit i for slot i).
ODD_HEADER, ODD_FOOTER, FIRST_HEADER = 0x02, 0x08, 0x10


def anld(nfc, before=b"", after=b"", start=1, bold=None, prev=False, jc=0):
    """An ANLD operand (its length byte first): number format, the texts around the number, the
    alignment and flags, the character flags, the start number and the texts."""
    flags = jc | (0x04 if prev else 0) | (0x10 if bold is not None else 0)
    chars = 0x08 if bold else 0
    body = bytes([nfc, len(before), len(after), flags, chars, 0]) + struct.pack("<HHH", 0, 0, start)
    body += struct.pack("<hh", 0, 0) + bytes(4)
    body += (before + after).ljust(32, b"\0")
    return bytes([SPRM_P_ANLD, len(body)]) + body


def w(code, value):
    return bytes([code]) + struct.pack("<h", value)


def b(code, value):
    return bytes([code, value])


def fkp(runs, props, papx):
    """A 512-byte property page: run limits, one index byte (or 7-byte BX) per run, properties
    from the end of the page backwards."""
    page = bytearray(SECTOR)
    crun = len(runs) - 1
    for i, fc in enumerate(runs):
        struct.pack_into("<I", page, i * 4, fc)
    index_at = (crun + 1) * 4
    entry_size = 7 if papx else 1
    free = SECTOR - 1
    for i, prop in enumerate(props):
        offset = 0
        if prop is not None:
            if papx and len(prop) % 2:
                prop += b"\0"  # a paragraph's properties fill whole words
            block = bytes([len(prop) // 2]) + prop if papx else bytes([len(prop)]) + prop
            free -= len(block)
            free -= free % 2
            page[free:free + len(block)] = block
            offset = free // 2
        page[index_at + i * entry_size] = offset
    page[SECTOR - 1] = crun
    return bytes(page)


def wmf_square():
    """A small Windows metafile: a window extent and one filled rectangle."""
    records = struct.pack("<IHhh", 5, 0x020C, 100, 100)  # SetWindowExt
    records += struct.pack("<IHhhhh", 7, 0x041B, 100, 100, 0, 0)  # Rectangle
    records += struct.pack("<IH", 3, 0)  # end of file
    size = (18 + len(records)) // 2
    return struct.pack("<HHHIHIH", 1, 9, 0x300, size, 0, 7, 0) + records


def word6_picf(goal_w, goal_h, scale_x, scale_y):
    """A Word 6 picture header (58 bytes) with a metafile after it."""
    data = wmf_square()
    header = struct.pack("<HHHH", 8, goal_w, goal_h, 0) + bytes(14)  # anisotropic mapping
    header += struct.pack("<hhHH", goal_w, goal_h, scale_x, scale_y) + bytes(8) + bytes(2) + bytes(8) + bytes(4)
    cb_header = 4 + 2 + len(header)
    assert cb_header == 58
    return struct.pack("<IH", cb_header + len(data), cb_header) + header + data


def word6_row(texts, bounds, gap=108, with_definition=True):
    """One table row as a Word 95 writes it: each cell's paragraph in the table and ended by a
    cell mark, then the row's own mark, which carries the row's definition: the gap, the cell
    boundaries with one 10-byte cell descriptor (flags, four borders) per cell, the row height."""
    in_table = b(24, 1)
    cells = len(bounds) - 1
    single = struct.pack("<H", 0x0009)  # a single line, 0.75 pt wide
    tc = struct.pack("<H", 0) + single * 4
    definition = bytes([cells]) + b"".join(struct.pack("<h", x) for x in bounds) + tc * cells
    tdef = bytes([190]) + struct.pack("<H", len(definition) + 1) + definition
    mark = in_table + b(25, 1)
    if with_definition:
        mark += w(184, gap) + tdef + w(189, 0)
    return [([(t + b"\x07", None)], in_table, 0) for t in texts] + [([(b"\x07", None)], mark, 0)]


# The boundaries of the Word 95 tables: two columns of 3 inches and of 2 inches, then three
# columns of 2, 1.5 and 2.5 inches, each starting half a gap left of the margin.
WORD95_TWO_COLUMNS = (-108, 4212, 7092)
WORD95_THREE_COLUMNS = (-108, 2772, 4932, 8532)


def word95_tables(with_definition=True):
    """A paragraph, a two-column and a three-column table of two rows each, a paragraph."""
    words = b"Words enough to fill a line or two of a cell that is as wide as the file says"
    two, three = [], []
    for i in range(2):
        two += word6_row([words, b"Second column %d" % i], WORD95_TWO_COLUMNS, with_definition=with_definition)
        three += word6_row([b"Left %d" % i, words, b"Right"], WORD95_THREE_COLUMNS, with_definition=with_definition)
    return ([([(b"Before the tables\r", None)], b"", 0)] + two + [([(b"Between the tables\r", None)], b"", 0)] +
            three + [([(b"After the tables\r", None)], b"", 0)])


def make_word6(complex_pieces=False, headers=False, numbering=False, tabs=False, picture=False, table=False,
               table_pages=False, table_piece=False):
    fc_min = 0x600
    picf_at = 0x1000
    # Paragraphs as (text bytes, paragraph sprms, style) and runs inside them as (bytes, sprms).
    paragraphs = [
        ([(b"Plain ", None), (b"bold", b(SPRM_C_BOLD, 1)), (b" and ", None), (b"italic", b(SPRM_C_ITALIC, 1)),
          (b" caf\xe9\r", None)], b"", 0),
        ([(b"Heading text\r", None)], b"", 1),
        ([(b"Centred ", None), (b"big red", w(SPRM_C_HPS, 32) + b(SPRM_C_ICO, 6)), (b"\r", None)],
         b(SPRM_P_JC, 1) + w(SPRM_P_DXA_LEFT, 720), 0),
        ([(b"Tab\there\x0c", None)], b"", 0),
        ([(b"\xcf\xf0\xe8\xe2\xe5\xf2", w(SPRM_C_FTC, 2)), (b" after section\r", None)],
         w(SPRM_P_DYA_AFTER, 240), 0),
    ]
    if numbering:
        # Numbered paragraphs: "1." and "2." at level 1, "(a)" below them, a bullet, and a
        # paragraph whose level 12 leaves it without a number.
        indent = w(SPRM_P_DXA_LEFT, 720) + w(SPRM_P_DXA_LEFT1, -360)
        paragraphs = [
            ([(b"First item\r", None)], anld(0, after=b".", bold=True) + b(SPRM_P_NLVL_ANM, 1) + indent, 0),
            ([(b"Second item\r", None)], anld(0, after=b".", bold=True) + b(SPRM_P_NLVL_ANM, 1) + indent, 0),
            ([(b"Sub item\r", None)], anld(4, before=b"(", after=b")") + b(SPRM_P_NLVL_ANM, 2) +
             w(SPRM_P_DXA_LEFT, 1440) + w(SPRM_P_DXA_LEFT1, -360), 0),
            ([(b"Unnumbered\r", None)], anld(0, after=b".") + b(SPRM_P_NLVL_ANM, 12) + indent, 0),
            ([(b"Third item from five\r", None)], anld(0, after=b".", start=5) + b(SPRM_P_NLVL_ANM, 1) + indent, 0),
            ([(b"Plain end\r", None)], b"", 0),
        ]
    if tabs:
        # Normal has stops at 1000, 1040 and 3000; the paragraph deletes every stop within 30
        # of 1020 and adds a centred one at 5000 (the tab change with tolerances).
        change = bytes([1]) + struct.pack("<hh", 1020, 30) + bytes([1]) + struct.pack("<h", 5000) + bytes([1])
        paragraphs = [([(b"Tabs\there\r", None)], bytes([SPRM_P_CHG_TABS, len(change)]) + change, 0),
                      ([(b"Style tabs\tonly\r", None)], b"", 0)]
    if picture:
        # Two inline pictures of one header at 100 per cent; the first lies in a piece whose
        # own properties scale it to 200 by 50 per cent (picture scale, sprm 120).
        special = b(117, 1) + bytes([68, 4]) + struct.pack("<I", picf_at)
        paragraphs = [([(b"Scaled ", None), (b"\x01", special), (b" picture\r", None)], b"", 0),
                      ([(b"Own ", None), (b"\x01", special), (b" scale\r", None)], b"", 0)]
    if table:
        # A row of three cells, 2000, 3000 and 4000 twips wide from 0, with a gap of 108 each
        # side: the cells' paragraphs are in the table, the row's mark carries its definition.
        in_table = b(24, 1)
        bounds = (0, 2000, 5000, 9000)
        definition = bytes([len(bounds) - 1]) + b"".join(struct.pack("<h", x) for x in bounds) + bytes(10 * 3)
        tdef = bytes([190]) + struct.pack("<H", len(definition) + 1) + definition
        row = [([(b"First cell with words\x07", None)], in_table, 0),
               ([(b"Second\x07", None)], in_table, 0),
               ([(b"Third\x07", None)], in_table, 0),
               ([(b"\x07", None)], in_table + b(25, 1) + w(184, 108) + tdef, 0)]
        paragraphs = [([(b"Before\r", None)], b"", 0)] + row + row + [([(b"After\r", None)], b"", 0)]
    if table_pages:
        # The two tables, their paragraph properties on two pages of which the bin table lists
        # only the first: the second, which holds the three-column table's rows, follows it.
        paragraphs = word95_tables()
    if table_piece:
        # The two tables of a file saved fast: each row mark's own properties only say it ends a
        # row; the piece that holds the mark carries the row's definition.
        paragraphs = word95_tables(with_definition=False)
    text = b""
    chp_runs, chp_props, pap_runs, pap_props = [fc_min], [], [fc_min], []
    for runs, par_sprms, style in paragraphs:
        for chunk, sprms in runs:
            text += chunk
            chp_runs.append(fc_min + len(text))
            chp_props.append(sprms)
        pap_runs.append(fc_min + len(text))
        pap_props.append(struct.pack("<H", style) + par_sprms)
    ccp_text = len(text)
    section_break_cp = text.index(b"\x0c") + 1 if b"\x0c" in text else ccp_text
    # The header story: only the texts the sections name, each a paragraph; the story ends
    # with a paragraph mark of its own.
    header_texts = [b"Odd header one\r", b"Footer one\r", b"Odd header two\r", b"First page header two\r"] if headers else []
    plcf_hdd = b""
    ccp_hdd = 0
    if headers:
        cps = [0]
        for chunk in header_texts:
            text += chunk
            chp_runs.append(fc_min + len(text))
            chp_props.append(None)
            pap_runs.append(fc_min + len(text))
            pap_props.append(struct.pack("<H", 0))
            cps.append(cps[-1] + len(chunk))
        text += b"\r"
        chp_runs.append(fc_min + len(text))
        chp_props.append(None)
        pap_runs.append(fc_min + len(text))
        pap_props.append(struct.pack("<H", 0))
        ccp_hdd = cps[-1] + 1
        plcf_hdd = b"".join(struct.pack("<I", cp) for cp in cps)

    chpx_page, papx_page = 4, 5  # pages 0x800 and 0xA00 of the stream
    # The paragraph whose properties open the second property page, when there is one: the
    # mark of the three-column table's first row, whose cells lie on the first page.
    papx_split = [i for i, (_, sprms, _) in enumerate(paragraphs) if b(25, 1) in sprms][2] if table_pages else None
    tables_at = 0xE00 if table_pages else 0xC00
    tables = bytearray()

    def put(data):
        at = tables_at + len(tables)
        tables.extend(data)
        if len(tables) % 2:
            tables.append(0)
        return at, len(data)

    # Fonts: length-prefixed entries with the character set at byte 4 and the name from byte 6.
    def ffn(name, charset):
        body = bytes([0x16]) + struct.pack("<H", 400) + bytes([charset, 0]) + name + b"\0"
        return bytes([len(body)]) + body

    fonts = ffn(b"Times New Roman", 0) + ffn(b"Arial", 0) + ffn(b"Arial Cyr", 204)
    fonts_at = put(struct.pack("<H", len(fonts) + 2) + fonts)

    # Style sheet: STSHI of 14 bytes, 8-byte STD bases, 8-bit names.
    def std(sti, kind, base, name, par_sprms, chp_sprms):
        body = struct.pack("<HHHH", sti, kind | (base << 4), (2 if kind == 1 else 1) | (0 << 4), 0)
        body += bytes([len(name)]) + name + b"\0"
        if len(body) % 2:
            body += b"\0"
        if kind == 1:
            upx = struct.pack("<H", 0) + par_sprms
            body += struct.pack("<H", len(upx)) + upx
            if len(body) % 2:
                body += b"\0"
        body += struct.pack("<H", len(chp_sprms)) + chp_sprms
        return struct.pack("<H", len(body)) + body

    normal_tabs = b""
    if tabs:
        added = bytes([0, 3]) + struct.pack("<hhh", 1000, 1040, 3000) + bytes(3)
        normal_tabs = bytes([SPRM_P_CHG_TABS_PAPX, len(added)]) + added
    styles = std(0, 1, 4095, b"Normal", normal_tabs, w(SPRM_C_FTC, 0))
    styles += std(1, 1, 0, b"heading 1", w(SPRM_P_DYA_AFTER, 120), b(SPRM_C_BOLD, 1) + w(SPRM_C_HPS, 28))
    stshi = struct.pack("<HHHHHHH", 2, 8, 0, 2, 0, 0, 1)
    stsh_at = put(struct.pack("<H", len(stshi)) + stshi + styles)

    def bin_table(first_fc, last_fc, page):
        return struct.pack("<IIH", first_fc, last_fc, page)

    bte_chpx_at = put(bin_table(fc_min, fc_min + len(text), chpx_page))
    bte_papx_at = put(bin_table(fc_min, pap_runs[papx_split] if papx_split else fc_min + len(text), papx_page))

    # Two sections: a portrait one ending at the page-break character, then a landscape one.
    sepx1 = w(SPRM_S_XA_PAGE, 11906) + w(SPRM_S_YA_PAGE, 16838) + w(SPRM_S_DXA_LEFT, 1440)
    sepx2 = b(SPRM_S_BKC, 0) + b(SPRM_S_ORIENT, 2) + w(SPRM_S_XA_PAGE, 16838) + w(SPRM_S_YA_PAGE, 11906)
    if headers:
        sepx1 += b(SPRM_S_GPRF_IHDT, ODD_HEADER | ODD_FOOTER)
        sepx2 += b(SPRM_S_GPRF_IHDT, FIRST_HEADER | ODD_HEADER) + b(143, 1)
    sepx1_at = put(struct.pack("<H", len(sepx1)) + sepx1)[0]
    sepx2_at = put(struct.pack("<H", len(sepx2)) + sepx2)[0]
    if section_break_cp < ccp_text:
        plcf_sed = struct.pack("<III", 0, section_break_cp, ccp_text)
        plcf_sed += struct.pack("<HIHI", 0, sepx1_at, 0, 0xFFFFFFFF) + struct.pack("<HIHI", 0, sepx2_at, 0, 0xFFFFFFFF)
    else:
        plcf_sed = struct.pack("<II", 0, ccp_text) + struct.pack("<HIHI", 0, sepx1_at, 0, 0xFFFFFFFF)
    sed_at = put(plcf_sed)

    clx_at = (0, 0)
    if complex_pieces:
        # Two pieces over the same text, split after the first paragraph; the second piece's
        # inline property (sprm 85, operand 1) makes it bold.
        split = text.index(b"\r") + 1
        plc = struct.pack("<III", 0, split, ccp_text)
        plc += struct.pack("<HIH", 0, fc_min, 0) + struct.pack("<HIH", 0, fc_min + split, (SPRM_C_BOLD << 1) | (1 << 8))
        clx_at = put(bytes([2]) + struct.pack("<I", len(plc)) + plc)

    if table_piece:
        # One piece per row mark, each naming the property list of its row's definition; the
        # text between them in pieces of their own.
        marks = [i for i, (runs, sprms, _) in enumerate(paragraphs) if b(25, 1) in sprms]
        ends = []
        at = 0
        for runs, _, _ in paragraphs:
            at += sum(len(chunk) for chunk, _ in runs)
            ends.append(at)
        bounds = [WORD95_TWO_COLUMNS] * 2 + [WORD95_THREE_COLUMNS] * 2
        prcs = b""
        for row_bounds in (WORD95_TWO_COLUMNS, WORD95_THREE_COLUMNS):
            row = word6_row([b""] * (len(row_bounds) - 1), row_bounds)[-1][1]
            definition = row[len(b(24, 1) + b(25, 1)):]
            prcs += bytes([1]) + struct.pack("<H", len(definition)) + definition
        cps = [0]
        pcds = b""
        for n, mark in enumerate(marks):
            start = ends[mark] - 1
            if start > cps[-1]:
                pcds += struct.pack("<HIH", 0, fc_min + cps[-1], 0)
                cps.append(start)
            pcds += struct.pack("<HIH", 0, fc_min + start, 1 | ((0 if bounds[n] == WORD95_TWO_COLUMNS else 1) << 1))
            cps.append(start + 1)
        pcds += struct.pack("<HIH", 0, fc_min + cps[-1], 0)
        cps.append(ccp_text)
        plc = b"".join(struct.pack("<I", cp) for cp in cps) + pcds
        clx_at = put(prcs + bytes([2]) + struct.pack("<I", len(plc)) + plc)

    if picture:
        # Three pieces over the text: the first picture's character alone in the middle one,
        # whose property comes from the first property list of the piece table.
        at = text.index(b"\x01")
        scale = bytes([120, 4]) + struct.pack("<HH", 2000, 500)
        plc = struct.pack("<IIII", 0, at, at + 1, ccp_text)
        plc += struct.pack("<HIH", 0, fc_min, 0) + struct.pack("<HIH", 0, fc_min + at, 1)
        plc += struct.pack("<HIH", 0, fc_min + at + 1, 0)
        clx_at = put(bytes([1]) + struct.pack("<H", len(scale)) + scale + bytes([2]) + struct.pack("<I", len(plc)) + plc)

    hdd_at = put(plcf_hdd) if headers else (0, 0)
    dop = bytearray(84)
    struct.pack_into("<H", dop, 0x0A, 360)
    dop[5] = 0x10  # automatic hyphenation, capitals not hyphenated
    struct.pack_into("<HH", dop, 0x0E, 200, 3)
    dop_at = put(bytes(dop))

    stream = bytearray(tables_at + len(tables))
    picf = word6_picf(1440, 720, 1000, 1000) if picture else b""
    if picture:
        assert len(stream) <= picf_at
        stream = stream.ljust(picf_at, b"\0") + picf
    stream = stream.ljust(max(len(stream), 4096), b"\0")
    fib = bytearray(0x300)
    # The fast-saved tables come from a far-east build, whose header has an identifier of its own.
    struct.pack_into("<HH", fib, 0, 0xA699 if table_piece else 0xA5DC, 104 if table_piece else 101)
    if complex_pieces or picture or table_piece:
        fib[0x0A] |= 0x04
    struct.pack_into("<II", fib, 0x18, fc_min, fc_min + len(text))
    struct.pack_into("<III", fib, 0x34, ccp_text, 0, ccp_hdd)
    for offset, (at, size) in ((0x60, stsh_at), (0x88, sed_at), (0xB8, bte_chpx_at), (0xC0, bte_papx_at),
                               (0xD0, fonts_at), (0x150, dop_at), (0x160, clx_at), (0xB0, hdd_at)):
        struct.pack_into("<II", fib, offset, at, size)
    stream[0:len(fib)] = fib
    stream[fc_min:fc_min + len(text)] = text
    stream[chpx_page * SECTOR:(chpx_page + 1) * SECTOR] = fkp(chp_runs, chp_props, False)
    if papx_split:
        stream[papx_page * SECTOR:(papx_page + 1) * SECTOR] = fkp(pap_runs[:papx_split + 1], pap_props[:papx_split], True)
        stream[(papx_page + 1) * SECTOR:(papx_page + 2) * SECTOR] = fkp(pap_runs[papx_split:], pap_props[papx_split:], True)
    else:
        stream[papx_page * SECTOR:(papx_page + 1) * SECTOR] = fkp(pap_runs, pap_props, True)
    stream[tables_at:tables_at + len(tables)] = tables
    return compound_file([("WordDocument", bytes(stream))])


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).parent
    (folder / "word6_basic.doc").write_bytes(make_word6())
    (folder / "word6_complex.doc").write_bytes(make_word6(complex_pieces=True))
    (folder / "word6_headers.doc").write_bytes(make_word6(headers=True))
    (folder / "word6_numbering.doc").write_bytes(make_word6(numbering=True))
    (folder / "word6_tabs.doc").write_bytes(make_word6(tabs=True))
    (folder / "word6_picture.doc").write_bytes(make_word6(picture=True))
    (folder / "word6_table.doc").write_bytes(make_word6(table=True))
    (folder / "word6_table_pages.doc").write_bytes(make_word6(table_pages=True))
    (folder / "word6_table_piece.doc").write_bytes(make_word6(table_piece=True))


if __name__ == "__main__":
    main()
