#!/usr/bin/env python3
"""Checks the structure of DOCX packages with lxml, independent of the writer under test.

Usage: check_docx.py PACKAGE...
For each package: every entry name is used once; every XML part and relationship file is well
formed; every entry is covered by the content types (an Override for its part name or a Default
for its extension); every relationship target that is not external exists in the package; every
r:id, r:embed and r:link names a relationship of its part; relationship identifiers are unique
in each file and across the parts' files (one counter per package); and the identifiers the
vocabulary keys by are unique and every reference to one finds it: styles, abstract numbering
and numbering instances, footnotes and endnotes, bookmarks and drawing objects.
Prints the problems and exits 1; prints "ok" and exits 0 when there are none.
"""
import posixpath
import sys
import zipfile

from lxml import etree

W = "http://schemas.openxmlformats.org/wordprocessingml/2006/main"
R = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
CT = "http://schemas.openxmlformats.org/package/2006/content-types"
PR = "http://schemas.openxmlformats.org/package/2006/relationships"
WP = "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"


def w(name):
    return "{%s}%s" % (W, name)


def rels_path(part):
    folder, name = posixpath.split(part)
    return posixpath.join(folder, "_rels", name + ".rels")


def check(path):
    problems = []
    with zipfile.ZipFile(path) as package:
        names = [info.filename for info in package.infolist()]
        entries = {}
        for name in names:
            if name in entries:
                problems.append("entry %s occurs twice" % name)
            entries[name] = package.read(name)

    trees = {}
    for name, data in entries.items():
        if name.endswith(".xml") or name.endswith(".rels"):
            try:
                trees[name] = etree.fromstring(data)
            except etree.XMLSyntaxError as error:
                problems.append("%s is not well formed: %s" % (name, error))

    types = trees.get("[Content_Types].xml")
    if types is None:
        return problems + ["no [Content_Types].xml"]
    defaults = {d.get("Extension").lower() for d in types.findall("{%s}Default" % CT)}
    overrides = [o.get("PartName") for o in types.findall("{%s}Override" % CT)]
    for part_name in overrides:
        if part_name.lstrip("/") not in entries:
            problems.append("content type given for missing part %s" % part_name)
    for name in entries:
        if name == "[Content_Types].xml":
            continue
        extension = name.rsplit(".", 1)[-1].lower()
        if "/" + name not in overrides and extension not in defaults:
            problems.append("%s has no content type" % name)

    # Relationships: targets present, identifiers unique.
    relationship_ids = {}
    part_ids = {}
    for name, tree in trees.items():
        if not name.endswith(".rels"):
            continue
        folder = posixpath.dirname(posixpath.dirname(name))
        source = posixpath.join(folder, posixpath.basename(name)[: -len(".rels")])
        if name != "_rels/.rels" and source not in entries:
            problems.append("%s belongs to no part" % name)
        ids = set()
        for rel in tree.findall("{%s}Relationship" % PR):
            rel_id, target = rel.get("Id"), rel.get("Target")
            if rel_id in ids:
                problems.append("%s repeats the identifier %s" % (name, rel_id))
            ids.add(rel_id)
            if name != "_rels/.rels":
                if rel_id in relationship_ids:
                    problems.append("%s in %s is also used in %s" % (rel_id, name, relationship_ids[rel_id]))
                relationship_ids[rel_id] = name
            if rel.get("TargetMode") == "External":
                continue
            resolved = posixpath.normpath(posixpath.join(folder, target)) if not target.startswith("/") else target[1:]
            if resolved not in entries:
                problems.append("%s: target %s of %s is missing" % (name, target, rel_id))
        part_ids[source] = ids

    for name, tree in trees.items():
        if name.endswith(".rels") or name == "[Content_Types].xml":
            continue
        known = part_ids.get(name, set())
        for element in tree.iter():
            for attribute in ("id", "embed", "link"):
                value = element.get("{%s}%s" % (R, attribute))
                if value is not None and value not in known:
                    problems.append("%s: %s r:%s=%s names no relationship" % (name, etree.QName(element).localname, attribute, value))

    def unique(values, what):
        seen = set()
        for value in values:
            if value in seen:
                problems.append("%s %s occurs twice" % (what, value))
            seen.add(value)
        return seen

    styles = trees.get("word/styles.xml")
    style_ids = unique([s.get(w("styleId")) for s in styles.iter(w("style"))], "style") if styles is not None else set()
    numbering = trees.get("word/numbering.xml")
    num_ids, abstract_ids = set(), set()
    if numbering is not None:
        abstract_ids = unique([a.get(w("abstractNumId")) for a in numbering.iter(w("abstractNum"))], "abstract numbering")
        num_ids = unique([n.get(w("numId")) for n in numbering.iter(w("num"))], "numbering instance")
        for num in numbering.iter(w("num")):
            target = num.find(w("abstractNumId"))
            if target is None or target.get(w("val")) not in abstract_ids:
                problems.append("numbering instance %s names no abstract numbering" % num.get(w("numId")))
    notes = {}
    for kind in ("footnote", "endnote"):
        tree = trees.get("word/%ss.xml" % kind)
        notes[kind] = unique([n.get(w("id")) for n in tree.iter(w(kind))], kind) if tree is not None else set()

    drawing_ids = []
    bookmark_ids = []
    for name, tree in trees.items():
        if not name.startswith("word/") or name.endswith(".rels"):
            continue
        for element in tree.iter():
            tag = element.tag
            if tag in (w("pStyle"), w("rStyle"), w("basedOn"), w("next")) and element.get(w("val")) not in style_ids:
                problems.append("%s: %s names no style %s" % (name, etree.QName(element).localname, element.get(w("val"))))
            elif tag == w("numId") and element.getparent().tag == w("numPr"):
                value = element.get(w("val"))
                if value != "0" and value not in num_ids:
                    problems.append("%s: numbering %s is not defined" % (name, value))
            elif tag in (w("footnoteReference"), w("endnoteReference")):
                kind = "footnote" if tag == w("footnoteReference") else "endnote"
                if element.get(w("id")) not in notes[kind]:
                    problems.append("%s: %s %s is not in the notes part" % (name, kind, element.get(w("id"))))
            elif tag == "{%s}docPr" % WP:
                drawing_ids.append(element.get("id"))
            elif tag == w("bookmarkStart"):
                bookmark_ids.append(element.get(w("id")))
    unique(drawing_ids, "drawing object")
    unique(bookmark_ids, "bookmark")
    return problems


def main(paths):
    problems = []
    for path in paths:
        problems += ["%s: %s" % (path, problem) for problem in check(path)]
    if problems:
        print("\n".join(problems))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
