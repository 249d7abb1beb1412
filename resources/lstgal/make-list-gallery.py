#!/usr/bin/env python3
"""Writes LSTGAL.rtf, the built-in List Gallery: a document with no text whose list table holds
the ready-made bulleted, numbered and outline lists, in the order the gallery shows them."""
import os

SYMBOL, WINGDINGS = 0, 1
DECIMAL, UPPER_ROMAN, LOWER_ROMAN, UPPER_LETTER, LOWER_LETTER, LEADING_ZERO, BULLET = 0, 1, 2, 3, 4, 22, 23


def level_text(parts):
    """parts: literal strings and level numbers (0-8) for placeholders."""
    body, numbers, position = "", "", 0
    for part in parts:
        if isinstance(part, int):
            position += 1
            body += "\\'%02x" % part
            numbers += "\\'%02x" % position
        else:
            for ch in part:
                position += 1
                body += "\\'%02x" % ord(ch) if ord(ch) >= 128 else ch
    return "{\\leveltext\\'%02x%s;}{\\levelnumbers%s;}" % (position, body, numbers)


def level(style, parts, left, first, font=None, align=0, legal=False, tab=None):
    out = "{\\listlevel\\levelnfc%d\\levelnfcn%d\\leveljc%d\\leveljcn%d\\levelfollow0\\levelstartat1" % (
        style, style, align, align)
    if legal:
        out += "\\levellegal1"
    if font is not None:
        out += "\\f%d" % font
    out += level_text(parts)
    out += "\\fi%d\\li%d" % (first, left)
    if tab is not None:
        out += "\\jclisttab\\tx%d" % tab
    return out + "}"


def bullet(font, code, left=720, first=-360, tab=720):
    return level(BULLET, [chr(code)], left, first, font=font, tab=tab)


def simple(list_id, lvl):
    return "{\\list\\listtemplateid%d\\listsimple1%s{\\listname ;}\\listid%d}" % (list_id, lvl, list_id)


def outline(list_id, levels):
    return "{\\list\\listtemplateid%d\\listhybrid%s{\\listname ;}\\listid%d}" % (list_id, "".join(levels), list_id)


def numbered(style, before, after, align=0):
    return level(style, [before, 0, after] if before else [0, after], 720, -360, align=align, tab=720)


lists = []
for list_id, font, code in [(65536, SYMBOL, 0xB7), (65537, SYMBOL, 0xB0), (65538, WINGDINGS, 0xA7),
                            (65539, WINGDINGS, 0x71), (65555, SYMBOL, 0x2D), (65540, WINGDINGS, 0x76),
                            (65541, WINGDINGS, 0xD8), (65542, WINGDINGS, 0xFC)]:
    lists.append(simple(list_id, bullet(font, code)))
for list_id, style, after, align in [(65543, DECIMAL, ".", 0), (65544, DECIMAL, ")", 0),
                                     (65545, UPPER_ROMAN, ".", 2), (65546, UPPER_LETTER, ".", 0),
                                     (65547, LOWER_LETTER, ")", 0), (65548, LOWER_LETTER, ".", 0),
                                     (65549, LOWER_ROMAN, ".", 2)]:
    lists.append(simple(list_id, numbered(style, "", after, align)))

steps = [360 * (n + 1) for n in range(9)]
cycle = [DECIMAL, LOWER_LETTER, LOWER_ROMAN]
lists.append(outline(65550, [
    level(cycle[n % 3], ["(", n, ")"] if 3 <= n < 6 else [n, ")" if n < 3 else "."], steps[n], -360, tab=steps[n])
    for n in range(9)]))
lefts = [360, 792, 1224, 1728, 2232, 2736, 3240, 3744, 4320]
firsts = [-360, -432, -504, -648, -792, -936, -1080, -1224, -1440]
lists.append(outline(65551, [
    level(DECIMAL, sum(([k, "."] for k in range(n + 1)), []), lefts[n], firsts[n], tab=lefts[n]) for n in range(9)]))
marks = [(WINGDINGS, 0x76), (WINGDINGS, 0xD8), (WINGDINGS, 0xA7), (SYMBOL, 0xB7), (SYMBOL, 0xA8),
         (WINGDINGS, 0xD8), (WINGDINGS, 0xA7), (SYMBOL, 0xB7), (SYMBOL, 0xA8)]
lists.append(outline(65552, [bullet(font, code, steps[n], -360, steps[n]) for n, (font, code) in enumerate(marks)]))
lefts = [0, 0, 720, 864, 1008, 1152, 1296, 1440, 1584]
firsts = [0, 0, -432, -144, -432, -432, -288, -432, -144]
article = [level(UPPER_ROMAN, ["Article ", 0, "."], 0, 0),
           level(LEADING_ZERO, ["Section ", 0, ".", 1], 0, 0, legal=True)]
rest = [(LOWER_LETTER, "(", ")"), (LOWER_ROMAN, "(", ")"), (DECIMAL, "", ")"), (LOWER_LETTER, "", ")"),
        (LOWER_ROMAN, "", ")"), (LOWER_LETTER, "", "."), (LOWER_ROMAN, "", ".")]
for n, (style, before, after) in enumerate(rest, start=2):
    article.append(level(style, ([before] if before else []) + [n, after], lefts[n], firsts[n], tab=lefts[n]))
lists.append(outline(65553, article))
styles = [(UPPER_ROMAN, "", "."), (UPPER_LETTER, "", "."), (DECIMAL, "", "."), (LOWER_LETTER, "", ")"),
          (DECIMAL, "(", ")"), (LOWER_LETTER, "(", ")"), (LOWER_ROMAN, "(", ")"), (LOWER_LETTER, "(", ")"),
          (LOWER_ROMAN, "(", ")")]
lists.append(outline(65554, [
    level(style, ([before] if before else []) + [n, after], 720 * n, 0) for n, (style, before, after) in enumerate(styles)]))

overrides = "".join("{\\listoverride\\listid%s\\listoverridecount0\\ls%d}" % (
    entry.rsplit("\\listid", 1)[1].rstrip("}"), n + 1) for n, entry in enumerate(lists))

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "LSTGAL.rtf"), "w", encoding="ascii", newline="\n") as out:
    out.write("{\\rtf1\\ansi\\deff0\n")
    out.write("{\\fonttbl{\\f0\\fnil\\fcharset2 Symbol;}{\\f1\\fnil\\fcharset2 Wingdings;}}\n")
    out.write("{\\*\\listtable\n" + "\n".join(lists) + "}\n")
    out.write("{\\*\\listoverridetable" + overrides + "}\n")
    out.write("}\n")
