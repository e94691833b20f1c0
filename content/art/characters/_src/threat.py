"""The threat mark: what an enemy about to strike shows over its head. Its shape says it, not only its colour:
a spiked burst of ink (eight uneven points, like a blade's flash) round a paper-coloured exclamation, nothing
like the square seal of the ninja warning, and as legible without colour as with it."""
import math
import random
from ink import *

OUT = "hud/"


def threat_mark():
    rng = random.Random(731)
    d = Doc(96, 96, ppu=100, title="threat mark: spiked ink burst round an exclamation, over a striking enemy")
    g = []
    spikes = 8
    outer, inner = 44.0, 25.0
    pts = []
    for i in range(spikes * 2):
        a = i / (spikes * 2) * math.tau - math.pi / 2 + rng.uniform(-0.06, 0.06)
        r = (outer * rng.uniform(0.86, 1.0)) if i % 2 == 0 else inner * rng.uniform(0.92, 1.06)
        pts.append((r * math.cos(a), r * math.sin(a)))
    # the ink rim a little larger than the vermilion burst: a dark edge keeps the shape on any floor
    g.append(path(poly_d([(x * 1.08, y * 1.08) for x, y in pts]), fill=INK, op=0.92, stroke=INK, sw=2.2,
                  join="round"))
    g.append(path(poly_d(pts), fill=RED, op=0.96, stroke=RED, sw=1.2, join="round"))
    # exclamation: a tapering bar and a dot, in paper colour
    g.append(path(smooth_d([(-6, -19), (0, -21), (6, -19), (3, 4), (0, 6), (-3, 4)]), fill=PAPER))
    g.append(blob(0, 13, 4.4, 4.2, rng, wob=0.08, fill=PAPER))
    g.append(speckle(0, 0, 30, 30, 14, rng, fill=INK, rmin=0.4, rmax=1.1, op=(0.2, 0.45)))
    d.group(g, 48, 48)
    d.save(OUT + "threat_mark.svg")


if __name__ == "__main__":
    threat_mark()
