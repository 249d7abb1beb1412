#!/usr/bin/env python3
"""Checks a page with Python's own HTML parser, independent of the writer under test.

Usage: check_html.py PAGE [EXPECT...]
Each EXPECT is "tag" (the element occurs), "tag.attr" (with that attribute) or
"tag.attr=prefix" (an attribute value starting with prefix). The page must be well formed:
every element that is not void is closed, in order, and nothing is closed that was not open.
Prints the problems and exits 1; prints "ok" and exits 0 when there are none.
"""
import sys
from html.parser import HTMLParser

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source", "track", "wbr"}


class Checker(HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.stack = []
        self.problems = []
        self.elements = []  # (tag, attrs)
        self.doctype = False

    def handle_decl(self, decl):
        self.doctype = self.doctype or decl.lower() == "doctype html"

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.elements.append((tag, dict(attrs)))

    def handle_endtag(self, tag):
        if tag in VOID:
            self.problems.append("end tag of void element %s" % tag)
        elif not self.stack or self.stack[-1] != tag:
            self.problems.append("</%s> closes %s" % (tag, self.stack[-1] if self.stack else "nothing"))
        else:
            self.stack.pop()

    def handle_data(self, data):
        if "<" in data or ">" in data:
            self.problems.append("unescaped markup character in text: %r" % data[:40])


def has(elements, expect):
    tag, _, rest = expect.partition(".")
    attr, eq, prefix = rest.partition("=")
    for name, attrs in elements:
        if name != tag:
            continue
        if not attr:
            return True
        value = attrs.get(attr)
        if value is not None and (not eq or value.startswith(prefix)):
            return True
    return False


def main():
    with open(sys.argv[1], encoding="utf-8") as page:
        text = page.read()
    checker = Checker()
    checker.feed(text)
    checker.close()
    if checker.stack:
        checker.problems.append("not closed: %s" % ", ".join(checker.stack))
    for expect in sys.argv[2:]:
        if not has(checker.elements, expect):
            checker.problems.append("missing %s" % expect)
    for name, attrs in checker.elements:
        href = (attrs.get("href") or "").strip().lower()
        if href.startswith(("javascript:", "vbscript:", "data:")):
            checker.problems.append("script link %s" % href)
    if checker.problems:
        print("\n".join(checker.problems))
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
