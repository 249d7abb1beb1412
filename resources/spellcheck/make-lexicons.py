#!/usr/bin/python3
"""Builds the program's spelling lexicons from Debian's word lists.

Each lexicon is a ".zlx" file: a 24-byte header, then a zlib stream of the words in the
collation order the program's lookups bisect by (ICU, the lexicon language's collation at
secondary strength, punctuation not ignorable), front-coded: a leading byte 0-63 counts the
bytes shared with the word before, a final zero byte marks a first letter whose case is
flipped from the word before, and 0x7F ends each word. Words are stored in the language's
code page (1252 for English and French; UTF-8 for a language without a single-byte code page).

Run by the build (see proofing/CMakeLists.txt):
  make-lexicons.py standard OUT_DIR [--scowl DIR] [--hunspell DIR]
      the shipped lexicons, their checkers' settings files, the priority word list, and for
      each lexicon a ".words.txt" file with the words it holds (UTF-8, file order)
  make-lexicons.py list IN.txt OUT.zlx LANGUAGE_ID CODEPAGE [--tab-data]
      one lexicon from a UTF-8 word list (tests use it on their own fixtures)
"""

import argparse
import os
import struct
import subprocess
import sys
import zlib

import icu

MAGIC = 0xBFE54C02
WORD_END = 0x7F
LARGEST_PREFIX_COUNT = 63
CASE_FLIP_MARK = 0x00

# Windows language identifiers and the tags both the program and this converter give ICU.
LANGUAGE_TAGS = {1033: "en-US", 2057: "en-GB", 1036: "fr-FR", 1067: "hy-AM", 1081: "hi-IN"}


def python_codec(code_page):
    return "utf-8" if code_page == 65001 else "cp%d" % code_page


def word_collator(language):
    collator = icu.Collator.createInstance(icu.Locale.forLanguageTag(LANGUAGE_TAGS.get(language, "und")))
    collator.setStrength(icu.Collator.SECONDARY)
    collator.setAttribute(icu.UCollAttribute.ALTERNATE_HANDLING, icu.UCollAttributeValue.NON_IGNORABLE)
    collator.setAttribute(icu.UCollAttribute.NORMALIZATION_MODE, icu.UCollAttributeValue.ON)
    return collator


def flip_first(ch, codec):
    """The other case of one character, as the program's reader computes it: the upper-case
    form when that is one character of the code page and differs, else the lower-case form."""
    def usable(c):
        if len(c) != 1:
            return False
        try:
            c.encode(codec)
            return True
        except UnicodeEncodeError:
            return False
    up = ch.upper()
    if usable(up) and up != ch:
        return up
    low = ch.lower()
    return low if usable(low) else ch


def sort_words(words, language):
    collator = word_collator(language)
    # Words the collation calls equal (the, The) keep a fixed order among themselves.
    return sorted(set(words), key=lambda w: (collator.getSortKey(w.split("\t")[0]), w))


def encode_lexicon(words, language, code_page, tab_data=False):
    """The .zlx bytes of words already in collation order."""
    codec = python_codec(code_page)
    body = bytearray()
    previous = b""
    previous_text = ""
    text_size = 0
    for index, word in enumerate(words):
        data = word.encode(codec)
        text_size += len(data) + 1
        if index == 0:
            body += data + bytes([WORD_END])
        else:
            shared = common_prefix(previous, data)
            flip = False
            if previous_text and word and flip_first(previous_text[0], codec) == word[0] and word[0] != previous_text[0]:
                flipped = (previous_text[0] + word[1:]).encode(codec)
                flipped_shared = common_prefix(previous, flipped)
                if flipped_shared > shared and flipped_shared >= len(previous_text[0].encode(codec)):
                    shared, flip = flipped_shared, True
            shared = min(shared, LARGEST_PREFIX_COUNT, len(data) - (0 if flip else 1))
            suffix = data[shared:]
            if shared > 0 or (suffix and suffix[0] <= LARGEST_PREFIX_COUNT):
                body.append(shared)
            body += suffix
            if flip:
                body.append(CASE_FLIP_MARK)
            body.append(WORD_END)
        previous = data
        previous_text = word
    header = struct.pack("<IIIII", MAGIC, len(words), len(body), text_size, language)
    header += bytes([1 if tab_data else 0, 0, 0, 0])
    return header + zlib.compress(bytes(body), 9)


def common_prefix(a, b):
    n = min(len(a), len(b))
    i = 0
    while i < n and a[i] == b[i]:
        i += 1
    return i


def usable_word(word, codec, tab_data):
    if not word or any(ord(c) < 32 and not (tab_data and c == "\t") for c in word) or "\x7f" in word:
        return False
    try:
        word.encode(codec)
    except UnicodeEncodeError:
        return False
    return True


def expand_ligatures(word):
    """The ligatures written out, as the checker writes them out in every word it checks
    (English and French): a lexicon holds the expanded form, the suggestions get them back."""
    rest_lower = not any(c.isupper() for c in word[1:])
    out = []
    for i, c in enumerate(word):
        if c in "\u0152\u00c6":
            pair = "OE" if c == "\u0152" else "AE"
            out.append(pair[0] + pair[1].lower() if i == 0 and rest_lower else pair)
        else:
            out.append({"\u0153": "oe", "\u00e6": "ae"}.get(c, c))
    return "".join(out)


def write_lexicon(path, words, language, code_page, tab_data=False):
    codec = python_codec(code_page)
    if language & 0x3FF in (9, 12):
        words = [expand_ligatures(w) for w in words]
    kept = [w for w in words if usable_word(w, codec, tab_data)]
    ordered = sort_words(kept, language)
    with open(path, "wb") as out:
        out.write(encode_lexicon(ordered, language, code_page, tab_data))
    with open(path + ".words.txt", "w", encoding="utf-8") as out:
        out.write("".join(w + "\n" for w in ordered))
    return len(ordered), len(words) - len(kept)


def read_word_file(path):
    raw = open(path, "rb").read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError:
        text = raw.decode("latin-1")
    return [line.strip() for line in text.splitlines() if line.strip()]


SCOWL_KINDS = ("words", "upper", "proper-names", "contractions", "abbreviations")
SCOWL_LARGEST_SIZE = 60  # the size the system's en_US hunspell dictionary is made from


def scowl_words(folder, spelling):
    words = []
    for name in sorted(os.listdir(folder)):
        base, _, size = name.rpartition(".")
        if not size.isdigit() or int(size) > SCOWL_LARGEST_SIZE:
            continue
        for kind in SCOWL_KINDS:
            if base == "%s-%s" % (spelling, kind):
                words += read_word_file(os.path.join(folder, name))
    return words


def without_possessives(words, stems):
    """Drops "word's" when "word" is known: the checker strips that ending and checks the stem."""
    known = set(words) | stems
    return [w for w in words if not (w.endswith("'s") and w[:-2] in known)]


# Elided articles and pronouns that French writes in front of a word: the word scanner checks
# the word after the apostrophe on its own, so forms with them attached are never looked up.
FRENCH_ELISIONS = ("l'", "d'", "m'", "t'", "s'", "n'", "j'", "c'", "ç'", "qu'", "jusqu'", "lorsqu'", "puisqu'",
                   "quoiqu'")


def french_words(hunspell_folder):
    """Every form of the French hunspell dictionary: its stems expanded with its affixes by
    unmunch, then kept only where hunspell itself accepts the form (unmunch also combines
    affixes that the dictionary's rules never allow together)."""
    dic = os.path.join(hunspell_folder, "fr.dic")
    aff = os.path.join(hunspell_folder, "fr.aff")
    expanded = subprocess.run(["unmunch", dic, aff], check=True, capture_output=True).stdout.decode("utf-8", "replace")
    forms = set()
    for line in expanded.splitlines():
        form = line.split("/", 1)[0].strip()
        if not form or form.lower().startswith(FRENCH_ELISIONS):
            continue
        forms.add(form)
    checked = subprocess.run(["hunspell", "-d", os.path.join(hunspell_folder, "fr"), "-G", "-i", "utf-8"],
                             input="\n".join(sorted(forms)).encode("utf-8"), check=True,
                             capture_output=True).stdout.decode("utf-8", "replace")
    return [w for w in checked.splitlines() if w]


def known_misspellings(affix_file, known):
    """Whole-word replacements of a hunspell affix file ("REP alot a_lot"): a misspelling that
    is no word itself, whose correction is made of known words. They become entries with tab
    data, which the checker never accepts and whose pieces it suggests first."""
    entries = []
    for line in open(affix_file, encoding="utf-8", errors="replace"):
        parts = line.split()
        if len(parts) != 3 or parts[0] != "REP":
            continue
        wrong, right = parts[1], parts[2].replace("_", " ")
        if len(wrong) >= 4 and wrong not in known and all(w in known for w in right.split()):
            entries.append(wrong + "\t" + right)
    return entries


def front_coded_priority_list(words):
    """One word per line, each sharing up to 18 leading characters with the line before
    through a first character of code 14-31; the whole zlib-packed."""
    lines = []
    previous = ""
    for word in words:
        shared = min(common_prefix(previous, word), 18)
        lines.append(chr(13 + shared) + word[shared:] if shared > 0 else word)
        previous = word
    return zlib.compress("\r\n".join(lines).encode("utf-8"), 9)


def write_settings(path, language, lexicons):
    lines = ["[General]", "Language=%d" % language, "[Fixed Lexicons]", "Count=%d" % len(lexicons)]
    lines += ["Lexicon%d=%s" % (i + 1, name) for i, name in enumerate(lexicons)]
    lines += ["[Editable Lexicons]", "Count=0"]
    with open(path, "w", encoding="utf-8", newline="\r\n") as out:
        out.write("\n".join(lines) + "\n")


def build_standard(args):
    os.makedirs(args.out, exist_ok=True)
    # The computing words of SCOWL's "hacker" list belong to every spelling, as in the system's
    # own English dictionaries.
    common = scowl_words(args.scowl, "english") + read_word_file(os.path.join(args.scowl, "special-hacker.50"))
    common_set = set(common)
    american = scowl_words(args.scowl, "american")
    british = scowl_words(args.scowl, "british")
    report = []
    known = common_set | set(american) | set(british)
    misspellings = known_misspellings(os.path.join(args.hunspell, "en_US.aff"), known)
    report.append(("english.zlx",) + write_lexicon(os.path.join(args.out, "english.zlx"),
                                                   without_possessives(common, set()) + misspellings, 1033, 1252,
                                                   tab_data=True))
    report.append(("us.zlx",) + write_lexicon(os.path.join(args.out, "us.zlx"),
                                              without_possessives(american, common_set), 1033, 1252))
    report.append(("uk.zlx",) + write_lexicon(os.path.join(args.out, "uk.zlx"),
                                              without_possessives(british, common_set), 2057, 1252))
    report.append(("français.zlx",) + write_lexicon(os.path.join(args.out, "français.zlx"),
                                                    french_words(args.hunspell), 1036, 1252))
    write_settings(os.path.join(args.out, "English (United States).qsc"), 1033, ["english.zlx", "us.zlx"])
    write_settings(os.path.join(args.out, "English (United Kingdom).qsc"), 2057, ["english.zlx", "uk.zlx"])
    write_settings(os.path.join(args.out, "French (France).qsc"), 1036, ["français.zlx"])
    # The most common English words weigh more when suggestions are ranked.
    priority = sorted(set(w for w in read_word_file(os.path.join(args.scowl, "english-words.10")) if "'" not in w))
    with open(os.path.join(args.out, "PRIORITYWORDS_9.txt"), "wb") as out:
        out.write(front_coded_priority_list(priority))
    # The notices of the lists the files are made from travel with them (LICENSES.md).
    for package, name in (("scowl", "scowl"), ("hunspell-en-us", "english-replacements"), ("hunspell-fr", "french")):
        notice = os.path.join("/usr/share/doc", package, "copyright")
        if os.path.exists(notice):
            with open(notice, "rb") as source, open(os.path.join(args.out, "LICENSE-%s.txt" % name), "wb") as out:
                out.write(source.read())
    for name, count, skipped in report:
        print("make-lexicons: %s: %d words (%d not in the code page)" % (name, count, skipped))


def build_list(args):
    words = read_word_file(args.input) if not args.tab_data else [
        l.rstrip("\r\n") for l in open(args.input, encoding="utf-8") if l.strip()]
    write_lexicon(args.output, words, args.language, args.code_page, args.tab_data)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="command", required=True)
    standard = sub.add_parser("standard")
    standard.add_argument("out")
    standard.add_argument("--scowl", default="/usr/share/dict/scowl")
    standard.add_argument("--hunspell", default="/usr/share/hunspell")
    one = sub.add_parser("list")
    one.add_argument("input")
    one.add_argument("output")
    one.add_argument("language", type=int)
    one.add_argument("code_page", type=int)
    one.add_argument("--tab-data", action="store_true")
    args = parser.parse_args()
    if args.command == "standard":
        build_standard(args)
    else:
        build_list(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())
