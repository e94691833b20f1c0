"""HUD and effect pieces: brush strips, aim arrow, dash end marker, warning seal, cursor rings, hearts, coin,
hat silhouette and its afterimage, and the paper backings that keep the HUD's controls legible over walls
and figures."""
import math
import random
from ink import *
from swordsman import hat_shape

OUT = "hud/"
WHITE = "#FFFFFF"


def periodic(rng, period, lo=1, hi=8, amp=1.0):
    """Smooth noise of x that repeats every `period` px."""
    terms = [(k, rng.uniform(-1, 1) / k ** 0.8, rng.uniform(0, math.tau)) for k in range(lo, hi + 1)]
    norm = sum(abs(a) for _, a, _ in terms) or 1
    return lambda x: amp * 1.5 * sum(a * math.sin(k * x / period * math.tau + p) for k, a, p in terms) / norm


def brush_strip(name, colour, seed):
    """A horizontal dry-brush stroke that tiles along x (256 px a repeat): bristle bands with ragged edges and
    broken streaks near the top and bottom."""
    rng = random.Random(seed)
    W, H = 256, 32
    tone = "white, for tinting" if colour == WHITE else "ink black"
    d = Doc(W, H, ppu=100, title=f"{name}: dry brush stroke, {tone}, tiles horizontally")
    top, bot = periodic(rng, W, 2, 12, 2.2), periodic(rng, W, 2, 12, 2.2)
    # the wet core: a band whose edges wander but meet themselves at x = 0 and x = 256
    xs = [i * 4 for i in range(-1, W // 4 + 2)]  # past both ends: no see-through edge column
    upper = [(x, 11 + top(x)) for x in xs]
    lower = [(x, 21 + bot(x)) for x in xs]
    d.add(path(poly_d(upper + lower[::-1]), fill=colour, op=0.75))
    # bristle streaks: thin bands along the stroke with gaps, wrapping round the repeat
    bands = 11
    for b in range(bands):
        y = 3.5 + b * (25 / (bands - 1))
        edge = abs(b - (bands - 1) / 2) / ((bands - 1) / 2)
        x = rng.uniform(0, W)
        end = x + W
        while x < end:
            L = rng.uniform(30, 120) * (1.2 - edge * 0.6)
            x1 = min(end, x + L)
            w = rng.uniform(1.2, 2.8) * (1.2 - edge * 0.5)
            o = rng.uniform(0.45, 0.95) * (1 - edge * 0.45)
            wave = rng.uniform(-0.8, 0.8)
            for shift in (0, -W):
                ctrl = [(x + shift, y), ((x + x1) / 2 + shift, y + wave), (x1 + shift, y - wave * 0.5)]
                if x1 + shift < 0 or x + shift > W:
                    continue
                d.add(brush(ctrl, w, rng, fill=colour, op=o, head=0.15, tail=0.3, rough=0.3, step=3))
            x = x1 + rng.uniform(3, 30) * (0.25 + edge * 1.5)
    d.save(OUT + name + ".svg")


def arrow_head():
    """A brush-made arrow head pointing up (+y); pivot at its base."""
    rng = random.Random(501)
    d = Doc(64, 64, pivot=(0.5, 0.25), ppu=100, title="arrow head: points up (+y), pivot at the base centre")
    g = []
    # two sweeping strokes meeting at the tip, a wash between them
    g.append(path(smooth_d([(0, -26), (14, 4), (18, 14), (0, 8), (-18, 14), (-14, 4)]), fill=INK, op=0.25))
    g.append(brush([(-20, 16), (-9, -4), (0, -27)], 7, rng, head=0.25, tail=0.15, rough=0.2))
    g.append(brush([(20, 16), (9, -4), (0, -27)], 7, rng, head=0.25, tail=0.15, rough=0.2))
    g.append(dry([(-17, 17), (0, 9), (17, 17)], 4, rng, bristles=3, op=(0.4, 0.8)))
    d.group(g, 32, 32)
    d.save(OUT + "arrow_head.svg")


def aim_arrow():
    """The aim line's arrow: stretched along a path segment, head at the far end. Drawn pointing down (-y)
    with its pivot at the top, so a transform whose up points back along the segment lays it along the
    segment. Only the bottom 200 px (the head) are drawn; the stretched middle is left clear for the line."""
    rng = random.Random(502)
    W, H = 100, 229
    d = Doc(W, H, pivot=(0.5, 1), ppu=100, border=(0, 200, 0, 8),
            title="aim arrow: head at the bottom pointing down (-y), pivot top centre, sliced")
    g = []
    # the head is drawn tall because the template squashes it along its length (about 0.16)
    tip = H - 4
    g.append(path(poly_d([(W / 2, tip), (W - 6, tip - 150), (W / 2, tip - 110), (6, tip - 150)]), fill=INK, op=0.22))
    g.append(brush([(8, tip - 170), (W / 2 - 10, tip - 60), (W / 2, tip)], 16, rng, head=0.3, tail=0.1, rough=0.2,
                   step=4))
    g.append(brush([(W - 8, tip - 170), (W / 2 + 10, tip - 60), (W / 2, tip)], 16, rng, head=0.3, tail=0.1,
                   rough=0.2, step=4))
    d.group(g)
    # the invisible top slice keeps the canvas; a near-clear trace marks the stretch region for editors
    d.add(path(poly_d([(W / 2 - 1, 2), (W / 2 + 1, 2), (W / 2 + 1, 27), (W / 2 - 1, 27)]), fill=INK, op=0.02))
    d.save(OUT + "aim_arrow.svg")


def dash_end():
    rng = random.Random(503)
    d = Doc(64, 64, ppu=100, title="dash end marker: ink circle with a red dot")
    g = []
    # an open brush circle: pressed at the start, lifting off dry at the end
    pts = arc_pts(0, 0, 20, -1.9, -1.9 + math.tau * 0.93, 24, 0.03, rng)
    g.append(brush(pts, 5.5, rng, head=0.08, tail=0.45, rough=0.18))
    g.append(dry(arc_pts(0, 0, 20.5, -1.9 + math.tau * 0.6, -1.9 + math.tau * 0.97, 10), 5, rng, bristles=4,
                 op=(0.3, 0.7)))
    g.append(blob(0, 0, 6.5, 6.5, rng, wob=0.08, fill=RED))
    g.append(blob(0.8, 0.8, 3.5, 3.2, rng, wob=0.1, fill="#8E2A20", op=0.6))
    d.group(g, 32, 32)
    d.save(OUT + "dash_end.svg")


def seal_square(g, rng, half, fill=RED):
    """A worn square seal: slightly irregular edges and paper showing through in specks."""
    pts = []
    for (x0, y0), (x1, y1) in (((-half, -half), (half, -half)), ((half, -half), (half, half)),
                               ((half, half), (-half, half)), ((-half, half), (-half, -half))):
        for i in range(6):
            t = i / 6
            pts.append((x0 + (x1 - x0) * t + rng.uniform(-1, 1), y0 + (y1 - y0) * t + rng.uniform(-1, 1)))
    g.append(path(poly_d(pts), fill=fill, op=0.95, extra='stroke="%s" stroke-width="2" stroke-linejoin="round"' % fill))


def worn(g, rng, half, count=40):
    for _ in range(count):
        x, y = rng.uniform(-half, half), rng.uniform(-half, half)
        g.append(circle(x, y, rng.uniform(0.3, 1.2), fill=PAPER, op=rng.uniform(0.3, 0.8)))
    for _ in range(3):
        x, y = rng.uniform(-half, half), rng.uniform(-half, half)
        a = rng.uniform(0, math.pi)
        g.append(brush([(x, y), (x + 8 * math.cos(a), y + 8 * math.sin(a))], 1.2, rng, fill=PAPER, op=0.5))


def warning():
    """Vermilion seal stamp with an exclamation mark left in paper colour."""
    rng = random.Random(504)
    d = Doc(64, 64, ppu=100, title="warning: vermilion seal with an exclamation mark")
    g = []
    seal_square(g, rng, 25)
    # the seal's inner border line
    g.append(path(poly_d([(-21, -21), (21, -21), (21, 21), (-21, 21)]), stroke=PAPER, sw=1.6, sop=0.8,
                  join="round"))
    # exclamation: a bar that thickens toward the top and tapers down, and a dot
    g.append(path(smooth_d([(-5, -15), (0, -17), (5, -15), (2.6, 5), (0, 7), (-2.6, 5)]), fill=PAPER))
    g.append(blob(0, 13, 3.8, 3.6, rng, wob=0.08, fill=PAPER))
    worn(g, rng, 24)
    d.group(g, 32, 32)
    d.save(OUT + "warning.svg")


def cursor_parts():
    """Cursor ring parts, white so they can be tinted: outer ring, inner ring, and the filled disc that the mana
    fill shows through."""
    rng = random.Random(505)
    d = Doc(128, 128, ppu=100, title="cursor outer ring, white for tinting")
    g = [ring(0, 0, 56, 6, rng, fill=WHITE, op=0.95, wob=0.01, rough=0.2, count=40)]
    # a few dry bristle arcs hugging the ring
    for a in (0.4, 2.3, 4.2):
        g.append(dry(arc_pts(0, 0, 56, a, a + 1.4, 10), 7, rng, fill=WHITE, bristles=4, op=(0.3, 0.7), gap=0.5))
    d.group(g, 64, 64)
    d.save(OUT + "cursor_outer.svg")

    d = Doc(128, 128, ppu=100, title="cursor inner ring, white for tinting")
    d.group([ring(0, 0, 40, 3, rng, fill=WHITE, op=0.95, wob=0.01, rough=0.15, count=36)], 64, 64)
    d.save(OUT + "cursor_inner.svg")

    d = Doc(128, 128, ppu=100, title="cursor fill disc, white, the mana fill mask")
    d.add(circle(64, 64, 52, fill=WHITE))
    d.save(OUT + "cursor_fill.svg")


def hat_seal_shape(w=26, h=12):
    """Side view of the bamboo hat: a wide shallow cone with a knob at its peak."""
    return [(-w, h * 0.5), (-w * 0.62, -h * 0.28), (-w * 0.3, -h * 0.72), (-w * 0.08, -h * 0.92), (0, -h),
            (w * 0.08, -h * 0.92), (w * 0.3, -h * 0.72), (w * 0.62, -h * 0.28), (w, h * 0.5), (w * 0.7, h * 0.78),
            (0, h * 0.9), (-w * 0.7, h * 0.78)]


def heart(name, full=True):
    """A heart of the HUD: a vermilion seal shaped like the bamboo hat seen from the side."""
    rng = random.Random(506 if full else 507)
    d = Doc(64, 64, ppu=100, title=f"{name}: hat-shaped vermilion seal" + ("" if full else ", spent (faint)"))
    g = []
    shape = hat_seal_shape(29, 15)
    if full:
        g.append(path(outline_of(shape, rng, 0.8), fill=RED, op=0.95))
        g.append(path(outline_of([(x * 1.04, y * 1.04) for x, y in shape], rng, 1.2), fill=RED, op=0.25))
        # strands of the hat, left in paper colour like a carved seal
        for k in (-3, -2, -1, 0, 1, 2, 3):
            g.append(brush([(k * 1.5, -11), (k * 8.5, 7)], 1.5, rng, fill=PAPER, op=0.8, head=0.2, tail=0.2))
        g.append(brush([(-24, 9), (0, 12.5), (24, 9)], 2, rng, fill=PAPER, op=0.8, head=0.1, tail=0.1))
        g.append(circle(0, -16.5, 3.2, fill=RED))
        g.append(circle(0, -13, 1.8, fill=PAPER, op=0.85))
        worn(g, rng, 18, 18)
    else:
        g.append(path(outline_of(shape, rng, 0.8), fill=G2, op=0.18))
        g.append(path(outline_of(shape, rng, 0.8), stroke=G2, sw=2, sop=0.55, join="round"))
    d.group(g, 32, 34)
    d.save(OUT + name + ".svg")


def heart_drop():
    """Alternative heart: a vermilion drop of ink."""
    rng = random.Random(508)
    d = Doc(64, 64, ppu=100, title="heart drop: a vermilion ink drop")
    g = []
    drop = [(0, -26), (8, -10), (16, 4), (15, 16), (6, 24), (-6, 24), (-15, 16), (-16, 4), (-8, -10)]
    g.append(path(outline_of(drop, rng, 0.6), fill=RED))
    g.append(path(outline_of([(x * 0.6 + 3, y * 0.55 + 8) for x, y in drop], rng, 0.6), fill="#8E2A20", op=0.45))
    g.append(brush([(-8, 2), (-10, 10), (-6, 16)], 3, rng, fill=PAPER, op=0.55))
    d.group(g, 32, 32)
    d.save(OUT + "heart_drop.svg")


def coin():
    """A gold cash coin with a square hole (cut with even-odd fill)."""
    rng = random.Random(509)
    d = Doc(64, 64, ppu=100, title="coin: aged gold, square hole")
    g = []
    R, h = 27, 7
    outer = blob_pts(0, 0, R, R, rng, wob=0.012, count=32)
    hole = [(-h, -h), (h, -h), (h, h), (-h, h)]
    gid = "coin_face"
    d.defs.append(radial_gradient(gid, -8, -9, R * 1.3, [(0, "#E2C27A", 1), (0.55, GOLD, 1), (1, "#8A6424", 1)]))
    g.append(path(smooth_d(outer) + poly_d(hole[::-1]), fill=f"url(#{gid})", extra='fill-rule="evenodd"'))
    g.append(ring(0, 0, R - 1.5, 2.6, rng, fill=INK, op=0.85, count=28))
    g.append(ring(0, 0, R - 6, 1.2, rng, fill="#6E4F1C", op=0.7, count=24))
    g.append(path(poly_d([(-h - 2, -h - 2), (h + 2, -h - 2), (h + 2, h + 2), (-h - 2, h + 2)]), stroke="#6E4F1C",
                  sw=1.6, sop=0.85, join="round"))
    g.append(path(poly_d(hole), stroke=INK, sw=1.4, join="round"))
    # four raised marks round the hole, in place of an inscription
    for a in range(4):
        t = a * math.pi / 2 - math.pi / 2
        cx, cy = 14.5 * math.cos(t), 14.5 * math.sin(t)
        px, py = -math.sin(t), math.cos(t)
        g.append(brush([(cx - px * 3.5, cy - py * 3.5), (cx + px * 3.5, cy + py * 3.5)], 2.2, rng, fill="#6E4F1C",
                       op=0.9, head=0.2, tail=0.3))
        g.append(brush([(cx - math.cos(t) * 2.5, cy - math.sin(t) * 2.5), (cx + math.cos(t) * 2.5, cy + math.sin(t) * 2.5)],
                       1.6, rng, fill="#6E4F1C", op=0.8))
    g.append(brush(arc_pts(0, 0, R - 4, -2.6, -1.5, 6), 2, rng, fill="#F6E6BE", op=0.7))
    d.group(g, 32, 32)
    d.save(OUT + "coin.svg")


def hat_silhouette():
    """Solid black outline of the straw hat, for afterimages."""
    rng = random.Random(201)  # same seed as the hat: the same rim
    d = Doc(96, 96, title="hat silhouette: solid black, same rim as the straw hat")
    d.group([path(smooth_d(hat_shape(rng, 36)), fill="#000000")], 48, 48)
    d.save(OUT + "hat_silhouette.svg")


def soft_edge(g, pts_of, rng, steps=5, spread=5.0, op=0.07):
    """A soft ink edge without filters: rings of faint wash spreading outward from the paper's rim, each wider
    and fainter, so the edge reads as ink bled into the paper."""
    for k in range(steps, 0, -1):
        g.append(path(smooth_d(pts_of(spread * k / steps, rng)), fill=INK, op=op * (1.2 - k / steps)))


def paper_disc():
    """A round paper backing for a round HUD control (the pause button's enso, the kill counter): rice paper,
    nearly opaque, with a soft ink edge and a dry brush touch along part of the rim."""
    rng = random.Random(511)
    d = Doc(128, 128, ppu=100, title="paper disc: round rice-paper backing with a soft ink edge, behind round HUD controls")
    g = []
    R = 54
    shape = harmonics(rng, 2, 5, 0.02)
    def rim(grow, r):
        return [((R + grow) * (1 + shape(t)) * math.cos(t), (R + grow) * (1 + shape(t)) * math.sin(t))
                for t in (i / 40 * math.tau for i in range(40))]
    soft_edge(g, rim, rng, steps=6, spread=8.0, op=0.08)
    g.append(path(smooth_d(rim(0, rng)), fill=PAPER))
    # the paper's own grain: a faint wash and a few fibres
    g.append(blob(-8, -10, R * 0.6, R * 0.45, rng, wob=0.05, fill=G3, op=0.04))
    for _ in range(6):
        a, r0 = rng.uniform(0, math.tau), rng.uniform(6, R - 12)
        x, y = r0 * math.cos(a), r0 * math.sin(a)
        b = rng.uniform(0, math.pi)
        g.append(brush([(x, y), (x + 9 * math.cos(b), y + 9 * math.sin(b))], 0.8, rng, fill=G3, op=0.3))
    g.append(dry(arc_pts(0, 0, R - 1, 2.3, 3.9, 10), 2.6, rng, fill=G1, bristles=3, op=(0.2, 0.45), gap=0.5))
    d.group(g, 64, 64)
    d.save(OUT + "paper_disc.svg")


def paper_strip():
    """A long paper backing for a row of HUD pieces (the hearts), sliced so it stretches to any length: rice
    paper with a soft ink edge, its ends rounded like a torn strip."""
    rng = random.Random(512)
    W, H, B = 192, 96, 44
    d = Doc(W, H, ppu=100, border=(B, B, B, B),
            title="paper strip: rice-paper backing for a row of HUD pieces, soft ink edge, stretches along x")
    g = []
    top, bot = periodic(rng, W, 2, 6, 0.8), periodic(rng, W, 2, 6, 0.8)
    def outline(grow, r):
        # straight along the stretched middle, round at the ends: the slices keep the ends
        m, ry = 10 - grow, H / 2 - 10 + grow
        pts = []
        for i in range(13):
            a = math.pi / 2 + i / 12 * math.pi
            pts.append((B + (B - m) * math.cos(a) * 0.9, H / 2 + ry * math.sin(a)))
        for x in (B + 4, W / 2, W - B - 4):
            pts.append((x, 10 - grow + top(x)))
        for i in range(13):
            a = -math.pi / 2 + i / 12 * math.pi
            pts.append((W - B + (B - m) * math.cos(a) * 0.9, H / 2 + ry * math.sin(a)))
        for x in (W - B - 4, W / 2, B + 4):
            pts.append((x, H - 10 + grow + bot(x)))
        return pts
    soft_edge(g, outline, rng, steps=6, spread=7.0, op=0.08)
    g.append(path(smooth_d(outline(0, rng)), fill=PAPER))
    g.append(dry([(14, 58), (12, 40), (24, 18)], 2.4, rng, fill=G1, bristles=3, op=(0.2, 0.45), gap=0.5))
    g.append(dry([(W - 14, 38), (W - 12, 56), (W - 24, 78)], 2.4, rng, fill=G1, bristles=3, op=(0.2, 0.45), gap=0.5))
    d.group(g)
    d.save(OUT + "paper_strip.svg")


def hat_afterimage():
    """The same silhouette at a tenth of the density: the dash afterimage draws it at a scale of 0.1."""
    rng = random.Random(201)
    d = Doc(96, 96, ppu=PPU_WORLD / 10,
            title="dash afterimage: the hat silhouette at ten times the size (the afterimage is drawn at a scale of 0.1)")
    d.group([path(smooth_d(hat_shape(rng, 36)), fill="#000000")], 48, 48)
    d.save(OUT + "hat_afterimage.svg")


if __name__ == "__main__":
    brush_strip("brush_strip_white", WHITE, 510)
    brush_strip("brush_strip_ink", INK, 510)
    arrow_head()
    aim_arrow()
    dash_end()
    warning()
    cursor_parts()
    heart("heart", True)
    heart("heart_empty", False)
    heart_drop()
    coin()
    hat_silhouette()
    paper_disc()
    paper_strip()
    hat_afterimage()
