#!/usr/bin/env python3
"""Reads an EPUB as an independent reader would: the container names the package, the
package's spine orders the chapter files, and every chapter is parsed with lxml. Prints one
JSON list: the text of each block (p, h1-h6, li) of the spine documents in order, with
note-number links left out and white space collapsed."""
import json
import re
import sys
import zipfile
from lxml import etree

XHTML = "{http://www.w3.org/1999/xhtml}"
OPF = "{http://www.idpf.org/2007/opf}"
NOTE_NUMBER = re.compile(r"^\{?[0-9ivxlcdmIVXLCDM*]+\}?$")


def block_text(element):
    parts = []

    def walk(node):
        tag = node.tag if isinstance(node.tag, str) else ""
        skip = (tag == XHTML + "a" and node.get("href") is not None and
                "#a" in node.get("href") and NOTE_NUMBER.match("".join(node.itertext()).strip() or "x"))
        if tag == XHTML + "img":
            pass
        elif not skip:
            if node.text:
                parts.append(node.text)
            for child in node:
                if child.tag in (XHTML + "ol", XHTML + "ul"):
                    continue
                walk(child)
        if node is not element and node.tail:
            parts.append(node.tail)

    walk(element)
    return re.sub(r"\s+", " ", "".join(parts).replace("\u00a0", " ")).strip()


def main(path):
    book = zipfile.ZipFile(path)
    assert book.namelist()[0] == "mimetype", "mimetype must be the first entry"
    assert book.getinfo("mimetype").compress_type == zipfile.ZIP_STORED
    container = etree.fromstring(book.read("META-INF/container.xml"))
    opf_path = container.find(".//{urn:oasis:names:tc:opendocument:xmlns:container}rootfile").get("full-path")
    base = opf_path.rsplit("/", 1)[0] + "/" if "/" in opf_path else ""
    opf = etree.fromstring(book.read(opf_path))
    items = {i.get("id"): i.get("href") for i in opf.iter(OPF + "item")}
    blocks = []
    for ref in opf.iter(OPF + "itemref"):
        doc = etree.fromstring(book.read(base + items[ref.get("idref")]))
        for element in doc.iter(XHTML + "p", XHTML + "li", *[XHTML + "h%d" % n for n in range(1, 7)]):
            text = block_text(element)
            if text:
                blocks.append(text)
    json.dump(blocks, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
