#!/usr/bin/env python3
"""Writes the ODT fixtures of the reader's tests: small packages, one feature each, plus a few
damaged ones. Run it from anywhere; the files land beside this script. The output is committed,
and is the same on every run (fixed timestamps, fixed order)."""
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
# The fuzz target's seed corpus: every package whole, and its content part alone (the target
# wraps bytes that are no zip into a package of its own).
CORPUS = os.path.join(HERE, '..', '..', '..', 'fuzz', 'corpus', 'odtreader')
DECL = '<?xml version="1.0" encoding="UTF-8"?>\n'
MIMETYPE = 'application/vnd.oasis.opendocument.text'
NS = ('xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
      'xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" '
      'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" '
      'xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" '
      'xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" '
      'xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" '
      'xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:dc="http://purl.org/dc/elements/1.1/" '
      'xmlns:meta="urn:oasis:names:tc:opendocument:xmlns:meta:1.0" '
      'xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" '
      'xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" '
      'xmlns:config="urn:oasis:names:tc:opendocument:xmlns:config:1.0" '
      'xmlns:manifest="urn:oasis:names:tc:opendocument:xmlns:manifest:1.0" office:version="1.2"')
FONTS = ('<office:font-face-decls><style:font-face style:name="Liberation Serif" '
         'svg:font-family="\'Liberation Serif\', serif"/><style:font-face style:name="Sans" '
         'svg:font-family="\'Liberation Sans\'"/></office:font-face-decls>')
DEFAULT_STYLE = ('<style:default-style style:family="paragraph"><style:paragraph-properties style:tab-stop-distance="1.25cm"/>'
                 '<style:text-properties style:font-name="Liberation Serif" fo:font-size="12pt" fo:language="en" '
                 'fo:country="US"/></style:default-style>')
STANDARD = '<style:style style:name="Standard" style:family="paragraph" style:class="text"/>'
PAGE_LAYOUT = ('<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" '
               'fo:page-height="29.7cm" style:print-orientation="portrait" fo:margin-top="2cm" fo:margin-bottom="2cm" '
               'fo:margin-left="2cm" fo:margin-right="2cm"/></style:page-layout>')
MASTER = '<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1"/></office:master-styles>'


def png(width, height, rgb):
    """A tiny opaque PNG of one colour."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\x00' + bytes(rgb) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def content(body, automatic=''):
    return (f'{DECL}<office:document-content {NS}>{FONTS}<office:automatic-styles>{automatic}</office:automatic-styles>'
            f'<office:body><office:text>{body}</office:text></office:body></office:document-content>')


def styles(common='', automatic=PAGE_LAYOUT, master=MASTER):
    return (f'{DECL}<office:document-styles {NS}>{FONTS}<office:styles>{DEFAULT_STYLE}{STANDARD}{common}</office:styles>'
            f'<office:automatic-styles>{automatic}</office:automatic-styles>{master}</office:document-styles>')


def meta(title='', creator='Quillora Tests'):
    return (f'{DECL}<office:document-meta {NS}><office:meta><dc:title>{title}</dc:title>'
            f'<meta:initial-creator>{creator}</meta:initial-creator><meta:creation-date>2024-01-02T03:04:05'
            '</meta:creation-date><meta:keyword>one</meta:keyword><meta:keyword>two</meta:keyword>'
            '</office:meta></office:document-meta>')


def manifest(parts, encrypted=False):
    def entry(path):
        kind = 'image/png' if path.endswith('.png') else 'text/xml'
        crypt = ('<manifest:encryption-data manifest:checksum-type="SHA1/1K" manifest:checksum="AAAA">'
                 '<manifest:algorithm manifest:algorithm-name="Blowfish CFB" manifest:initialisation-vector="AAAA"/>'
                 '</manifest:encryption-data>') if encrypted and path == 'content.xml' else ''
        return f'<manifest:file-entry manifest:full-path="{path}" manifest:media-type="{kind}">{crypt}</manifest:file-entry>'
    entries = ''.join(entry(p) for p in sorted(parts))
    return (f'{DECL}<manifest:manifest {NS}><manifest:file-entry manifest:full-path="/" '
            f'manifest:media-type="{MIMETYPE}"/>{entries}</manifest:manifest>')


def write_package(name, parts, encrypted=False):
    """parts: package path -> bytes or str; the mimetype and manifest are added."""
    files = dict(parts)
    files.setdefault('meta.xml', meta())
    files['META-INF/manifest.xml'] = manifest(files, encrypted)
    path = os.path.join(HERE, name + '.odt')
    with zipfile.ZipFile(path, 'w') as z:
        info = zipfile.ZipInfo('mimetype', date_time=(2024, 1, 1, 0, 0, 0))
        info.compress_type = zipfile.ZIP_STORED
        z.writestr(info, MIMETYPE)
        for part in sorted(files):
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            data = files[part]
            z.writestr(info, data.encode('utf-8') if isinstance(data, str) else data)
    os.makedirs(CORPUS, exist_ok=True)
    with open(path, 'rb') as f, open(os.path.join(CORPUS, name), 'wb') as seed:
        seed.write(f.read())
    text = files.get('content.xml')
    if isinstance(text, str):
        with open(os.path.join(CORPUS, name + '_content_xml'), 'wb') as seed:
            seed.write(text.encode('utf-8'))
    return path


def p(text, style='Standard'):
    return f'<text:p text:style-name="{style}">{text}</text:p>'


def styles_fixture():
    common = ('<style:style style:name="Base" style:display-name="Base Text" style:family="paragraph" '
              'style:parent-style-name="Standard" style:next-style-name="Child"><style:paragraph-properties '
              'fo:margin-top="0.5cm" fo:line-height="150%"/><style:text-properties fo:font-weight="600" '
              'fo:color="#336699"/></style:style>'
              '<style:style style:name="Child" style:family="paragraph" style:parent-style-name="Base">'
              '<style:paragraph-properties fo:margin-left="1in" fo:text-align="justify"/><style:text-properties '
              'fo:font-size="50%" fo:font-style="italic" style:font-name="Sans"/></style:style>'
              '<style:style style:name="Heading_20_2" style:display-name="Heading 2" style:family="paragraph" '
              'style:parent-style-name="Standard" style:default-outline-level="2"><style:text-properties '
              'fo:font-size="14pt" fo:font-weight="bold"/></style:style>'
              '<style:style style:name="Strong" style:family="text"><style:text-properties fo:font-weight="bold"/>'
              '</style:style>')
    automatic = ('<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Child">'
                 '<style:paragraph-properties fo:text-align="center"/></style:style>'
                 '<style:style style:name="T1" style:family="text"><style:text-properties style:text-underline-style="solid" '
                 'style:text-underline-width="auto" fo:font-variant="small-caps" style:text-position="super 58%"/>'
                 '</style:style>')
    header_auto = PAGE_LAYOUT + ('<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Base">'
                                 '<style:text-properties fo:font-size="8pt"/></style:style>')
    body = (p('Base paragraph', 'Base') + p('Child paragraph', 'Child') + p('Automatic centred', 'P1') +
            p('Plain <text:span text:style-name="T1">raised</text:span> and <text:span text:style-name="Strong">strong'
              '</text:span> text') + '<text:h text:style-name="Heading_20_2" text:outline-level="2">Second level</text:h>')
    write_package('styles', {'content.xml': content(body, automatic), 'styles.xml': styles(common, header_auto),
                             'meta.xml': meta('Styles with parents')})


def lists_fixture():
    common = ('<text:list-style style:name="L1">'
              '<text:list-level-style-number text:level="1" style:num-suffix="." style:num-format="1">'
              '<style:list-level-properties text:list-level-position-and-space-mode="label-alignment">'
              '<style:list-level-label-alignment text:label-followed-by="listtab" fo:text-indent="-0.635cm" '
              'fo:margin-left="1.27cm"/></style:list-level-properties></text:list-level-style-number>'
              '<text:list-level-style-number text:level="2" style:num-suffix=")" style:num-format="a" '
              'text:display-levels="2" text:start-value="2"><style:list-level-properties '
              'text:list-level-position-and-space-mode="label-alignment"><style:list-level-label-alignment '
              'text:label-followed-by="space" fo:text-indent="-0.635cm" fo:margin-left="2.54cm"/>'
              '</style:list-level-properties></text:list-level-style-number>'
              '<text:list-level-style-bullet text:level="3" text:bullet-char="-"><style:list-level-properties '
              'text:space-before="1cm" text:min-label-width="0.5cm"/></text:list-level-style-bullet>'
              '</text:list-style>')

    def item(text, nested=''):
        return f'<text:list-item>{p(text)}{nested}</text:list-item>'
    nested3 = f'<text:list>{item("Dash item")}</text:list>'
    nested = f'<text:list>{item("Letter b", nested3)}{item("Letter c")}</text:list>'
    body = (p('Before the list') + f'<text:list xml:id="list1" text:style-name="L1">{item("First", nested)}{item("Second")}'
            '</text:list>' + p('Between') + '<text:list text:continue-list="list1" text:style-name="L1">'
            f'{item("Third")}</text:list>')
    write_package('lists', {'content.xml': content(body), 'styles.xml': styles(common)})


def sections_fixture():
    automatic = ('<style:style style:name="Sect1" style:family="section"><style:section-properties>'
                 '<style:columns fo:column-count="2" fo:column-gap="1cm"><style:column-sep style:style="solid"/>'
                 '<style:column style:rel-width="1*" fo:start-indent="0cm" fo:end-indent="0.5cm"/>'
                 '<style:column style:rel-width="1*" fo:start-indent="0.5cm" fo:end-indent="0cm"/>'
                 '</style:columns></style:section-properties></style:style>')
    body = (p('Before the section') + '<text:section text:style-name="Sect1" text:name="Columns">' +
            p('Left column text') + p('More column text') + '</text:section>' + p('After the section'))
    write_package('sections', {'content.xml': content(body, automatic), 'styles.xml': styles()})


def master_pages_fixture():
    layout = ('<style:page-layout style:name="pm1"><style:page-layout-properties fo:page-width="21cm" '
              'fo:page-height="29.7cm" style:num-format="1" style:print-orientation="portrait" fo:margin-top="2cm" '
              'fo:margin-bottom="2cm" fo:margin-left="2cm" fo:margin-right="2cm"/><style:header-style>'
              '<style:header-footer-properties fo:min-height="0.1cm" fo:margin-bottom="0.5cm"/></style:header-style>'
              '<style:footer-style><style:header-footer-properties fo:min-height="0cm" fo:margin-top="0.5cm"/>'
              '</style:footer-style></style:page-layout>'
              '<style:page-layout style:name="pm2"><style:page-layout-properties fo:page-width="29.7cm" '
              'fo:page-height="21cm" style:num-format="i" style:print-orientation="landscape" fo:margin-top="1in" '
              'fo:margin-bottom="1in" fo:margin-left="1in" fo:margin-right="1in"/></style:page-layout>'
              '<style:style style:name="MP1" style:family="paragraph" style:parent-style-name="Standard">'
              '<style:text-properties fo:font-size="9pt"/></style:style>')
    master = ('<office:master-styles><style:master-page style:name="Standard" style:page-layout-name="pm1">'
              '<style:header><text:p text:style-name="MP1">Page header text</text:p></style:header>'
              '<style:footer><text:p text:style-name="MP1">Page <text:page-number text:select-page="current">1'
              '</text:page-number></text:p></style:footer></style:master-page>'
              '<style:master-page style:name="Wide" style:page-layout-name="pm2"><style:header>'
              '<text:p>Wide header</text:p></style:header></style:master-page></office:master-styles>')
    automatic = ('<style:style style:name="P1" style:family="paragraph" style:parent-style-name="Standard" '
                 'style:master-page-name="Wide"/>')
    body = p('First page text') + p('Landscape page text', 'P1')
    write_package('masterpages', {'content.xml': content(body, automatic), 'styles.xml': styles('', layout, master)})


def fields_fixture():
    automatic = ('<number:date-style style:name="N37"><number:day number:style="long"/><number:text>.</number:text>'
                 '<number:month number:style="long"/><number:text>.</number:text><number:year number:style="long"/>'
                 '</number:date-style>')
    body = (p('Page <text:page-number style:num-format="i">i</text:page-number> of '
              '<text:page-count>1</text:page-count>') +
            p('Date <text:date style:data-style-name="N37" text:fixed="true" text:date-value="2024-03-05">05.03.2024</text:date>') +
            p('Title <text:title>Field fixture</text:title> by <text:initial-creator>Quillora Tests</text:initial-creator>') +
            p('File <text:file-name text:display="name" text:fixed="true">fields</text:file-name>') +
            p('See <text:bookmark-start text:name="here"/>marked text<text:bookmark-end text:name="here"/> and '
              '<text:a xlink:type="simple" xlink:href="https://example.com/doc#part">a link</text:a>') +
            p('Spaced a<text:s text:c="3"/>b<text:tab/>tabbed<text:line-break/>next line'))
    write_package('fields', {'content.xml': content(body, automatic), 'styles.xml': styles(),
                             'meta.xml': meta('Field fixture')})


def notes_fixture():
    def note(nid, cls, label, text):
        citation = f'<text:note-citation text:label="{label}">{label}</text:note-citation>' if label else \
            '<text:note-citation>1</text:note-citation>'
        return f'<text:note text:id="{nid}" text:note-class="{cls}">{citation}<text:note-body>{p(text)}</text:note-body></text:note>'
    body = (p('Text' + note('ftn1', 'footnote', '', 'First footnote') + ' more.') +
            p('Custom' + note('ftn2', 'footnote', '*', 'Starred footnote')) +
            p('Closing' + note('edn1', 'endnote', '', 'An endnote')))
    write_package('notes', {'content.xml': content(body), 'styles.xml': styles()})


def frames_fixture():
    picture = ('<draw:frame draw:name="Image1" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm">'
               '<draw:image xlink:href="Pictures/red.png" xlink:type="simple"/></draw:frame>')
    textbox = ('<draw:frame draw:name="Box1" text:anchor-type="paragraph" svg:width="5cm" svg:height="2cm">'
               '<draw:text-box>' + p('First box line') + p('Second box line') + '</draw:text-box></draw:frame>')
    body = p('Inline ' + picture + ' picture.') + p('x' + textbox) + p('After the box')
    write_package('frames', {'content.xml': content(body), 'styles.xml': styles(),
                             'Pictures/red.png': png(40, 20, (255, 0, 0))})


def tables_fixture():
    def cell(text, span=1):
        attr = f' table:number-columns-spanned="{span}"' if span > 1 else ''
        covered = '<table:covered-table-cell/>' * (span - 1)
        return f'<table:table-cell office:value-type="string"{attr}>{p(text)}</table:table-cell>{covered}'
    rows = (f'<table:table-row>{cell("Wide cell", 2)}{cell("C1")}</table:table-row>'
            f'<table:table-row>{cell("A2")}{cell("B2")}{cell("C2")}</table:table-row>')
    body = (p('Before the table') + '<table:table table:name="Table1"><table:table-column '
            f'table:number-columns-repeated="3"/>{rows}</table:table>' + p('After the table'))
    write_package('tables', {'content.xml': content(body), 'styles.xml': styles()})


def damaged():
    write_package('encrypted', {'content.xml': b'\x8f\x12\x00cipher text, not XML', 'styles.xml': styles()},
                  encrypted=True)
    deep = '<text:span>' * 300 + 'deep' + '</text:span>' * 300
    write_package('broken_deep', {'content.xml': content(p(deep)), 'styles.xml': styles()})
    hostile = ('<!DOCTYPE office:document-content [<!ENTITY boom "BOOM"><!ENTITY ext SYSTEM "file:///etc/passwd">]>'
               + content(p('Safe &boom;&ext;text') + '<draw:frame svg:width="1cm" svg:height="1cm"><draw:image '
                         'xlink:href="../../secret.png"/></draw:frame>')[len(DECL):])
    write_package('escapes', {'content.xml': DECL + hostile, 'styles.xml': styles()})


def continue_numbering_first():
    """After a list of another style, a list marked "continue numbering" with no earlier list of
    its own style: it starts its own."""
    common = ''.join(f'<text:list-style style:name="{name}"><text:list-level-style-number text:level="1" '
                     f'style:num-suffix="." style:num-format="{kind}"/></text:list-style>'
                     for name, kind in (('L1', '1'), ('L2', 'A')))
    items = ''.join(f'<text:list-item>{p(t)}</text:list-item>' for t in ('One', 'Two'))
    body = (f'<text:list text:style-name="L2"><text:list-item>{p("Other")}</text:list-item></text:list>' + p('Before')
            + f'<text:list text:style-name="L1" text:continue-numbering="true">{items}</text:list>')
    write_package('continue_numbering_first', {'content.xml': content(body), 'styles.xml': styles(common)})


def groups_and_unknown():
    """A group of text boxes (a drawing, not text of the flow), a bibliography, text inside an
    element the reader has no rule for, an annotation and a tracked deletion."""
    boxes = ''.join(f'<draw:frame svg:width="3cm" svg:height="1cm"><draw:text-box>'
                    + ''.join(p(f'Box {n} line {k}') for k in range(12)) + '</draw:text-box></draw:frame>'
                    for n in range(8))
    group = f'<draw:g>{boxes}</draw:g>'
    bibliography = ('<text:bibliography text:name="Bibliography1"><text:bibliography-source>'
                    '<text:index-title-template>Template title</text:index-title-template></text:bibliography-source>'
                    '<text:index-body><text:index-title>' + p('Bibliography') + '</text:index-title>'
                    + p('Doe, J. A book. 2020') + '</text:index-body></text:bibliography>')
    changes = ('<text:tracked-changes><text:changed-region text:id="c1"><text:deletion>' + p('Deleted words')
               + '</text:deletion></text:changed-region></text:tracked-changes>')
    body = (changes + p('Before the group' + group) + p('Kept <text:meta xml:id="m1">inside meta</text:meta> text'
            '<office:annotation><dc:creator>A</dc:creator>' + p('Comment words') + '</office:annotation>')
            + bibliography)
    write_package('groups_and_unknown', {'content.xml': content(body), 'styles.xml': styles()})


if __name__ == '__main__':
    for make in (styles_fixture, lists_fixture, sections_fixture, master_pages_fixture, fields_fixture, notes_fixture,
                 frames_fixture, tables_fixture, damaged, continue_numbering_first, groups_and_unknown):
        make()
