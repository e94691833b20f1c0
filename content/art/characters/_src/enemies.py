"""The five enemy kinds: bodies, heads, weapons and fallen bodies. All face up (+y in the game)."""
import math
import random
from ink import *

ROOT = "characters/"
SKIN = "#E4D8C2"


def hand(g, rng, x, y, r=4.0, toward=None):
    """A fist: pale, with an ink crescent on the side away from `toward` (where the arm comes from)."""
    g.append(blob(x, y, r, r * 0.92, rng, wob=0.06, fill=SKIN))
    a = math.atan2(y, x) if toward is None else math.atan2(y - toward[1], x - toward[0])
    g.append(brush(arc_pts(x, y, r * 0.9, a - 1.6, a + 1.6, 6), 1.5, rng, fill=INK, op=0.85, head=0.2, tail=0.2))


def sleeve(g, rng, pts, width, fill=G1, op=0.95):
    # full at the shoulder, narrowing to the wrist, with a blunt cuff
    g.append(brush(pts, width, rng, fill=fill, op=op, rough=0.1,
                   profile=lambda t: (0.6 + 0.4 * min(1.0, t / 0.08)) * (1.0 - 0.3 * t)))
    # light on the top of the arm
    mid = pts[1:3] if len(pts) > 3 else pts[1:]
    g.append(brush(mid, width * 0.25, rng, fill=G3, op=0.45, head=0.3, tail=0.4))


def soldier_body(name, folder, seed, robe=G2, armour=INK, right=(38, -32), left=(-30, -28), width=1.0,
                 depth=1.0, pauldrons=True, extra=None, title="", scale=1.0, under=None):
    """A soldier's shoulders and arms seen from above. `right`/`left`: where the hands are (px from the centre,
    y down = backward). `extra(g, rng)` adds kind-specific gear on top; `under(g, rng)` below the torso."""
    rng = random.Random(seed)
    d = Doc(128, 128, title=title or f"{name}: body from above, facing up")
    g = []
    W, D = 36 * width, 1.0 * depth
    g.append(blob(0, -2, W + 12, 30 * D, rng, wob=0.08, fill=G2, op=0.14))
    # the coat's skirt shows behind the shoulders, as the figure is seen a little from behind
    skirt = [(-W * 0.72, 6), (W * 0.72, 6), (W * 0.66, 26), (W * 0.4, 37), (W * 0.1, 33), (-W * 0.2, 38),
             (-W * 0.5, 35), (-W * 0.68, 26)]
    g.append(path(outline_of(skirt, rng, 1.2), fill=robe, op=0.8))
    for x0 in (-0.45, -0.12, 0.2, 0.5):
        g.append(brush([(W * x0, 14), (W * x0 * 1.1, 26), (W * x0 * 1.15, 35)], 2, rng, fill=INK, op=0.45, head=0.3,
                       tail=0.5))
    g.append(dry([(-W * 0.66, 28), (-W * 0.3, 37), (W * 0.1, 34), (W * 0.4, 38), (W * 0.64, 28)], 4, rng,
                 bristles=3, op=(0.4, 0.8)))
    if under:
        under(g, rng)
    torso = [(-W + 3, -6 * D), (-W * 0.6, -14 * D), (0, -17 * D), (W * 0.6, -14 * D), (W - 3, -6 * D),
             (W + 1, 5 * D), (W * 0.75, 16 * D), (0, 21 * D), (-W * 0.75, 16 * D), (-W - 1, 5 * D)]
    g.append(path(outline_of(torso, rng, 1.2), fill=robe))
    # the yoke: one heavy brush across the shoulders, with bristle texture over it
    yoke = [(-W + 2, 4), (-W * 0.55, -8), (0, -11), (W * 0.55, -8), (W - 2, 4)]
    g.append(brush(yoke, 13, rng, fill=G1, op=0.7, head=0.15, tail=0.2, rough=0.2))
    g.append(dry(yoke, 11, rng, fill=INK, bristles=6, op=(0.2, 0.5), gap=0.5))
    g.append(wash([(-W * 0.55, 11), (0, 15), (W * 0.55, 11)], 6, rng, fill=G1, op=0.3))
    # arms from the shoulders to the hands, the elbows bowed outward
    for sx, (hx, hy) in ((1, right), (-1, left)):
        sh = (sx * (W - 7), -1)
        mx, my = (sh[0] + hx) / 2, (sh[1] + hy) / 2
        dx, dy = hx - sh[0], hy - sh[1]
        L = math.hypot(dx, dy) or 1
        px, py = -dy / L, dx / L
        if px * sx < 0:
            px, py = -px, -py
        el = (mx + px * 6, my + py * 6)
        cuff = (hx - dx / L * 4, hy - dy / L * 4)
        sleeve(g, rng, [sh, ((sh[0] + el[0]) / 2 + px * 2, (sh[1] + el[1]) / 2 + py * 2), el, cuff], 15, fill=INK, op=0.85)
        g.append(brush([(cuff[0] - py * 5, cuff[1] + px * 5), (cuff[0] + py * 5, cuff[1] - px * 5)], 2.2, rng, fill=G3, op=0.8, head=0.1, tail=0.1))
    # contour: dry strokes across the back and up the flanks
    g.append(brush([(-W + 1, 7 * D), (-W * 0.6, 17 * D), (0, 22 * D), (W * 0.6, 17 * D), (W - 1, 7 * D)], 4, rng,
                   head=0.3, tail=0.35))
    g.append(dry([(-W, 4), (-W + 4, -8), (-W * 0.5, -15)], 4.5, rng, bristles=4, op=(0.5, 0.9)))
    g.append(dry([(W, 4), (W - 4, -8), (W * 0.5, -15)], 4.5, rng, bristles=4, op=(0.5, 0.9)))
    # collar
    g.append(brush([(-10, -14), (0, -10), (10, -14)], 3, rng, fill=INK, op=0.8, head=0.2, tail=0.2))
    if pauldrons:
        # lamellar shoulder guards: dark plates laced in rows
        for sx in (1, -1):
            cx = sx * (W - 9)
            g.append(blob(cx, 1, 10, 12, rng, wob=0.07, rot=sx * 0.3, fill=armour, op=0.95))
            g.append(dry(arc_pts(cx, 1, 10, math.pi - 0.4 if sx < 0 else -0.9, math.pi + 0.9 if sx < 0 else 0.4, 6),
                         3, rng, fill=G2, bristles=3, op=(0.3, 0.6)))
            for row in range(3):
                y = -6 + row * 6
                g.append(brush([(cx - 6, y + 1), (cx, y - 0.5), (cx + 6, y + 1)], 1.1, rng, fill=G3, op=0.6,
                               head=0.2, tail=0.2, rough=0.3))
    if extra:
        extra(g, rng)
    for sx, (hx, hy) in ((1, right), (-1, left)):
        hand(g, rng, hx, hy, toward=(sx * (W - 7), -1))
    d.group(g, 64, 64, scale=scale)
    d.save(ROOT + folder + "/" + name + ".svg")


# ---------------------------------------------------------------- heads

def head_base(g, rng, r=13):
    g.append(blob(0, 1, r + 3, r + 3, rng, wob=0.04, fill=G2, op=0.2))


def helmet_head(folder, seed):
    """Sabre soldier: round iron helmet with a ridge, a spike and a vermilion plume; neck guard behind."""
    rng = random.Random(seed)
    d = Doc(48, 48, title="sabre soldier head: round helmet from above, plume at the crown")
    g = []
    head_base(g, rng, 15)
    # neck guard flaring at the back
    g.append(path(outline_of([(-14, 2), (-17, 12), (-8, 19), (8, 19), (17, 12), (14, 2)], rng, 0.8), fill=G1))
    g.append(blob(0, 0, 15, 15, rng, wob=0.03, fill=INK))
    d.defs.append(radial_gradient("sabre_helm", -3, -4, 15, [(0, "#7A7670", 1), (0.6, G1, 1), (1, INK, 1)]))
    g.append(blob(0, 0, 13.5, 13.5, rng, wob=0.03, fill="url(#sabre_helm)"))
    # plates meeting at the crown
    for a in range(8):
        t = a / 8 * math.tau
        g.append(brush([(3 * math.cos(t), 3 * math.sin(t)), (13 * math.cos(t), 13 * math.sin(t))], 1.2, rng,
                       fill=INK, op=0.8, head=0.1, tail=0.2))
    # brow band at the front
    g.append(brush(arc_pts(0, 0, 13.5, -2.5, -0.64, 8), 3, rng, fill=INK))
    # plume: vermilion tassel falling back from the spike
    for dx in (-2.5, -1, 0.5, 2):
        g.append(brush([(0, 0), (dx, 6), (dx * 1.6, 13)], 2.0, rng, fill=RED, op=0.85, head=0.05, tail=0.5))
    g.append(circle(0, 0, 2.6, fill=GOLD, stroke=INK, sw=1))
    d.group(g, 24, 24)
    d.save(ROOT + folder + "/head.svg")


def capped_head(folder, seed):
    """Spearman: felt cap with an upturned brim and a small red bead on top."""
    rng = random.Random(seed)
    d = Doc(48, 48, title="spearman head: felt cap from above")
    g = []
    head_base(g, rng, 15)
    g.append(blob(0, 0, 16.5, 15.5, rng, wob=0.05, rough=0.02, fill=G1))
    g.append(ring(0, 0, 15, 2.8, rng, fill=INK, op=0.9))
    g.append(blob(0, 0, 10, 10, rng, wob=0.05, fill=G2))
    for a in range(6):
        t = a / 6 * math.tau + 0.3
        g.append(brush([(2 * math.cos(t), 2 * math.sin(t)), (9.5 * math.cos(t), 9.5 * math.sin(t))], 1.1, rng,
                       fill=INK, op=0.6))
    g.append(circle(0, 0, 3, fill=RED))
    g.append(circle(-0.8, -0.8, 1, fill=PAPER, op=0.5))
    d.group(g, 24, 24)
    d.save(ROOT + folder + "/head.svg")


def archer_head(folder, seed):
    """Archer: bare topknot head with a cloth headband whose ends trail back."""
    rng = random.Random(seed)
    d = Doc(48, 48, title="archer head: hair, headband with trailing ends")
    g = []
    head_base(g, rng, 13)
    # trailing band ends
    g.append(brush([(-2, 8), (-5, 15), (-3, 22)], 3.2, rng, fill=G1, op=0.9, head=0.05, tail=0.5))
    g.append(brush([(2, 8), (6, 14), (5, 21)], 3.0, rng, fill=G1, op=0.9, head=0.05, tail=0.5))
    g.append(blob(0, 1, 13.5, 14.5, rng, wob=0.04, fill=INK))
    g.append(blob(0, -12, 6.5, 3, rng, wob=0.1, fill=SKIN))
    g.append(ring(0, 1, 12.5, 2.4, rng, fill=G2, op=0.95))
    g.append(circle(0, 4, 4.5, fill=INK))
    g.append(ring(0, 4, 4.5, 1.1, rng, fill=G2, op=0.6))
    d.group(g, 24, 24)
    d.save(ROOT + folder + "/head.svg")


def heavy_head(folder, seed):
    """Shield bearer: broad helmet with ear flaps and a flat crest."""
    rng = random.Random(seed)
    d = Doc(52, 52, title="shield bearer head: broad helmet with ear flaps")
    g = []
    head_base(g, rng, 17)
    for sx in (1, -1):
        g.append(blob(sx * 13, 5, 6, 9, rng, wob=0.08, rot=sx * 0.3, fill=G1))
        g.append(brush([(sx * 10, 0), (sx * 15, 7), (sx * 13, 13)], 1.3, rng, fill=INK, op=0.8))
    d.defs.append(radial_gradient("dun_helm", -2, -3, 16, [(0, G2, 1), (0.7, G1, 1), (1, INK, 1)]))
    g.append(blob(0, 0, 15.5, 15, rng, wob=0.03, fill="url(#dun_helm)"))
    g.append(ring(0, 0, 14.5, 2.4, rng, fill=INK, op=0.9))
    # flat crest running front to back
    g.append(brush([(0, -14), (0, -4), (0, 6), (0, 14)], 4.5, rng, fill=INK, head=0.2, tail=0.2))
    g.append(brush([(0, -11), (0, 10)], 1.2, rng, fill=GOLD, op=0.9))
    d.group(g, 26, 26)
    d.save(ROOT + folder + "/head.svg")


def ninja_head(folder, seed):
    """Ninja: black hood with a pale eye slit at the front and red band tails behind."""
    rng = random.Random(seed)
    d = Doc(44, 44, title="ninja head: hood, eye slit at the front, band tails behind")
    g = []
    head_base(g, rng, 11)
    g.append(brush([(-1, 6), (-5, 12), (-2, 19)], 2.6, rng, fill=RED, op=0.9, head=0.05, tail=0.5))
    g.append(brush([(1, 6), (5, 11), (4, 18)], 2.4, rng, fill=RED, op=0.85, head=0.05, tail=0.5))
    g.append(blob(0, 0, 12, 12.5, rng, wob=0.04, fill=INK))
    # only a narrow slit of face shows at the front of the hood
    g.append(brush(arc_pts(0, 0, 10.5, -2.2, -0.94, 8), 2.4, rng, fill=SKIN, head=0.3, tail=0.3))
    g.append(brush(arc_pts(0, 0, 10.5, -1.9, -1.24, 4), 1.0, rng, fill=INK, op=0.8, head=0.2, tail=0.2))
    # hood folds and the knot of the red band at the back
    g.append(brush([(-8, -2), (-5, 4), (0, 6)], 1.3, rng, fill=G1, op=0.9))
    g.append(brush([(8, -2), (5, 4), (0, 6)], 1.3, rng, fill=G1, op=0.9))
    g.append(circle(0, 6, 2.2, fill=RED))
    d.group(g, 22, 22)
    d.save(ROOT + folder + "/head.svg")


# ---------------------------------------------------------------- weapons

def dao(folder, seed):
    """Broad curved dao: the blade widens toward the tip and sweeps outward; ring pommel. Pivot at the grip."""
    rng = random.Random(seed)
    W, H = 44, 116
    d = Doc(W, H, pivot=(0.32, 0.19), title="dao: broad curved sabre, blade up, pivot at the grip")
    g = []
    gx, base = 14, 86  # grip x, guard y
    # back of the blade runs nearly straight; the edge bellies out and sweeps to a clipped point
    back = [(gx - 3, base), (gx - 2.5, 60), (gx, 34), (gx + 5, 14), (gx + 12, 3)]
    edge = [(gx + 20, 6), (gx + 19, 24), (gx + 14, 50), (gx + 8, 70), (gx + 4, base)]
    outline = catmull(back, per=4) + catmull(edge, per=4)
    g.append(path(poly_d(outline), fill="#E6E0D4", stroke=INK, sw=1.4, join="round"))
    # wash along the edge, a dark spine along the back
    g.append(brush([(gx + 3, base - 4), (gx + 9, 60), (gx + 15, 32), (gx + 17, 12)], 5, rng, fill=G3, op=0.6,
                   head=0.1, tail=0.3))
    g.append(brush([(gx - 1.5, base - 2), (gx - 1, 58), (gx + 1.5, 34), (gx + 6, 14), (gx + 11, 5)], 2.4, rng,
                   fill=INK, op=0.9, head=0.05, tail=0.3))
    g.append(dry([(gx + 7, 66), (gx + 13, 40), (gx + 16, 20)], 2.2, rng, fill=PAPER, bristles=2, op=(0.5, 0.9)))
    # guard, grip, ring pommel
    g.append(ellipse(gx + 1, base + 2, 8, 3, fill=GOLD, stroke=INK, sw=1.1))
    g.append(path(poly_d([(gx - 2.2, base + 4), (gx + 3.2, base + 4), (gx + 2.6, base + 22), (gx - 1.8, base + 22)]),
                  fill=INK))
    for k in range(5):
        y = base + 7 + k * 3.2
        g.append(brush([(gx - 2.2, y + 1), (gx + 3, y - 1)], 0.9, rng, fill=G2, op=0.8, head=0.1, tail=0.1))
    g.append(ring(gx + 0.5, base + 25.5, 3.6, 1.6, rng, fill=INK, count=12))
    d.group(g)
    d.save(ROOT + folder + "/dao.svg")


def spear(folder, seed):
    """Long spear: leaf blade, red horsehair tassel, long shaft. Pivot at the front hand."""
    rng = random.Random(seed)
    W, H = 28, 220
    d = Doc(W, H, pivot=(0.5, 0.4), title="spear: long shaft, blade up, red tassel; pivot at the front hand")
    cx = W / 2
    g = []
    # shaft from the butt to the socket, slightly uneven in ink: thick enough to read as a line of reach at
    # phone size, ink-edged so it holds on dark ground and on pale paper alike
    g.append(brush([(cx, H - 4), (cx + 0.5, 120), (cx, 40)], 6.4, rng, fill=INK, head=0.02, tail=0.02, rough=0.08))
    g.append(brush([(cx, H - 6), (cx + 0.5, 120), (cx, 42)], 3.6, rng, fill=G1, head=0.02, tail=0.02, rough=0.08))
    g.append(brush([(cx - 0.8, H - 10), (cx - 0.6, 120), (cx - 0.8, 50)], 1.2, rng, fill=G3, op=0.5, head=0.1, tail=0.1))
    g.append(circle(cx, H - 4, 3.6, fill=INK))
    # tassel bursting out below the socket
    for k in range(9):
        a = (k - 4) * 0.13
        g.append(brush([(cx, 36), (cx + math.sin(a) * 7, 44), (cx + math.sin(a) * 10 + rng.uniform(-1, 1), 56)],
                       2.0, rng, fill=RED, op=rng.uniform(0.7, 0.95), head=0.05, tail=0.5))
    # socket and leaf blade
    g.append(path(poly_d([(cx - 3, 38), (cx + 3, 38), (cx + 2.2, 30), (cx - 2.2, 30)]), fill=INK))
    blade = [(cx, 0), (cx + 6.5, 11), (cx + 7, 20), (cx + 2.5, 30), (cx - 2.5, 30), (cx - 7, 20), (cx - 6.5, 11)]
    g.append(path(smooth_d(blade), fill="#E6E0D4", stroke=INK, sw=1.6))
    g.append(brush([(cx, 4), (cx, 28)], 1.4, rng, fill=INK, op=0.8, head=0.3, tail=0.1))
    g.append(path(poly_d([(cx, 3), (cx + 6.6, 15), (cx + 2.4, 29), (cx, 29)]), fill=G3, op=0.5))
    d.group(g)
    d.save(ROOT + folder + "/spear.svg")


def bow(folder, seed):
    """Recurve bow held across the body, seen from above: the limbs curve back at the tips; string behind.
    Pivot at the grip."""
    rng = random.Random(seed)
    W, H = 128, 44
    d = Doc(W, H, pivot=(0.5, 0.75), title="bow: held across, limbs to the sides, string toward the archer")
    g = []
    cx, cy = W / 2, 11
    limb = [(-58, 30), (-56, 20), (-44, 8), (-22, 1), (0, 0), (22, 1), (44, 8), (56, 20), (58, 30)]
    limb = [(x, y) for x, y in limb]
    g.append(brush([(x, y) for x, y in limb], 5.5, rng, fill=INK, head=0.08, tail=0.08, rough=0.1))
    g.append(brush([(x * 0.95, y + 0.5) for x, y in limb[2:-2]], 1.5, rng, fill=G2, op=0.7))
    # string, pulled back a little toward the archer's chest
    g.append(path(poly_d([(-58, 30), (0, 30), (58, 30)], closed=False), stroke=G1, sw=0.9))
    # recurved tips and the wrapped grip
    for sx in (1, -1):
        g.append(brush([(sx * 56, 22), (sx * 60, 29), (sx * 63, 31)], 3, rng, fill=INK, head=0.05, tail=0.3))
    g.append(path(poly_d([(-5, -2), (5, -2), (5, 3.5), (-5, 3.5)]), fill=G1, stroke=INK, sw=1))
    d.group(g, cx, cy)
    d.save(ROOT + folder + "/bow.svg")


def arrow(folder, seed):
    """An arrow in flight, pointing up: steel head, shaft, fletching. Pivot at its middle."""
    rng = random.Random(seed)
    W, H = 16, 72
    d = Doc(W, H, title="arrow: head up, fletching at the bottom")
    cx = W / 2
    g = []
    g.append(brush([(cx, 8), (cx, 66)], 1.8, rng, fill=G1, head=0.01, tail=0.01, rough=0.05))
    g.append(path(poly_d([(cx, 1), (cx + 3.2, 10), (cx, 8.5), (cx - 3.2, 10)]), fill=INK))
    for sx in (1, -1):
        g.append(path(smooth_d([(cx, 52), (cx + sx * 4.5, 58), (cx + sx * 5, 68), (cx, 64)]), fill=G2, op=0.9))
        g.append(brush([(cx + sx * 1, 55), (cx + sx * 4, 66)], 0.8, rng, fill=INK, op=0.6))
    g.append(brush([(cx - 2.5, 50), (cx + 2.5, 50)], 1.2, rng, fill=RED, op=0.9, head=0.1, tail=0.1))
    d.group(g)
    d.save(ROOT + folder + "/arrow.svg")


def shield(folder, seed):
    """A large round shield held in front, seen from above at an angle: painted rings and an iron boss.
    Pivot at its centre (where the left hand grips it)."""
    rng = random.Random(seed)
    W, H = 120, 92
    d = Doc(W, H, title="shield: large round shield seen from above and in front, boss at the centre")
    g = []
    rx, ry = 52, 34
    g.append(blob(0, 4, rx + 4, ry + 5, rng, wob=0.03, fill=INK, op=0.2))
    # the rim's thickness shows as a dark crescent at the near (lower) side
    g.append(blob(0, 3.5, rx, ry, rng, wob=0.02, fill=INK))
    d.defs.append(radial_gradient("dun_face", -8, -10, rx * 1.1, [(0, "#8A857C", 1), (0.6, G2, 1), (1, G1, 1)]))
    g.append(blob(0, 0, rx - 1.5, ry - 1.5, rng, wob=0.02, fill="url(#dun_face)"))
    # painted bands: a vermilion ring and ink rings, drawn as squashed loops
    for k, (s, w, col, o) in enumerate(((0.86, 3.5, INK, 0.9), (0.66, 4.5, RED, 0.85), (0.5, 1.6, INK, 0.7))):
        pts = [(rx * s * math.cos(t), ry * s * math.sin(t)) for t in [i / 28 * math.tau for i in range(28)]]
        left, right = stroke_outline(pts, w, rng, head=0, tail=0, rough=0.2, closed=True)
        g.append(path(poly_d(left) + poly_d(right), fill=col, op=o, extra='fill-rule="evenodd"'))
    # rivets round the rim
    for i in range(12):
        t = i / 12 * math.tau
        g.append(circle(rx * 0.94 * math.cos(t), ry * 0.93 * math.sin(t), 1.4, fill=INK))
    # boss
    g.append(ellipse(0, 1.5, 11, 8.5, fill=INK))
    g.append(ellipse(-1, 0, 9, 6.8, fill=G1))
    g.append(ellipse(-3, -2, 3, 2, fill=G3, op=0.8))
    # dry scuffs across the face
    g.append(dry([(-38, -12), (-18, -22), (6, -26)], 4, rng, fill=PAPER, bristles=3, op=(0.2, 0.45)))
    g.append(dry([(20, 16), (34, 8)], 3, rng, fill=INK, bristles=3, op=(0.2, 0.4)))
    d.group(g, W / 2, H / 2)
    d.save(ROOT + folder + "/shield.svg")


def short_blade(folder, seed):
    """Ninja's short blade in a reverse grip: pivot at the grip, blade pointing up."""
    rng = random.Random(seed)
    W, H = 16, 60
    d = Doc(W, H, pivot=(0.5, 0.25), title="ninja blade: short straight blade, pivot at the grip")
    cx = W / 2
    g = []
    g.append(path(poly_d([(cx, 2), (cx + 2.6, 8), (cx + 2.6, 38), (cx - 2.6, 38), (cx - 2.6, 6)]), fill="#D9D3C7",
                  stroke=INK, sw=1.2, join="round"))
    g.append(brush([(cx + 1, 36), (cx + 1, 8)], 1.2, rng, fill=G2, op=0.7))
    g.append(path(poly_d([(cx - 5, 38), (cx + 5, 38), (cx + 5, 41), (cx - 5, 41)]), fill=INK))
    g.append(path(poly_d([(cx - 2, 41), (cx + 2, 41), (cx + 2, 56), (cx - 2, 56)]), fill=G1))
    for k in range(4):
        g.append(brush([(cx - 2, 43 + k * 3.5), (cx + 2, 45 + k * 3.5)], 0.9, rng, fill=INK, op=0.9))
    d.group(g)
    d.save(ROOT + folder + "/blade.svg")


def quiver(g, rng):
    """Quiver slung on the back (below in the image), fletchings sticking out toward the back."""
    g.append(brush([(16, 2), (22, 14), (26, 26)], 10, rng, fill=INK, head=0.05, tail=0.05, wmin=0.8))
    g.append(brush([(16, 4), (22, 15), (25, 24)], 3, rng, fill=G2, op=0.6))
    for dx, dy in ((-3, 0), (0, 2), (3, 0), (1, -2)):
        x, y = 27 + dx, 30 + dy
        g.append(brush([(x - 1.5, y - 2), (x + 1.5, y + 4)], 3, rng, fill=G3, op=0.95, head=0.05, tail=0.3))
        g.append(circle(x - 1.2, y - 2.2, 1.1, fill=RED))
    g.append(brush([(30, -10), (6, 8), (-22, 16)], 2.2, rng, fill=INK, op=0.9))  # strap


# ---------------------------------------------------------------- fallen bodies

def pool(g, rng, cx, cy, rx, ry):
    """Vermilion ink blood pool: halo, body, darker heart, spatter."""
    g.append(blob(cx, cy, rx * 1.18, ry * 1.18, rng, wob=0.14, rough=0.05, count=36, fill=RED, op=0.18))
    g.append(blob(cx, cy, rx, ry, rng, wob=0.12, rough=0.04, count=36, fill=RED, op=0.55))
    g.append(blob(cx + rx * 0.1, cy + ry * 0.05, rx * 0.62, ry * 0.6, rng, wob=0.15, count=24, fill=RED, op=0.5))
    g.append(blob(cx - rx * 0.05, cy, rx * 0.32, ry * 0.3, rng, wob=0.2, count=18, fill="#8E2A20", op=0.45))
    # runs and drops flung outward
    for _ in range(7):
        a = rng.uniform(0, math.tau)
        r0 = rng.uniform(0.75, 0.95)
        r1 = r0 + rng.uniform(0.15, 0.35)
        g.append(brush([(cx + rx * r0 * math.cos(a), cy + ry * r0 * math.sin(a)),
                        (cx + rx * r1 * math.cos(a), cy + ry * r1 * math.sin(a))], rng.uniform(3, 6), rng,
                       fill=RED, op=0.6, head=0.05, tail=0.8))
    for _ in range(14):
        a = rng.uniform(0, math.tau)
        r = rng.uniform(1.05, 1.5)
        g.append(circle(cx + rx * r * math.cos(a), cy + ry * r * math.sin(a), rng.uniform(0.8, 2.8), fill=RED,
                        op=rng.uniform(0.45, 0.85)))


def fallen(folder, seed, robe=G2, headgear=None, weapon=None, small=False, armour=True, title=""):
    """A figure lying sprawled, seen from above, over a blood pool. Head toward the top of the image."""
    rng = random.Random(seed)
    S = 192
    d = Doc(S, S, title=title or f"{folder} fallen")
    g = []
    k = 0.82 if small else 1.0
    pool(g, rng, 4, 4, 56 * k, 46 * k)
    fig = []
    limb = G1 if robe != INK else INK
    # legs: one straight, one bent at the knee
    fig.append(brush([(-8, 26), (-13, 48), (-18, 68)], 12, rng, fill=limb, head=0.05, tail=0.1, wmin=0.7))
    fig.append(brush([(9, 26), (25, 42), (17, 62)], 12, rng, fill=limb, head=0.05, tail=0.1, wmin=0.7))
    fig.append(blob(-19, 71, 6, 4, rng, rot=0.4, fill=INK))
    fig.append(blob(15, 65, 6, 4, rng, rot=-0.6, fill=INK))
    # the robe: shoulders, waist, a skirt spreading over the thighs
    robe_pts = [(-22, -32), (0, -35), (22, -32), (24, -16), (17, 0), (25, 30), (0, 36), (-24, 30), (-17, 0), (-24, -16)]
    fig.append(path(outline_of(robe_pts, rng, 1.5), fill=robe, op=0.95))
    fig.append(wash([(-14, -26), (0, -29), (14, -26)], 8, rng, fill=G3 if robe != INK else G1, op=0.35))
    for x0, x1 in ((-10, -15), (-2, -2), (8, 13)):
        fig.append(brush([(x0 * 0.8, -10), (x0, 10), (x1, 32)], 2.2, rng, fill=INK, op=0.4, head=0.2, tail=0.5))
    fig.append(brush([(22, -30), (25, -14), (18, 2), (26, 30)], 3.6, rng, head=0.15, tail=0.4))
    fig.append(dry([(-22, -30), (-25, -14), (-18, 2), (-26, 28)], 4, rng, bristles=4, op=(0.5, 0.9)))
    fig.append(brush([(-24, 31), (0, 37), (25, 31)], 3.5, rng, head=0.2, tail=0.3))
    fig.append(brush([(-18, -2), (0, 1), (18, -2)], 5, rng, fill=INK, head=0.1, tail=0.1))
    if armour:
        for sx in (1, -1):
            fig.append(blob(sx * 18, -27, 9, 8, rng, wob=0.08, fill=INK, op=0.95))
            fig.append(brush([(sx * 13, -27), (sx * 23, -25)], 1, rng, fill=G3, op=0.6))
    # arms: one flung out, one bent up beside the head
    fig.append(brush([(20, -27), (40, -22), (57, -12)], 11, rng, fill=limb, head=0.05, tail=0.1, wmin=0.7))
    fig.append(brush([(-19, -28), (-38, -38), (-31, -57)], 11, rng, fill=limb, head=0.05, tail=0.1, wmin=0.7))
    hand(fig, rng, 60, -10)
    hand(fig, rng, -29, -61)
    # head, turned to one side
    fig.append(blob(2, -46, 12.5, 11.5, rng, wob=0.05, fill=INK))
    fig.append(blob(-4, -51, 5.5, 4.5, rng, wob=0.08, fill=SKIN))
    if headgear:
        headgear(fig, rng)
    if weapon:
        weapon(fig, rng)
    g.append("<g transform=\"scale(%.2f) rotate(-12)\">" % k + "".join(fig) + "</g>")
    # fresh drops spattered over the body too
    for _ in range(6):
        g.append(circle(rng.uniform(-26, 26) * k, rng.uniform(-30, 30) * k, rng.uniform(1, 2.5), fill=RED,
                        op=rng.uniform(0.5, 0.85)))
    d.group(g, S / 2, S / 2)
    d.save(ROOT + folder + "/dead.svg")


# fallen-body gear, drawn in the fallen figure's space

def fallen_helmet(g, rng):
    # the helmet has rolled off beside the head
    g.append(blob(-26, -56, 12, 11, rng, fill=G1))
    g.append(ring(-26, -56, 11, 2.5, rng, fill=INK))
    g.append(circle(-26, -56, 2.2, fill=GOLD))
    for dx in (-2, 0, 2):
        g.append(brush([(-26, -56), (-30 + dx, -48), (-34 + dx * 1.5, -40)], 1.8, rng, fill=RED, op=0.85, tail=0.5))


def fallen_dao(g, rng):
    g.append("<g transform=\"translate(50 16) rotate(150)\">" +
             path(smooth_d([(-3, 22), (-3, -4), (2, -24), (10, -36), (16, -30), (10, -8), (4, 22)], closed=True),
                  fill="#E6E0D4", stroke=INK, sw=1.4) +
             brush([(-1.5, 20), (-1, -4), (4, -24), (11, -34)], 2.2, rng) +
             path(poly_d([(-3, 24), (4, 24), (3, 40), (-2, 40)]), fill=INK) +
             ellipse(0.5, 23, 7, 2.6, fill=GOLD, stroke=INK, sw=1) + "</g>")


def fallen_spear(g, rng):
    g.append("<g transform=\"translate(44 -4) rotate(-28) scale(0.9)\">" +
             brush([(0, 76), (0, -70)], 4, rng, fill=G1, head=0.01, tail=0.01) +
             path(smooth_d([(0, -98), (4.5, -88), (5, -80), (2, -72), (-2, -72), (-5, -80), (-4.5, -88)]),
                  fill="#E6E0D4", stroke=INK, sw=1.3) +
             "".join(brush([(0, -70), (dx, -62), (dx * 1.5, -52)], 2, rng, fill=RED, op=0.85, tail=0.5)
                     for dx in (-4, -2, 0, 2, 4)) + "</g>")


def fallen_capped(g, rng):
    g.append(blob(-30, -46, 11, 10, rng, fill=G1))
    g.append(ring(-30, -46, 10, 2.3, rng, fill=INK))
    g.append(circle(-30, -46, 2.6, fill=RED))


def fallen_bow(g, rng):
    g.append("<g transform=\"translate(30 -52) rotate(32) scale(0.8)\">" +
             brush([(-54, 14), (-40, 4), (-20, -2), (0, -3), (20, -2), (40, 4), (54, 14)], 5, rng, head=0.08, tail=0.08) +
             path(poly_d([(-54, 14), (54, 14)], closed=False), stroke=G1, sw=0.9) + "</g>")
    # spilled arrows
    for x, y, a in ((46, 30, 70), (54, 40, 95), (40, 48, 120)):
        g.append(f"<g transform=\"translate({x} {y}) rotate({a})\">" +
                 brush([(0, -18), (0, 18)], 1.6, rng, fill=G1, head=0.01, tail=0.01) +
                 path(poly_d([(0, -22), (2.6, -16), (-2.6, -16)]), fill=INK) +
                 brush([(0, 12), (0, 19)], 3, rng, fill=G3) + "</g>")


def fallen_archer(g, rng):
    g.append(ring(3, -40, 11.5, 2.2, rng, fill=G2))
    g.append(brush([(10, -36), (20, -30), (26, -22)], 3, rng, fill=G1, tail=0.5))


def fallen_shield(g, rng):
    # the shield has fallen face up, half over the body
    g.append("<g transform=\"translate(-34 22)\">" + ellipse(0, 3, 34, 32, fill=INK) + ellipse(0, 0, 33, 31, fill=G2) +
             ring(0, 0, 28, 3, rng, fill=INK, op=0.9) + ring(0, 0, 21, 4, rng, fill=RED, op=0.85) +
             ellipse(0, 0, 8, 7.5, fill=INK) + ellipse(-1, -1, 6, 5.5, fill=G1) + "</g>")


def fallen_heavy(g, rng):
    g.append(blob(3, -40, 15, 14, rng, fill=G1))
    g.append(ring(3, -40, 13.5, 2.4, rng, fill=INK))
    g.append(brush([(3, -53), (3, -27)], 4, rng, fill=INK))


def fallen_ninja(g, rng):
    g.append(brush(arc_pts(3, -40, 9, 3.6, 5.0, 6), 3, rng, fill=SKIN))
    g.append(brush([(10, -34), (22, -26), (26, -16)], 2.6, rng, fill=RED, tail=0.5))
    g.append(brush([(8, -32), (14, -20), (12, -10)], 2.4, rng, fill=RED, tail=0.5))
    g.append("<g transform=\"translate(-56 2) rotate(-110)\">" +
             path(poly_d([(0, -16), (2.4, -11), (2.4, 10), (-2.4, 10), (-2.4, -12)]), fill="#D9D3C7", stroke=INK, sw=1.1) +
             path(poly_d([(-2, 11), (2, 11), (2, 24), (-2, 24)]), fill=INK) + "</g>")


# ---------------------------------------------------------------- the ninja body and the hidden smudge

def ninja_body(folder, seed):
    """Crouched, small and dark: a rounded hunched back, knees and arms tucked, blade hand forward."""
    rng = random.Random(seed)
    d = Doc(128, 128, title="ninja body: crouched from above, hunched back, blade hand forward right")
    g = []
    g.append(blob(0, 2, 36, 30, rng, wob=0.1, fill=G2, op=0.15))
    cloak(g, rng)
    # knees poking out to the sides, ahead of the shoulders
    for sx in (1, -1):
        g.append(blob(sx * 20, -14, 8, 10, rng, wob=0.08, rot=sx * 0.4, fill=INK))
    # the hunched back: a rounded mound with its spine ridge
    back = blob_pts(0, 4, 26, 24, rng, wob=0.06)
    g.append(path(smooth_d(back), fill=INK))
    d.defs.append(radial_gradient("nin_back", -2, 0, 26, [(0, G1, 1), (0.7, INK, 0.4), (1, INK, 0)]))
    g.append(path(smooth_d(blob_pts(0, 4, 22, 20, rng, wob=0.06)), fill="url(#nin_back)"))
    g.append(brush([(0, -8), (0, 6), (0, 20)], 2, rng, fill=G2, op=0.7, head=0.3, tail=0.4))
    # sash knot at the back with its tails
    g.append(brush([(-4, 22), (-8, 30), (-5, 38)], 3, rng, fill=G1, tail=0.5))
    g.append(brush([(4, 22), (7, 30), (5, 36)], 3, rng, fill=G1, tail=0.5))
    # arms tucked in, the right hand forward with the blade
    g.append(brush([(20, -2), (27, -12), (22, -24)], 10, rng, fill=INK, head=0.05, tail=0.1, wmin=0.75))
    g.append(brush([(-20, -2), (-26, -10), (-17, -20)], 9, rng, fill=INK, head=0.05, tail=0.1, wmin=0.75))
    g.append(brush([(24, -6), (26, -13)], 2.2, rng, fill=G2, op=0.7))
    g.append(brush([(-23, -5), (-24, -11)], 2.2, rng, fill=G2, op=0.7))
    # dry edge along the back so it does not read as a flat disc
    g.append(dry(arc_pts(0, 4, 26, 0.3, 2.8, 12), 4.5, rng, bristles=4, op=(0.4, 0.8)))
    # wrapped hands
    for x, y in ((21, -27), (-15, -23)):
        g.append(blob(x, y, 3.6, 3.4, rng, fill=G1))
        g.append(brush([(x - 3, y), (x + 3, y - 1)], 1, rng, fill=G3, op=0.8))
    d.group(g, 64, 64)
    d.save(ROOT + folder + "/body.svg")


def cloak(g, rng):
    """The ninja's cloak spread behind him (down in the image): a wide fan of ink ending in ragged points, so
    from above he reads as a dark kite, not as one more round soldier."""
    tips = [(-40, 12), (-30, 40), (-10, 58), (12, 56), (32, 38), (41, 10)]
    edge = [(-30, -6)] + tips + [(30, -6)]
    pts = []
    for i, (x, y) in enumerate(edge):
        pts.append((x, y))
        if 0 < i < len(edge) - 2:
            nx, ny = edge[i + 1]
            # a shallow tear between two tails, so the hem reads as cloth blown back, not as spikes
            pts.append(((x + nx) / 2 * 0.9, (y + ny) / 2 * 0.86))
    g.append(path(outline_of(pts, rng, 1.2), fill=INK, op=0.94))
    # folds fanning out from the shoulders, lighter along their ridges
    for x, y in tips[1:-1]:
        g.append(brush([(x * 0.18, 4), (x * 0.6, y * 0.55), (x * 0.9, y * 0.9)], 3.2, rng, fill=G1, op=0.85,
                       head=0.2, tail=0.6))
    g.append(dry([(-42, 16), (-30, 40), (-8, 54), (10, 50), (34, 42)], 4, rng, fill=G2, bristles=4, op=(0.2, 0.5),
                 gap=0.5))


def ninja_hidden(folder, seed):
    """The hidden ninja: a faint smudge on the paper, mostly transparent, a hint of the crouched form."""
    rng = random.Random(seed)
    d = Doc(128, 128, title="ninja hidden: faint smudge, mostly transparent")
    g = []
    g.append(blob(0, 0, 34, 30, rng, wob=0.14, rough=0.04, fill=G2, op=0.1))
    g.append(blob(2, 4, 24, 21, rng, wob=0.16, rough=0.05, fill=G1, op=0.1))
    g.append(blob(-1, -8, 10, 9, rng, wob=0.12, fill=INK, op=0.09))
    g.append(dry([(-24, 10), (-10, 22), (12, 24), (26, 10)], 7, rng, fill=G1, bristles=5, op=(0.06, 0.16), gap=0.6))
    g.append(dry([(-18, -16), (0, -22), (18, -16)], 5, rng, fill=G2, bristles=4, op=(0.05, 0.14), gap=0.6))
    for _ in range(10):
        g.append(circle(rng.uniform(-30, 30), rng.uniform(-26, 26), rng.uniform(0.6, 1.6), fill=INK,
                        op=rng.uniform(0.05, 0.15)))
    d.group(g, 64, 64)
    d.save(ROOT + folder + "/hidden.svg")


if __name__ == "__main__":
    # sabre soldier
    soldier_body("body", "sabre", 401, right=(38, -32), left=(-31, -26), title="sabre soldier body: armoured shoulders")
    helmet_head("sabre", 402)
    dao("sabre", 403)
    fallen("sabre", 404, headgear=fallen_helmet, weapon=fallen_dao, title="sabre soldier fallen, dao dropped, blood pool")
    # spearman: both hands on the spear along his right side
    soldier_body("body", "spearman", 411, right=(20, -34), left=(17, -8), pauldrons=False, robe=G2,
                 title="spearman body: both hands on the spear at his right")
    capped_head("spearman", 412)
    spear("spearman", 413)
    fallen("spearman", 414, headgear=fallen_capped, weapon=fallen_spear, armour=False,
           title="spearman fallen, spear beside him, blood pool")
    # archer: bow arm straight ahead, draw hand at the chest, quiver on the back
    soldier_body("body", "archer", 421, right=(8, -16), left=(-4, -44), pauldrons=False, width=0.92,
                 under=quiver, title="archer body: bow arm forward, quiver on the back")
    archer_head("archer", 422)
    bow("archer", 423)
    arrow("archer", 424)
    fallen("archer", 425, headgear=fallen_archer, weapon=fallen_bow, armour=False,
           title="archer fallen, bow and arrows spilled, blood pool")
    # shield bearer
    soldier_body("body", "shield", 431, right=(36, -22), left=(-14, -34), width=1.12, depth=1.1,
                 title="shield bearer body: broad, the left arm forward to the shield")
    heavy_head("shield", 432)
    shield("shield", 433)
    fallen("shield", 434, headgear=fallen_heavy, weapon=fallen_shield, title="shield bearer fallen under his shield")
    # ninja
    ninja_body("ninja", 441)
    ninja_head("ninja", 442)
    short_blade("ninja", 443)
    ninja_hidden("ninja", 444)
    fallen("ninja", 445, robe=INK, headgear=fallen_ninja, small=True, armour=False,
           title="ninja fallen, blade flung aside, blood pool")
