#!/usr/bin/python3
"""Builds the program's thesaurus files from Debian's thesaurus data.

A ".thes" file is UTF-8 text that begins with a byte-order mark: a sequence of entries, each
a head line (the word, "|", the number n of meanings) followed by n meaning lines (the part of
speech in parentheses, then the synonyms, all separated by "|"). Debian's data files have the
same entries after a first line that names their character set; the index files beside them
are not needed, as the program sorts the entries when it loads a file.

Entries are checked while they are copied, so a damaged package fails the build instead of
shipping a file the program would reject.

Run by the build (see proofing/CMakeLists.txt):
  make-thesauri.py OUT_DIR [--mythes DIR]
"""

import argparse
import os
import shutil

# Debian's data file, the name the program looks the language's thesaurus up by, and the
# package whose copyright file travels with the made file.
SHIPPED = [
    ("th_en_US_v2.dat", "English (American)", "mythes-en-us"),
    ("thes_fr.dat", "French (France)", "mythes-fr"),
]


def python_charset(name):
    name = name.strip().upper()
    if name in ("UTF-8", "UTF8"):
        return "utf-8"
    if name.startswith("ISO8859-"):
        return "iso8859-" + name[len("ISO8859-"):]
    return name.lower()


def checked_entries(lines):
    """The lines again, after checking that every head line announces as many meaning lines
    as follow it."""
    out = []
    i = 0
    while i < len(lines):
        head = lines[i]
        if not head:
            i += 1
            continue
        word, bar, count = head.rpartition("|")
        if not bar or not word or not count.isdigit() or int(count) <= 0:
            raise ValueError("line %d is no head line: %r" % (i + 2, head))
        meanings = lines[i + 1:i + 1 + int(count)]
        if len(meanings) != int(count) or any(not m.startswith("(") for m in meanings):
            raise ValueError("entry %r at line %d is cut short" % (word, i + 2))
        out.append(head)
        out.extend(meanings)
        i += 1 + int(count)
    return out


def convert(source, target):
    with open(source, "rb") as f:
        raw = f.read()
    first_end = raw.find(b"\n")
    text = raw[first_end + 1:].decode(python_charset(raw[:first_end].decode("ascii")))
    lines = checked_entries(text.replace("\r\n", "\n").split("\n"))
    temporary = target + ".part"
    with open(temporary, "wb") as f:
        f.write(b"\xef\xbb\xbf" + ("\n".join(lines) + "\n").encode("utf-8"))
    os.replace(temporary, target)
    return sum(1 for line in lines if not line.startswith("("))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--mythes", default="/usr/share/mythes")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for data, name, package in SHIPPED:
        count = convert(os.path.join(args.mythes, data), os.path.join(args.out, name + ".thes"))
        copyright_file = "/usr/share/doc/%s/copyright" % package
        if os.path.exists(copyright_file):
            shutil.copyfile(copyright_file, os.path.join(args.out, "LICENSE-%s.txt" % package))
        print("make-thesauri: %s.thes: %d entries" % (name, count))


if __name__ == "__main__":
    main()
