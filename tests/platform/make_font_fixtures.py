#!/usr/bin/python3
"""Regenerates the font fixtures of tests/platform/fixtures/ with fontTools (Debian's
python3-fonttools), independently of the program's own table readers:

- liberation_sans_kern.txt: every kerning pair of Liberation Sans Regular between UTF-16
  characters, from its legacy `kern` table, in font units;
- gpos_pairs.ttf / gpos_classes.ttf / gpos_extension.ttf: small subsets of Liberation Sans
  (pair lists) and DejaVu Sans (class pairs) without a `kern` table, the third with its pair
  lookups wrapped in extension lookups, renamed "Fixture ..." as the fonts' licences ask of
  modified versions; each with a .txt of the pairs its GPOS kern feature gives;
- symbol_cmap30.ttf (only a (3,0) cmap) and symbol_pua.ttf (a Unicode cmap covering only
  U+F020-U+F0FF): the two kinds of symbol font.

Run from anywhere: /usr/bin/python3 tests/platform/make_font_fixtures.py
"""
import os
from collections import defaultdict

from fontTools import subset
from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont
from fontTools.ttLib.tables import otTables as ot
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "fixtures")
LIBERATION_SANS = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf"
DEJAVU_SANS = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def bmp_chars_by_glyph(font):
    chars = defaultdict(list)
    for code, glyph in font.getBestCmap().items():
        if code <= 0xFFFF:
            chars[glyph].append(code)
    return chars


def char_pairs(font, glyph_pairs):
    chars = bmp_chars_by_glyph(font)
    pairs = []
    for (first, second), amount in glyph_pairs.items():
        for a in chars.get(first, []):
            for b in chars.get(second, []):
                pairs.append((a, b, amount))
    return sorted(pairs)


def kern_table_pairs(font):
    sums = defaultdict(int)
    for table in font["kern"].kernTables:
        horizontal = table.coverage & 1 and not table.coverage & 6
        if table.format == 0 and horizontal:
            for key, value in table.kernTable.items():
                sums[key] += value
    return char_pairs(font, sums)


def x_advance(value, value_format):
    return getattr(value, "XAdvance", 0) or 0 if value is not None and value_format & 4 else 0


def gpos_kern_pairs(font):
    """Pairs of the lookups of the `kern` feature: within a lookup the first subtable that
    applies decides a pair (a class subtable applies to every pair of a covered first glyph);
    values of different lookups add up."""
    gpos = font["GPOS"].table
    mapped = set(bmp_chars_by_glyph(font))
    lookups = sorted({i for record in gpos.FeatureList.FeatureRecord if record.FeatureTag == "kern"
                      for i in record.Feature.LookupListIndex})
    if not lookups:
        lookups = [i for i, lookup in enumerate(gpos.LookupList.Lookup) if lookup.LookupType in (2, 9)]
    sums = defaultdict(int)
    for index in lookups:
        lookup = gpos.LookupList.Lookup[index]
        decided_first, decided_pairs = set(), set()
        for sub in lookup.SubTable:
            if lookup.LookupType == 9:
                if sub.ExtensionLookupType != 2:
                    continue
                sub = sub.ExtSubTable
            elif lookup.LookupType != 2:
                continue
            if sub.Format == 1:
                for i, first in enumerate(sub.Coverage.glyphs):
                    if first not in mapped or first in decided_first:
                        continue
                    for record in sub.PairSet[i].PairValueRecord:
                        key = (first, record.SecondGlyph)
                        if key in decided_pairs:
                            continue
                        decided_pairs.add(key)
                        if record.SecondGlyph in mapped:
                            amount = x_advance(record.Value1, sub.ValueFormat1)
                            if amount:
                                sums[key] += amount
            elif sub.Format == 2:
                for first in sub.Coverage.glyphs:
                    if first not in mapped or first in decided_first:
                        continue
                    decided_first.add(first)
                    class1 = sub.ClassDef1.classDefs.get(first, 0)
                    if class1 >= sub.Class1Count:
                        continue
                    for second in mapped:
                        class2 = sub.ClassDef2.classDefs.get(second, 0)
                        if class2 >= sub.Class2Count or (first, second) in decided_pairs:
                            continue
                        record = sub.Class1Record[class1].Class2Record[class2]
                        amount = x_advance(record.Value1, sub.ValueFormat1)
                        if amount:
                            sums[(first, second)] += amount
    return char_pairs(font, {k: v for k, v in sums.items() if v != 0})


def write_pairs(name, pairs, note):
    with open(os.path.join(OUT, name), "w") as out:
        out.write(f"# {note}\n# first second amount (font units); regenerate with make_font_fixtures.py\n")
        for first, second, amount in pairs:
            out.write(f"{first:04X} {second:04X} {amount}\n")


def rename(font, family):
    """Modified fonts must not keep the original's (reserved) names."""
    name = font["name"]
    name.names = [record for record in name.names if record.nameID not in (1, 3, 4, 6, 16, 17, 21, 22)]
    for name_id, value in ((1, family), (3, family), (4, family), (6, family.replace(" ", ""))):
        name.setName(value, name_id, 3, 1, 0x409)
        name.setName(value, name_id, 1, 0, 0)


def make_subset(source, text, target, family):
    options = subset.Options()
    options.layout_features = ["kern"]
    options.legacy_kern = False  # no `kern` table: the pairs must come from GPOS
    font = TTFont(source)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    assert "kern" not in font
    rename(font, family)
    font.save(os.path.join(OUT, target))
    return TTFont(os.path.join(OUT, target))


def wrap_in_extensions(source, target, family):
    font = TTFont(os.path.join(OUT, source))
    rename(font, family)
    for lookup in font["GPOS"].table.LookupList.Lookup:
        if lookup.LookupType != 2:
            continue
        wrapped = []
        for sub in lookup.SubTable:
            extension = ot.ExtensionPos()
            extension.Format = 1
            extension.ExtensionLookupType = 2
            extension.ExtSubTable = sub
            wrapped.append(extension)
        lookup.SubTable = wrapped
        lookup.LookupType = 9
    font.save(os.path.join(OUT, target))
    return TTFont(os.path.join(OUT, target))


def make_symbol_font(target, family, cmap_platform_encoding):
    glyph_names = [".notdef"] + [f"sym{code:02X}" for code in range(0x20, 0x100)]
    builder = FontBuilder(1000, isTTF=True)
    builder.setupGlyphOrder(glyph_names)
    builder.setupCharacterMap({0xF000 + code: f"sym{code:02X}" for code in range(0x20, 0x100)})
    glyphs = {}
    for name in glyph_names:
        pen = TTGlyphPen(None)
        pen.moveTo((100, 0))
        pen.lineTo((100, 700))
        pen.lineTo((500, 700))
        pen.lineTo((500, 0))
        pen.closePath()
        glyphs[name] = pen.glyph()
    builder.setupGlyf(glyphs)
    builder.setupHorizontalMetrics({name: (600, 100) for name in glyph_names})
    builder.setupHorizontalHeader(ascent=800, descent=-200)
    builder.setupNameTable({"familyName": family, "styleName": "Regular"})
    builder.setupOS2(sTypoAscender=800, sTypoDescender=-200, usWinAscent=800, usWinDescent=200,
                     ulCodePageRange1=1 << 31)
    builder.setupPost()
    font = builder.font
    platform, encoding = cmap_platform_encoding
    table = cmap_format_4(4)
    table.platformID, table.platEncID, table.language = platform, encoding, 0
    table.cmap = {0xF000 + code: f"sym{code:02X}" for code in range(0x20, 0x100)}
    font["cmap"].tables = [table]
    font.save(os.path.join(OUT, target))


def main():
    os.makedirs(OUT, exist_ok=True)
    write_pairs("liberation_sans_kern.txt", kern_table_pairs(TTFont(LIBERATION_SANS)),
                "LiberationSans-Regular.ttf, legacy kern table")
    text = "AVTo LyPw.,aeWYvrJ-1F"
    pairs_font = make_subset(LIBERATION_SANS, text, "gpos_pairs.ttf", "Fixture Pairs")
    write_pairs("gpos_pairs.txt", gpos_kern_pairs(pairs_font), "gpos_pairs.ttf, GPOS kern feature")
    classes_font = make_subset(DEJAVU_SANS, text, "gpos_classes.ttf", "Fixture Classes")
    write_pairs("gpos_classes.txt", gpos_kern_pairs(classes_font), "gpos_classes.ttf, GPOS kern feature")
    extension_font = wrap_in_extensions("gpos_pairs.ttf", "gpos_extension.ttf", "Fixture Extension")
    write_pairs("gpos_extension.txt", gpos_kern_pairs(extension_font), "gpos_extension.ttf, GPOS kern feature")
    make_symbol_font("symbol_cmap30.ttf", "Fixture Symbol", (3, 0))
    make_symbol_font("symbol_pua.ttf", "Fixture PUA", (3, 1))
    for font in (pairs_font, classes_font, extension_font):
        gpos = font["GPOS"].table
        print([(l.LookupType, [getattr(s, "Format", None) for s in l.SubTable]) for l in gpos.LookupList.Lookup])


if __name__ == "__main__":
    main()
