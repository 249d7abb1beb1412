#!/usr/bin/env python3
"""Prints the text of an ODT file with the paragraphs of each text box in the flow where
the box is anchored: the first box paragraph continues the anchor's paragraph, the others
follow it, and the anchor's remaining text starts a line of its own. The office suite's
plain-text export leaves text boxes out; its ODT export keeps them, so the Word binary
reader tests compare with this reading of the suite's own conversion."""
import sys
import zipfile
import xml.etree.ElementTree as ET

TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"
DRAW = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"


def flow(element, lines):
    if element.text:
        lines[-1] += element.text
    for child in element:
        box = child.find(f"{{{DRAW}}}text-box") if child.tag == f"{{{DRAW}}}frame" else None
        if box is not None:
            for i, par in enumerate(box.iter(f"{{{TEXT}}}p")):
                if i > 0:
                    lines.append("")
                lines[-1] += "".join(par.itertext())
            lines.append("")
        elif child.tag == f"{{{TEXT}}}s":
            lines[-1] += " " * int(child.get(f"{{{TEXT}}}c", "1"))
        else:
            flow(child, lines)
        if child.tail:
            lines[-1] += child.tail


root = ET.fromstring(zipfile.ZipFile(sys.argv[1]).read("content.xml"))
body = root.find(f"{{{OFFICE}}}body/{{{OFFICE}}}text")
for par in body:
    if par.tag in (f"{{{TEXT}}}p", f"{{{TEXT}}}h"):
        lines = [""]
        flow(par, lines)
        print("\n".join(lines))
