#!/usr/bin/python3
# Synthesises the program's own sound scheme: short tones, chimes and clicks made from sine
# waves and filtered noise here, so no recorded sound of unknown licence is shipped. Writes
# the scheme container (signature 0xAFE54C04; one "SOUND" element per event holding "EVENT",
# the event's scheme name, and "WAVE", a zlib-compressed 16-bit mono RIFF WAVE file).
# Usage: make-sound-scheme.py OUTPUT
import math
import random
import struct
import sys
import zlib

RATE = 22050
SIGNATURE = 0xAFE54C04


def envelope(i, count, attack, release):
    a = min(1.0, i / max(1, attack))
    r = min(1.0, (count - i) / max(1, release))
    return a * r


def tone(notes, volume=0.3):
    """notes: (frequency in Hz, seconds, decay per second) played one after another."""
    samples = []
    for freq, seconds, decay in notes:
        count = int(RATE * seconds)
        for i in range(count):
            t = i / RATE
            v = math.sin(2 * math.pi * freq * t) + 0.25 * math.sin(4 * math.pi * freq * t)
            samples.append(volume * v * math.exp(-decay * t) * envelope(i, count, RATE // 400, RATE // 100))
    return samples


def click(seconds=0.03, brightness=0.6, volume=0.45, seed=1):
    """A key's click: a burst of noise smoothed by a one-pole filter, decaying fast."""
    rng = random.Random(seed)
    count = int(RATE * seconds)
    samples, last = [], 0.0
    for i in range(count):
        last = brightness * rng.uniform(-1, 1) + (1 - brightness) * last
        samples.append(volume * last * math.exp(-i / (count / 5)))
    return samples


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def wave_file(samples):
    pcm = b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(pcm)) + pcm
    return b"RIFF" + struct.pack("<I", len(body)) + body


def element(name, data, kind=0):
    name = name.encode("ascii")
    return struct.pack("<iBB", 2 + len(name) + len(data), kind, len(name)) + name + data


C5, E5, G5, C6 = 523.25, 659.25, 783.99, 1046.5
SOUNDS = {
    "START": tone([(C5, 0.12, 3), (E5, 0.12, 3), (G5, 0.25, 4)]),
    "EXIT": tone([(G5, 0.12, 3), (E5, 0.12, 3), (C5, 0.25, 4)]),
    "WARNINGMSG": tone([(440, 0.18, 6), (440, 0.18, 6)]),
    "ERRORMSG": tone([(330, 0.3, 5)], 0.35),
    "INFORMATIONMSG": tone([(G5, 0.25, 6)]),
    "CONFIRMATIONMSG": tone([(E5, 0.12, 6), (G5, 0.2, 6)]),
    "NEWDOC": tone([(C6, 0.1, 12)]),
    "OPENDOC": tone([(G5, 0.08, 10), (C6, 0.12, 10)]),
    "CLOSEDOC": tone([(C6, 0.08, 10), (G5, 0.12, 10)]),
    "SAVEDOC": tone([(E5, 0.07, 10), (G5, 0.07, 10), (C6, 0.12, 10)], 0.25),
    "AUTOCORRECT": tone([(1318.5, 0.08, 20)], 0.2),
    "MISSPELLEDWORD": tone([(294, 0.12, 12)], 0.25),
    "TEXTFOUND": tone([(C6, 0.06, 15)], 0.2),
    "UNDO": tone([(G5, 0.05, 20), (E5, 0.07, 20)], 0.2),
    "REDO": tone([(E5, 0.05, 20), (G5, 0.07, 20)], 0.2),
    "ABOUT": tone([(C5, 0.1, 4), (G5, 0.1, 4), (C6, 0.3, 4)]),
    "HELP": tone([(G5, 0.1, 8)], 0.2),
    "WRITINGTARGET": tone([(C5, 0.1, 3), (E5, 0.1, 3), (G5, 0.1, 3), (C6, 0.35, 3)]),
    "TYPE_DEFAULTKEY": click(seed=1),
    "TYPE_SPACE": click(0.04, 0.4, 0.5, seed=2),
    "TYPE_BREAK": mix(click(0.05, 0.5, 0.5, seed=3), tone([(2093, 0.25, 10)], 0.15)),
    "TYPE_ENDOFLINE_WARNING": tone([(2093, 0.4, 6)], 0.25),
}


def main():
    out = struct.pack("<I", SIGNATURE)
    for name in sorted(SOUNDS):
        inner = element("EVENT", name.encode("ascii")) + element("WAVE", zlib.compress(wave_file(SOUNDS[name]), 9))
        out += element("SOUND", inner)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


main()
