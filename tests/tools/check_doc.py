#!/usr/bin/env python3
"""Checks a Word 97-2003 binary file with the olefile package, independent of the program.

Usage: check_doc.py FILE [EXPECT...]
Each EXPECT is "stream" (the stream exists), "!stream" (it does not) or "text=PATH" (the
main text, read through the FIB and the piece table, equals the UTF-8 file PATH with its line
ends as paragraph marks). Besides, the storage must be one that olefile reads, and the FIB
must hold the fixed values of this format: identifier 0xA5EC, csw 14, cslw 22, cbRgFcLcb 164,
nFibNew 0x010C, the table stream "1Table", cbMac the stream's length, every fc/lcb pair that
the writer fills inside its stream, the bin tables pointing at FKP pages of the stream, and
the piece table covering the lengths of all stories.
Prints the streams with their sizes and the problems; exits 1 when there are problems.
"""
import struct
import sys

import olefile

# fc/lcb pairs (index in the block at offset 154) that lie in the table stream.
TABLE_PAIRS = {1: "Stshf", 6: "PlcfSed", 12: "PlcfBteChpx", 13: "PlcfBtePapx", 15: "SttbfFfn",
               16: "PlcfFldMom", 21: "SttbfBkmk", 22: "PlcfBkf", 23: "PlcfBkl", 31: "Dop",
               32: "SttbfAssoc", 33: "Clx", 86: "PlcfBteLvc"}


def u16(data, at):
    return struct.unpack_from("<H", data, at)[0]


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def main_text(word, table, problems):
    pair = 154 + 33 * 8
    fc_clx, lcb_clx = u32(word, pair), u32(word, pair + 4)
    clx = table[fc_clx:fc_clx + lcb_clx]
    if not clx or clx[0] != 2:
        problems.append("the CLX does not start with a piece table")
        return ""
    lcb = u32(clx, 1)
    count = (lcb - 4) // 12
    cps = [u32(clx, 5 + 4 * i) for i in range(count + 1)]
    text = []
    for i in range(count):
        pcd = 5 + 4 * (count + 1) + 8 * i
        fc = u32(clx, pcd + 2)
        length = cps[i + 1] - cps[i]
        if fc & 0x40000000:
            start = (fc & ~0x40000000) // 2
            text.append(word[start:start + length].decode("cp1252", errors="replace"))
        else:
            text.append(word[fc:fc + 2 * length].decode("utf-16-le", errors="replace"))
    ccp_text = u32(word, 76)
    return "".join(text)[:ccp_text]


def check_bin_table(word, table, index, name, problems):
    fc, lcb = u32(word, 154 + index * 8), u32(word, 154 + index * 8 + 4)
    if lcb < 4:
        problems.append("%s is empty" % name)
        return
    pages = (lcb - 4) // 8
    for i in range(pages):
        page = u32(table, fc + 4 * (pages + 1) + 4 * i)
        at = page * 512
        if at + 512 > len(word):
            problems.append("%s page %d lies beyond the stream" % (name, i))
        elif word[at + 511] == 0:
            problems.append("%s page %d holds no runs" % (name, i))


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    problems = []
    ole = olefile.OleFileIO(argv[1])
    streams = {"/".join(path): ole.get_size("/".join(path)) for path in ole.listdir()}
    for name in sorted(streams):
        print("%s %d" % (name.replace("\x05", "\\x05"), streams[name]))
    word = ole.openstream("WordDocument").read() if "WordDocument" in streams else b""
    table = ole.openstream("1Table").read() if "1Table" in streams else b""
    if len(word) < 1536:
        problems.append("no FIB")
    else:
        fixed = [("wIdent", u16(word, 0), 0xA5EC), ("csw", u16(word, 32), 14), ("cslw", u16(word, 62), 22),
                 ("cbRgFcLcb", u16(word, 152), 164), ("cswNew", u16(word, 1466), 2),
                 ("nFibNew", u16(word, 1468), 0x010C), ("cbMac", u32(word, 64), len(word)),
                 ("fWhichTblStm", (u16(word, 10) >> 9) & 1, 1)]
        for name, value, want in fixed:
            if value != want:
                problems.append("FIB %s is %d, not %d" % (name, value, want))
        for index, name in TABLE_PAIRS.items():
            fc, lcb = u32(word, 154 + index * 8), u32(word, 154 + index * 8 + 4)
            if lcb and fc + lcb > len(table):
                problems.append("%s (%d+%d) leaves the table stream of %d bytes" % (name, fc, lcb, len(table)))
        for index, name in ((12, "PlcfBteChpx"), (13, "PlcfBtePapx")):
            check_bin_table(word, table, index, name, problems)
        # The piece table covers every story, and one more paragraph mark when there is more
        # than the main text.
        stories = [u32(word, at) for at in (76, 80, 84, 96)]
        fc_clx = u32(word, 154 + 33 * 8)
        if fc_clx + 9 <= len(table):
            total = u32(table, fc_clx + 9)
            want = sum(stories) + (1 if sum(stories[1:]) else 0)
            if total != want:
                problems.append("the pieces hold %d CPs, the stories %s need %d" % (total, stories, want))
    for expect in argv[2:]:
        if expect.startswith("text="):
            with open(expect[5:], encoding="utf-8") as f:
                want = f.read().replace("\r\n", "\n").replace("\n", "\r")
            got = main_text(word, table, problems)
            if got != want:
                problems.append("main text %r differs from %r" % (got[:200], want[:200]))
        elif expect.startswith("!"):
            if expect[1:] in streams:
                problems.append("unexpected stream %s" % expect[1:])
        elif expect.replace("\\x05", "\x05") not in streams:
            problems.append("missing stream %s" % expect)
    for problem in problems:
        print("problem:", problem)
    if not problems:
        print("ok")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
