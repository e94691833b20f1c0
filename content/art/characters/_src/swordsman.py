"""The swordsman: body, head, hats, cape, sash strips, jian."""
import math
import random
from ink import *

OUT = "characters/swordsman/"


def body():
    rng = random.Random(101)
    d = Doc(128, 128, title="swordsman body: robed shoulders and arms from above, facing up")
    g = []
    # ink bleeding into the paper around the figure
    g.append(blob(0, -2, 49, 30, rng, wob=0.08, fill=G2, op=0.14))
    # torso: shoulders wider than deep, a little flatter at the back
    torso = [(-33, -6), (-22, -15), (0, -18), (22, -15), (33, -6), (38, 6), (29, 20), (0, 25), (-29, 20), (-38, 6)]
    g.append(path(outline_of(torso, rng, 1.2), fill=G1))
    g.append(path(outline_of([(x * 0.8, y * 0.75 + 2) for x, y in torso], rng, 1.5), fill=G2, op=0.35))
    # wide sleeves: the right arm reaches forward to the sword, the left comes round to the chest
    g.append(brush([(30, 0), (40, -10), (41, -21), (39, -30)], 16, rng, fill=INK, op=0.93, head=0.05, tail=0.08,
                   rough=0.1, wmin=0.75))
    g.append(brush([(-30, 0), (-40, -10), (-39, -21), (-32, -30)], 15, rng, fill=INK, op=0.93, head=0.05,
                   tail=0.08, rough=0.1, wmin=0.75))
    # light catching the tops of the sleeves
    g.append(brush([(33, -4), (38, -11), (39, -20)], 3.5, rng, fill=G2, op=0.6, head=0.3, tail=0.4))
    g.append(brush([(-33, -4), (-38, -11), (-37, -19)], 3.5, rng, fill=G2, op=0.6, head=0.3, tail=0.4))
    # bold contour across the back, dry at its ends
    g.append(brush([(-33, 8), (-24, 21), (0, 26), (24, 21), (33, 8)], 5, rng, head=0.25, tail=0.35))
    g.append(dry([(-34, 4), (-30, -8), (-18, -16)], 5, rng, bristles=4, op=(0.5, 0.9)))
    g.append(dry([(34, 4), (30, -8), (18, -16)], 5, rng, bristles=4, op=(0.5, 0.9)))
    # a fold down the back
    g.append(brush([(-3, 2), (-1, 12), (2, 22)], 2.2, rng, fill=INK, op=0.5, head=0.3, tail=0.5))
    # crossed collar of the inner robe at the chest
    g.append(brush([(-12, -15), (-2, -10), (7, -18)], 3, rng, fill=PAPER, op=0.85, head=0.2, tail=0.3))
    g.append(brush([(11, -14), (1, -9), (-5, -17)], 2.4, rng, fill=PAPER, op=0.6, head=0.2, tail=0.3))
    # pale cuffs and the hands coming out of them
    g.append(blob(38.5, -36, 4.4, 4.2, rng, wob=0.06, fill="#E4D8C2"))
    g.append(brush(arc_pts(38.5, -36, 4.2, 2.6, 5.6, 6), 1.5, rng, fill=INK, op=0.85))
    g.append(brush([(33, -31), (39, -33), (45, -30)], 2.6, rng, fill=G3, head=0.1, tail=0.1))
    g.append(blob(-29, -35.5, 4.0, 3.8, rng, wob=0.06, fill="#E4D8C2"))
    g.append(brush(arc_pts(-29, -35.5, 3.9, 3.6, 6.5, 6), 1.4, rng, fill=INK, op=0.85))
    g.append(brush([(-38, -29), (-32, -33), (-25, -32)], 2.6, rng, fill=G3, head=0.1, tail=0.1))
    d.group(g, 64, 64)
    d.save(OUT + "body.svg")


def head():
    rng = random.Random(102)
    d = Doc(48, 48, title="swordsman head from above: combed hair, topknot at the crown, brow toward the top")
    g = []
    g.append(blob(0, 1, 17, 18, rng, wob=0.04, fill=G2, op=0.2))
    # brow and the tip of the nose peek out at the front
    g.append(blob(0, 1, 14, 15, rng, wob=0.04, fill=INK))
    g.append(blob(0, -13.2, 6, 2.4, rng, wob=0.1, fill="#E4D8C2"))
    # combed hair: a soft sheen and a few long strokes sweeping back to the knot
    g.append(wash([(-8, -8), (-3, -10), (4, -9), (9, -5)], 5, rng, fill=G2, op=0.5))
    for x in (-8, -3, 3, 8):
        g.append(brush([(x, -11), (x * 0.8, -4), (x * 0.35, 2)], 1.2, rng, fill=G1, op=0.9, head=0.2, tail=0.5))
    # topknot at the crown with a vermilion tie in front of it
    g.append(circle(0, 5, 5.4, fill="#101010"))
    g.append(brush(arc_pts(0, 5, 4.4, -2.8, -0.3, 6), 1.4, rng, fill=G2, op=0.8))
    g.append(brush([(-4, 0.5), (0, -0.5), (4, 0.5)], 2.0, rng, fill=RED, head=0.1, tail=0.1))
    d.group(g, 24, 24)
    d.save(OUT + "head.svg")


def hat_shape(rng, R):
    """Rim points of a hat of radius R (slightly irregular weave)."""
    return blob_pts(0, 0, R, R, rng, wob=0.018, rough=0.01, count=40)


def hat(name, seed, R=36, kind="straw"):
    """A conical bamboo hat seen from above: wide disc, radial strands, weave rings, apex ridge."""
    rng = random.Random(seed)
    size = 96
    what = {"straw": "conical bamboo hat seen from above: radial strands, weave, apex ridge",
            "lacquer": "lacquered black bamboo hat from above, vermilion cord at the apex",
            "veil": "wide bamboo hat from above with a gauze veil and gold studs"}[kind]
    d = Doc(size, size, title=f"{name}: {what}")
    g = []
    rim = hat_shape(rng, R)
    if kind == "straw":
        body_fill, light, strand, ringc, apex = "#D6C9AD", "#F4EEE2", G1, G1, INK
    elif kind == "lacquer":
        body_fill, light, strand, ringc, apex = "#2A2724", "#55504A", G3, G3, RED
    else:
        body_fill, light, strand, ringc, apex = "#C9BDA3", "#EFE8DA", G1, GOLD, GOLD
    # soft shade the brim throws on the shoulders
    g.append(blob(1, 1.5, R + 4, R + 4, rng, wob=0.03, fill=INK, op=0.2))
    if kind == "veil":
        # a gauze veil hangs from the brim, seen as a translucent skirt with a dark hem
        g.append(blob(0, 0, R + 8, R + 8, rng, wob=0.03, rough=0.02, count=48, fill=G2, op=0.25))
        g.append(ring(0, 0, R + 7, 1.4, rng, fill=G1, op=0.55, count=30))
    gid = f"{name}_cone"
    d.defs.append(radial_gradient(gid, 0, 0, R * 1.02, [(0, light, 1), (0.45, body_fill, 1), (1, body_fill, 1)]))
    g.append(path(smooth_d(rim), fill=f"url(#{gid})"))
    # uneven washes: the bamboo darkens in patches
    for _ in range(4):
        a, r = rng.uniform(0, math.tau), rng.uniform(0.35, 0.7) * R
        g.append(blob(r * math.cos(a), r * math.sin(a), R * rng.uniform(0.25, 0.4), R * rng.uniform(0.2, 0.3), rng,
                      wob=0.15, rot=a, fill=G2 if kind != "lacquer" else INK, op=rng.uniform(0.1, 0.2)))
    # radial bamboo strands, apex to brim: some firm, some faint, not quite even
    k = 30
    for i in range(k):
        a = i / k * math.tau + rng.uniform(-0.05, 0.05)
        r0 = R * rng.uniform(0.2, 0.3)
        r1 = R * rng.uniform(0.88, 0.97)
        bend = rng.uniform(-0.05, 0.05)
        pts = [(r0 * math.cos(a), r0 * math.sin(a)), ((r0 + r1) / 2 * math.cos(a + bend), (r0 + r1) / 2 * math.sin(a + bend)),
               (r1 * math.cos(a + bend * 0.5), r1 * math.sin(a + bend * 0.5))]
        firm = i % 3 == 0
        g.append(brush(pts, 1.5 if firm else 1.0, rng, fill=strand, op=rng.uniform(0.5, 0.75) if firm else rng.uniform(0.2, 0.4),
                       head=0.15, tail=0.3, rough=0.25))
    # the weave as broken dry arcs rather than perfect circles
    for rr, w in ((0.45, 1.6), (0.74, 1.8)):
        a = rng.uniform(0, math.tau)
        while a < rng.uniform(0, 1) + math.tau + 0.2:
            span = rng.uniform(1.2, 2.4)
            g.append(dry(arc_pts(0, 0, R * rr, a, a + span, 10, 0.02, rng), w * 1.6, rng, fill=ringc, bristles=3,
                         op=(0.35, 0.7), gap=0.4))
            a += span + rng.uniform(0.15, 0.5)
    # the brim's bound edge: a bold ring of ink, heavier on one side where the brush pressed
    g.append(ring(0, 0, R - 1.4, 3.0, rng, fill=INK, op=0.95, rough=0.25, count=30))
    g.append(brush(arc_pts(0, 0, R - 0.5, 0.3, 2.6, 14, 0.01, rng), 4.5, rng, fill=INK, op=0.95, head=0.3, tail=0.5))
    g.append(dry(arc_pts(0, 0, R + 0.5, 3.3, 5.3, 14, 0.01, rng), 4, rng, bristles=4, op=(0.4, 0.8)))
    # the ridge at the apex: a raised collar and the tip
    g.append(ring(0, 0, R * 0.2, 2.4, rng, fill=INK, op=0.85, count=14))
    g.append(circle(0, 0, R * 0.11, fill=apex))
    g.append(circle(-1, -1, R * 0.045, fill=PAPER, op=0.55))
    if kind == "lacquer":
        # vermilion cord tied round the apex, ends trailing back
        g.append(brush([(2, 3), (4, 12), (2, 20), (5, 27)], 1.8, rng, fill=RED, op=0.9, head=0.05, tail=0.4))
        g.append(brush([(-2, 3), (-5, 11), (-3, 18)], 1.6, rng, fill=RED, op=0.85, head=0.05, tail=0.4))
    if kind == "veil":
        for a in (0.3, 1.9, 3.4, 5.0):
            x, y = (R + 7) * math.cos(a), (R + 7) * math.sin(a)
            g.append(circle(x, y, 1.8, fill=GOLD, stroke=INK, sw=0.6))
    d.group(g, size / 2, size / 2)
    d.save(OUT + name + ".svg")


def cape(name="cape", seed=103, fill=INK, trim=None):
    """Cloth that trails behind the shoulders (toward the bottom of the image); pivot at the collar."""
    rng = random.Random(seed)
    W, H = 96, 112
    what = "cape trailing behind, collar at the top"
    if trim:
        what += ", " + {RED: "vermilion", GOLD: "gold"}.get(trim, "") + " trim"
    d = Doc(W, H, pivot=(0.5, 0.91), title=f"{name}: {what}")
    cx, top = W / 2, 10
    g = []
    # narrow at the collar, billowing, then drawn together into streaming tails that sway to one side
    shape = [(-23, 0), (-31, 14), (-34, 34), (-30, 56), (-22, 76), (-14, 96), (-8, 80), (0, 98), (5, 78), (14, 90),
             (17, 70), (27, 74), (29, 52), (31, 30), (28, 12), (23, 0), (0, -3)]
    g.append(path(outline_of(shape, rng, 1.2), fill=G2, op=0.2))
    inner = [(x * 0.94, y * 0.96) for x, y in shape]
    g.append(path(outline_of(inner, rng, 1.0), fill=fill, op=0.8))
    # lighter inner layer so the cloth is not one flat black
    g.append(path(outline_of([(x * 0.55 + 2, y * 0.78 + 6) for x, y in shape[:-1]], rng, 2), fill=G1, op=0.5))
    # folds streaming back from the collar, curving with the cloth
    fold = G2 if fill == INK else INK
    for sx, ex in ((-17, -15), (-7, -6), (3, 3), (13, 13), (21, 24)):
        g.append(brush([(sx * 0.75, 6), (sx * 0.95, 26), (sx * 0.8 + 1, 50), (ex * 0.6 + 2, 72)],
                       rng.uniform(2.2, 3.4), rng, fill=fold, op=0.5, head=0.2, tail=0.5))
    # the tails fray into dry streaks
    for x, y in ((-14, 96), (0, 98), (14, 90), (27, 74)):
        g.append(dry([(x * 0.8, y - 24), (x * 0.95, y - 12), (x, y + 3)], 6, rng, fill=fill, bristles=4,
                     op=(0.35, 0.75), gap=0.5))
    if trim:
        g.append(brush([(-30, 16), (-33, 36), (-29, 58)], 3, rng, fill=trim, op=0.9))
        g.append(brush([(29, 16), (31, 36), (28, 56)], 3, rng, fill=trim, op=0.9))
    # collar band
    g.append(brush([(-24, 2), (0, -2), (24, 2)], 6, rng, fill=INK, head=0.2, tail=0.2))
    d.group(g, cx, top)
    d.save(OUT + name + ".svg")


def strip(name, seed, bend):
    """A loose sash end: a ribbon that waves and frays; pivot at its tied end (top)."""
    rng = random.Random(seed)
    W, H = 28, 88
    d = Doc(W, H, pivot=(0.5, 0.93), title=f"{name}: loose sash end, tied at the top")
    g = []
    c = [(0, 0), (bend * 4, 18), (-bend * 4, 40), (bend * 5, 62), (bend * 1, 80)]
    g.append(brush(c, 11, rng, fill=G2, op=0.25, head=0.05, tail=0.5, rough=0.2))
    g.append(brush(c, 8, rng, fill=G1, op=0.92, head=0.05, tail=0.45, rough=0.15))
    g.append(dry(c[2:], 7, rng, fill=INK, bristles=4, op=(0.4, 0.8), gap=0.5))
    g.append(brush([(bend * 1, 8), (bend * 3, 20), (-bend * 2, 36)], 1.4, rng, fill=G3, op=0.5))
    g.append(circle(0, 2, 3.2, fill=INK))
    d.group(g, W / 2, 4)
    d.save(OUT + name + ".svg")


def sword(name="sword", seed=104, guard=GOLD, tassel=RED, blade_len=80):
    """A straight jian held in the hand; the blade points up (+y). Pivot at the grip."""
    rng = random.Random(seed)
    # every sword shares the canvas and the grip position, so the dress swap keeps it in the hand
    W, H = 28, 140
    what = {GOLD: "gold", INK: "black"}.get(guard, "") + " guard"
    d = Doc(W, H, pivot=(0.5, 0.236), title=f"{name}: straight jian, blade up, pivot at the grip, {what}")
    cx = W / 2
    g = []
    base = 92
    tip = base - blade_len
    # blade: long, narrow, a slight taper to the point, a central ridge
    blade = [(cx, tip), (cx + 2.2, tip + 7), (cx + 3.0, base - 30), (cx + 3.2, base), (cx - 3.2, base),
             (cx - 3.0, base - 30), (cx - 2.2, tip + 7)]
    g.append(path(poly_d(blade), fill="#E9E4DA", stroke=INK, sw=1.3, join="round"))
    g.append(path(poly_d([(cx, tip + 2), (cx + 3.2, base), (cx, base)]), fill=G3, op=0.55))
    g.append(brush([(cx, tip + 8), (cx, base - 2)], 1.0, rng, fill=G1, op=0.7, head=0.3, tail=0.05))
    g.append(dry([(cx - 1.5, base - 6), (cx - 1.5, tip + 30)], 1.6, rng, fill=PAPER, bristles=2, op=(0.5, 0.9)))
    # guard
    g.append(path(smooth_d([(cx - 10, base + 1), (cx, base - 1.5), (cx + 10, base + 1), (cx + 9, base + 5),
                            (cx, base + 3.5), (cx - 9, base + 5)]), fill=guard, stroke=INK, sw=1.1))
    # grip with cord wrap
    g.append(path(poly_d([(cx - 2.6, base + 4), (cx + 2.6, base + 4), (cx + 2.3, base + 26), (cx - 2.3, base + 26)]),
                  fill=INK))
    for k in range(6):
        y = base + 7 + k * 3.3
        g.append(brush([(cx - 2.6, y + 1), (cx + 2.6, y - 1)], 1.0, rng, fill=G2, op=0.8, head=0.1, tail=0.1))
    # pommel and a tassel hanging from it
    g.append(circle(cx, base + 28, 3.2, fill=guard, stroke=INK, sw=1))
    if tassel:
        for dx in (-1.8, 0, 1.6):
            g.append(brush([(cx, base + 30), (cx + dx, base + 36), (cx + dx * 1.8 + 0.5, base + 43)], 1.6, rng,
                           fill=tassel, op=0.9, head=0.05, tail=0.5))
        g.append(circle(cx, base + 31, 1.8, fill=tassel))
    d.group(g)
    d.save(OUT + name + ".svg")


if __name__ == "__main__":
    body()
    head()
    hat("hat", 201, kind="straw")
    hat("hat_b", 202, R=36, kind="lacquer")
    hat("hat_c", 203, R=35, kind="veil")
    cape()
    cape("cape_b", 105, fill=INK, trim=RED)
    cape("cape_c", 106, fill=G1, trim=GOLD)
    strip("strip_a", 301, 1)
    strip("strip_b", 302, -1)
    sword()
    sword("sword_b", 107, guard=INK, tassel=RED, blade_len=84)
    sword("sword_c", 108, guard=GOLD, tassel=GOLD, blade_len=88)
