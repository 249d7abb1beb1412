#!/usr/bin/python3
# Draws CAT.png, the silhouette shown in the picture layout illustrations: a sitting cat in
# black on white (white is its transparent colour). Needs Debian's python3-pil.
import os
from PIL import Image, ImageDraw

os.chdir(os.path.dirname(os.path.abspath(__file__)))
im = Image.new("RGB", (120, 160), "white")
d = ImageDraw.Draw(im)
black = (0, 0, 0)
d.ellipse([20, 60, 100, 155], fill=black)                 # body
d.ellipse([30, 20, 90, 75], fill=black)                   # head
d.polygon([(33, 38), (38, 2), (56, 24)], fill=black)      # left ear
d.polygon([(87, 38), (82, 2), (64, 24)], fill=black)      # right ear
d.rectangle([35, 140, 85, 155], fill=black)               # paws
d.ellipse([90, 120, 118, 138], fill=black)                # tail tip
d.line([(95, 150), (112, 128)], fill=black, width=9)      # tail
d.ellipse([44, 38, 54, 48], fill="white")                 # eyes
d.ellipse([66, 38, 76, 48], fill="white")
im.save("CAT.png")
