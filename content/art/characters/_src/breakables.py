"""Breakable scenery, seen from above like the walls: a lattice screen that closes a short way through a wall,
and wine jars stacked where a passage narrows. The swordsman's dash shatters them; the pieces show the
picture, so each is one opaque shape (a frame round the lattice, a glazed body round the jar's mouth)."""
import math
import random
from ink import *

OUT = "level/"


def lattice_screen():
    """A folding lattice screen lying across a gap: a dark lacquered frame 3 units long, panes of pale paper
    behind a criss-cross of bamboo slats, a vermilion cord at each hinge."""
    rng = random.Random(701)
    W, H = 256, 52
    d = Doc(W, H, title="lattice screen: dark frame, paper panes behind criss-cross slats, vermilion hinge cords")
    # the body: one opaque band (the paper behind the slats), its edge brushed ragged
    d.add(path(poly_d([(2, 4), (W / 2, 3), (W - 2, 4), (W - 1, H - 4), (W / 2, H - 3), (1, H - 4)]), fill="#E8DFCB"))
    d.add(wash([(8, H / 2), (W / 2, H / 2 + 2), (W - 8, H / 2)], 30, rng, fill=G3, op=0.28))
    # three leaves of the screen, each a frame of ink with diagonal slats across it
    leaves = [(4, 86), (86, 170), (170, 252)]
    for x0, x1 in leaves:
        for k in range(-3, 9):
            a = x0 + k * 12
            for sgn in (1, -1):
                p0 = (a, 6) if sgn > 0 else (a + 40, 6)
                p1 = (a + 40, H - 6) if sgn > 0 else (a, H - 6)
                # clip the slat to the leaf
                (xa, ya), (xb, yb) = p0, p1
                pts = []
                for t in [i / 8 for i in range(9)]:
                    x, y = xa + (xb - xa) * t, ya + (yb - ya) * t
                    if x0 + 3 <= x <= x1 - 3:
                        pts.append((x, y))
                if len(pts) >= 2:
                    d.add(brush(pts, 2.6, rng, fill=G1, op=0.85, head=0.05, tail=0.05, rough=0.2))
        d.add(path(poly_d([(x0, 4), (x1, 4), (x1, H - 4), (x0, H - 4)]), stroke=INK, sw=5, join="round", op=0.95))
        d.add(brush([(x0 + 2, H / 2), (x1 - 2, H / 2 + rng.uniform(-0.6, 0.6))], 2.2, rng, fill=INK, op=0.7,
                    head=0.1, tail=0.1))
    # hinge cords between the leaves
    for x in (86, 170):
        for y in (12, H - 12):
            d.add(circle(x, y, 3.6, fill=RED, op=0.95), circle(x - 1, y - 1, 1.2, fill="#E07A6A", op=0.8))
    d.save(OUT + "lattice_screen.svg")


def jar(name, seed, size, glaze, band):
    """A wine jar seen from above: a round glazed body, a darker shoulder, the open mouth, a paper seal tied
    with red cord on some."""
    rng = random.Random(seed)
    S = size
    r = S / 2 - 3
    d = Doc(S, S, title=f"{name.replace('_', ' ')}: glazed body from above, dark shoulder ring, mouth, red-corded seal")
    g = [blob(2, 3, r, r, rng, wob=0.03, fill=INK, op=0.3),
         blob(0, 0, r, r, rng, wob=0.025, fill=glaze, op=1.0),
         ring(0, 0, r * 0.78, r * 0.16, rng, fill=band, op=0.55, wob=0.02),
         blob(-r * 0.3, -r * 0.3, r * 0.35, r * 0.22, rng, wob=0.1, fill="#FFFFFF", op=0.18, rot=-0.7),
         blob(0, 0, r * 0.42, r * 0.42, rng, wob=0.04, fill=INK, op=0.95)]
    if seed % 2:
        g.append(blob(0, 0, r * 0.36, r * 0.36, rng, wob=0.05, fill="#E8DFCB", op=1.0))
        g.append(ring(0, 0, r * 0.3, 2.2, rng, fill=RED, op=0.95))
        g.append(brush([(-r * 0.15, -r * 0.12), (r * 0.02, 0), (r * 0.16, r * 0.12)], 2.4, rng, fill=INK, op=0.8))
    else:
        g.append(blob(0, 0, r * 0.28, r * 0.28, rng, wob=0.05, fill=G1, op=0.9))
    g.append(ring(0, 0, r, 2.4, rng, fill=INK, op=0.85, wob=0.025))
    d.group(g, S / 2, S / 2)
    d.save(OUT + name + ".svg")


if __name__ == "__main__":
    lattice_screen()
    jar("jar", 703, 72, "#5A4634", "#2A2018")
    jar("jar_pale", 704, 72, "#B9AE98", "#6B6B6B")
