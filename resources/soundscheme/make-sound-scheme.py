#!/usr/bin/python3
# Makes the program's own sound scheme, a sound for every event of the event table: a few
# recorded sounds of Debian's sound-theme-freedesktop where one fits the event (only files
# that theme licenses CC-BY-3.0 or CC-BY-SA-3.0, decoded by oggdec; see LICENSES.md), the
# others synthesised here as short tones, chimes and clicks from sine waves and filtered
# noise, so no recorded sound of unknown licence is shipped. Writes the scheme container (signature 0xAFE54C04; one "SOUND" element per event holding "EVENT",
# the event's scheme name, and "WAVE", a zlib-compressed 16-bit mono RIFF WAVE file).
# Usage: make-sound-scheme.py OUTPUT
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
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


def glide(start, end, seconds, volume=0.25):
    """A tone sliding from one pitch to another (a drop-down opening, a zoom)."""
    count = int(RATE * seconds)
    samples, phase = [], 0.0
    for i in range(count):
        freq = start + (end - start) * i / count
        phase += 2 * math.pi * freq / RATE
        samples.append(volume * math.sin(phase) * envelope(i, count, RATE // 400, RATE // 50))
    return samples


def swish(seconds=0.12, brightness=0.2, volume=0.35, seed=7):
    """A soft rush of noise that swells and fades (dragging, the hand grabbing the page)."""
    rng = random.Random(seed)
    count = int(RATE * seconds)
    samples, last = [], 0.0
    for i in range(count):
        last = brightness * rng.uniform(-1, 1) + (1 - brightness) * last
        samples.append(volume * last * math.sin(math.pi * i / count))
    return samples


# More of the program's own sounds: one for every event of the table that has none above.
A4, D5, F5, A5 = 440.0, 587.33, 698.46, 880.0
SOUNDS.update({
    "TOOLBAR_DROPDOWNMENU_DROP": glide(900, 600, 0.06, 0.15),
    "TOOLBAR_COMBOBOX_LISTDROP": glide(800, 500, 0.07, 0.15),
    "AUTOSAVE": tone([(A5, 0.05, 20)], 0.12),
    "AUTOSAVEDDOCSFOUND": tone([(A4, 0.12, 5), (D5, 0.12, 5), (A4, 0.2, 5)]),
    "AUTOSAVEDDOCSRESTORED": tone([(A4, 0.1, 5), (D5, 0.1, 5), (A5, 0.25, 5)]),
    "PRINTDOC": mix(click(0.08, 0.3, 0.3, seed=11), tone([(E5, 0.15, 8)], 0.15)),
    "PRINTPREVIEW": tone([(E5, 0.06, 15), (E5, 0.06, 15)], 0.18),
    "EMAILDOC": glide(500, 1200, 0.25, 0.2),
    "STATISTICS": tone([(C6, 0.05, 20), (E5, 0.05, 20), (C6, 0.05, 20)], 0.18),
    "VURADURAR": tone([(F5, 0.08, 12), (A5, 0.1, 12)], 0.2),
    "DELETE": click(0.05, 0.7, 0.4, seed=12),
    "COPY": tone([(1568, 0.04, 30)], 0.15),
    "PASTE": tone([(1174.7, 0.04, 30), (1568, 0.05, 30)], 0.15),
    "CUT": mix(click(0.04, 0.8, 0.3, seed=13), tone([(1318.5, 0.04, 30)], 0.12)),
    "SCRAPOBANK_APPEND": tone([(D5, 0.05, 15), (A5, 0.07, 15)], 0.18),
    "SCRAPOBANK_CUT": mix(click(0.04, 0.8, 0.3, seed=14), tone([(A5, 0.06, 20)], 0.12)),
    "SCRAPOBANK_PASTE": tone([(A5, 0.05, 15), (D5, 0.07, 15)], 0.18),
    "DATETIME": tone([(C6, 0.05, 10), (G5, 0.05, 10), (C6, 0.05, 10), (G5, 0.05, 10)], 0.15),
    "INS": tone([(G5, 0.04, 25), (G5, 0.04, 25)], 0.15),
    "CALCULATE": tone([(C5, 0.05, 15), (E5, 0.05, 15), (G5, 0.05, 15)], 0.18),
    "HIDEALL": glide(400, 900, 0.15, 0.2),
    "LEFT": tone([(C5, 0.06, 20)], 0.15),
    "CENTER": tone([(E5, 0.06, 20)], 0.15),
    "RIGHT": tone([(G5, 0.06, 20)], 0.15),
    "JUSTIFY": tone([(C5, 0.04, 20), (G5, 0.05, 20)], 0.15),
    "BULLET": tone([(A5, 0.04, 25), (A5, 0.04, 25), (A5, 0.04, 25)], 0.12),
    "BOLD": tone([(220, 0.07, 15)], 0.3),
    "ITALIC": glide(700, 900, 0.06, 0.15),
    "UNDERLINE": glide(600, 400, 0.06, 0.15),
    "ACTIVATEDOC": tone([(1046.5, 0.03, 30)], 0.1),
    "STARTDRAG": swish(0.1, 0.25, 0.3, seed=15),
    "DRAGDROP": mix(click(0.05, 0.4, 0.4, seed=16), tone([(330, 0.06, 25)], 0.15)),
    "HANDCAPTURE": swish(0.08, 0.15, 0.35, seed=17),
    "HANDRELEASE": swish(0.06, 0.3, 0.25, seed=18),
    "FORMATBYTEMPLATE": swish(0.15, 0.35, 0.3, seed=19),
    "MAGNGLASS_SHRINK": glide(900, 500, 0.1, 0.15),
    "MAGNGLASS_ENLARGE": glide(500, 900, 0.1, 0.15),
    "CLICK_URL": tone([(G5, 0.04, 20), (D5 * 2, 0.06, 20)], 0.15),
    "TAB_SWITCH": click(0.02, 0.9, 0.3, seed=20),
    "RULER_CHANGEMARGIN": click(0.03, 0.5, 0.3, seed=21),
    "RULER_DRAGBOX": click(0.03, 0.4, 0.3, seed=22),
    "RULER_PLACETABSTOP": mix(click(0.02, 0.6, 0.3, seed=23), tone([(1760, 0.03, 40)], 0.1)),
    "RULER_DRAGTABSTOP": click(0.03, 0.3, 0.3, seed=24),
    "TYPE_CAPSLOCK": click(0.05, 0.3, 0.45, seed=25),
    "TYPE_NUMLOCK": click(0.05, 0.35, 0.45, seed=26),
    "TYPE_CAPS_NUM_LOCK_WARNING": tone([(880, 0.1, 6), (660, 0.15, 6)], 0.25),
    "MOUSE_CLICK": click(0.015, 0.9, 0.35, seed=27),
    "MOUSE_DOUBLECLICK": click(0.015, 0.9, 0.35, seed=27) + [0.0] * int(RATE * 0.06) + click(0.015, 0.9, 0.35, seed=28),
})
# Each letter and digit key clicks a little differently, as real keys do.
for index, key in enumerate("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"):
    SOUNDS["TYPE_KEY_" + key] = click(0.03, 0.5 + (index % 6) * 0.05, 0.42, seed=100 + index)

# The recorded sounds of sound-theme-freedesktop that fit an event, all of them licensed
# CC-BY-3.0 or CC-BY-SA-3.0 by the theme (its other files are left alone).
FREEDESKTOP = "/usr/share/sounds/freedesktop/stereo"
RECORDED = {
    "INFORMATIONMSG": "dialog-information",
    "ERRORMSG": "suspend-error",
    "TYPE_ENDOFLINE_WARNING": "bell",
    "WRITINGTARGET": "complete",
    "SCRAPOBANK_CLEAR": "trash-empty",
    "HELP": "message",
}


def recorded(name):
    """The theme's sound decoded by oggdec, mixed to mono and brought to our rate."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, name + ".wav")
        subprocess.run(["oggdec", "-Q", "-o", path, os.path.join(FREEDESKTOP, name + ".oga")], check=True)
        with wave.open(path) as w:
            channels, width, rate = w.getnchannels(), w.getsampwidth(), w.getframerate()
            frames = w.readframes(w.getnframes())
    if width != 2:
        raise SystemExit("make-sound-scheme.py: %s is not 16-bit" % name)
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    mono = [sum(values[i:i + channels]) / (channels * 32768.0) for i in range(0, len(values), channels)]
    # Each of our samples is the mean of the source samples it spans, so no high tone folds
    # back into the audible range.
    step = rate / RATE
    out = []
    for i in range(int(len(mono) / step)):
        span = mono[int(i * step):max(int(i * step) + 1, int((i + 1) * step))]
        out.append(sum(span) / len(span))
    return out


def main():
    for event, name in RECORDED.items():
        SOUNDS[event] = recorded(name)
    out = struct.pack("<I", SIGNATURE)
    for name in sorted(SOUNDS):
        inner = element("EVENT", name.encode("ascii")) + element("WAVE", zlib.compress(wave_file(SOUNDS[name]), 9))
        out += element("SOUND", inner)
    with open(sys.argv[1], "wb") as f:
        f.write(out)


main()
