#!/usr/bin/python3
"""Builds the program's hyphenation pattern files from Debian's hyphenation dictionaries.

A ".hyph" file is UTF-8 text with a byte-order mark: the lines "LEFTHYPHENMIN n" and
"RIGHTHYPHENMIN n", then one Liang pattern per line (letters with the digits 0-9 between
them, a leading or trailing "." anchoring the pattern at a word's edge). It is named after the
spelling checker of its language, whose settings file it sits beside.

The Debian dictionaries add to the classic form what the program's reader does not know:
  - a first line naming the character set (UTF-8 or an ISO 8859 page), which decides how
    the rest is decoded;
  - keywords for compound words (COMPOUNDLEFTHYPHENMIN, NOHYPHEN, ...), dropped;
  - "NEXTLEVEL", which splits the file into a level that only finds the seams of compounds
    (at hyphens and apostrophes) and the level that hyphenates the parts. The program breaks
    words at hyphens and apostrophes before it asks for breaks, so only the word level is
    kept, and the result for a word is the same as the library's;
  - "%" comments.

Run by the build (see proofing/CMakeLists.txt):
  make-patterns.py OUT_DIR [--hyphen DIR]
  make-patterns.py convert IN.dic OUT.hyph     (one file; the tests use it on fixtures)
"""

import argparse
import os
import shutil
import sys

# Debian's dictionary, the checker settings file name it serves, and the package (whose
# copyright file travels with the made file).
SHIPPED = [
    ("hyph_en_US.dic", "English (United States)", "hyphen-en-us"),
    ("hyph_en_GB.dic", "English (United Kingdom)", "hyphen-en-gb"),
    ("hyph_fr.dic", "French (France)", "hyphen-fr"),
]

KEYWORDS = ("LEFTHYPHENMIN", "RIGHTHYPHENMIN", "COMPOUNDLEFTHYPHENMIN", "COMPOUNDRIGHTHYPHENMIN",
            "NOHYPHEN", "NEXTLEVEL")


def python_charset(name):
    name = name.strip().upper()
    if name.startswith("ISO8859-"):
        return "iso8859-" + name[len("ISO8859-"):]
    if name in ("UTF-8", "UTF8"):
        return "utf-8"
    if name.startswith("KOI8") or name.startswith("MICROSOFT-CP") or name.startswith("CP"):
        return name.lower().replace("microsoft-", "")
    raise ValueError("unknown character set %r" % name)


def read_dictionary(path):
    """The minima and the word-level patterns of a dictionary."""
    with open(path, "rb") as f:
        raw = f.read()
    first_end = raw.find(b"\n")
    charset = python_charset(raw[:first_end].decode("ascii", "replace"))
    text = raw[first_end + 1:].decode(charset)
    minima = {"LEFTHYPHENMIN": 2, "RIGHTHYPHENMIN": 2}
    levels = [[]]
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("%") or line.startswith("#"):
            continue
        word = line.split()[0]
        if word == "NEXTLEVEL":
            levels.append([])
            continue
        if word in KEYWORDS:
            if word in minima:
                try:
                    minima[word] = int(line.split()[1])
                except (IndexError, ValueError):
                    minima[word] = 2
            continue
        levels[-1].append(word)
    return minima, levels[-1]


def write_patterns(path, minima, patterns):
    lines = ["LEFTHYPHENMIN %d" % minima["LEFTHYPHENMIN"], "RIGHTHYPHENMIN %d" % minima["RIGHTHYPHENMIN"]]
    lines += patterns
    temporary = path + ".part"
    with open(temporary, "wb") as f:
        f.write(b"\xef\xbb\xbf" + ("\n".join(lines) + "\n").encode("utf-8"))
    os.replace(temporary, path)


def convert(source, target):
    minima, patterns = read_dictionary(source)
    if not patterns:
        raise ValueError("%s holds no patterns" % source)
    write_patterns(target, minima, patterns)
    return len(patterns)


def build_shipped(args):
    os.makedirs(args.out, exist_ok=True)
    for dictionary, name, package in SHIPPED:
        source = os.path.join(args.hyphen, dictionary)
        count = convert(source, os.path.join(args.out, name + ".hyph"))
        copyright_file = "/usr/share/doc/%s/copyright" % package
        if os.path.exists(copyright_file):
            shutil.copyfile(copyright_file, os.path.join(args.out, "LICENSE-%s.txt" % package))
        print("make-patterns: %s.hyph: %d patterns" % (name, count))


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "convert":
        convert(sys.argv[2], sys.argv[3])
        return
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--hyphen", default="/usr/share/hyphen")
    build_shipped(parser.parse_args())


if __name__ == "__main__":
    main()
