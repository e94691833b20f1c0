"""The guide's pictures: one ink scene a page, each the play of one lesson seen from above as the game shows it
(the swordsman's bamboo hat and trailing cape, soldiers with their dao, the walls as dry strokes):
hold to gather, the aim line and its bounces, release to strike, breath and tiredness, kill streaks, hearts."""
import math
import random
from ink import *
from hud import hat_seal_shape, seal_square

OUT = "guide/"
W, H = 560, 320


def sheet(rng, g):
    """A faint wash of rice paper with a dry frame: the picture's ground."""
    g.append(path(poly_d([(6, 7), (W - 7, 6), (W - 6, H - 7), (7, H - 6)]), fill=PAPER))
    g.append(wash([(40, H - 40), (W / 2, H - 52), (W - 40, H - 38)], 70, rng, fill=G3, op=0.12))
    for ctrl in (((14, 16), (W / 2, 13), (W - 14, 16)), ((W - 15, 14), (W - 13, H / 2), (W - 16, H - 14)),
                 ((W - 14, H - 15), (W / 2, H - 13), (16, H - 15)), ((15, H - 14), (13, H / 2), (16, 14))):
        g.append(dry(list(ctrl), 4.0, rng, fill=INK, bristles=4, op=(0.35, 0.7), gap=0.25))


def swordsman(g, rng, x, y, facing=-90.0, scale=1.0, op=1.0):
    """The swordsman from above: the cape trailing behind, the jian along his aim, the wide hat over all.
    `facing` in degrees, 0 along +x, -90 up the picture."""
    a = math.radians(facing)
    fx, fy = math.cos(a), math.sin(a)
    px, py = -fy, fx
    s = scale
    back = [(x - fx * 10 * s + px * k * s, y - fy * 10 * s + py * k * s) for k in (-9, 0, 9)]
    g.append(brush([back[0], (x - fx * 30 * s + px * -6 * s, y - fy * 30 * s + py * -6 * s),
                    (x - fx * 44 * s + px * -12 * s, y - fy * 44 * s + py * -12 * s)], 14 * s, rng, fill=INK,
                   op=0.85 * op, head=0.05, tail=0.6))
    g.append(brush([back[2], (x - fx * 32 * s + px * 8 * s, y - fy * 32 * s + py * 8 * s),
                    (x - fx * 40 * s + px * 14 * s, y - fy * 40 * s + py * 14 * s)], 10 * s, rng, fill=G1,
                   op=0.8 * op, head=0.05, tail=0.6))
    # the jian held forward and to the right
    hx, hy = x + px * 11 * s + fx * 6 * s, y + py * 11 * s + fy * 6 * s
    g.append(brush([(hx, hy), (hx + fx * 34 * s, hy + fy * 34 * s)], 3.2 * s, rng, fill=G2, op=op, head=0.0,
                   tail=0.5))
    g.append(brush([(hx - px * 5 * s, hy - py * 5 * s), (hx + px * 5 * s, hy + py * 5 * s)], 3 * s, rng, fill=GOLD,
                   op=op))
    # the hat: a wide disc of straw, its ribs, a knob at the crown
    g.append(blob(x, y, 19 * s, 19 * s, rng, wob=0.04, fill="#CBB48A", op=op))
    g.append(ring(x, y, 18 * s, 3.2 * s, rng, fill=INK, op=0.9 * op))
    for k in range(10):
        t = k / 10 * math.tau + 0.2
        g.append(brush([(x + math.cos(t) * 4 * s, y + math.sin(t) * 4 * s),
                        (x + math.cos(t) * 16 * s, y + math.sin(t) * 16 * s)], 1.3 * s, rng, fill=G1,
                       op=0.55 * op, head=0.1, tail=0.3))
    g.append(circle(x, y, 3.4 * s, fill=INK, op=op))


def soldier(g, rng, x, y, facing=90.0, scale=1.0, fallen=False):
    """A sabre soldier from above: grey robe, helmeted head, the broad dao held out."""
    a = math.radians(facing)
    fx, fy = math.cos(a), math.sin(a)
    px, py = -fy, fx
    s = scale
    robe = G2 if not fallen else G3
    g.append(blob(x - fx * 3 * s, y - fy * 3 * s, 17 * s, 13 * s, rng, wob=0.08, rot=a + math.pi / 2, fill=robe,
                  op=0.95))
    hx, hy = x + px * 14 * s + fx * 4 * s, y + py * 14 * s + fy * 4 * s
    blade = [(hx, hy), (hx + fx * 16 * s + px * 2 * s, hy + fy * 16 * s + py * 2 * s),
             (hx + fx * 28 * s + px * 5 * s, hy + fy * 28 * s + py * 5 * s)]
    g.append(brush(blade, 7 * s, rng, fill=G1 if not fallen else G2, head=0.05, tail=0.15))
    g.append(circle(x, y, 8.5 * s, fill=INK if not fallen else G1))
    g.append(circle(x + fx * 2 * s, y + fy * 2 * s, 3 * s, fill=G2, op=0.8))


def cut(g, rng, x, y, ang, length=46):
    """A vermilion slash across a struck enemy, with a few drops thrown off."""
    a = math.radians(ang)
    dx, dy = math.cos(a) * length / 2, math.sin(a) * length / 2
    g.append(brush([(x - dx, y - dy), (x + dx * 0.2, y + dy * 0.2), (x + dx, y + dy)], 7, rng, fill=RED,
                   head=0.3, tail=0.5))
    g.append(speckle(x + dx * 0.8, y + dy * 0.8, 14, 10, 9, rng, fill=RED, rmin=1.0, rmax=2.6, op=(0.5, 0.9)))


def wall(g, rng, a, b, width=12):
    g.append(dry([a, ((a[0] + b[0]) / 2 + rng.uniform(-2, 2), (a[1] + b[1]) / 2 + rng.uniform(-2, 2)), b], width,
                 rng, fill=INK, bristles=6, op=(0.7, 0.95), gap=0.15))


def aim_line(g, rng, pts, op=0.9):
    """The aim: a brush line through the bounce points, ending in an arrow head."""
    for a, b in zip(pts, pts[1:]):
        g.append(brush([a, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2), b], 5, rng, fill=INK, op=op, head=0.05,
                       tail=0.05, rough=0.2))
    (x0, y0), (x1, y1) = pts[-2], pts[-1]
    ang = math.atan2(y1 - y0, x1 - x0)
    tip = [(x1 + math.cos(ang) * 12, y1 + math.sin(ang) * 12),
           (x1 + math.cos(ang + 2.4) * 12, y1 + math.sin(ang + 2.4) * 12),
           (x1 + math.cos(ang - 2.4) * 12, y1 + math.sin(ang - 2.4) * 12)]
    g.append(path(outline_of(tip, rng, 0.6), fill=INK, op=op))


def press(g, rng, x, y):
    """A fingertip pressing: a vermilion seal dot with rings spreading from it."""
    g.append(circle(x, y, 9, fill=RED, op=0.9))
    for r, op in ((18, 0.5), (28, 0.3), (38, 0.16)):
        g.append(ring(x, y, r, 2.4, rng, fill=RED, op=op))


def breath(g, rng, x, y, r, turns=1.4, op=0.5):
    """Breath gathering round the swordsman: a wash spiralling in."""
    pts = []
    for i in range(30):
        t = i / 29
        ang = t * turns * math.tau
        rr = r * (1.0 - 0.55 * t)
        pts.append((x + math.cos(ang) * rr, y + math.sin(ang) * rr))
    g.append(brush(pts, 6, rng, fill=G2, op=op, head=0.3, tail=0.4))


def mana_ring(g, rng, x, y, r, fill_share, spent=False):
    """The breath ring of the HUD: grey track, vermilion for the breath left."""
    g.append(ring(x, y, r, 7, rng, fill=G3, op=0.45))
    a0 = -math.pi / 2
    if fill_share > 0:
        g.append(brush(arc_pts(x, y, r, a0, a0 + fill_share * math.tau, 24), 8, rng, fill=RED if not spent else G2,
                       op=0.9, head=0.02, tail=0.1))


def hold():
    rng = random.Random(701)
    d = Doc(W, H, ppu=100, title="guide_hold: a finger presses and holds; breath gathers round the swordsman")
    g = []
    sheet(rng, g)
    breath(g, rng, 210, 175, 92, 1.5, 0.35)
    breath(g, rng, 210, 175, 70, 1.2, 0.25)
    swordsman(g, rng, 210, 175, -60, 1.5)
    press(g, rng, 420, 150)
    # an hourglass of ink: time slows while the press is held
    g.append(brush([(455, 215), (485, 255), (455, 295)], 3.5, rng, fill=G1, op=0.7))
    g.append(brush([(515, 215), (485, 255), (515, 295)], 3.5, rng, fill=G1, op=0.7))
    g.append(brush([(452, 214), (518, 214)], 4, rng, fill=INK))
    g.append(brush([(452, 296), (518, 296)], 4, rng, fill=INK))
    g.append(path(poly_d([(472, 288), (498, 288), (485, 272)]), fill=RED, op=0.8))
    d.group(g)
    d.save(OUT + "guide_hold.svg")


def aim():
    rng = random.Random(702)
    d = Doc(W, H, ppu=100, title="guide_aim: the aim line runs to a wall and bounces off it toward a soldier")
    g = []
    sheet(rng, g)
    wall(g, rng, (300, 40), (470, 40))
    wall(g, rng, (520, 70), (520, 250))
    swordsman(g, rng, 110, 240, -40, 1.3)
    pts = [(140, 215), (380, 52), (505, 150), (430, 262)]
    aim_line(g, rng, pts)
    for p in pts[1:3]:
        g.append(ring(p[0], p[1], 9, 2.5, rng, fill=RED, op=0.8))
    soldier(g, rng, 390, 272, 200, 1.1)
    d.group(g)
    d.save(OUT + "guide_aim.svg")


def strike():
    rng = random.Random(703)
    d = Doc(W, H, ppu=100, title="guide_strike: released, the swordsman flies along the line, cutting two soldiers")
    g = []
    sheet(rng, g)
    # afterimages along the path, fainter the older they are
    for i, (x, y) in enumerate([(80, 250), (150, 210), (220, 170)]):
        swordsman(g, rng, x, y, -30, 1.1, op=0.15 + 0.1 * i)
    g.append(wash([(70, 258), (250, 152), (430, 70)], 16, rng, fill=G2, op=0.22))
    soldier(g, rng, 285, 142, 160, 1.15, fallen=True)
    cut(g, rng, 285, 142, -30)
    soldier(g, rng, 380, 90, 170, 1.15, fallen=True)
    cut(g, rng, 380, 90, -30)
    swordsman(g, rng, 470, 60, -30, 1.3)
    d.group(g)
    d.save(OUT + "guide_strike.svg")


def tired():
    rng = random.Random(704)
    d = Doc(W, H, ppu=100, title="guide_tired: a full breath ring beside a spent one over a bowed, tired swordsman")
    g = []
    sheet(rng, g)
    mana_ring(g, rng, 150, 160, 70, 0.8)
    swordsman(g, rng, 150, 160, -90, 1.2)
    # the arrow between them: gathering spends breath
    g.append(brush([(245, 160), (300, 160), (330, 160)], 5, rng, fill=G1, op=0.8, head=0.05, tail=0.2))
    g.append(path(outline_of([(345, 160), (326, 148), (326, 172)], rng, 0.5), fill=G1, op=0.8))
    mana_ring(g, rng, 430, 160, 70, 0.06, spent=True)
    swordsman(g, rng, 430, 160, 120, 1.0, op=0.55)
    # sweat of the tired: three grey drops
    for k, (x, y) in enumerate([(470, 100), (486, 118), (462, 122)]):
        drop = [(x, y - 8), (x + 4, y), (x, y + 5), (x - 4, y)]
        g.append(path(outline_of(drop, rng, 0.4), fill=G2, op=0.6))
    d.group(g)
    d.save(OUT + "guide_tired.svg")


def streak():
    rng = random.Random(705)
    d = Doc(W, H, ppu=100, title="guide_streak: three soldiers cut one after another, sealed 1, 2, 3, and a coin")
    g = []
    sheet(rng, g)
    spots = [(110, 200), (235, 130), (360, 200)]
    for i, (x, y) in enumerate(spots):
        soldier(g, rng, x, y, 90 + 40 * i, 1.1, fallen=True)
        cut(g, rng, x, y, -35 + 25 * i)
        seal = []
        seal_square(seal, rng, 13)
        for k in range(i + 1):  # strokes of the count on the seal, like carved tallies
            seal.append(brush([(-8 + k * 8, -8), (-8 + k * 8, 8)], 2.6, rng, fill=PAPER, op=0.9))
        g.append(f'<g transform="translate({n(x + 28)} {n(y - 38)})">' + "".join(seal) + "</g>")
    # a gold coin paid for the streak
    gid = "streak_coin"
    d.defs.append(radial_gradient(gid, 470, 110, 40, [(0, "#E2C27A", 1), (0.6, GOLD, 1), (1, "#8A6424", 1)]))
    outer = blob_pts(475, 130, 30, 30, rng, wob=0.012, count=32)
    hole = [(467, 122), (483, 122), (483, 138), (467, 138)]
    g.append(path(smooth_d(outer) + poly_d(hole[::-1]), fill=f"url(#{gid})", extra='fill-rule="evenodd"'))
    g.append(ring(475, 130, 28, 2.6, rng, fill=INK, op=0.85))
    g.append(brush([(110, 250), (235, 232), (360, 250), (460, 200)], 3, rng, fill=G2, op=0.5))
    d.group(g)
    d.save(OUT + "guide_streak.svg")


def hearts():
    rng = random.Random(706)
    d = Doc(W, H, ppu=100, title="guide_hearts: three hat seals, one spent, over a soldier's blow landing")
    g = []
    sheet(rng, g)
    shape = hat_seal_shape(29, 15)
    for i, x in enumerate((110, 190, 270)):
        pts = [(x + px * 1.3, 80 + py * 1.3) for px, py in shape]
        if i < 2:
            g.append(path(outline_of(pts, rng, 0.8), fill=RED, op=0.95))
            for k in (-2, -1, 0, 1, 2):
                g.append(brush([(x + k * 2, 66), (x + k * 11, 90)], 1.8, rng, fill=PAPER, op=0.8))
        else:
            g.append(path(outline_of(pts, rng, 0.8), fill=G2, op=0.18))
            g.append(path(outline_of(pts, rng, 0.8), stroke=G2, sw=2, sop=0.55, join="round"))
    # the blow that took it: a soldier's attack reaching the swordsman, in red
    soldier(g, rng, 360, 230, 180, 1.3)
    g.append(wash([(330, 232), (290, 226), (260, 232)], 30, rng, fill=RED, op=0.25))
    swordsman(g, rng, 220, 230, 0, 1.3)
    g.append(speckle(250, 228, 16, 12, 10, rng, fill=RED, rmin=1.0, rmax=2.4, op=(0.4, 0.8)))
    # the heart flying off
    spent = [(440 + px * 0.9, 90 + py * 0.9) for px, py in rot_pts(shape, 0.5)]
    g.append(path(outline_of(spent, rng, 0.8), fill=RED, op=0.35))
    g.append(brush([(300, 100), (360, 80), (410, 88)], 3, rng, fill=RED, op=0.3))
    d.group(g)
    d.save(OUT + "guide_hearts.svg")


if __name__ == "__main__":
    hold()
    aim()
    strike()
    tired()
    streak()
    hearts()
