"""The boss: a second swordsman, broader than the soldiers, in a black lacquered hat with a vermilion edge, a
torn cape and a long dark blade; and the vermilion ring of its wind-up, which grows round it while it charges.

Its figure uses the swordsman's part names and rig (anim/swordsman_rig.md), so its clips move the same parts.
"""
import math
import random
from ink import *
import swordsman

OUT = "characters/boss/"


def body():
    rng = random.Random(901)
    d = Doc(128, 128, title="boss body: armoured shoulders over a dark robe with a vermilion under-robe, facing up")
    g = []
    g.append(blob(0, -2, 52, 33, rng, wob=0.08, fill=INK, op=0.18))
    torso = [(-36, -6), (-24, -16), (0, -19), (24, -16), (36, -6), (41, 7), (31, 21), (0, 26), (-31, 21), (-41, 7)]
    g.append(path(outline_of(torso, rng, 1.2), fill=INK))
    # the vermilion under-robe shows at the chest opening
    g.append(path(outline_of([(-9, -17), (0, -8), (9, -17), (4, -4), (-4, -4)], rng, 0.8), fill=RED, op=0.9))
    # lacquered shoulder plates, lit at their crowns
    for sx in (-1, 1):
        plate = [(sx * 20, -12), (sx * 34, -9), (sx * 42, 2), (sx * 37, 12), (sx * 24, 8)]
        g.append(path(outline_of(plate, rng, 0.9), fill="#2A2724"))
        g.append(brush([(sx * 24, -9), (sx * 34, -6), (sx * 39, 2)], 2.6, rng, fill=G2, op=0.7, head=0.2, tail=0.4))
        for k in range(3):
            y = -4 + k * 5
            g.append(brush([(sx * (26 + k), y), (sx * (38 - k), y + 2)], 1.2, rng, fill=RED, op=0.55, head=0.2,
                           tail=0.2))
    # heavy sleeves reaching forward: the right hand on the long blade, the left fist at the chest
    g.append(brush([(33, 0), (43, -11), (44, -23), (41, -33)], 18, rng, fill=INK, op=0.96, head=0.05, tail=0.08,
                   rough=0.1, wmin=0.75))
    g.append(brush([(-33, 0), (-43, -11), (-41, -22), (-33, -31)], 17, rng, fill=INK, op=0.96, head=0.05,
                   tail=0.08, rough=0.1, wmin=0.75))
    g.append(brush([(-35, 8), (-26, 22), (0, 27), (26, 22), (35, 8)], 5.5, rng, head=0.25, tail=0.35))
    g.append(dry([(-37, 4), (-33, -8), (-20, -17)], 6, rng, bristles=5, op=(0.5, 0.9)))
    g.append(dry([(37, 4), (33, -8), (20, -17)], 6, rng, bristles=5, op=(0.5, 0.9)))
    # fists
    g.append(blob(41, -38, 4.8, 4.5, rng, wob=0.06, fill="#CDBFA6"))
    g.append(brush(arc_pts(41, -38, 4.6, 2.6, 5.6, 6), 1.6, rng, fill=INK, op=0.9))
    g.append(blob(-31, -37, 4.4, 4.1, rng, wob=0.06, fill="#CDBFA6"))
    g.append(brush(arc_pts(-31, -37, 4.2, 3.6, 6.5, 6), 1.5, rng, fill=INK, op=0.9))
    d.group(g, 64, 64)
    d.save(OUT + "body.svg")


def head():
    rng = random.Random(902)
    d = Doc(48, 48, title="boss head from above: shaved crown, a vermilion headband knotted at the back")
    g = []
    g.append(blob(0, 1, 17, 18, rng, wob=0.04, fill=INK, op=0.25))
    g.append(blob(0, 1, 14.5, 15.5, rng, wob=0.04, fill="#141414"))
    g.append(blob(0, -13.4, 6, 2.2, rng, wob=0.1, fill="#CDBFA6"))
    g.append(wash([(-8, -6), (-2, -9), (6, -7)], 4, rng, fill=G1, op=0.6))
    # the headband round the brow and its two tails trailing back
    g.append(ring(0, 1, 12.5, 2.6, rng, fill=RED, op=0.95, count=20))
    g.append(brush([(-1, 13), (-4, 19), (-3, 24)], 2.0, rng, fill=RED, op=0.9, head=0.05, tail=0.5))
    g.append(brush([(1, 13), (5, 18), (6, 23)], 2.0, rng, fill=RED, op=0.9, head=0.05, tail=0.5))
    d.group(g, 24, 24)
    d.save(OUT + "head.svg")


def windup():
    """The wind-up ring: a broken vermilion brush circle with ink flecks, drawn round the boss while it charges."""
    rng = random.Random(903)
    size = 192
    d = Doc(size, size, title="boss wind-up: broken vermilion brush ring drawn round the boss while it charges")
    g = []
    R = 82
    g.append(blob(0, 0, R + 6, R + 6, rng, wob=0.03, fill=RED, op=0.08))
    a = rng.uniform(0, math.tau)
    end = a + math.tau
    while a < end:
        span = rng.uniform(0.9, 1.6)
        g.append(brush(arc_pts(0, 0, R, a, min(a + span, end), 12, 0.02, rng), rng.uniform(5, 8), rng, fill=RED,
                       op=0.9, head=0.2, tail=0.5, rough=0.2))
        a += span + rng.uniform(0.12, 0.3)
    g.append(dry(arc_pts(0, 0, R - 9, 0.4, 2.9, 14, 0.02, rng), 5, rng, fill=INK, bristles=4, op=(0.3, 0.7)))
    g.append(dry(arc_pts(0, 0, R - 9, 3.6, 5.9, 14, 0.02, rng), 5, rng, fill=INK, bristles=4, op=(0.3, 0.7)))
    # four strokes pointing inward, like the marks of a drawn bow
    for k in range(4):
        t = k / 4 * math.tau + 0.4
        g.append(brush([((R + 12) * math.cos(t), (R + 12) * math.sin(t)), ((R - 4) * math.cos(t), (R - 4) * math.sin(t))],
                       4, rng, fill=RED, op=0.85, head=0.05, tail=0.6))
    d.group(g, size / 2, size / 2)
    d.save(OUT + "windup.svg")


if __name__ == "__main__":
    body()
    head()
    windup()
    # The rest in the swordsman's cut, dyed for the boss.
    swordsman.OUT = OUT
    swordsman.hat("hat", 904, R=40, kind="lacquer")
    swordsman.cape("cape", 905, fill=INK, trim=RED)
    swordsman.strip("strip_a", 906, 1)
    swordsman.strip("strip_b", 907, -1)
    swordsman.sword("sword", 908, guard=INK, tassel=RED, blade_len=96)
