#!/usr/bin/python3
"""Builds the overused-words analysis' English inflected-forms list from Debian's US English
hunspell dictionary (SCOWL's words): every stem with the forms its inflectional suffix flags
make (-s/-es/-ies, -ed/-d/-ied, -ing, the comparative -er/-r/-ier and the superlative
-est/-st/-iest), one group per line, the stem first. Derivational flags (-ness, -ly, -able, un-,
re- ...) are left out: their words are other words, not forms of the stem.

The file is a zlib stream of text in code page 1252, lines ended by LF, the forms of a line
separated by commas and front-coded item by item: a form whose first byte is 14-31 takes the
first (byte - 13) characters of the item before it (the previous form of the line, or the last
form of the previous line).

Run by the build (see proofing/CMakeLists.txt):
  make-word-groups.py OUT_DIR [--hunspell DIR]
"""

import argparse
import os
import re
import shutil
import zlib

INFLECTIONAL_FLAGS = "SDGRT"
LONGEST_SHARED = 18


def read_suffix_rules(affix_path):
    rules = {}
    with open(affix_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 5 and parts[0] == "SFX" and parts[1] in INFLECTIONAL_FLAGS:
                strip = "" if parts[2] == "0" else parts[2]
                add = "" if parts[3] == "0" else parts[3].split("/")[0]
                rules.setdefault(parts[1], []).append((strip, add, re.compile(parts[4] + "$")))
    return rules


def inflected_forms(stem, flags, rules):
    forms = [stem]
    for flag in flags:
        for strip, add, condition in rules.get(flag, ()):
            if condition.search(stem) and stem.endswith(strip):
                form = stem[:len(stem) - len(strip)] + add
                if form not in forms:
                    forms.append(form)
    return forms


def read_groups(dictionary_path, rules):
    groups = []
    with open(dictionary_path, encoding="utf-8", errors="replace") as f:
        next(f)  # the entry count
        for line in f:
            entry = line.strip()
            if not entry:
                continue
            stem, _, flags = entry.partition("/")
            flags = "".join(c for c in flags if c in INFLECTIONAL_FLAGS)
            if not flags or "," in stem or not stem.isalpha():
                continue
            forms = inflected_forms(stem, flags, rules)
            try:
                for form in forms:
                    form.encode("cp1252")
            except UnicodeEncodeError:
                continue
            if len(forms) > 1:
                groups.append(forms)
    groups.sort(key=lambda g: (g[0].lower(), g[0]))
    return groups


def front_coded(groups):
    out = []
    previous = ""
    for forms in groups:
        items = []
        for form in forms:
            shared = 0
            while shared < min(len(form), len(previous), LONGEST_SHARED) and form[shared] == previous[shared]:
                shared += 1
            # A share of one character saves nothing; the rest is never empty, so a stored
            # item cannot be a bare code.
            if shared >= 2 and shared < len(form):
                items.append(chr(13 + shared) + form[shared:])
            else:
                items.append(form)
            previous = form
        out.append(",".join(items))
    return "\n".join(out)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--hunspell", default="/usr/share/hunspell")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rules = read_suffix_rules(os.path.join(args.hunspell, "en_US.aff"))
    groups = read_groups(os.path.join(args.hunspell, "en_US.dic"), rules)
    packed = zlib.compress(front_coded(groups).encode("cp1252"), 9)
    target = os.path.join(args.out, "INFLECTEDFORMS_9.txt")
    with open(target + ".part", "wb") as f:
        f.write(packed)
    os.replace(target + ".part", target)
    copyright_file = "/usr/share/doc/hunspell-en-us/copyright"
    if os.path.exists(copyright_file):
        shutil.copyfile(copyright_file, os.path.join(args.out, "LICENSE-hunspell-en-us.txt"))
    print("make-word-groups: INFLECTEDFORMS_9.txt: %d groups" % len(groups))


if __name__ == "__main__":
    main()
