"""Start screen pieces: the level card of the level strip, the ink seal that marks a locked level or the
locked challenge, and the vermilion seal of a cleared level."""
import math
import random
from ink import *
from hud import seal_square, worn

OUT = "ui/"


def level_card():
    """A tall sheet of rice paper with a dry ink frame and a pale wash where the level's name sits; sliced, so
    the frame keeps its weight at any card size."""
    rng = random.Random(601)
    W, H, B = 240, 320, 70
    d = Doc(W, H, ppu=100, border=(B, B, B, B), title="level_card: rice paper card, dry ink frame, sliced")
    g = []
    sheet = [(8 + rng.uniform(-1, 1), 8 + rng.uniform(-1, 1)), (W - 8, 7), (W - 7, H - 8), (8, H - 7)]
    g.append(path(poly_d(sheet), fill=PAPER))
    # a faint wash in the lower part, where the name is written
    g.append(wash([(30, H - 60), (W / 2, H - 66), (W - 30, H - 58)], 44, rng, fill=G3, op=0.22))
    # the frame: four dry strokes, each loaded where it starts
    m = 16
    for ctrl in (((m, m + 4), (W / 2, m - 1), (W - m, m + 2)),
                 ((W - m - 1, m), (W - m + 1, H / 2), (W - m - 2, H - m)),
                 ((W - m, H - m - 1), (W / 2, H - m + 1), (m + 2, H - m)),
                 ((m + 1, H - m), (m - 1, H / 2), (m + 2, m))):
        g.append(dry(list(ctrl), 5.0, rng, fill=INK, bristles=5, op=(0.6, 0.95), gap=0.2))
    # an inner hair line
    g.append(path(poly_d([(m + 12, m + 12), (W - m - 12, m + 12), (W - m - 12, H - m - 12), (m + 12, H - m - 12)]),
                  stroke=G2, sw=1.2, sop=0.6, join="round"))
    d.group(g)
    d.save(OUT + "level_card.svg")


def padlock(g, rng, fill):
    """A padlock drawn with the brush: the shackle an arch, the body a block with a keyhole cut in it."""
    g.append(brush(arc_pts(0, -6, 9, math.pi, 2 * math.pi, 10), 4.2, rng, fill=fill, head=0.1, tail=0.1))
    g.append(brush([(-9, -6), (-9, 0)], 4.2, rng, fill=fill))
    g.append(brush([(9, -6), (9, 0)], 4.2, rng, fill=fill))
    body = [(-14, -1), (14, -1), (14, 17), (-14, 17)]
    g.append(path(poly_d(jitter_pts(body, rng, 0.6)), fill=fill))


def lock_seal():
    """Ink seal with a padlock left in paper: a level not yet reached, the challenge before every level is cleared."""
    rng = random.Random(602)
    d = Doc(96, 96, ppu=100, title="lock_seal: worn ink seal with a padlock in paper colour")
    g = []
    seal_square(g, rng, 38, fill=G1)
    g.append(path(poly_d([(-32, -32), (32, -32), (32, 32), (-32, 32)]), stroke=PAPER, sw=2.0, sop=0.75, join="round"))
    padlock(g, rng, PAPER)
    g.append(circle(0, 6, 3.2, fill=G1))
    g.append(path(poly_d([(-1.4, 7), (1.4, 7), (2, 13), (-2, 13)]), fill=G1))
    worn(g, rng, 36, count=50)
    d.group(g, 48, 48, rot=-4)
    d.save(OUT + "lock_seal.svg")


def cleared_seal():
    """A round vermilion seal with a brush tick left in paper: a level already cleared."""
    rng = random.Random(603)
    d = Doc(96, 96, ppu=100, title="cleared_seal: round vermilion seal with a brush tick")
    g = []
    g.append(blob(0, 0, 40, 40, rng, wob=0.03, fill=RED, op=0.95))
    g.append(ring(0, 0, 33, 2.2, rng, fill=PAPER, op=0.8, count=28))
    g.append(brush([(-16, 0), (-6, 12), (18, -16)], 7.0, rng, fill=PAPER, head=0.25, tail=0.5, rough=0.2))
    worn(g, rng, 30, count=40)
    d.group(g, 48, 48, rot=8)
    d.save(OUT + "cleared_seal.svg")


if __name__ == "__main__":
    level_card()
    lock_seal()
    cleared_seal()
