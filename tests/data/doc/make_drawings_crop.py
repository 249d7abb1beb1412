#!/usr/bin/env python3
"""Writes tests/data/docx/drawings_crop.docx: two floating pictures, the first cropped by 10 per
cent left and right and 20 per cent top and bottom, the second whole. The suite's RTF reading
drops the crop of floating pictures, so make_fixtures.sh converts this DOCX instead. Run from
the repository root."""
import binascii
import sys
import zipfile

PNG = binascii.unhexlify(
    "89504e470d0a1a0a0000000d4948445200000002000000020802000000fdd49a73000000124944415478da63f8cfc0c000c20cff81"
    "00001fee05fbf1abba770000000049454e44ae426082")


def anchor(ident, x, y, cx, cy, crop):
    src = '<a:srcRect l="%d" t="%d" r="%d" b="%d"/>' % crop if crop else ""
    return f'''<w:r><w:drawing><wp:anchor distT="0" distB="0" distL="0" distR="0" simplePos="0" relativeHeight="{ident}" behindDoc="0" locked="0" layoutInCell="1" allowOverlap="1">
<wp:simplePos x="0" y="0"/><wp:positionH relativeFrom="column"><wp:posOffset>{x}</wp:posOffset></wp:positionH><wp:positionV relativeFrom="paragraph"><wp:posOffset>{y}</wp:posOffset></wp:positionV>
<wp:extent cx="{cx}" cy="{cy}"/><wp:effectExtent l="0" t="0" r="0" b="0"/><wp:wrapSquare wrapText="bothSides"/><wp:docPr id="{ident}" name="Picture {ident}"/>
<a:graphic xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:graphicData uri="http://schemas.openxmlformats.org/drawingml/2006/picture"><pic:pic xmlns:pic="http://schemas.openxmlformats.org/drawingml/2006/picture">
<pic:nvPicPr><pic:cNvPr id="{ident}" name="p{ident}.png"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed="rId1"/>{src}<a:stretch><a:fillRect/></a:stretch></pic:blipFill>
<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="{cx}" cy="{cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData></a:graphic></wp:anchor></w:drawing></w:r>'''


def text(t):
    return f'<w:r><w:t xml:space="preserve">{t}</w:t></w:r>'


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else "tests/data/docx/drawings_crop.docx"
    # A 1440-twip picture cropped to 80 by 60 per cent shows 1152 x 864 twips.
    body = ("<w:p>" + text("Cropped ") + anchor(1, 63500, 127000, 731520, 548640, (10000, 20000, 10000, 20000)) +
            text("picture.") + "</w:p><w:p>" + text("Whole ") + anchor(2, 190500, 0, 457200, 457200, None) +
            text("picture.") + "</w:p>")
    document = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
                '<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" '
                'xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships" '
                'xmlns:wp="http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing">'
                f"<w:body>{body}<w:sectPr/></w:body></w:document>")
    rels = "http://schemas.openxmlformats.org/package/2006/relationships"
    office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
    with zipfile.ZipFile(path, "w") as z:
        z.writestr("[Content_Types].xml",
                   '<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
                   '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
                   '<Default Extension="xml" ContentType="application/xml"/><Default Extension="png" ContentType="image/png"/>'
                   '<Override PartName="/word/document.xml" ContentType="application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml"/></Types>')
        z.writestr("_rels/.rels", f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{rels}">'
                   f'<Relationship Id="rId1" Type="{office}/officeDocument" Target="word/document.xml"/></Relationships>')
        z.writestr("word/_rels/document.xml.rels", f'<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="{rels}">'
                   f'<Relationship Id="rId1" Type="{office}/image" Target="media/p.png"/></Relationships>')
        z.writestr("word/document.xml", document)
        z.writestr("word/media/p.png", PNG)


if __name__ == "__main__":
    main()
