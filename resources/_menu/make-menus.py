#!/usr/bin/python3
# Compiles menus.txt into one binary menu resource per menu (NAME.bin, resource type "_MENU"):
# an item is its caption's length (one byte), the caption in Windows-1252 and the command as a
# little-endian signed 32-bit number; byte 254 opens the sub-menu of the item just written and
# byte 255 closes it (at the top level it ends the menu). Plain python3; the .bin files are
# committed and embedded at build time.
import os
import struct

os.chdir(os.path.dirname(os.path.abspath(__file__)))


def compile_menu(lines):
    out = bytearray()
    depth = 0
    for indent, caption, command in lines:
        level = indent // 2
        assert level <= depth + 1, caption
        if level == depth + 1:
            out.append(254)
        while level < depth:
            out.append(255)
            depth -= 1
        depth = level
        data = caption.encode("cp1252")
        assert len(data) <= 253, caption
        out.append(len(data))
        out += data
        out += struct.pack("<i", command)
    while depth > 0:
        out.append(255)
        depth -= 1
    out.append(255)
    return bytes(out)


menus = {}
current = None
with open("menus.txt", encoding="utf-8") as f:
    for raw in f:
        line = raw.rstrip("\n")
        if not line.strip() or line.startswith("#"):
            continue
        if line.startswith("MENU "):
            current = line[5:].strip()
            menus[current] = []
            continue
        indent = len(line) - len(line.lstrip(" "))
        caption, _, command = line.strip(" ").partition("\t")
        menus[current].append((indent, caption, int(command) if command else 0))
for old in os.listdir("."):
    if old.endswith(".bin"):
        os.remove(old)
for name, lines in menus.items():
    with open(name + ".bin", "wb") as f:
        f.write(compile_menu(lines))
print(len(menus), "menus")
