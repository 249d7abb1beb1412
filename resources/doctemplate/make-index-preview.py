#!/usr/bin/env python3
"""Writes INDEXPREVIEW.rtf, the sample document the Index dialog builds its preview from:
thirty pages that hold only index entries (names, main entries with subentries written
"main:sub", one entry whose pages run over a bookmark and one cross-reference), so the
preview shows every kind of line an index has, with real page numbers."""

import os

PAGES = 30
NAMES = ["Abbott, Helen", "Baxter, Tom", "Carver, Lena", "Dalton, Ivo", "Ellis, Mara", "Foster, Ray",
         "Garner, Sue", "Hardy, Neil", "Ingram, Joy", "Jarvis, Ken"]
TOPICS = {
    "Printing": ["booklets", "envelopes", "two-sided pages"],
    "Styles": ["based on", "next style"],
    "Tables": ["borders", "cell shading", "merged cells"],
    "Fields": ["dates", "page numbers"],
    "Lists": ["bullets", "numbering"],
}


def xe(code):
    return "{\\field{\\*\\fldinst XE " + code + "}{\\fldrslt }}"


def page(number):
    entries = [xe('"' + NAMES[number % len(NAMES)] + '"')]
    topics = list(TOPICS.items())
    main, subs = topics[number % len(topics)]
    entries.append(xe('"' + main + ":" + subs[number % len(subs)] + '"'))
    if number % 3 == 0:
        entries.append(xe('"' + main + '"'))
    if number == 4:
        entries.append(xe('"Typefaces" \\\\t "See Fonts"'))
    if number == 12:
        entries.append("{\\*\\bkmkstart IndexRange}" + xe('"Page layout" \\\\r "IndexRange"'))
    if number == 15:
        entries.append("{\\*\\bkmkend IndexRange}")
    return "\\pard\\plain\\f0\\fs24 " + " ".join(entries) + "\\par\n"


def main():
    body = "".join(page(n) + ("\\page\n" if n + 1 < PAGES else "") for n in range(PAGES))
    rtf = ("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033\n"
           "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}}\n"
           "{\\stylesheet{\\ql\\widctlpar\\f0\\fs24\\lang1033 \\snext0 Normal;}}\n"
           + body + "\\pard\\plain\\f0\\fs24\\par}\n")
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "INDEXPREVIEW.rtf"), "w", encoding="ascii", newline="\n") as out:
        out.write(rtf)


if __name__ == "__main__":
    main()
