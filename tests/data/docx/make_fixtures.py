#!/usr/bin/env python3
"""Writes the DOCX fixtures of the reader's tests: small packages, one feature each, plus a few
damaged ones. Run it from anywhere; the files land beside this script. The output is committed,
and is the same on every run (fixed timestamps, fixed order)."""
import os
import struct
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" ' \
    'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" ' \
    'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing" ' \
    'xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main" ' \
    'xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture" ' \
    'xmlns:v="urn:schemas-microsoft-com:vml" xmlns:o="urn:schemas-microsoft-com:office:office" ' \
    'xmlns:mc="http://schemas.openxmlformats.org/markup-compatibility/2006" ' \
    'xmlns:wps="http://schemas.microsoft.com/office/word/2010/wordprocessingShape" mc:Ignorable="wps"'
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
OFFICE = 'application/vnd.openxmlformats-officedocument.'
REL = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
TYPES = {
    'word/document.xml': OFFICE + 'wordprocessingml.document.main+xml',
    'word/styles.xml': OFFICE + 'wordprocessingml.styles+xml',
    'word/numbering.xml': OFFICE + 'wordprocessingml.numbering+xml',
    'word/settings.xml': OFFICE + 'wordprocessingml.settings+xml',
    'word/footnotes.xml': OFFICE + 'wordprocessingml.footnotes+xml',
    'word/endnotes.xml': OFFICE + 'wordprocessingml.endnotes+xml',
    'docProps/core.xml': 'application/vnd.openxmlformats-package.core-properties+xml',
}


def png(width, height, rgb):
    """A tiny opaque PNG of one colour."""
    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
    rows = b''.join(b'\x00' + bytes(rgb) * width for _ in range(height))
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 2, 0, 0, 0)) +
            chunk(b'IDAT', zlib.compress(rows, 9)) + chunk(b'IEND', b''))


def para(text, ppr='', rpr=''):
    run = f'<w:r>{f"<w:rPr>{rpr}</w:rPr>" if rpr else ""}<w:t xml:space="preserve">{text}</w:t></w:r>' if text else ''
    return f'<w:p>{f"<w:pPr>{ppr}</w:pPr>" if ppr else ""}{run}</w:p>'


def run(text, rpr=''):
    return f'<w:r>{f"<w:rPr>{rpr}</w:rPr>" if rpr else ""}<w:t xml:space="preserve">{text}</w:t></w:r>'


def document(body, sect='<w:sectPr><w:pgSz w:w="12240" w:h="15840"/>'
             '<w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" w:header="720" w:footer="720"/></w:sectPr>'):
    return f'{DECL}<w:document {W}><w:body>{body}{sect}</w:body></w:document>'


def rels(entries):
    external = ' TargetMode="External"'
    items = ''.join(f'<Relationship Id="{i}" Type="{REL}{t}" Target="{target}"{external if ext else ""}/>'
                    for i, t, target, ext in entries)
    return f'{DECL}<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">{items}</Relationships>'


def write_package(name, parts, doc_rels=(), extra_types=None, level=None):
    """parts: package path -> bytes or str. Relationship parts of the document are given apart."""
    types = dict(TYPES)
    types.update(extra_types or {})
    overrides = ''.join(f'<Override PartName="/{p}" ContentType="{types[p]}"/>' for p in sorted(parts) if p in types)
    content_types = (f'{DECL}<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                     '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                     '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
                     f'{overrides}</Types>')
    files = {'[Content_Types].xml': content_types,
             '_rels/.rels': rels([('rId1', 'officeDocument', 'word/document.xml', False)])}
    files.update(parts)
    auto_rels = []
    for path, kind in (('word/styles.xml', 'styles'), ('word/numbering.xml', 'numbering'),
                       ('word/settings.xml', 'settings'), ('word/footnotes.xml', 'footnotes'),
                       ('word/endnotes.xml', 'endnotes')):
        if path in parts:
            auto_rels.append((f'rIdAuto{len(auto_rels)}', kind, path.split('/', 1)[1], False))
    files['word/_rels/document.xml.rels'] = rels(list(auto_rels) + list(doc_rels))
    path = os.path.join(HERE, name + '.docx')
    with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:
        for part in sorted(files):
            info = zipfile.ZipInfo(part, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            data = files[part]
            z.writestr(info, data.encode('utf-8') if isinstance(data, str) else data, compresslevel=level)
    return path


def styles_xml(styles, defaults='<w:rPr><w:rFonts w:ascii="Arial" w:hAnsi="Arial"/><w:sz w:val="22"/></w:rPr>'):
    return (f'{DECL}<w:styles {W}><w:docDefaults><w:rPrDefault>{defaults}</w:rPrDefault></w:docDefaults>'
            '<w:style w:type="paragraph" w:default="1" w:styleId="Normal"><w:name w:val="Normal"/></w:style>'
            f'{styles}</w:styles>')


def styles():
    s = ('<w:style w:type="paragraph" w:styleId="Heading1"><w:name w:val="heading 1"/><w:basedOn w:val="Normal"/>'
         '<w:next w:val="Normal"/><w:pPr><w:keepNext/><w:spacing w:before="240" w:after="60"/><w:outlineLvl w:val="0"/></w:pPr>'
         '<w:rPr><w:b/><w:sz w:val="32"/></w:rPr></w:style>'
         '<w:style w:type="paragraph" w:styleId="Sub"><w:name w:val="Sub Heading"/><w:basedOn w:val="Heading1"/>'
         '<w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:i/><w:sz w:val="28"/></w:rPr></w:style>'
         '<w:style w:type="paragraph" w:styleId="Quiet"><w:name w:val="Quiet Heading"/><w:basedOn w:val="Heading1"/>'
         '<w:rPr><w:b/></w:rPr></w:style>'
         '<w:style w:type="character" w:styleId="Loud"><w:name w:val="Loud"/><w:rPr><w:caps/><w:color w:val="C00000"/></w:rPr></w:style>')
    body = (para('Title text', '<w:pStyle w:val="Heading1"/>') +
            para('Centred and italic', '<w:pStyle w:val="Sub"/>') +
            para('Bold flipped off', '<w:pStyle w:val="Quiet"/>') +
            '<w:p><w:r><w:t xml:space="preserve">Plain </w:t></w:r><w:r><w:rPr><w:rStyle w:val="Loud"/></w:rPr><w:t>loud</w:t></w:r>'
            '<w:r><w:rPr><w:b/><w:u w:val="double"/></w:rPr><w:t xml:space="preserve"> direct</w:t></w:r></w:p>')
    write_package('styles', {'word/document.xml': document(body), 'word/styles.xml': styles_xml(s)})


def numbering():
    levels = ('<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/><w:lvlJc w:val="left"/>'
              '<w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>'
              '<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="lowerLetter"/><w:lvlText w:val="%1.%2)"/><w:lvlJc w:val="left"/>'
              '<w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:lvl>')
    num = (f'{DECL}<w:numbering {W}><w:abstractNum w:abstractNumId="0">{levels}</w:abstractNum>'
           '<w:abstractNum w:abstractNumId="1"><w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/>'
           '<w:lvlText w:val="-"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl></w:abstractNum>'
           '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
           '<w:num w:numId="2"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:startOverride w:val="5"/></w:lvlOverride></w:num>'
           '<w:num w:numId="3"><w:abstractNumId w:val="1"/></w:num></w:numbering>')
    item = lambda text, num_id, level=0: para(text, f'<w:numPr><w:ilvl w:val="{level}"/><w:numId w:val="{num_id}"/></w:numPr>')
    body = (para('Before the lists') + item('First', 1) + item('Second', 1) + item('Nested', 1, 1) + item('Third', 1) +
            para('Between') + item('Five', 2) + item('Six', 2) + item('Bullet', 3))
    write_package('numbering', {'word/document.xml': document(body), 'word/numbering.xml': num})


def fields():
    body = ('<w:p><w:r><w:t xml:space="preserve">Page </w:t></w:r><w:fldSimple w:instr=" PAGE "><w:r><w:t>1</w:t></w:r></w:fldSimple>'
            '<w:r><w:t xml:space="preserve"> of </w:t></w:r>'
            '<w:r><w:fldChar w:fldCharType="begin"/></w:r><w:r><w:instrText xml:space="preserve"> NUMPAGES </w:instrText></w:r>'
            '<w:r><w:fldChar w:fldCharType="separate"/></w:r><w:r><w:t>1</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>'
            '<w:p><w:r><w:t xml:space="preserve">Author: </w:t></w:r><w:r><w:fldChar w:fldCharType="begin"/></w:r>'
            '<w:r><w:instrText xml:space="preserve"> AUTHOR </w:instrText></w:r><w:r><w:fldChar w:fldCharType="separate"/></w:r>'
            '<w:r><w:rPr><w:i/></w:rPr><w:t>Somebody</w:t></w:r><w:r><w:fldChar w:fldCharType="end"/></w:r></w:p>')
    write_package('fields', {'word/document.xml': document(body)})


def hyperlinks():
    body = ('<w:p><w:r><w:t xml:space="preserve">See </w:t></w:r><w:hyperlink r:id="rIdLink"><w:r><w:t>the site</w:t></w:r></w:hyperlink>'
            '<w:r><w:t xml:space="preserve"> or </w:t></w:r><w:hyperlink w:anchor="Target"><w:r><w:t>below</w:t></w:r></w:hyperlink>'
            '<w:r><w:t>.</w:t></w:r></w:p>'
            '<w:p><w:bookmarkStart w:id="0" w:name="Target"/><w:r><w:t>Target paragraph</w:t></w:r><w:bookmarkEnd w:id="0"/></w:p>')
    write_package('hyperlinks', {'word/document.xml': document(body)},
                  [('rIdLink', 'hyperlink', 'https://example.com/a%20page', True)])


def bookmarks():
    body = ('<w:bookmarkStart w:id="1" w:name="Whole"/>'
            '<w:p><w:r><w:t xml:space="preserve">One </w:t></w:r><w:bookmarkStart w:id="2" w:name="Word"/><w:r><w:t>marked</w:t></w:r>'
            '<w:bookmarkEnd w:id="2"/><w:r><w:t xml:space="preserve"> word.</w:t></w:r></w:p>'
            '<w:p><w:bookmarkStart w:id="3" w:name="_GoBack"/><w:r><w:t>Second paragraph.</w:t></w:r><w:bookmarkEnd w:id="3"/></w:p>'
            '<w:bookmarkEnd w:id="1"/>')
    write_package('bookmarks', {'word/document.xml': document(body)})


def sections():
    def story(tag, text):
        return f'{DECL}<w:{tag} {W}>{para(text)}</w:{tag}>'
    parts = {
        'word/header1.xml': story('hdr', 'Default header'),
        'word/header2.xml': story('hdr', 'First page header'),
        'word/footer1.xml': story('ftr', 'Default footer'),
        'word/header3.xml': story('hdr', 'Even header'),
        'word/footer2.xml': story('ftr', 'Even footer'),
        'word/settings.xml': f'{DECL}<w:settings {W}><w:evenAndOddHeaders/><w:defaultTabStop w:val="708"/></w:settings>',
    }
    types = {p: OFFICE + ('wordprocessingml.header+xml' if 'header' in p else 'wordprocessingml.footer+xml')
             for p in parts if 'settings' not in p}
    first = ('<w:sectPr><w:headerReference w:type="default" r:id="rH1"/><w:headerReference w:type="first" r:id="rH2"/>'
             '<w:footerReference w:type="default" r:id="rF1"/><w:headerReference w:type="even" r:id="rH3"/>'
             '<w:footerReference w:type="even" r:id="rF2"/>'
             '<w:pgSz w:w="12240" w:h="15840"/><w:pgMar w:top="1440" w:right="1440" w:bottom="1440" w:left="1440" '
             'w:header="720" w:footer="720"/><w:titlePg/></w:sectPr>')
    last = ('<w:sectPr><w:type w:val="nextPage"/><w:pgSz w:w="15840" w:h="12240" w:orient="landscape"/>'
            '<w:pgMar w:top="1080" w:right="1080" w:bottom="1080" w:left="1080" w:header="500" w:footer="500"/>'
            '<w:cols w:num="2" w:space="360"/><w:pgNumType w:start="7"/></w:sectPr>')
    body = para('Portrait section') + f'<w:p><w:pPr>{first}</w:pPr><w:r><w:t>Its last paragraph</w:t></w:r></w:p>' + para('Landscape section')
    parts['word/document.xml'] = document(body, last)
    write_package('sections', parts, [('rH1', 'header', 'header1.xml', False), ('rH2', 'header', 'header2.xml', False),
                                      ('rF1', 'footer', 'footer1.xml', False), ('rH3', 'header', 'header3.xml', False),
                                      ('rF2', 'footer', 'footer2.xml', False)], types)


def tables():
    def cell(text, tcpr=''):
        return f'<w:tc><w:tcPr><w:tcW w:w="2000" w:type="dxa"/>{tcpr}</w:tcPr>{para(text)}</w:tc>'
    borders = ''.join(f'<w:{s} w:val="single" w:sz="4" w:space="0" w:color="000000"/>'
                      for s in ('top', 'left', 'bottom', 'right', 'insideH', 'insideV'))
    span = '<w:gridSpan w:val="2"/>'
    restart = '<w:vMerge w:val="restart"/>'
    shading = '<w:shd w:val="clear" w:fill="FFFF00"/>'
    table = (f'<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/><w:tblBorders>{borders}</w:tblBorders></w:tblPr>'
             '<w:tblGrid><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/><w:gridCol w:w="2000"/></w:tblGrid>'
             f'<w:tr><w:trPr><w:tblHeader/></w:trPr>{cell("Wide heading", span)}{cell("C")}</w:tr>'
             f'<w:tr>{cell("Merged", restart)}{cell("B2")}{cell("C2", shading)}</w:tr>'
             f'<w:tr>{cell("", "<w:vMerge/>")}{cell("B3")}{cell("C3")}</w:tr></w:tbl>')
    body = para('Above the table') + table + para('Below the table')
    write_package('tables', {'word/document.xml': document(body)})


def notes():
    def notes_part(tag):
        return (f'{DECL}<w:{tag}s {W}><w:{tag} w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p></w:{tag}>'
                f'<w:{tag} w:type="continuationSeparator" w:id="0"><w:p><w:r><w:continuationSeparator/></w:r></w:p></w:{tag}>'
                f'<w:{tag} w:id="1"><w:p><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:{tag}Ref/></w:r>'
                f'<w:r><w:t xml:space="preserve"> The {tag} text.</w:t></w:r></w:p></w:{tag}></w:{tag}s>')
    body = ('<w:p><w:r><w:t>Text</w:t></w:r><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr><w:footnoteReference w:id="1"/></w:r>'
            '<w:r><w:t xml:space="preserve"> more</w:t></w:r><w:r><w:rPr><w:vertAlign w:val="superscript"/></w:rPr>'
            '<w:endnoteReference w:id="1"/></w:r><w:r><w:t>.</w:t></w:r></w:p>')
    write_package('notes', {'word/document.xml': document(body), 'word/footnotes.xml': notes_part('footnote'),
                            'word/endnotes.xml': notes_part('endnote')})


def drawing(kind, rid, cx, cy, extra=''):
    graphic = ('<a:graphic><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic>'
               f'<pic:nvPicPr><pic:cNvPr id="1" name="p.png"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="{rid}"/>'
               '<a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x="0" y="0"/>'
               f'<a:ext cx="{cx}" cy="{cy}"/></a:xfrm><a:prstGeom prst="rect"/></pic:spPr></pic:pic></a:graphicData></a:graphic>')
    frame = f'<wp:extent cx="{cx}" cy="{cy}"/>{extra}<wp:docPr id="1" name="Picture"/>' \
            '<wp:cNvGraphicFramePr><a:graphicFrameLocks noChangeAspect="1"/></wp:cNvGraphicFramePr>'
    wrap = '<wp:wrapSquare wrapText="largest"/>'
    if kind == 'inline':
        return f'<w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">{frame}{graphic}</wp:inline></w:drawing>'
    return (f'<w:drawing><wp:anchor distT="0" distB="0" distL="114300" distR="114300" simplePos="0" relativeHeight="3" '
            f'behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1"><wp:simplePos x="0" y="0"/>'
            f'<wp:positionH relativeFrom="column"><wp:align>center</wp:align></wp:positionH>'
            f'<wp:positionV relativeFrom="paragraph"><wp:posOffset>127000</wp:posOffset></wp:positionV>'
            f'{frame.replace("<wp:docPr", wrap + "<wp:docPr")}{graphic}</wp:anchor></w:drawing>')


def pictures():
    body = (f'<w:p><w:r><w:t xml:space="preserve">Inline </w:t></w:r><w:r>{drawing("inline", "rImg1", 1270000, 635000)}</w:r>'
            '<w:r><w:t xml:space="preserve"> picture.</w:t></w:r></w:p>'
            f'<w:p><w:r>{drawing("anchor", "rImg2", 914400, 914400)}</w:r><w:r><w:t>Anchored picture beside this text.</w:t></w:r></w:p>'
            f'<w:p><w:r><w:t xml:space="preserve">Linked </w:t></w:r><w:r>{drawing("inline", "rLinked", 635000, 635000)}</w:r></w:p>')
    write_package('pictures', {'word/document.xml': document(body), 'word/media/red.png': png(4, 2, (255, 0, 0)),
                               'word/media/blue.png': png(3, 3, (0, 0, 255))},
                  [('rImg1', 'image', 'media/red.png', False), ('rImg2', 'image', 'media/blue.png', False),
                   ('rLinked', 'image', 'file:///tmp/some%20picture.png', True)])


def textbox():
    box = ('<mc:AlternateContent><mc:Choice Requires="wps"><w:drawing/></mc:Choice><mc:Fallback><w:pict>'
           '<v:shape id="Box1" style="position:absolute;width:150pt;height:60pt" type="#_x0000_t202"><v:textbox><w:txbxContent>'
           + para('First box line', '<w:jc w:val="center"/>') + para('Second box line') +
           '</w:txbxContent></v:textbox></v:shape></w:pict></mc:Fallback></mc:AlternateContent>')
    body = para('Before the box') + f'<w:p><w:r>{box}</w:r></w:p>' + para('After the box')
    write_package('textbox', {'word/document.xml': document(body)})


def gif(width, height, palette, pixels):
    """A small GIF; every pixel code follows a clear code, so the codes stay three bits wide."""
    codes = []
    for index in pixels:
        codes += [4, index]
    codes.append(5)
    bits, count, data = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += 3
        while count >= 8:
            data.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        data.append(bits & 0xFF)
    table = b''.join(bytes(rgb) for rgb in palette) + b'\x00' * (12 - 3 * len(palette))
    return (b'GIF89a' + struct.pack('<HHBBB', width, height, 0x81, 0, 0) + table +
            b'\x2c' + struct.pack('<HHHHB', 0, 0, width, height, 0) + b'\x02' + bytes([len(data)]) + bytes(data) +
            b'\x00\x3b')


def bmp(width, height, rgb):
    """A 24-bit BMP of one colour."""
    row = bytes(reversed(rgb)) * width
    row += b'\x00' * ((4 - len(row) % 4) % 4)
    pixels = row * height
    return (b'BM' + struct.pack('<IHHI', 54 + len(pixels), 0, 0, 54) +
            struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0) + pixels)


def vml_picture(rid, style='width:12pt;height:6pt'):
    return (f'<w:pict><v:shape id="P{rid}" style="{style}" type="#_x0000_t75">'
            f'<v:imagedata r:id="{rid}" o:title=""/></v:shape></w:pict>')


def bitmaps():
    body = (f'<w:p><w:r><w:t xml:space="preserve">A GIF </w:t></w:r><w:r>{drawing("inline", "rGif", 381000, 254000)}</w:r></w:p>'
            f'<w:p><w:r><w:t xml:space="preserve">A BMP </w:t></w:r><w:r>{vml_picture("rBmp", "")}</w:r></w:p>'
            f'<w:p><w:r><w:t xml:space="preserve">No picture </w:t></w:r><w:r>{vml_picture("rBad")}</w:r></w:p>')
    colours = [(255, 0, 0), (0, 128, 0), (0, 0, 255), (255, 255, 255)]
    write_package('bitmaps', {'word/document.xml': document(body),
                              'word/media/image1.gif': gif(3, 2, colours, [0, 1, 2, 3, 2, 1]),
                              'word/media/image2.bmp': bmp(5, 3, (0, 255, 0)),
                              'word/media/image3.gif': b'GIF89a broken'},
                  [('rGif', 'image', 'media/image1.gif', False), ('rBmp', 'image', 'media/image2.bmp', False),
                   ('rBad', 'image', 'media/image3.gif', False)])


def picture_bullets():
    # Bullet 0 cannot be read (a PNG that does not decode and has no size of its own); bullet 1
    # is a GIF. The lists must still get the pictures their levels name.
    num = (f'{DECL}<w:numbering {W}>'
           f'<w:numPicBullet w:numPicBulletId="0">{vml_picture("rBroken", "")}</w:numPicBullet>'
           f'<w:numPicBullet w:numPicBulletId="1">{vml_picture("rDot")}</w:numPicBullet>'
           '<w:abstractNum w:abstractNumId="0"><w:multiLevelType w:val="hybridMultilevel"/>'
           '<w:lvl w:ilvl="0"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="•"/>'
           '<w:lvlPicBulletId w:val="1"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="720" w:hanging="360"/></w:pPr></w:lvl>'
           '<w:lvl w:ilvl="1"><w:start w:val="1"/><w:numFmt w:val="bullet"/><w:lvlText w:val="o"/>'
           '<w:lvlPicBulletId w:val="0"/><w:lvlJc w:val="left"/><w:pPr><w:ind w:left="1440" w:hanging="360"/></w:pPr></w:lvl>'
           '</w:abstractNum><w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num></w:numbering>')
    item = lambda text, level: para(text, f'<w:numPr><w:ilvl w:val="{level}"/><w:numId w:val="1"/></w:numPr>')
    body = item('Dot bullet', 0) + item('Unreadable bullet', 1) + para('After the list')
    parts = {'word/document.xml': document(body), 'word/numbering.xml': num,
             'word/media/dot.gif': gif(2, 2, [(0, 0, 255), (255, 255, 255)], [0, 1, 1, 0]),
             'word/media/broken.png': b'\x89PNG\r\n\x1a\n' + b'\x00' * 16,
             'word/_rels/numbering.xml.rels': rels([('rDot', 'image', 'media/dot.gif', False),
                                                    ('rBroken', 'image', 'media/broken.png', False)])}
    write_package('picture_bullets', parts)


def drop_cap():
    frame = '<w:framePr w:dropCap="drop" w:lines="3" w:hSpace="144" w:wrap="around" w:vAnchor="text" w:hAnchor="text"/>'
    cell = f'<w:tc><w:tcPr><w:tcW w:w="4000" w:type="dxa"/></w:tcPr>{para("I", frame)}{para("n a cell it stays")}</w:tc>'
    table = f'<w:tbl><w:tblGrid><w:gridCol w:w="4000"/></w:tblGrid><w:tr>{cell}</w:tr></w:tbl>'
    body = (para('W', frame + '<w:spacing w:line="720" w:lineRule="exact"/>', '<w:sz w:val="72"/>') +
            para('hen the story begins, its first letter drops.', '<w:jc w:val="both"/>') +
            para('A plain paragraph.') + table +
            para('M', '<w:framePr w:dropCap="margin" w:lines="2"/>') + para('argin initial.'))
    write_package('drop_cap', {'word/document.xml': document(body)})


def nested_tables():
    def cell(content, width=3000):
        return f'<w:tc><w:tcPr><w:tcW w:w="{width}" w:type="dxa"/></w:tcPr>{content}</w:tc>'
    def table(rows, widths):
        grid = ''.join(f'<w:gridCol w:w="{w}"/>' for w in widths)
        return f'<w:tbl><w:tblGrid>{grid}</w:tblGrid>' + ''.join(f'<w:tr>{r}</w:tr>' for r in rows) + '</w:tbl>'
    deepest = table([cell(para('Deepest'), 1000)], [1000])
    inner = table([cell(para('Inner A1'), 1500) + cell(para('Inner B1') + deepest, 1500),
                   cell('<w:bookmarkStart w:id="5" w:name="InNested"/>' + para('Inner A2') + '<w:bookmarkEnd w:id="5"/>', 1500) +
                   cell(para('Inner B2'), 1500)], [1500, 1500])
    outer = table([cell(para('Outer A1') + inner + para('Outer A1 after')) + cell(para('Outer B1'))], [3000, 3000])
    body = para('Before') + outer + para('After')
    write_package('nested_tables', {'word/document.xml': document(body)})


def table_styles():
    borders = ''.join(f'<w:{s} w:val="single" w:sz="8" w:space="0" w:color="808080"/>'
                      for s in ('top', 'left', 'bottom', 'right', 'insideH', 'insideV'))
    s = ('<w:style w:type="table" w:default="1" w:styleId="TableNormal"><w:name w:val="Normal Table"/>'
         '<w:tblPr><w:tblCellMar><w:left w:w="108" w:type="dxa"/><w:right w:w="108" w:type="dxa"/></w:tblCellMar></w:tblPr></w:style>'
         f'<w:style w:type="table" w:styleId="Base"><w:name w:val="Base Grid"/><w:basedOn w:val="TableNormal"/>'
         f'<w:tblPr><w:tblBorders>{borders}</w:tblBorders></w:tblPr><w:rPr><w:color w:val="333333"/></w:rPr></w:style>'
         '<w:style w:type="table" w:styleId="Banded"><w:name w:val="Banded Grid"/><w:basedOn w:val="Base"/>'
         '<w:pPr><w:spacing w:after="0"/></w:pPr><w:rPr><w:sz w:val="18"/></w:rPr>'
         '<w:tblStylePr w:type="firstRow"><w:pPr><w:jc w:val="center"/></w:pPr><w:rPr><w:b/><w:color w:val="FFFFFF"/></w:rPr>'
         '<w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="1F4E79"/><w:vAlign w:val="bottom"/></w:tcPr></w:tblStylePr>'
         '<w:tblStylePr w:type="band1Horz"><w:tcPr><w:shd w:val="clear" w:color="auto" w:fill="DDEBF7"/></w:tcPr></w:tblStylePr>'
         '<w:tblStylePr w:type="firstCol"><w:rPr><w:i/></w:rPr></w:tblStylePr>'
         '<w:tblStylePr w:type="lastRow"><w:rPr><w:strike/></w:rPr></w:tblStylePr></w:style>')
    def cell(text, cnf='', own=''):
        mark = f'<w:cnfStyle w:val="{cnf}"/>' if cnf else ''
        tcpr = f'<w:tcPr>{mark}<w:tcW w:w="2500" w:type="dxa"/>{own}</w:tcPr>'
        return f'<w:tc>{tcpr}{para(text)}</w:tc>'
    def row(cnf, cells):
        return f'<w:tr><w:trPr><w:cnfStyle w:val="{cnf}"/></w:trPr>{cells}</w:tr>'
    own_fill = '<w:shd w:val="clear" w:color="auto" w:fill="FFFF00"/>'
    table = ('<w:tbl><w:tblPr><w:tblStyle w:val="Banded"/><w:tblW w:w="0" w:type="auto"/>'
             '<w:tblLook w:val="04A0" w:firstRow="1" w:lastRow="0" w:firstColumn="1" w:lastColumn="0" w:noHBand="0" w:noVBand="1"/></w:tblPr>'
             '<w:tblGrid><w:gridCol w:w="2500"/><w:gridCol w:w="2500"/></w:tblGrid>' +
             row('100000000000', cell('Head', '001000000000') + cell('Count')) +
             row('000000100000', cell('Banded', '001000000000') + cell('Own fill', own=own_fill)) +
             row('000000010000', cell('Plain', '001000000000') + cell('2')) + '</w:tbl>')
    body = para('Above') + table + para('Below')
    write_package('table_styles', {'word/document.xml': document(body), 'word/styles.xml': styles_xml(s)})


def damaged():
    """Packages the reader must refuse whole, or read without stepping outside them."""
    good = write_package('broken_styles', {'word/document.xml': document(para('Never shown')),
                                           'word/styles.xml': styles_xml('')})
    with open(good, 'rb') as f:
        data = bytearray(f.read())
    # Damage the compressed data of the styles part: its CRC no longer matches.
    at = data.find(b'word/styles.xml') + len('word/styles.xml') + 4
    data[at] ^= 0xFF
    with open(good, 'wb') as f:
        f.write(data)
    deep = '<w:sdt><w:sdtContent>' * 300 + para('deep') + '</w:sdtContent></w:sdt>' * 300
    write_package('broken_deep', {'word/document.xml': document(deep)})
    hostile = ('<!DOCTYPE w:document [<!ENTITY boom "BOOM"><!ENTITY ext SYSTEM "file:///etc/passwd">]>'
               + document(f'<w:p><w:r><w:t>Safe &boom;&ext;text</w:t></w:r><w:r>{drawing("inline", "rOut", 635000, 635000)}</w:r>'
                          '<w:hyperlink r:id="rOut"><w:r><w:t> link</w:t></w:r></w:hyperlink></w:p>')[len(DECL):])
    write_package('escapes', {'word/document.xml': DECL + hostile, 'secret.png': png(1, 1, (0, 0, 0))},
                  [('rOut', 'image', '../../secret.png', False)])


def merge_continuation_first_row():
    """After a paragraph with a footnote, a table whose first row holds only vertical-merge
    continuations (they have nothing above them to merge with), and a table with a row of
    continuations alone."""
    def cell(text, tcpr=''):
        return f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/>{tcpr}</w:tcPr>{para(text)}</w:tc>'
    notes = (f'{DECL}<w:footnotes {W}><w:footnote w:type="separator" w:id="-1"><w:p><w:r><w:separator/></w:r></w:p>'
             '</w:footnote><w:footnote w:id="1"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space="preserve"> Note.</w:t>'
             '</w:r></w:p></w:footnote></w:footnotes>')
    cont = '<w:vMerge/>'
    table = ('<w:tbl><w:tblPr><w:tblW w:w="6000" w:type="dxa"/></w:tblPr>'
             '<w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
             f'<w:tr>{cell("First", cont)}{cell("Second", cont)}</w:tr>'
             f'<w:tr>{cell("A2", cont)}{cell("B2")}</w:tr></w:tbl>')
    # A row made only of continuations under merged cells is taken out after loading, which
    # moves the note's paragraphs.
    restart = '<w:vMerge w:val="restart"/>'
    merged = ('<w:tbl><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/></w:tblGrid>'
              f'<w:tr>{cell("Tall", restart)}{cell("Taller", restart)}</w:tr>'
              f'<w:tr>{cell("", cont)}{cell("", cont)}</w:tr></w:tbl>')
    body = ('<w:p><w:r><w:t>Noted</w:t></w:r><w:r><w:footnoteReference w:id="1"/></w:r></w:p>' + table + para('Between')
            + merged + para('After'))
    write_package('merge_continuation_first_row', {'word/document.xml': document(body), 'word/footnotes.xml': notes})


def other_prefix():
    """The main namespace bound to another prefix than w: (as some XML tools write it), and a
    paragraph holding an equation."""
    ns0 = 'xmlns:ns0="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
    body = ('<ns0:p><ns0:r><ns0:rPr><ns0:b/></ns0:rPr><ns0:t>Bound to another prefix</ns0:t></ns0:r></ns0:p>'
            '<ns0:p><ns0:r><ns0:t xml:space="preserve">Energy: </ns0:t></ns0:r>'
            '<m:oMath xmlns:m="http://schemas.openxmlformats.org/officeDocument/2006/math"><m:r><m:t>E=m</m:t></m:r>'
            '<m:sSup><m:e><m:r><m:t>c</m:t></m:r></m:e><m:sup><m:r><m:t>2</m:t></m:r></m:sup></m:sSup></m:oMath></ns0:p>'
            '<ns0:sectPr><ns0:pgSz ns0:w="12240" ns0:h="15840"/></ns0:sectPr>')
    write_package('other_prefix', {'word/document.xml': f'{DECL}<ns0:document {ns0}><ns0:body>{body}</ns0:body></ns0:document>'})


def zip_bomb():
    """A quarter-megabyte package whose main part inflates to 200 MB."""
    body = '<w:p><w:r><w:t>' + ' ' * (200 << 20) + 'bomb</w:t></w:r></w:p>'
    write_package('zip_bomb', {'word/document.xml': document(body)}, level=9)


def list_format_override():
    """A second number of one list definition whose override changes only the format of level
    0 (letters): its items count on from the first number's, as "B." and "C." after "1."."""
    numbering_xml = (f'{DECL}<w:numbering {W}><w:abstractNum w:abstractNumId="0"><w:lvl w:ilvl="0"><w:start w:val="1"/>'
                     '<w:numFmt w:val="decimal"/><w:lvlText w:val="%1."/></w:lvl></w:abstractNum>'
                     '<w:num w:numId="1"><w:abstractNumId w:val="0"/></w:num>'
                     '<w:num w:numId="2"><w:abstractNumId w:val="0"/><w:lvlOverride w:ilvl="0"><w:lvl w:ilvl="0">'
                     '<w:numFmt w:val="upperLetter"/><w:lvlText w:val="%1."/></w:lvl></w:lvlOverride></w:num></w:numbering>')
    def item(text, num):
        return para(text, f'<w:numPr><w:ilvl w:val="0"/><w:numId w:val="{num}"/></w:numPr>')
    body = item('One', 1) + item('Two', 2) + item('Three', 2)
    write_package('list_format_override', {'word/document.xml': document(body), 'word/numbering.xml': numbering_xml})


def ruby():
    """Text with a phonetic guide (ruby); the suite's Word binary conversion of it holds the
    guide as an equation field without a result."""
    guide = ('<w:r><w:ruby><w:rubyPr><w:rubyAlign w:val="center"/><w:hps w:val="10"/><w:hpsRaise w:val="18"/>'
             '<w:hpsBaseText w:val="20"/><w:lid w:val="ja-JP"/></w:rubyPr><w:rt><w:r><w:t>kan</w:t></w:r></w:rt>'
             '<w:rubyBase><w:r><w:t>Base</w:t></w:r></w:rubyBase></w:ruby></w:r>')
    body = f'<w:p><w:r><w:t xml:space="preserve">Before </w:t></w:r>{guide}<w:r><w:t xml:space="preserve"> after</w:t></w:r></w:p>'
    write_package('ruby', {'word/document.xml': document(body)})


def cell_margins():
    # Table and cell margins written with the leading and trailing sides as start and end.
    def cell(text, tcpr=''):
        return f'<w:tc><w:tcPr><w:tcW w:w="3000" w:type="dxa"/>{tcpr}</w:tcPr>{para(text)}</w:tc>'
    own = '<w:tcMar><w:start w:w="567" w:type="dxa"/><w:end w:w="284" w:type="dxa"/></w:tcMar>'
    both = '<w:tcMar><w:left w:w="100" w:type="dxa"/><w:start w:w="900" w:type="dxa"/></w:tcMar>'
    table = ('<w:tbl><w:tblPr><w:tblW w:w="9000" w:type="dxa"/><w:tblCellMar><w:top w:w="55" w:type="dxa"/>'
             '<w:start w:w="900" w:type="dxa"/><w:bottom w:w="55" w:type="dxa"/><w:end w:w="450" w:type="dxa"/>'
             '</w:tblCellMar></w:tblPr><w:tblGrid><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/><w:gridCol w:w="3000"/>'
             f'</w:tblGrid><w:tr>{cell("Table margins")}{cell("Own margins", own)}{cell("Left wins", both)}</w:tr></w:tbl>')
    write_package('cell_margins', {'word/document.xml': document(para('Above') + table + para('Below'))})


if __name__ == '__main__':
    for make in (styles, numbering, fields, hyperlinks, bookmarks, sections, tables, notes, pictures, textbox, bitmaps,
                 picture_bullets, drop_cap, nested_tables, table_styles, damaged, merge_continuation_first_row,
                 other_prefix, zip_bomb, list_format_override, ruby, cell_margins):
        make()
