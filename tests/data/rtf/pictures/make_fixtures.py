#!/usr/bin/env python3
# Writes the picture and shape RTF fixtures of the reader tests from tiny pictures made
# here by hand (PNG, enhanced and Windows metafiles, a DIB); the 2 x 2 JPEG beside this
# script was encoded once with libjpeg at quality 50. Run from this folder; the fixtures
# go one folder up.
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
OUT = HERE.parent


def png(width, height, rgb_rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    raw = b"".join(b"\x00" + bytes(row) for row in rgb_rows)
    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def emf():
    header = struct.pack("<II4i4iIIIIHHIII2i2i", 1, 88, 0, 0, 1, 1, 0, 0, 53, 53, 0x464D4520, 0x10000,
                         108, 2, 1, 0, 0, 0, 0, 1024, 768, 320, 240)
    eof = struct.pack("<IIIII", 14, 20, 0, 16, 20)
    return header + eof


def wmf():
    header = struct.pack("<HHHIHIH", 1, 9, 0x0300, 12, 0, 3, 0)
    eof = struct.pack("<IH", 3, 0)
    return header + eof


def dib():
    info = struct.pack("<IiiHHIIiiII", 40, 2, 2, 1, 24, 0, 16, 2835, 2835, 0, 0)
    rows = bytes([255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 255, 255, 255, 255, 0, 0])  # bottom-up BGR, padded
    return info + rows


PNG = png(2, 2, [[255, 0, 0, 0, 255, 0], [0, 0, 255, 255, 255, 255]])
PNG_BLUE = png(3, 1, [[0, 0, 255, 0, 0, 128, 0, 0, 64]])
JPEG = (HERE / "tiny.jpg").read_bytes()


def hexed(data):
    text = data.hex()
    return "\n".join(text[i:i + 64] for i in range(0, len(text), 64))


def pict(words, data):
    return "{\\pict" + words + "\n" + hexed(data) + "}"


HEAD = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\n\\pard\\plain\\f0\\fs20 "

inline = HEAD + "\n".join([
    "PNG sized " + pict("\\pngblip\\picw53\\pich53\\picwgoal300\\pichgoal300", PNG) + "\\par",
    "PNG by pixels " + pict("\\pngblip\\picw2\\pich2", PNG) + "\\par",
    "JPEG scaled " + pict("\\jpegblip\\picw53\\pich53\\picwgoal600\\pichgoal450\\picscalex50\\picscaley5000"
                          "\\piccropl15\\piccropt-30\\piccropr45\\piccropb60", JPEG) + "\\par",
    "EMF " + pict("\\emfblip\\picw53\\pich53\\picwgoal720\\pichgoal720", emf()) + "\\par",
    "WMF " + pict("\\wmetafile8\\picw53\\pich53\\picwgoal720\\pichgoal360\\picscalex0", wmf()) + "\\par",
    "DIB " + pict("\\dibitmap0\\picw2\\pich2\\picwgoal30\\pichgoal30", dib()) + "\\par",
    "binary {\\pict\\pngblip\\picwgoal45\\pichgoal15\\bin" + str(len(PNG_BLUE)) + " ",
])
inline = inline.encode("latin-1") + PNG_BLUE + ("}\\par\n" + "\n".join([
    "device bitmap {\\pict\\wbitmap0\\picw2\\pich2 00ff00ff}\\par",
    "picture pair {\\*\\shppict" + pict("{\\*\\picprop{\\sp{\\sn shapeType}{\\sv 75}}{\\sp{\\sn fLockAspectRatio}{\\sv 0}}}"
                                        "\\pngblip\\picwgoal150\\pichgoal150", PNG)
    + "}{\\nonshppict" + pict("\\wmetafile8\\picwgoal150\\pichgoal150", wmf()) + "}\\par",
    "no data {\\pict\\pngblip\\picwgoal100\\pichgoal100}\\par",
    "}",
])).encode("latin-1")
(OUT / "pictures_inline.rtf").write_bytes(inline)


def shape(words, props, picture=PNG, extra=""):
    sp = "".join("{\\sp{\\sn %s}{\\sv %s}}" % p for p in props)
    pib = "{\\sp{\\sn pib}{\\sv " + pict("\\pngblip\\picw2\\pich2\\picwgoal1440\\pichgoal1440", picture) + "}}"
    return ("{\\shp{\\*\\shpinst" + words + sp + pib + extra + "}{\\shprslt " +
            pict("\\wmetafile8\\picwgoal1440\\pichgoal1440", wmf()) + "}}")


PLACE = "\\shpleft100\\shptop200\\shpright1540\\shpbottom1640\\shpfhdr0\\shpbxcolumn\\shpbypara"
polygon = "8;5;(0,0);(21600,0);(10800,21600);(0,0);(0,0)"
shapes = HEAD + "\n".join([
    "{\\header \\pard\\plain Header " + shape(PLACE + "\\shpwr3\\shpz1", [("shapeType", "75"), ("fBehindDocument", "1")]) + "\\par}",
    "Top and bottom " + shape(PLACE + "\\shpwr1\\shpwrk0\\shpz4", [("shapeType", "75"), ("posrelh", "1"), ("posh", "2")]) + "\\par",
    "Square " + shape(PLACE + "\\shpleftpg100\\shptoppg200\\shprightpg1540\\shpbottompg1640\\shpwr2\\shpwrk3\\shpz2",
                      [("shapeType", "75"), ("dxWrapDistLeft", "0"), ("fillColor", "255")]) + "\\par",
    "Tight " + shape(PLACE + "\\shpwr4\\shpwrk1\\shpz3", [("shapeType", "75"), ("pWrapPolygonVertices", polygon)]) + "\\par",
    "Through " + shape(PLACE + "\\shpwr5\\shpwrk2\\shpz5",
                       [("shapeType", "75"), ("pWrapPolygonVertices", "8;4;(0,0);(100,-5);(21600,21600);(0,0)")]) + "\\par",
    "Behind " + shape(PLACE + "\\shpwr3\\shpz6", [("SHAPETYPE", "75"), ("fBehindDocument", "1"), ("unknownName", "7")]) + "\\par",
    "In front " + shape(PLACE + "\\shpwr3\\shpz7", [("shapeType", "75"), ("fBehindDocument", "0")], JPEG.hex() and PNG_BLUE) + "\\par",
    "No wrap given " + shape("\\shpleft0\\shptop0\\shpright300\\shpbottom300\\shpz8", [("shapeType", "75")]) + "\\par",
    "Rectangle " + shape(PLACE + "\\shpwr2", [("shapeType", "1")]) + "\\par",
    "Text box {\\shp{\\*\\shpinst" + PLACE + "\\shpwr2{\\sp{\\sn shapeType}{\\sv 202}}"
    "{\\shptxt \\pard\\plain Box text\\par}}}after\\par",
    "}",
])
(OUT / "shapes_wrap.rtf").write_bytes(shapes.encode("latin-1"))


bullets = ("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil Symbol;}}\n"
           "{\\*\\listtable{\\*\\listpicture{\\*\\shppict" + pict("\\pngblip\\picwgoal240\\pichgoal120", PNG_BLUE) + "}}\n"
           "{\\list\\listsimple{\\listlevel\\levelstartat1\\levelnfc23\\levelpicture0\\leveljc0"
           "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}\\fi-360\\li720}\\listid65536}}\n"
           "{\\*\\listoverridetable{\\listoverride\\listid65536\\listoverridecount0\\ls1}}\n"
           "\\pard\\plain\\ls1\\fi-360\\li720 First bullet\\par\n"
           "\\pard\\plain Plain\\par\n}")
(OUT / "picture_bullets.rtf").write_bytes(bullets.encode("latin-1"))
