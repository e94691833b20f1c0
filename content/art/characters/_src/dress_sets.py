"""The dress sets' pictures: for every set of the dress catalogue (content/scenes/_src/dress_catalogue.py) a cap,
a cape, the two sash ends of the neck and a sword for the swordsman, each on the canvas and pivot of the starting
piece it replaces, so the sprite resolver swaps them in place; a card picture per item for the shop; and the
swordsman's sprite set (characters/swordsman/dress.library.json), whose labels are the items' names.

The starting set wears the plain pieces drawn by swordsman.py (hat, cape, strip_a, strip_b, sword). The others:
- 青竹 (qingzhu): fresh green bamboo hat with leaf sprays, a deep bamboo-green cape banded with nodes, jade sashes,
  a sword with a jade guard, bamboo-node grip and green tassel;
- 墨鹤 (mohe): black lacquer hat with white feathering and the crane's vermilion crown, a white cape whose hem is
  black flight feathers, black sashes tipped vermilion, a black sword with a white-feather tassel;
- 赤霞 (chixia): a hat with a vermilion veil and gold studs, a cape dyed from dusk red to ink with gold trim and
  cloud scrolls, gold sashes, a sword with a red sheen on the blade and a red-gold tassel;
- 寒梅 (hanmei): a snow-white hat with plum blossoms, a moon-white cape with an ink plum branch in flower, pale sashes
  tipped with a blossom, a silver sword with a plum-carved guard and pink tassel.
"""
import json
import math
import os
import random
import sys

import ink
from ink import *

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.normpath(os.path.join(HERE, "../../../scenes/_src")))
import dress_catalogue as dc  # noqa: E402

OUT = "characters/swordsman/dress/"
PLAIN = "characters/swordsman/"

GREEN, GREEN_D, GREEN_L, JADE = "#5F7356", "#36432F", "#A9B894", "#7E9E86"
CRANE_W, CRANE_G = "#ECE8E0", "#C9C4BA"
DUSK, DUSK_D = "#A8362A", "#5A2019"
MOON, MOON_D, PINK = "#DEDFD8", "#B9BCB4", "#D88A82"


# ---------------------------------------------------------------- motifs

def leaf(x, y, ang, length, rng, fill=GREEN, op=0.9):
    """A bamboo leaf: a long tapered stroke, broad near its base."""
    dx, dy = math.cos(ang), math.sin(ang)
    pts = [(x, y), (x + dx * length * 0.45 - dy * length * 0.05, y + dy * length * 0.45 + dx * length * 0.05),
           (x + dx * length, y + dy * length)]
    return brush(pts, length * 0.22, rng, fill=fill, op=op, head=0.25, tail=0.7, rough=0.1)


def blossom(x, y, r, rng, fill=RED, heart=GOLD, op=0.95):
    """A plum blossom: five round petals and a gold heart."""
    out = []
    a0 = rng.uniform(0, math.tau)
    for k in range(5):
        a = a0 + k / 5 * math.tau
        out.append(circle(x + math.cos(a) * r * 0.62, y + math.sin(a) * r * 0.62, r * 0.5, fill=fill, op=op))
    out.append(circle(x, y, r * 0.28, fill=heart))
    return "".join(out)


def feather(x, y, ang, length, rng, fill=INK, op=0.9, width=None):
    """A flight feather: a shaft with its vane as one tapered stroke and a few barb lines."""
    dx, dy = math.cos(ang), math.sin(ang)
    w = width or length * 0.28
    pts = [(x, y), (x + dx * length * 0.5, y + dy * length * 0.5), (x + dx * length, y + dy * length)]
    out = [brush(pts, w, rng, fill=fill, op=op, head=0.15, tail=0.35, rough=0.15)]
    for k in (0.35, 0.6, 0.82):
        px, py = x + dx * length * k, y + dy * length * k
        out.append(brush([(px, py), (px - dy * w * 0.45 + dx * 2, py + dx * w * 0.45 + dy * 2)], 0.7, rng,
                         fill=G2 if fill == INK else INK, op=0.5, head=0.1, tail=0.5))
    return "".join(out)


def cloud(x, y, s, rng, fill=GOLD, op=0.85):
    """An auspicious cloud scroll: a curl with a tail."""
    out = [brush(arc_pts(x, y, 3.2 * s, 0.2, 5.6, 10), 1.3 * s, rng, fill=fill, op=op, head=0.1, tail=0.3)]
    out.append(brush([(x + 3 * s, y + 1 * s), (x + 8 * s, y + 2.5 * s), (x + 13 * s, y + 1 * s)], 1.2 * s, rng,
                     fill=fill, op=op, head=0.2, tail=0.6))
    return "".join(out)


# ---------------------------------------------------------------- hats (96 x 96, pivot at the centre)

HATS = {
    "qingzhu": dict(body="#B9BF9C", light="#E9EDDA", strand=GREEN_D, ringc=GREEN, apex=JADE, rim=GREEN_D, R=36),
    "mohe": dict(body="#26231F", light="#4E4A45", strand=G3, ringc=CRANE_G, apex=RED, rim=INK, R=36),
    "chixia": dict(body="#C8B79A", light="#F0E6D2", strand=G1, ringc=GOLD, apex=GOLD, rim=INK, R=35),
    "hanmei": dict(body="#E4E3DC", light="#FBFAF6", strand=G2, ringc=MOON_D, apex=RED, rim=G1, R=36),
}


def hat(key, seed, what):
    p = HATS[key]
    rng = random.Random(seed)
    R = p["R"]
    d = Doc(96, 96, title=f"{key}_hat: {what}")
    g = [blob(1, 1.5, R + 4, R + 4, rng, wob=0.03, fill=INK, op=0.2)]
    if key == "chixia":
        # the dusk-red veil hangs from the brim, a translucent skirt with a darker hem
        g.append(blob(0, 0, R + 9, R + 9, rng, wob=0.03, rough=0.02, count=48, fill=DUSK, op=0.5))
        g.append(ring(0, 0, R + 8, 1.6, rng, fill=DUSK_D, op=0.7, count=30))
    rim = blob_pts(0, 0, R, R, rng, wob=0.018, rough=0.01, count=40)
    gid = f"{key}_cone"
    d.defs.append(radial_gradient(gid, 0, 0, R * 1.02, [(0, p["light"], 1), (0.45, p["body"], 1), (1, p["body"], 1)]))
    g.append(path(smooth_d(rim), fill=f"url(#{gid})"))
    for _ in range(4):
        a, r = rng.uniform(0, math.tau), rng.uniform(0.35, 0.7) * R
        g.append(blob(r * math.cos(a), r * math.sin(a), R * rng.uniform(0.25, 0.4), R * rng.uniform(0.2, 0.3), rng,
                      wob=0.15, rot=a, fill=INK if key == "mohe" else G2, op=rng.uniform(0.08, 0.16)))
    # radial strands of the weave
    k = 30
    for i in range(k):
        a = i / k * math.tau + rng.uniform(-0.05, 0.05)
        r0, r1 = R * rng.uniform(0.2, 0.3), R * rng.uniform(0.88, 0.97)
        firm = i % 3 == 0
        g.append(brush([(r0 * math.cos(a), r0 * math.sin(a)), (r1 * math.cos(a), r1 * math.sin(a))],
                       1.5 if firm else 1.0, rng, fill=p["strand"],
                       op=rng.uniform(0.5, 0.75) if firm else rng.uniform(0.2, 0.4), head=0.15, tail=0.3, rough=0.25))
    for rr, w in ((0.45, 1.6), (0.74, 1.8)):
        a = rng.uniform(0, math.tau)
        end = a + math.tau - 0.3
        while a < end:
            span = rng.uniform(1.2, 2.4)
            g.append(dry(arc_pts(0, 0, R * rr, a, min(end, a + span), 10, 0.02, rng), w * 1.6, rng, fill=p["ringc"],
                         bristles=3, op=(0.35, 0.7), gap=0.4))
            a += span + rng.uniform(0.15, 0.5)
    if key == "qingzhu":
        # sprays of bamboo leaves painted on the brim
        for a in (0.5, 2.6, 4.4):
            x, y = R * 0.62 * math.cos(a), R * 0.62 * math.sin(a)
            for da, L in ((-0.5, 13), (0.2, 15), (0.9, 11)):
                g.append(leaf(x, y, a + math.pi / 2 + da, L, rng, fill=GREEN_D, op=0.85))
    if key == "mohe":
        # white feathering round the crown, black tips toward the brim
        for i in range(12):
            a = i / 12 * math.tau + 0.13
            x, y = R * 0.3 * math.cos(a), R * 0.3 * math.sin(a)
            g.append(feather(x, y, a, R * 0.52, rng, fill=CRANE_W, op=0.8, width=6))
    if key == "hanmei":
        # snow lying on the weave, and plum blossoms on a dark twig
        for _ in range(6):
            a, r = rng.uniform(0, math.tau), rng.uniform(0.4, 0.85) * R
            g.append(blob(r * math.cos(a), r * math.sin(a), rng.uniform(3, 6), rng.uniform(2, 4), rng, wob=0.2,
                          rot=a, fill="#FFFFFF", op=0.75))
        g.append(brush([(-26, 14), (-14, 8), (-4, 14), (8, 9)], 2.4, rng, fill=INK, op=0.85, head=0.1, tail=0.5))
        g.append(brush([(-14, 8), (-12, -2), (-18, -10)], 1.8, rng, fill=INK, op=0.8, head=0.1, tail=0.6))
        for x, y, r in ((-24, 12, 5), (-10, 12, 4.5), (-17, -9, 4.2), (6, 8, 4), (-12, -1, 3.2)):
            g.append(blossom(x, y, r, rng))
    g.append(ring(0, 0, R - 1.4, 3.0, rng, fill=p["rim"], op=0.95, rough=0.25, count=30))
    g.append(brush(arc_pts(0, 0, R - 0.5, 0.3, 2.6, 14, 0.01, rng), 4.5, rng, fill=p["rim"], op=0.95, head=0.3, tail=0.5))
    g.append(dry(arc_pts(0, 0, R + 0.5, 3.3, 5.3, 14, 0.01, rng), 4, rng, fill=p["rim"], bristles=4, op=(0.4, 0.8)))
    g.append(ring(0, 0, R * 0.2, 2.4, rng, fill=INK, op=0.85, count=14))
    g.append(circle(0, 0, R * 0.11, fill=p["apex"]))
    g.append(circle(-1, -1, R * 0.045, fill=PAPER, op=0.55))
    if key == "mohe":
        # the crane's crown: a vermilion cord trailing back from the apex
        g.append(brush([(2, 3), (4, 12), (2, 20), (5, 27)], 1.8, rng, fill=RED, op=0.9, head=0.05, tail=0.4))
    if key == "chixia":
        for a in (0.3, 1.55, 2.8, 4.05, 5.3):
            x, y = (R + 8) * math.cos(a), (R + 8) * math.sin(a)
            g.append(circle(x, y, 1.9, fill=GOLD, stroke=INK, sw=0.6))
    if key == "qingzhu":
        g.append(brush([(-2, 3), (-5, 12), (-2, 21)], 1.7, rng, fill=JADE, op=0.9, head=0.05, tail=0.4))
    d.group(g, 48, 48)
    d.save(OUT + key + "_hat.svg")


# ---------------------------------------------------------------- capes (96 x 112, pivot at the collar)

CAPE_SHAPE = [(-23, 0), (-31, 14), (-34, 34), (-30, 56), (-22, 76), (-14, 96), (-8, 80), (0, 98), (5, 78), (14, 90),
              (17, 70), (27, 74), (29, 52), (31, 30), (28, 12), (23, 0), (0, -3)]


def cape(key, seed, what, fill, inner, fold, trim=None, collar=INK, grad=None, outline=None):
    rng = random.Random(seed)
    d = Doc(96, 112, pivot=(0.5, 0.91), title=f"{key}_cape: {what}")
    g = [path(outline_of(CAPE_SHAPE, rng, 1.2), fill=G2, op=0.2)]
    body = [(x * 0.94, y * 0.96) for x, y in CAPE_SHAPE]
    paint = fill
    if grad:
        gid = f"{key}_dye"
        d.defs.append(linear_gradient(gid, 0, 0, 0, 98, grad))
        paint = f"url(#{gid})"
    g.append(path(outline_of(body, rng, 1.0), fill=paint, op=0.92))
    if outline:
        # a pale cloth needs its contour inked to read on the paper
        g.append(path(outline_of(body, rng, 0.8), fill="none", stroke=outline, sw=2.2, join="round", op=0.85))
    g.append(path(outline_of([(x * 0.55 + 2, y * 0.78 + 6) for x, y in CAPE_SHAPE[:-1]], rng, 2), fill=inner, op=0.45))
    for sx, ex in ((-17, -15), (-7, -6), (3, 3), (13, 13), (21, 24)):
        g.append(brush([(sx * 0.75, 6), (sx * 0.95, 26), (sx * 0.8 + 1, 50), (ex * 0.6 + 2, 72)],
                       rng.uniform(2.2, 3.4), rng, fill=fold, op=0.45, head=0.2, tail=0.5))
    for x, y in ((-14, 96), (0, 98), (14, 90), (27, 74)):
        g.append(dry([(x * 0.8, y - 24), (x * 0.95, y - 12), (x, y + 3)], 6, rng, fill=fill, bristles=4,
                     op=(0.35, 0.75), gap=0.5))
    if key == "qingzhu":
        # bamboo nodes: pale bands across the cloth, each with a dark seam, and a leaf spray
        for y, half in ((26, 31), (50, 29), (72, 22)):
            g.append(brush([(-half, y), (0, y - 1.5), (half, y)], 3.2, rng, fill=GREEN_L, op=0.55, head=0.1, tail=0.1))
            g.append(brush([(-half + 2, y + 2), (0, y + 0.8), (half - 2, y + 2)], 1.1, rng, fill=GREEN_D, op=0.8))
        for da, L in ((-0.4, 16), (0.3, 18), (1.0, 13)):
            g.append(leaf(14, 36, 1.9 + da, L, rng, fill=GREEN_L, op=0.8))
    if key == "mohe":
        # black flight feathers along the hem, as the crane's wing tips
        for x, y, a in ((-27, 52, 1.75), (-24, 66, 1.65), (-17, 80, 1.6), (-8, 84, 1.55), (2, 86, 1.55),
                        (11, 80, 1.5), (19, 66, 1.45), (25, 52, 1.4)):
            g.append(feather(x, y - 16, a, 26, rng, fill=INK, op=0.92, width=7))
    if key == "chixia":
        for x, y, s in ((-14, 30, 1.3), (6, 48, 1.5), (-8, 66, 1.2), (14, 24, 1.0)):
            g.append(cloud(x, y, s, rng))
    if key == "hanmei":
        # an ink plum branch across the cloth, in flower, and snow on it
        g.append(brush([(-30, 70), (-16, 56), (-4, 50), (10, 36), (24, 30)], 3.4, rng, fill=INK, op=0.85,
                       head=0.05, tail=0.6))
        g.append(brush([(-4, 50), (2, 62), (-2, 76)], 2.2, rng, fill=INK, op=0.8, head=0.05, tail=0.7))
        g.append(brush([(10, 36), (8, 24), (14, 14)], 2.0, rng, fill=INK, op=0.8, head=0.05, tail=0.7))
        for x, y, r in ((-18, 57, 5), (-4, 49, 4.5), (11, 35, 5), (23, 30, 4), (1, 63, 4), (8, 24, 3.6), (-2, 76, 3.4)):
            g.append(blossom(x, y, r, rng))
    if trim:
        g.append(brush([(-30, 16), (-33, 36), (-29, 58)], 3, rng, fill=trim, op=0.9))
        g.append(brush([(29, 16), (31, 36), (28, 56)], 3, rng, fill=trim, op=0.9))
    g.append(brush([(-24, 2), (0, -2), (24, 2)], 6, rng, fill=collar, head=0.2, tail=0.2))
    d.group(g, 48, 10)
    d.save(OUT + key + "_cape.svg")


# ---------------------------------------------------------------- sash ends (28 x 88, tied at the top)

NECKS = {
    "qingzhu": dict(fill=JADE, edge=GREEN_D, tip=None),
    "mohe": dict(fill=INK, edge=G1, tip=RED),
    "chixia": dict(fill=GOLD, edge="#7A5A24", tip=RED),
    "hanmei": dict(fill=MOON, edge=MOON_D, tip="blossom"),
}


def neck(key, seed, bend, side):
    p = NECKS[key]
    rng = random.Random(seed)
    d = Doc(28, 88, pivot=(0.5, 0.93), title=f"{key}_{side}: loose sash end, tied at the top")
    c = [(0, 0), (bend * 4, 18), (-bend * 4, 40), (bend * 5, 62), (bend * 1, 80)]
    g = [brush(c, 11, rng, fill=G2, op=0.25, head=0.05, tail=0.5, rough=0.2),
         brush(c, 8, rng, fill=p["fill"], op=0.95, head=0.05, tail=0.45, rough=0.15),
         dry(c[2:], 7, rng, fill=p["edge"], bristles=4, op=(0.4, 0.8), gap=0.5),
         brush([(bend * 1, 8), (bend * 3, 20), (-bend * 2, 36)], 1.4, rng, fill=PAPER, op=0.45)]
    if p["tip"] == "blossom":
        g.append(blossom(bend * 3, 66, 4.2, rng))
    elif p["tip"]:
        g.append(brush(c[3:], 6, rng, fill=p["tip"], op=0.85, head=0.1, tail=0.5))
    g.append(circle(0, 2, 3.2, fill=p["edge"]))
    d.group(g, 14, 4)
    d.save(OUT + f"{key}_{side}.svg")


# ---------------------------------------------------------------- swords (28 x 140, pivot at the grip)

SWORDS = {
    "qingzhu": dict(blade="#E6EAE0", sheen=GREEN_L, guard=JADE, grip=GREEN_D, tassel=GREEN, len=82, what="jade guard"),
    "mohe": dict(blade="#CFCBC3", sheen=G1, guard=INK, grip=INK, tassel=CRANE_W, len=86, what="black guard"),
    "chixia": dict(blade="#EFE2D2", sheen=DUSK, guard=GOLD, grip=DUSK_D, tassel=RED, len=86, what="gold guard"),
    "hanmei": dict(blade="#F1F2EE", sheen=MOON_D, guard=MOON, grip=G1, tassel=PINK, len=84, what="plum-carved guard"),
}


def sword(key, seed):
    p = SWORDS[key]
    rng = random.Random(seed)
    d = Doc(28, 140, pivot=(0.5, 0.236), title=f"{key}_sword: straight jian, blade up, pivot at the grip, {p['what']}")
    cx, base = 14, 92
    tip = base - p["len"]
    g = []
    blade = [(cx, tip), (cx + 2.2, tip + 7), (cx + 3.0, base - 30), (cx + 3.2, base), (cx - 3.2, base),
             (cx - 3.0, base - 30), (cx - 2.2, tip + 7)]
    g.append(path(poly_d(blade), fill=p["blade"], stroke=INK, sw=1.3, join="round"))
    g.append(path(poly_d([(cx, tip + 2), (cx + 3.2, base), (cx, base)]), fill=p["sheen"], op=0.55))
    g.append(brush([(cx, tip + 8), (cx, base - 2)], 1.0, rng, fill=G1, op=0.7, head=0.3, tail=0.05))
    g.append(dry([(cx - 1.5, base - 6), (cx - 1.5, tip + 30)], 1.6, rng, fill=PAPER, bristles=2, op=(0.5, 0.9)))
    if key == "mohe":
        g.append(brush([(cx + 0.5, base - 8), (cx + 0.5, base - 40)], 2.2, rng, fill=INK, op=0.6, head=0.2, tail=0.6))
    if key == "chixia":
        g.append(brush([(cx + 1.2, base - 4), (cx + 1.4, tip + 20)], 1.6, rng, fill=RED, op=0.5, head=0.1, tail=0.6))
    g.append(path(smooth_d([(cx - 10, base + 1), (cx, base - 1.5), (cx + 10, base + 1), (cx + 9, base + 5),
                            (cx, base + 3.5), (cx - 9, base + 5)]), fill=p["guard"], stroke=INK, sw=1.1))
    if key == "hanmei":
        g.append(blossom(cx - 5.5, base + 2, 2.4, rng))
        g.append(blossom(cx + 5.5, base + 2, 2.4, rng))
    g.append(path(poly_d([(cx - 2.6, base + 4), (cx + 2.6, base + 4), (cx + 2.3, base + 26), (cx - 2.3, base + 26)]),
                  fill=p["grip"]))
    for k in range(6):
        y = base + 7 + k * 3.3
        wrap = GREEN_L if key == "qingzhu" and k % 2 == 0 else G2
        g.append(brush([(cx - 2.6, y + 1), (cx + 2.6, y - 1)], 1.0 if key != "qingzhu" else 1.5, rng, fill=wrap,
                       op=0.8, head=0.1, tail=0.1))
    g.append(circle(cx, base + 28, 3.2, fill=p["guard"], stroke=INK, sw=1))
    if key == "mohe":
        g.append(feather(cx, base + 30, math.pi / 2 + 0.15, 18, rng, fill=CRANE_W, op=0.95, width=6.5))
        g.append(brush([(cx + 0.4, base + 42), (cx + 1.1, base + 47)], 4, rng, fill=INK, op=0.9, head=0.3, tail=0.6))
        g.append(circle(cx, base + 31, 1.8, fill=RED))
    else:
        for dx in (-1.8, 0, 1.6):
            g.append(brush([(cx, base + 30), (cx + dx, base + 36), (cx + dx * 1.8 + 0.5, base + 43)], 1.6, rng,
                           fill=p["tassel"], op=0.9, head=0.05, tail=0.5))
        g.append(circle(cx, base + 31, 1.8, fill=p["tassel"] if key != "chixia" else GOLD))
    d.group(g)
    d.save(OUT + key + "_sword.svg")


# ---------------------------------------------------------------- particle pieces (32 x 32, white for tinting)

def fx_piece(name, what, draw, seed):
    """A square particle picture in white on transparent: the effect's start colour tints it."""
    rng = random.Random(seed)
    d = Doc(32, 32, title=f"fx_{name}: {what}, white for tinting")
    d.group(draw(rng), 16, 16)
    d.save(OUT + f"fx_{name}.svg")


def fx_pieces():
    fx_piece("leaf", "a bamboo leaf lying across", lambda rng: [
        leaf(-13, 3, -0.2, 27, rng, fill="#FFFFFF", op=1.0),
        brush([(-11, 2.6), (10, -1.5)], 0.7, rng, fill=G3, op=0.6, head=0.1, tail=0.5)], 461)
    fx_piece("feather", "a small feather lying across", lambda rng: [
        feather(-13, 4, -0.3, 27, rng, fill="#FFFFFF", op=1.0, width=8)], 462)
    fx_piece("petal", "a round plum petal", lambda rng: [
        blob(0, 0, 10, 8.5, rng, wob=0.12, fill="#FFFFFF"),
        brush([(0, 8), (0.5, 3)], 1.2, rng, fill=G3, op=0.5, head=0.1, tail=0.5)], 463)


# ---------------------------------------------------------------- the shop's cards and the sprite set

def inner_svg(rel):
    """The defs and drawing of a written SVG (relative to ART_ROOT), to be placed inside another."""
    t = open(os.path.join(ink.ART_ROOT, rel)).read()
    t = t[t.find(">", t.find("<svg")) + 1:t.rfind("</svg>")]
    defs, body = "", t
    if "<defs>" in t:
        a, b = t.find("<defs>"), t.find("</defs>")
        defs, body = t[a + 6:b], t[:a] + t[b + 7:]
    return defs, body


def card(key, index, type_name, sprite_rel, w, h):
    """The item laid on a round of rice paper for its shop card: 160 px at 100 px per unit."""
    rng = random.Random(900 + index * 7 + dc.TYPES[type_name])
    item = dc.items(type_name)[index]
    d = Doc(160, 160, ppu=100, title=f"{key}_{type_name}: {item['itemShopName']} on rice paper, for its shop card")
    d.add(blob(80, 82, 70, 68, rng, wob=0.05, fill=G2, op=0.18))
    d.add(blob(80, 80, 66, 66, rng, wob=0.04, fill=PAPER))
    d.add(ring(80, 80, 65, 2.6, rng, fill=INK, op=0.55, rough=0.3, count=28))
    if index == dc.ADVERT_INDEX:
        d.add(ring(80, 80, 59, 1.4, rng, fill=GOLD, op=0.8, count=28))
    defs, body = inner_svg(sprite_rel)
    d.defs.append(defs)
    if type_name == "sword":
        # laid across the card, point toward the top right
        d.add(f'<g transform="translate(80 80) rotate(40) scale(0.95) translate({-w / 2:g} {-h * 0.48:g})">{body}</g>')
    else:
        s = 1.25 if type_name == "cap" else 1.05
        d.add(f'<g transform="translate(80 {82 if type_name == "cap" else 78}) scale({s:g}) '
              f'translate({-w / 2:g} {-h / 2:g})">{body}</g>')
    d.save(item["picture"][len("art/"):])


def sprite_paths(index):
    """The swordsman's pictures of set `index`, by sprite category, relative to the content folder."""
    key = dc.SETS[index]["key"]
    if index == 0:
        return {"cap": f"art/{PLAIN}hat.svg", "cape": f"art/{PLAIN}cape.svg", "neck": f"art/{PLAIN}strip_a.svg",
                "neck_b": f"art/{PLAIN}strip_b.svg", "sword": f"art/{PLAIN}sword.svg"}
    return {"cap": f"art/{OUT}{key}_hat.svg", "cape": f"art/{OUT}{key}_cape.svg", "neck": f"art/{OUT}{key}_neck.svg",
            "neck_b": f"art/{OUT}{key}_neck_b.svg", "sword": f"art/{OUT}{key}_sword.svg"}


def library():
    """characters/swordsman/dress.library.json: category -> item name -> picture."""
    cats = {c: {} for c in ("cap", "cape", "neck", "neck_b", "sword")}
    for i, s in enumerate(dc.SETS):
        for c, p in sprite_paths(i).items():
            cats[c][s["dressName"]] = p
    p = os.path.join(ink.ART_ROOT, PLAIN, "dress.library.json")
    with open(p, "w") as f:
        json.dump({"categories": cats}, f, ensure_ascii=False, indent=1)
        f.write("\n")


if __name__ == "__main__":
    hat("qingzhu", 411, "fresh green bamboo hat from above, leaf sprays on the brim, jade apex")
    hat("mohe", 412, "black lacquer hat from above, white feathering, vermilion crown and cord")
    hat("chixia", 413, "bamboo hat from above with a dusk-red veil and gold studs")
    hat("hanmei", 414, "snow-white bamboo hat from above, an ink twig with red plum blossoms")
    cape("qingzhu", 421, "deep bamboo-green cape, pale nodes across it, a leaf spray", GREEN_D, GREEN, INK,
         trim=GREEN_L, collar=GREEN_D)
    cape("mohe", 422, "white crane cape, black flight feathers along the hem, vermilion crown at the back", CRANE_W,
         "#FFFFFF", CRANE_G, collar=INK, outline=G1)
    cape("chixia", 423, "cape dyed from dusk red to ink, gold trim and cloud scrolls", DUSK, "#C4553F", DUSK_D,
         trim=GOLD, collar=DUSK_D, grad=[(0, "#C4503C", 1), (0.6, DUSK, 1), (1, DUSK_D, 1)])
    cape("hanmei", 424, "moon-white cape, an ink plum branch in flower", MOON, "#F4F4F0", MOON_D, collar=G1, outline=G2)
    for i, key in enumerate(("qingzhu", "mohe", "chixia", "hanmei")):
        neck(key, 431 + i, 1, "neck")
        neck(key, 441 + i, -1, "neck_b")
        sword(key, 451 + i)
    fx_pieces()
    for i, s in enumerate(dc.SETS):
        paths = sprite_paths(i)
        card(s["key"], i, "cap", paths["cap"][4:], 96, 96)
        card(s["key"], i, "cape", paths["cape"][4:], 96, 112)
        card(s["key"], i, "sword", paths["sword"][4:], 28, 140)
    library()
