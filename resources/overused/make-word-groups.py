#!/usr/bin/python3
"""Builds the overused-words analysis' English word groups.

Inflected forms, from Debian's US English hunspell dictionary (SCOWL's words): every stem with
the forms its inflectional suffix flags make (-s/-es/-ies, -ed/-d/-ied, -ing, the comparative
-er/-r/-ier and the superlative -est/-st/-iest), one group per line, the stem first.
Derivational flags (-ness, -ly, -able, un-, re- ...) are left out: their words are other words,
not forms of the stem.

Homophones, from the CMU pronouncing dictionary that Debian ships with the speech recogniser's
US English model: the words of the American word list (wamerican) that share a pronunciation,
one group per pronunciation with at least two words. Names, abbreviations and other entries
the word list lacks are left out, so the groups hold ordinary words only, and so are
possessives, which sound like their plurals.

The file is a zlib stream of text in code page 1252, lines ended by LF, the forms of a line
separated by commas and front-coded item by item: a form whose first byte is 14-31 takes the
first (byte - 13) characters of the item before it (the previous form of the line, or the last
form of the previous line).

Run by the build (see proofing/CMakeLists.txt):
  make-word-groups.py OUT_DIR [--hunspell DIR] [--cmudict FILE] [--words FILE]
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


# A possessive sounds like its plural ("minute's", "minutes"): one word, not two. Only the
# contractions of "is" stay, which are homophones of other words ("it's", "its").
CONTRACTED_IS = {"he", "here", "it", "let", "she", "that", "there", "what", "where", "who"}


def read_plain_words(words_path):
    with open(words_path, encoding="utf-8", errors="replace") as f:
        words = {line.strip() for line in f if re.fullmatch(r"[a-z]+('[a-z]+)?", line.strip())}
    # Single letters are letters' names ("m", "em"), not words, but for "a" and "I".
    return {w for w in words if (not w.endswith("'s") or w[:-2] in CONTRACTED_IS) and (len(w) > 1 or w in "ai")}


def read_homophones(cmudict_path, known):
    by_sound = {}
    with open(cmudict_path, encoding="utf-8", errors="replace") as f:
        for line in f:
            parts = line.split()
            if len(parts) < 2:
                continue
            word = re.sub(r"\(\d+\)$", "", parts[0])
            if word not in known:
                continue
            words = by_sound.setdefault(" ".join(parts[1:]), [])
            if word not in words:
                words.append(word)
    groups = sorted({tuple(sorted(words)) for words in by_sound.values() if len(words) > 1})
    return [list(g) for g in groups]


def write_packed(out_dir, name, groups):
    packed = zlib.compress(front_coded(groups).encode("cp1252"), 9)
    target = os.path.join(out_dir, name)
    with open(target + ".part", "wb") as f:
        f.write(packed)
    os.replace(target + ".part", target)
    print("make-word-groups: %s: %d groups" % (name, len(groups)))


def copy_licence(source, out_dir, name):
    if os.path.exists(source):
        shutil.copyfile(source, os.path.join(out_dir, name))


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
    parser.add_argument("--cmudict", default="/usr/share/pocketsphinx/model/en-us/cmudict-en-us.dict")
    parser.add_argument("--words", default="/usr/share/dict/american-english")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rules = read_suffix_rules(os.path.join(args.hunspell, "en_US.aff"))
    write_packed(args.out, "INFLECTEDFORMS_9.txt", read_groups(os.path.join(args.hunspell, "en_US.dic"), rules))
    copy_licence("/usr/share/doc/hunspell-en-us/copyright", args.out, "LICENSE-hunspell-en-us.txt")
    write_packed(args.out, "HOMOPHONES_9.txt", read_homophones(args.cmudict, read_plain_words(args.words)))
    copy_licence("/usr/share/doc/pocketsphinx-en-us/copyright", args.out, "LICENSE-cmudict.txt")


if __name__ == "__main__":
    main()
