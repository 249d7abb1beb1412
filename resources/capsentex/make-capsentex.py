#!/usr/bin/env python3
"""Writes the built-in sentence-capitalisation exceptions (abbreviations after which no
sentence starts) of German, English, Spanish and French as CAPSENTEX_<language>.bin, one
abbreviation a line in UTF-8, from the autocorrect lists that Debian's libreoffice-common
package ships (MPL-2.0, see LICENSE beside this script). Run it again when those lists change:

    python3 resources/capsentex/make-capsentex.py
"""
import os
import re
import zipfile

SOURCE = "/usr/lib/libreoffice/share/autocorr/acor_{}.dat"
# Primary language identifier -> the list that serves it.
LISTS = {7: "de", 9: "en-US", 10: "es", 12: "fr"}

here = os.path.dirname(os.path.abspath(__file__))
for language, name in LISTS.items():
    with zipfile.ZipFile(SOURCE.format(name)) as package:
        xml = package.read("SentenceExceptList.xml").decode("utf-8")
    words = sorted(set(re.findall(r'abbreviated-name="([^"]+)"', xml)), key=str.casefold)
    words = [w.replace("&amp;", "&").replace("&apos;", "'").replace("&quot;", '"') for w in words]
    with open(os.path.join(here, "CAPSENTEX_{}.bin".format(language)), "w", encoding="utf-8", newline="\n") as out:
        out.write("\n".join(words) + "\n")
