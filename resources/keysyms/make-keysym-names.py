#!/usr/bin/env python3
"""Writes the table of X keysym names and the Unicode characters they stand for, read from
the X protocol headers' keysymdef.h (Debian's x11proto-dev): one "name HEX" line per keysym
whose definition names its character ("/* U+00E9 ... */", or "/*(U+...)*/" for a close
match). The keyboard-layout reader turns the keysyms of the desktop's XKB symbols files into
characters with it.

usage: make-keysym-names.py KEYSYMDEF.H OUTPUT.txt
"""
import re
import sys

DEFINE = re.compile(r"^#define XK_([A-Za-z0-9_]+)\s+0x([0-9a-fA-F]+)\s*/\*\s*\(?U\+([0-9A-Fa-f]{4,6})")


def main():
    source, output = sys.argv[1], sys.argv[2]
    names = {}
    with open(source, encoding="latin-1") as header:
        for line in header:
            match = DEFINE.match(line)
            if match and match.group(1) not in names:
                names[match.group(1)] = int(match.group(3), 16)
    if len(names) < 1000:
        sys.exit("too few keysyms in %s: %d" % (source, len(names)))
    with open(output, "w", encoding="ascii", newline="\n") as out:
        for name in sorted(names):
            out.write("%s %X\n" % (name, names[name]))


if __name__ == "__main__":
    main()
