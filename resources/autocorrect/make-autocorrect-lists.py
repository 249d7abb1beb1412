#!/usr/bin/python3
"""Builds the program's built-in AutoCorrect word lists from the office suite's autocorrect data
that Debian ships (libreoffice-common: share/autocorr/acor_*.dat, zip files holding
DocumentList.xml, SentenceExceptList.xml and WordExceptList.xml).

For each language the program carries (German 7, English 9, Spanish 10, French 12) it writes
into OUT_DIR:
  RPLCTXT_<n>.txt    replacement pairs "key<TAB>value"   (zlib stream)
  CAPSENTEX_<n>.txt  abbreviations after which no sentence starts (zlib stream)
  OTHEREX_<n>.txt    words never corrected (plain)
  ORDINALS_<n>.txt   ordinal patterns, English and French only (plain)
and RPLCTXT_DEF.txt, the pairs of every other language (zlib stream).

Text is UTF-8, one entry per line, LF between lines and none after the last. Lines are
front-coded: each line is split at its first tab; from the second line on a part that shares
k (1-18) leading bytes with the same part of the line before starts with the byte 13 + k in
place of those bytes.

Usage: make-autocorrect-lists.py OUT_DIR [--data DIR]
"""

import argparse
import os
import sys
import xml.etree.ElementTree as ET
import zipfile
import zlib

BLOCK_NS = "{http://openoffice.org/2001/block-list}"

# Primary language -> the suite's file.
LANGUAGE_FILES = {7: "acor_de.dat", 9: "acor_en-US.dat", 10: "acor_es.dat", 12: "acor_fr.dat"}

# Pairs of a language without a list of its own.
DEFAULT_PAIRS = [("(c)", "\u00a9"), ("(r)", "\u00ae"), ("(tm)", "\u2122"), ("- ", "\u2013 "),
                 ("--", "\u2013"), ("...", "\u2026"), ("<<", "\u00ab"), (">>", "\u00bb")]

# Units written with a capital after a small letter, which the capital rules must leave alone.
UNIT_EXCEPTIONS = ["GHz", "MHz", "dB", "eV", "hW", "kHz", "kJ", "kW", "mV", "m\u00b2", "pH"]

ENGLISH_ORDINALS = ["0th", "11th", "12th", "13th", "1st", "2nd", "3rd", "4th", "5th", "6th", "7th", "8th",
                    "9th"]


def french_ordinals():
    numbers = [str(d) for d in range(10)] + ["%d1" % d for d in range(10)]
    entries = [n + s for n in numbers for s in ("e", "es", "\u00e8me", "\u00e8mes")]
    return entries + ["1er", "1ers", "1re", "1res", "1\u00e8re", "1\u00e8res"]


def read_blocks(archive, name):
    try:
        data = archive.read(name)
    except KeyError:
        return []
    root = ET.fromstring(data)
    return [(b.get(BLOCK_NS + "abbreviated-name"), b.get(BLOCK_NS + "name"))
            for b in root.iter(BLOCK_NS + "block")]


def plain_key(key):
    """The suite marks keys that may also end or start a longer word with ".*"; the program
    matches the text before the caret from its end, so the key's own text is what it needs."""
    if key and key.startswith(".*"):
        key = key[2:]
    if key and key.endswith(".*"):
        key = key[:-2]
    return key


def usable_pair(key, value):
    # Emoji short names (":name:") and patterns left after the edges ("a.*b") have no meaning
    # in the program's plain key matching; a tab or line break would break the list's lines.
    if not key or not value or ".*" in key:
        return False
    if len(key) > 2 and key.startswith(":") and key.endswith(":"):
        return False
    return not any(c in key + value for c in "\t\r\n")


def sort_key(entry):
    # Case-insensitive first, so that entries differing only in case stand together.
    return (entry.casefold(), entry)


def front_code(lines):
    out = []
    previous = [b"", b""]
    for index, line in enumerate(lines):
        parts = line.encode("utf-8").split(b"\t", 1)
        coded = []
        for p, part in enumerate(parts):
            if index > 0:
                before = previous[p] if p < len(previous) else b""
                shared = 0
                while shared < min(len(part), len(before), 18) and part[shared] == before[shared]:
                    shared += 1
                # A part must start with more than the code byte alone to gain anything.
                if shared >= 2:
                    part = bytes([13 + shared]) + part[shared:]
            coded.append(part)
        out.append(b"\t".join(coded))
        expanded = line.encode("utf-8").split(b"\t", 1)
        previous = expanded + [b""] * (2 - len(expanded))
    return b"\n".join(out)


def write_list(folder, name, lines, compressed):
    data = front_code(lines)
    if compressed:
        data = zlib.compress(data, 9)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def language_lists(path, language):
    with zipfile.ZipFile(path) as archive:
        pairs = [(plain_key(k), v) for k, v in read_blocks(archive, "DocumentList.xml")]
        pairs = [(k, v) for k, v in pairs if usable_pair(k, v)]
        abbreviations = [k for k, _ in read_blocks(archive, "SentenceExceptList.xml") if k and "\t" not in k]
        words = [k for k, _ in read_blocks(archive, "WordExceptList.xml") if k and "\t" not in k]
    replacements = {}
    for key, value in pairs:
        replacements.setdefault(key, value)
    # The symbols every language has stand in each list too, unless the suite has its own.
    for key, value in DEFAULT_PAIRS:
        replacements.setdefault(key, value)
    others = set(words) | set(UNIT_EXCEPTIONS)
    if language == 9:
        others.add("i.")
    if language == 12:
        others.add("n\u00b0")
    return (sorted((k + "\t" + v for k, v in replacements.items()), key=sort_key),
            sorted(set(abbreviations), key=sort_key), sorted(others, key=sort_key))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--data", default="/usr/lib/libreoffice/share/autocorr")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for language, file_name in LANGUAGE_FILES.items():
        path = os.path.join(args.data, file_name)
        if not os.path.exists(path):
            sys.exit("missing autocorrect data %s (install libreoffice-common)" % path)
        replacements, abbreviations, others = language_lists(path, language)
        write_list(args.out, "RPLCTXT_%d.txt" % language, replacements, True)
        write_list(args.out, "CAPSENTEX_%d.txt" % language, abbreviations, True)
        write_list(args.out, "OTHEREX_%d.txt" % language, others, False)
    write_list(args.out, "RPLCTXT_DEF.txt", sorted((k + "\t" + v for k, v in DEFAULT_PAIRS), key=sort_key), True)
    write_list(args.out, "ORDINALS_9.txt", ENGLISH_ORDINALS, False)
    write_list(args.out, "ORDINALS_12.txt", french_ordinals(), False)
    # The licence of the data travels with the lists made from it.
    copyright_file = "/usr/share/doc/libreoffice-common/copyright"
    if os.path.exists(copyright_file):
        with open(copyright_file, "rb") as src, open(os.path.join(args.out, "LICENSE-autocorrect.txt"), "wb") as dst:
            dst.write(src.read())


if __name__ == "__main__":
    main()
