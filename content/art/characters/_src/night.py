"""The night grove's dark: the forest beyond the walls, where the pale fighting floor ends. Each piece is
drawn instead of the floor's paper where it lies (the cut corners over it, a few small triangles), so the
night costs the frame no wash over the whole ground."""
import math
import random
from ink import *
import level_decor

OUT = "level/"
# The paper at the forest's dark: deep indigo ink on the day's paper, grain and fibres kept.
DEEP_TINT = (0x4C, 0x56, 0x78)


def _deep(c):
    rgb = [int(c[i:i + 2], 16) for i in (1, 3, 5)]
    return "#%02X%02X%02X" % tuple(v * t // 255 for v, t in zip(rgb, DEEP_TINT))


def deep_paper():
    level_decor.night_paper(DEEP_TINT, "paper_night_deep.svg", "rice paper in the forest's dark")


def night_corner():
    """A cut corner of the room filled with the forest's dark: a right triangle over its square's top right
    half (the room's north-east corner; quarter turns make the others), its long side under the corner's
    wall, the deep paper's colour with a few soft blots of darker ink."""
    rng = random.Random(517)
    S = 256
    d = Doc(S, S, title="a cut corner of the night room: the forest's dark over the square's top right half")
    base = _deep("#F2EBDD")
    ink = _deep("#A8A39A")
    g = [path("M0 0 L%d 0 L%d %d Z" % (S, S, S), fill=base)]
    blots = 0
    while blots < 5:
        x, y, r = rng.uniform(0.3, 1.0) * S, rng.uniform(0.0, 0.7) * S, rng.uniform(18, 40)
        if (x - y) / 1.414 < r + 8:
            continue  # the blots keep off the long side: the wall lies over it
        g.append(blob(x, y, r, r * rng.uniform(0.6, 0.9), rng, wob=0.15, fill=ink, op=0.22))
        blots += 1
    d.group(g)
    d.save(OUT + "night_corner.svg")


def night_pond():
    """The grove's heart: a still pond filling the diamond of walls, dark water under a moonless sky (a few
    stars in it) holding a lantern's warm light (a soft glow round a small flame, two ripples breaking it),
    its edges under the walls. The diamond spans the square."""
    rng = random.Random(523)
    S = 256
    d = Doc(S, S, title="a dark pond in a diamond, a few stars and a lantern's light in it, two ripples")
    deep, water, warm = "#2E3346", "#3C4258", "#FFE7BC"
    d.defs.append(radial_gradient("pond_depth", 0, 0, 128, [(0, deep, 1), (1, water, 1)]))
    d.defs.append(radial_gradient("pond_glow", 0, 0, 60, [(0, warm, 0.5), (0.35, warm, 0.2), (1, warm, 0)]))
    h = S / 2
    diamond = path("M0 %g L%g 0 L0 %g L%g 0 Z" % (-h, h, h, -h), fill="url(#pond_depth)")
    g = ['<g transform="translate(%g %g)">%s</g>' % (h, h, diamond)]
    stars = 0
    while stars < 7:
        x, y = rng.uniform(0.2, 0.8) * S, rng.uniform(0.2, 0.8) * S
        if abs(x - h) + abs(y - h) > h - 22:
            continue  # inside the diamond, clear of the walls over its edges
        g.append(circle(x, y, rng.uniform(0.9, 1.6), fill="#DCE4F4", op=rng.uniform(0.45, 0.8)))
        stars += 1
    lx, ly = h - 18, h + 14  # the lantern's light, a little off the middle
    g.append('<g transform="translate(%g %g)">%s</g>' % (lx, ly, circle(0, 0, 60, fill="url(#pond_glow)")))
    g.append(blob(lx, ly, 5, 7, rng, wob=0.06, fill=warm, op=0.95))
    for (dx, dy, half) in ((-2.0, -3.0, 12.0), (3.0, 5.0, 9.0)):
        x, y = lx + dx, ly + dy
        pts = [(x - half, y + 0.6), (x, y - 0.5), (x + half, y + 0.5)]
        g.append(brush(pts, 1.2, rng, fill=deep, op=0.6))
    d.group(g)
    d.save(OUT + "night_pond.svg")


if __name__ == "__main__":
    deep_paper()
    night_corner()
    night_pond()
