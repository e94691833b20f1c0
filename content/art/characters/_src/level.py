"""Level pieces: rice-paper tile, wall segment, pillar, rock, bamboo, pine, stone lantern, ink splashes.
Props are seen from above; light is soft and general, shadows fall a little toward the lower right."""
import math
import random
from ink import *

OUT = "level/"


def wrapped(d, items, bbox, size):
    """Add items once, plus shifted copies where they cross an edge, so the tile repeats seamlessly."""
    x0, y0, x1, y1 = bbox
    for dx in (-size, 0, size):
        for dy in (-size, 0, size):
            if x1 + dx < 0 or x0 + dx > size or y1 + dy < 0 or y0 + dy > size:
                continue
            if dx == 0 and dy == 0:
                d.add(*items)
            else:
                d.body.append(f'<g transform="translate({dx} {dy})">' + "".join(items) + "</g>")


def bbox_of(pts, pad):
    xs, ys = [p[0] for p in pts], [p[1] for p in pts]
    return min(xs) - pad, min(ys) - pad, max(xs) + pad, max(ys) + pad


def paper():
    rng = random.Random(601)
    S = 512
    d = Doc(S, S, title="rice paper: seamless 512 px tile with fibres and grain")
    d.add(f'<rect x="-2" y="-2" width="{S + 4}" height="{S + 4}" fill="{PAPER}"/>')
    # broad uneven tone of handmade paper: soft-edged clouds (fading gradients placed by transform)
    for i, col in enumerate(("#E6DCC8", "#FAF6EE", "#EAE1CF")):
        d.defs.append(f'<radialGradient id="paper_m{i}" cx="0" cy="0" r="100" gradientUnits="userSpaceOnUse">'
                      f'<stop offset="0" stop-color="{col}" stop-opacity="1"/>'
                      f'<stop offset="0.6" stop-color="{col}" stop-opacity="0.5"/>'
                      f'<stop offset="1" stop-color="{col}" stop-opacity="0"/></radialGradient>')
    for _ in range(22):
        cx, cy = rng.uniform(0, S), rng.uniform(0, S)
        rx, ry = rng.uniform(50, 150), rng.uniform(40, 110)
        rot = rng.uniform(0, 180)
        el = (f'<circle cx="0" cy="0" r="100" fill="url(#paper_m{rng.randrange(3)})" '
              f'opacity="{rng.uniform(0.3, 0.6):.2f}" '
              f'transform="translate({n(cx)} {n(cy)}) rotate({rot:.0f}) scale({rx / 100:.3f} {ry / 100:.3f})"/>')
        m = max(rx, ry)
        wrapped(d, [el], (cx - m, cy - m, cx + m, cy + m), S)
    # fibres: thin curling hairs, lighter and darker than the paper
    for _ in range(190):
        x, y = rng.uniform(0, S), rng.uniform(0, S)
        L = rng.uniform(14, 80)
        a = rng.uniform(0, math.tau)
        curl = rng.uniform(-0.9, 0.9)
        pts = [(x, y)]
        for i in range(1, 5):
            a += curl * 0.35 + rng.uniform(-0.2, 0.2)
            x += math.cos(a) * L / 4
            y += math.sin(a) * L / 4
            pts.append((x, y))
        col = rng.choice(["#C9BFAE", "#BDB3A2", "#FFFFFF", "#FFFDF7", G3])
        el = path(smooth_d(pts, closed=False), stroke=col, sw=rng.uniform(0.45, 1.1), sop=rng.uniform(0.12, 0.32),
                  cap="round")
        wrapped(d, [el], bbox_of(pts, 2), S)
    # grain: scattered specks
    for _ in range(900):
        x, y = rng.uniform(0, S), rng.uniform(0, S)
        r = rng.uniform(0.3, 0.95)
        el = circle(x, y, r, fill=rng.choice(["#8C867C", G3, "#6F685E"]), op=rng.uniform(0.1, 0.32))
        wrapped(d, [el], (x - r, y - r, x + r, y + r), S)
    # a few larger flecks of bark in the pulp
    for _ in range(10):
        x, y = rng.uniform(0, S), rng.uniform(0, S)
        pts = blob_pts(x, y, rng.uniform(1, 2.2), rng.uniform(0.6, 1.2), rng, wob=0.2, count=8,
                       rot=rng.uniform(0, math.pi))
        wrapped(d, [path(smooth_d(pts), fill="#7A7064", op=rng.uniform(0.2, 0.4))], bbox_of(pts, 1), S)
    d.save(OUT + "paper.svg")


def periodic(rng, period, lo=1, hi=8, amp=1.0):
    terms = [(k, rng.uniform(-1, 1) / k ** 0.8, rng.uniform(0, math.tau)) for k in range(lo, hi + 1)]
    norm = sum(abs(a) for _, a, _ in terms) or 1
    return lambda x: amp * 1.5 * sum(a * math.sin(k * x / period * math.tau + p) for k, a, p in terms) / norm


def wall():
    """An ink brush block that tiles along x: heavy black body, bleeding edge, dry streaks."""
    rng = random.Random(602)
    W, H = 256, 64
    d = Doc(W, H, title="wall: ink brush block, 256 px repeat along x")
    xs = [i * 4 for i in range(-1, W // 4 + 2)]  # one step past each end: no see-through edge column
    for (t, b, amp, col, op) in ((3, 61, 2.2, G2, 0.25), (6, 58, 2.4, INK, 0.92)):
        top, bot = periodic(rng, W, 1, 14, amp), periodic(rng, W, 1, 14, amp)
        up = [(x, t + top(x)) for x in xs]
        lo = [(x, b + bot(x)) for x in xs]
        d.add(path(poly_d(up + lo[::-1]), fill=col, op=op))
    # a second layer of wash makes the ink uneven: darker pools, lighter lifts
    for _ in range(6):
        x, y = rng.uniform(0, W), rng.uniform(18, 46)
        pts = blob_pts(x, y, rng.uniform(20, 50), rng.uniform(6, 12), rng, wob=0.15)
        wrapped_x(d, [path(smooth_d(pts), fill=rng.choice([G1, "#000000"]), op=rng.uniform(0.2, 0.4))], pts, W)
    # dry streaks running with the stroke, where the brush lifted and the paper shows
    for _ in range(16):
        y = rng.uniform(10, 54)
        x = rng.uniform(0, W)
        L = rng.uniform(30, 110)
        ctrl = [(x, y), (x + L / 2, y + rng.uniform(-1.5, 1.5)), (x + L, y + rng.uniform(-1, 1))]
        edge = min(y - 8, 56 - y) < 8
        el = brush(ctrl, rng.uniform(0.8, 2.2), rng, fill=PAPER if edge else G2, op=rng.uniform(0.25, 0.55),
                   head=0.2, tail=0.4, rough=0.3)
        wrapped_x(d, [el], ctrl, W)
    # bristle lines along the top and bottom edges
    for y in (9, 55):
        x = 0
        while x < W:
            L = rng.uniform(25, 70)
            ctrl = [(x, y + rng.uniform(-1, 1)), (x + L, y + rng.uniform(-1, 1))]
            wrapped_x(d, [brush(ctrl, 1.4, rng, fill=G1, op=0.7, head=0.2, tail=0.3, rough=0.4)], ctrl, W)
            x += L + rng.uniform(4, 20)
    d.save(OUT + "wall.svg")


def wrapped_x(d, items, pts, W):
    xs = [p[0] for p in pts]
    lo, hi = min(xs) - 4, max(xs) + 4
    d.add(*items)
    for dx in (-W, W):
        if hi + dx > 0 and lo + dx < W:
            d.body.append(f'<g transform="translate({dx} 0)">' + "".join(items) + "</g>")


def pillar():
    rng = random.Random(603)
    d = Doc(128, 128, title="pillar: round column seen from above")
    g = []
    R = 44
    g.append(blob(7, 7, R + 6, R + 6, rng, wob=0.04, fill=INK, op=0.18))
    g.append(blob(0, 0, R + 6, R + 6, rng, wob=0.05, rough=0.02, fill=G2, op=0.2))
    d.defs.append(radial_gradient("pillar_top", -10, -12, R * 1.25, [(0, "#8E8981", 1), (0.6, G2, 1), (1, G1, 1)]))
    g.append(blob(0, 0, R, R, rng, wob=0.02, fill="url(#pillar_top)"))
    # the capital's lip and the column's end grain
    g.append(ring(0, 0, R - 2, 4.5, rng, fill=INK, op=0.95, rough=0.25, count=30))
    g.append(brush(arc_pts(0, 0, R, 0.2, 2.4, 14), 7, rng, head=0.3, tail=0.4))
    g.append(dry(arc_pts(0, 0, R + 1, 3.4, 5.6, 14), 5, rng, bristles=4, op=(0.4, 0.8)))
    for rr in (0.72, 0.48, 0.26):
        a = rng.uniform(0, math.tau)
        g.append(dry(arc_pts(0, 0, R * rr, a, a + rng.uniform(3.5, 5.5), 14, 0.04, rng), 2.6, rng, fill=G1,
                     bristles=3, op=(0.35, 0.7), gap=0.4))
    # a crack
    g.append(brush([(6, -8), (16, -14), (22, -26), (30, -29)], 1.6, rng, fill=INK, op=0.7, head=0.1, tail=0.6))
    g.append(circle(0, 0, 4, fill=G1, op=0.6))
    d.group(g, 64, 64)
    d.save(OUT + "pillar.svg")


def rock():
    rng = random.Random(604)
    W, H = 144, 120
    d = Doc(W, H, title="rock: seen from above, faceted, dry texture strokes and moss dots")
    g = []
    # a broken, faceted outline: straight-ish runs between corners
    corners = [(-54, -4), (-44, -28), (-22, -36), (-6, -46), (18, -40), (34, -30), (52, -10), (56, 8), (44, 26),
               (26, 34), (4, 44), (-20, 38), (-38, 30), (-52, 16)]
    outline = []
    for i, p in enumerate(corners):
        q = corners[(i + 1) % len(corners)]
        outline.append(p)
        outline.append(((p[0] + q[0]) / 2 + rng.uniform(-1.5, 1.5), (p[1] + q[1]) / 2 + rng.uniform(-1.5, 1.5)))
    g.append(path(poly_d([(x + 8, y + 8) for x, y in outline]), fill=INK, op=0.16))
    g.append(path(poly_d(outline), fill=G3, op=0.95, extra=f'stroke="{G3}" stroke-width="1.5" stroke-linejoin="round"'))
    # planes: a lit top, two shaded faces
    top = [(-40, -8), (-30, -26), (-8, -38), (12, -32), (8, -8), (-14, 6)]
    face1 = [(12, -32), (34, -30), (52, -10), (56, 8), (30, 4), (8, -8)]
    face2 = [(-14, 6), (8, -8), (30, 4), (44, 26), (26, 34), (4, 44), (-20, 38), (-22, 16)]
    g.append(path(poly_d(top), fill=PAPER, op=0.5))
    g.append(path(poly_d(face1), fill=G2, op=0.55))
    g.append(path(poly_d(face2), fill=G1, op=0.55))
    # ridges between the planes
    for ridge in ([(-40, -8), (-14, 6), (8, -8), (12, -32)], [(8, -8), (30, 4), (56, 8)], [(-14, 6), (-22, 16), (-20, 38)]):
        g.append(brush(ridge, 2.6, rng, fill=INK, op=0.75, head=0.15, tail=0.4, rough=0.3))
    # contour: heavy on the shaded side, dry on the lit side
    g.append(brush([(18, -40), (34, -30), (52, -10), (56, 8), (44, 26), (26, 34), (4, 44), (-20, 38)], 6, rng,
                   head=0.2, tail=0.3, rough=0.25))
    g.append(dry([(-20, 38), (-38, 30), (-52, 16), (-54, -4), (-44, -28), (-22, -36), (-6, -46), (18, -40)], 4, rng,
                 bristles=4, op=(0.45, 0.85)))
    # texture: short dry strokes laid along the planes
    for ctrl in (([20, -22], [32, -12], [40, 0]), ([14, 14], [24, 22], [30, 30]), ([-8, 20], [0, 30], [6, 38]),
                 ([36, -20], [46, -6]), ([-30, 18], [-22, 28])):
        g.append(dry([tuple(p) for p in ctrl], 5, rng, bristles=3, op=(0.35, 0.7), gap=0.4))
    # moss dots, the painter's punctuation
    for x, y in ((-26, -34), (-18, -37), (-10, -42), (38, -26), (44, -20), (-48, 14), (-44, 22)):
        g.append(blob(x, y, 2.4, 1.8, rng, wob=0.2, count=8, rot=rng.uniform(0, 3), fill=INK))
    d.group(g, W / 2, H / 2)
    d.save(OUT + "rock.svg")


def leaf(rng, x, y, ang, L, w, fill=INK, op=0.9):
    """A bamboo leaf: one press-and-lift stroke, broad near the base, a long point."""
    ctrl = [(x, y), (x + math.cos(ang) * L * 0.5 + math.cos(ang + 1.57) * L * 0.05,
                     y + math.sin(ang) * L * 0.5 + math.sin(ang + 1.57) * L * 0.05),
            (x + math.cos(ang) * L, y + math.sin(ang) * L)]
    return brush(ctrl, w, rng, fill=fill, op=op, head=0.3, tail=0.65, rough=0.12)


def bamboo():
    rng = random.Random(605)
    S = 192
    d = Doc(S, S, title="bamboo cluster seen from above: culms and leaf sprays")
    g = []
    g.append(blob(6, 6, 70, 64, rng, wob=0.12, fill=INK, op=0.1))
    culms = [(-14, -8, 8), (6, -16, 7), (14, 8, 8.5), (-6, 14, 6.5), (-28, 6, 6), (26, -6, 5.5), (2, 2, 5)]
    # far leaves: pale wash, then the culm tops, then near leaves in ink
    sprays = []
    for _ in range(14):
        a = rng.uniform(0, math.tau)
        r = rng.uniform(20, 52)
        sprays.append((r * math.cos(a), r * math.sin(a), a))
    for x, y, a in sprays[:7]:
        for k in range(4):
            g.append(leaf(rng, x, y, a + (k - 1.5) * 0.45, rng.uniform(26, 38), rng.uniform(5, 7), fill=G2, op=0.45))
    for x, y, r in culms:
        g.append(circle(x + 2, y + 2, r + 1.5, fill=INK, op=0.25))
        g.append(circle(x, y, r, fill=G1))
        g.append(ring(x, y, r - 0.8, 1.8, rng, fill=INK, count=12))
        g.append(circle(x - r * 0.3, y - r * 0.3, r * 0.35, fill=G3, op=0.55))
    for x, y, a in sprays[7:]:
        n_leaves = rng.choice([3, 4, 5])
        for k in range(n_leaves):
            g.append(leaf(rng, x, y, a + (k - (n_leaves - 1) / 2) * 0.42, rng.uniform(28, 44), rng.uniform(6, 8.5)))
    # twigs joining the sprays to the culms
    for (x, y, a), (cx, cy, _) in zip(sprays[7:], culms):
        g.append(brush([(cx, cy), ((cx + x) / 2, (cy + y) / 2 + 2), (x, y)], 1.4, rng, fill=INK, op=0.7, tail=0.3))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "bamboo.svg")


def pine():
    rng = random.Random(606)
    S = 256
    d = Doc(S, S, title="pine seen from above: branches and layered pads of needles")
    g = []
    g.append(blob(10, 10, 100, 94, rng, wob=0.14, fill=INK, op=0.08))
    # main branches from the trunk, gnarled
    branches = []
    for i in range(7):
        a = i / 7 * math.tau + rng.uniform(-0.3, 0.3)
        L = rng.uniform(84, 112)
        bend = rng.uniform(-0.35, 0.35)
        pts = [(0, 0), (L * 0.35 * math.cos(a - bend), L * 0.35 * math.sin(a - bend)),
               (L * 0.7 * math.cos(a + bend), L * 0.7 * math.sin(a + bend)), (L * math.cos(a), L * math.sin(a))]
        branches.append(pts)
        g.append(brush(pts, rng.uniform(7, 10), rng, fill=G1, op=0.95, head=0.05, tail=0.5, rough=0.3))
        g.append(dry(pts[:3], 5, rng, fill=G3, bristles=2, op=(0.2, 0.4)))
    pads = [(0, 0, 30, None)]
    for pts in branches:
        for j, f in ((1, 0.95), (2, 1.0), (3, 0.85)):
            x, y = pts[j]
            out = math.atan2(y, x)
            pads.append((x + rng.uniform(-5, 5), y + rng.uniform(-5, 5), rng.uniform(26, 36) * f, out))
            # a second fan off the side of the branch
            side = out + rng.choice([-1, 1]) * rng.uniform(0.9, 1.4)
            pads.append((x + 14 * math.cos(side), y + 14 * math.sin(side), rng.uniform(18, 26) * f, side))
    # far layer: grey washes and grey needles; near layer: black needles on top. Each pad is a fan of
    # needles opening away from the trunk.
    for layer, (wash_c, wash_o, needle_c, nop) in enumerate(((G2, 0.3, G2, (0.45, 0.75)), (G1, 0.22, INK, (0.6, 0.95)))):
        sel = pads[1::2] if layer == 0 else pads[0::2]
        for x, y, r, out in sel:
            g.append(blob(x, y, r * 0.9, r * 0.75, rng, wob=0.18, rough=0.05, rot=out or 0, fill=wash_c, op=wash_o))
        for x, y, r, out in sel:
            span = math.tau if out is None else rng.uniform(3.4, 4.2)
            base = 0 if out is None else out - span / 2
            k = int(r * (1.5 if out is None else 1.1))
            for i in range(k):
                a = base + span * (i + 0.5) / k + rng.uniform(-0.05, 0.05)
                L = r * rng.uniform(0.65, 1.05)
                bx, by = (x, y) if out is None else (x - math.cos(out) * r * 0.25, y - math.sin(out) * r * 0.25)
                g.append(brush([(bx + math.cos(a) * 1.5, by + math.sin(a) * 1.5), (bx + math.cos(a) * L, by + math.sin(a) * L)],
                               rng.uniform(1.2, 2.0), rng, fill=needle_c, op=rng.uniform(*nop), head=0.1, tail=0.6,
                               rough=0.15, step=4))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "pine.svg")


def lantern():
    """A low stone lantern seen from above: a hexagonal roof with lifted eaves, a jewel finial, a warm glow."""
    rng = random.Random(607)
    S = 120
    d = Doc(S, S, title="stone lantern, low, seen from above: hexagonal roof, jewel finial, lit")
    g = []
    d.defs.append(radial_gradient("lantern_glow", 0, 0, 58, [(0, GOLD, 0.5), (0.45, GOLD, 0.2), (1, GOLD, 0)]))
    g.append(circle(0, 0, 58, fill="url(#lantern_glow)"))
    g.append(blob(6, 6, 38, 38, rng, wob=0.05, fill=INK, op=0.2))
    # the eaves: six corners swept outward, the edges between them curving in
    roof = []
    for i in range(6):
        a = i * math.pi / 3 - math.pi / 2
        roof.append((42 * math.cos(a), 42 * math.sin(a)))
        b = a + math.pi / 6
        roof.append((33 * math.cos(b), 33 * math.sin(b)))
    g.append(path(smooth_d(roof), fill=G2))
    # faces of the roof, alternately lit and shaded, meeting at the finial
    for i in range(6):
        p, q, r = roof[2 * i], roof[2 * i + 1], roof[(2 * i + 2) % 12]
        shade = [0.0, 0.12, 0.3, 0.42, 0.3, 0.12][i]
        if shade:
            g.append(path(poly_d([(0, 0), p, q, r]), fill=INK, op=shade))
    for i in range(6):
        x, y = roof[2 * i]
        g.append(brush([(x, y), (x * 0.6, y * 0.6), (0, 0)], 3, rng, fill=INK, op=0.85, head=0.05, tail=0.5))
    g.append(path(smooth_d(roof), stroke=INK, sw=2.4, join="round"))
    g.append(brush([roof[2], roof[3], roof[4], roof[5], roof[6]], 3.5, rng, fill=INK, head=0.2, tail=0.3))
    # finial: lotus collar and the jewel
    g.append(circle(0, 0, 10, fill=G1))
    g.append(ring(0, 0, 9.5, 1.8, rng, fill=INK, count=12))
    g.append(circle(0, 0, 5.2, fill=G3))
    g.append(circle(-1.5, -1.8, 1.8, fill=PAPER, op=0.85))
    # light spilling from the fire box below, past the eaves
    for i in range(3):
        a = i * 2 * math.pi / 3 + 0.5
        g.append(brush(arc_pts(0, 0, 40, a - 0.3, a + 0.3, 4), 3.2, rng, fill=GOLD, op=0.7, head=0.3, tail=0.3))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "lantern.svg")


def splash(name, seed, size, lobes, stretch, flung, specks):
    """A drop of ink hitting the paper: a lobed pool that bled at its edge, drops flung out on thin necks,
    fine spatter."""
    rng = random.Random(seed)
    d = Doc(size, size, title=f"{name}: ink splash")
    g = []
    R = size * 0.19
    g.append(blob(0, 0, R * 1.3 * stretch, R * 1.25, rng, wob=0.2, rough=0.06, count=40, fill=G2, op=0.18))
    # the pool: an irregular body with a few bulging lobes
    g.append(blob(0, 0, R * stretch, R, rng, wob=0.17, rough=0.05, count=40, fill=INK, op=0.88))
    for _ in range(lobes):
        a = rng.uniform(0, math.tau)
        r = R * rng.uniform(0.7, 0.95)
        g.append(blob(math.cos(a) * r * stretch, math.sin(a) * r, R * rng.uniform(0.3, 0.5), R * rng.uniform(0.25, 0.4),
                      rng, wob=0.2, rot=a, fill=INK, op=0.88))
    g.append(blob(R * 0.1, -R * 0.1, R * 0.55 * stretch, R * 0.5, rng, wob=0.2, fill="#000000", op=0.35))
    # flung drops, each joined to the pool by a thin neck of ink
    for _ in range(flung):
        a = rng.uniform(0, math.tau)
        L = rng.uniform(1.35, 2.2) * R
        ex, ey = math.cos(a) * L * stretch, math.sin(a) * L
        sx, sy = math.cos(a) * R * 0.8 * stretch, math.sin(a) * R * 0.8
        if rng.random() < 0.65:
            g.append(brush([(sx, sy), ((sx + ex) / 2 + rng.uniform(-2, 2), (sy + ey) / 2 + rng.uniform(-2, 2)), (ex, ey)],
                           rng.uniform(1.5, 3.2), rng, fill=INK, op=0.85, head=0.4, tail=0.2, rough=0.2))
        g.append(blob(ex, ey, rng.uniform(2.5, 5.5), rng.uniform(2.2, 4.5), rng, wob=0.12, count=12, rot=a, fill=INK,
                      op=0.9))
    for _ in range(specks):
        a = rng.uniform(0, math.tau)
        r = rng.uniform(1.1, 2.4) * R
        x, y = math.cos(a) * r * stretch, math.sin(a) * r
        if abs(x) > size / 2 - 4 or abs(y) > size / 2 - 4:
            continue
        g.append(circle(x, y, rng.uniform(0.5, 2.0), fill=INK, op=rng.uniform(0.5, 0.95)))
    d.group(g, size / 2, size / 2)
    d.save(OUT + name + ".svg")


def gate():
    """A gate leaf seen from above: a plank door 3 units long, lacquered vermilion between black iron bands,
    studs down its length. The hinge end is at the left (x = 0 of the art, pivot at the left edge's middle)."""
    rng = random.Random(614)
    W, H = 256, 40
    d = Doc(W, H, pivot=(0.0, 0.5), title="gate leaf: planks in vermilion lacquer, iron bands, studs; hinge at left")
    d.add(path(poly_d([(2, 3), (W - 2, 4), (W - 1, H - 3), (1, H - 2)]), fill=INK, op=0.95))
    # three planks, each a vermilion stroke with the grain left dry
    for k, y in enumerate((10, 20, 30)):
        ctrl = [(6, y + rng.uniform(-0.6, 0.6)), (W / 2, y + rng.uniform(-0.8, 0.8)), (W - 6, y + rng.uniform(-0.6, 0.6))]
        d.add(brush(ctrl, 8.5, rng, fill=RED, op=0.9, head=0.05, tail=0.08, rough=0.08))
        for _ in range(5):
            x = rng.uniform(10, W - 60)
            L = rng.uniform(25, 60)
            d.add(brush([(x, y + rng.uniform(-2, 2)), (x + L, y + rng.uniform(-2, 2))], 0.9, rng, fill=INK, op=0.45,
                        head=0.3, tail=0.4, rough=0.3))
    # iron bands across the planks and a row of studs on each
    for x in (18, 96, 174, 238):
        d.add(brush([(x, 3), (x + rng.uniform(-1, 1), H / 2), (x, H - 3)], 7, rng, fill=INK, op=0.95, head=0.05,
                    tail=0.05, rough=0.1))
        for y in (10, 20, 30):
            d.add(circle(x, y, 2.1, fill=G3, op=0.9))
    # the hinge: a round iron pin at the left end
    d.add(circle(6, H / 2, 6, fill=INK), circle(5, H / 2 - 1.5, 2, fill=G2))
    d.save(OUT + "gate.svg")


def plaque():
    """A small vermilion plaque seen from above, the character 关 brushed on it in ink; hung on the gate."""
    rng = random.Random(615)
    S = 72
    d = Doc(S, S, title="gate plaque: vermilion board with 关 in ink")
    g = [blob(3, 3, 30, 30, rng, wob=0.04, fill=INK, op=0.25),
         path(poly_d([(-27, -29), (28, -28), (29, 28), (-28, 29)]), fill=RED, op=0.95),
         path(poly_d([(-24, -25), (24, -24), (25, 24), (-24, 25)]), stroke=INK, sw=2.5, join="round")]
    # 关: two dots, two bars, then the sweeping pair below
    g.append(brush([(-11, -21), (-8, -17), (-6, -14)], 4.5, rng, head=0.2, tail=0.5))
    g.append(brush([(11, -21), (8, -17), (6, -14)], 4.5, rng, head=0.2, tail=0.5))
    g.append(brush([(-15, -8), (0, -8.5), (15, -8)], 4, rng, head=0.15, tail=0.3))
    g.append(brush([(-19, 3), (0, 2.5), (19, 3)], 4.2, rng, head=0.15, tail=0.3))
    g.append(brush([(0, -8), (-1, 6), (-7, 15), (-17, 22)], 4.4, rng, head=0.1, tail=0.7))
    g.append(brush([(1, 6), (7, 14), (18, 21)], 5, rng, head=0.3, tail=0.4))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "plaque.svg")


def falling_leaf():
    """One bamboo leaf adrift, seen from above, pointing up (+y)."""
    rng = random.Random(616)
    W, H = 24, 48
    d = Doc(W, H, title="falling bamboo leaf, tip up")
    d.add(leaf(rng, W / 2 + 1, H - 5, -math.pi / 2 + 0.05, 40, 7.5, fill=G1, op=0.85))
    d.add(brush([(W / 2 + 1, H - 3), (W / 2 + 1, H - 8)], 1.2, rng, fill=INK, op=0.8))
    d.save(OUT + "falling_leaf.svg")


def canopy():
    """Bamboo leaves overhanging the room from above its wall, drawn dark: they sit over the fight and are
    faded there, so they frame the edge without hiding anyone."""
    rng = random.Random(617)
    W, H = 384, 192
    d = Doc(W, H, pivot=(0.5, 1.0), title="overhanging bamboo sprays, hanging down from the top edge")
    g = []
    for _ in range(7):
        x = rng.uniform(20, W - 20)
        g.append(brush([(x, -4), (x + rng.uniform(-20, 20), 40), (x + rng.uniform(-40, 40), rng.uniform(70, 120))],
                       rng.uniform(2, 3.5), rng, fill=INK, op=0.8, tail=0.4))
    for _ in range(16):
        x, y = rng.uniform(20, W - 20), rng.uniform(30, 150)
        a0 = math.pi / 2 + rng.uniform(-1.0, 1.0)
        count = rng.choice([3, 4, 5])
        for k in range(count):
            g.append(leaf(rng, x, y, a0 + (k - (count - 1) / 2) * 0.4, rng.uniform(34, 52), rng.uniform(7, 10),
                          fill=rng.choice([INK, G1]), op=rng.uniform(0.75, 0.95)))
    d.add(*g)
    d.save(OUT + "canopy.svg")


def exit_mark():
    """The way out, brushed on the floor: a vermilion ring left open toward the room, an arrow of ink."""
    rng = random.Random(618)
    S = 160
    d = Doc(S, S, title="exit mark on the floor: open vermilion ring and an ink arrow pointing out (+x)")
    g = [blob(0, 0, 66, 66, rng, wob=0.1, fill=RED, op=0.12)]
    g.append(brush(arc_pts(0, 0, 60, 0.8, math.tau - 0.8, 16, wob=0.02, rng=rng), 7, rng, fill=RED, op=0.9,
                   head=0.1, tail=0.35))
    g.append(brush([(-34, 0), (0, -1), (34, 0)], 8, rng, fill=INK, op=0.9, head=0.1, tail=0.2))
    g.append(brush([(12, -20), (24, -10), (36, 0)], 7, rng, fill=INK, op=0.9, head=0.1, tail=0.5))
    g.append(brush([(12, 20), (24, 10), (36, 0)], 7, rng, fill=INK, op=0.9, head=0.1, tail=0.5))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "exit_mark.svg")


def raked_gravel():
    """Raked gravel round a stone, seen from above: rings drawn by the rake, pale grey on the paper.
    Placed under rocks in the sleeping garden; the centre is left empty for the stone."""
    rng = random.Random(619)
    S = 384
    d = Doc(S, S, title="raked gravel rings round a stone: pale rake lines, empty centre")
    g = []
    for k in range(6):
        r = 70 + k * 19
        pts = arc_pts(0, 0, r, 0, math.tau, 40, wob=0.012, rng=rng)
        g.append(brush(pts + [pts[0]], rng.uniform(2.2, 3.0), rng, fill=G3, op=rng.uniform(0.45, 0.6), head=0.02,
                       tail=0.02, rough=0.25))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "raked_gravel.svg")


if __name__ == "__main__":
    paper()
    wall()
    pillar()
    rock()
    bamboo()
    pine()
    lantern()
    splash("splash_a", 611, 192, 5, 1.0, 9, 40)
    splash("splash_b", 612, 192, 4, 1.45, 7, 30)
    splash("splash_c", 613, 160, 7, 0.85, 13, 60)
    gate()
    plaque()
    falling_leaf()
    canopy()
    exit_mark()
    raked_gravel()
