#!/usr/bin/python3
# Packs the command texts into the string-table resources the command manager reads:
#   COMMANDHINTS.bin  short hints of every command that has one (command-names.txt, lines
#                     "id<TAB>text"; a text with an access key "&x" is a menu caption, not a hint)
#   MENUCAPTIONS.bin  the names of the commands that only menus name (their menu captions)
#   COMMANDEXTHINTS.bin  the extended hints of command-ext-hints.txt ("id<TAB>text")
# Layout of a table: n, n ascending keys, n descriptors (offset << 10 | length), then the
# texts in Windows-1252 without terminators; all numbers little-endian 32-bit.
# Plain python3; the .bin files are committed and embedded at build time.
import os
import re
import struct

os.chdir(os.path.dirname(os.path.abspath(__file__)))


def read_table(name):
    entries = []
    if not os.path.exists(name):
        return entries
    with open(name, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            key, text = line.split("\t", 1)
            entries.append((int(key), text.replace("\\r", "\r")))
    return entries


def pack(entries):
    entries = sorted(entries)
    keys = [k for k, _ in entries]
    assert len(set(keys)) == len(keys), "duplicate key"
    n = len(entries)
    head = 4 + 8 * n
    texts = b""
    descriptors = []
    for _, text in entries:
        data = text.encode("cp1252")
        assert len(data) <= 1023, text
        descriptors.append(((head + len(texts)) << 10) | len(data))
        texts += data
    return struct.pack("<I", n) + struct.pack("<%dI" % n, *keys) + struct.pack("<%dI" % n, *descriptors) + texts


def is_menu_caption(text):
    # "&&" is a literal ampersand; "& " joins words in a hint.
    return re.search(r"(?<!&)&(?![& ])", text) is not None or text.startswith("(") or text.startswith("<")


names = read_table("command-names.txt")
hints = [(k, t) for k, t in names if not is_menu_caption(t)]
captions = [(k, t) for k, t in names if is_menu_caption(t)]
with open("COMMANDHINTS.bin", "wb") as f:
    f.write(pack(hints))
with open("MENUCAPTIONS.bin", "wb") as f:
    f.write(pack(captions))
with open("COMMANDEXTHINTS.bin", "wb") as f:
    f.write(pack(read_table("command-ext-hints.txt")))
print(len(hints), "hints,", len(captions), "menu captions")
