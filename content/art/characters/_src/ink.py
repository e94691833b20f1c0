"""Brush helpers for the ink-wash SVG art: wobbly washes, tapered dry-brush strokes, ragged rings.

Everything here writes plain SVG that nanosvg (SDL2_image) renders: paths, circles, gradients, opacity.
No filters, masks or clip paths. Coordinates are SVG pixels, y down; "forward" for characters is -y.
"""
import math
import os
import random

PAPER = "#F2EBDD"
INK = "#1B1B1B"
G1 = "#3A3A3A"
G2 = "#6B6B6B"
G3 = "#A8A39A"
RED = "#C23B2E"
GOLD = "#B8893A"
PPU_WORLD = 85.333  # 128 px = 1.5 world units

# Where Doc.save writes: the folder holding characters/, hud/ and level/ (content/art unless make_all.py
# is given another). Saved paths are relative to it.
ART_ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "../.."))


def n(v):
    s = f"{v:.1f}"
    if s.endswith(".0"):
        s = s[:-2]
    return "0" if s == "-0" else s


def harmonics(rng, lo=1, hi=5, amp=1.0, falloff=1.0):
    """A smooth periodic function of an angle (period 2 pi), mean 0, peak near amp."""
    terms = [(k, rng.uniform(-1, 1) * amp / (k ** falloff), rng.uniform(0, math.tau)) for k in range(lo, hi + 1)]
    norm = max(1e-6, sum(abs(a) for _, a, _ in terms))
    scale = amp / norm * 1.6
    return lambda t: sum(a * math.sin(k * t + p) for k, a, p in terms) * scale


def noise1d(rng, octaves=3, base=3.0):
    """Smooth non-periodic noise on [0, 1] (sum of random sines), roughly in -1..1."""
    terms = []
    for o in range(octaves):
        f = base * (2 ** o) * rng.uniform(0.8, 1.25)
        terms.append((f, rng.uniform(0, math.tau), 0.5 ** o))
    norm = sum(a for _, _, a in terms)
    return lambda t: sum(a * math.sin(f * t * math.tau + p) for f, p, a in terms) / norm


def catmull(pts, closed=False, per=6):
    """Dense polyline through the points (Catmull-Rom)."""
    out = []
    m = len(pts)
    segs = m if closed else m - 1
    for i in range(segs):
        p0 = pts[(i - 1) % m] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % m]
        p3 = pts[(i + 2) % m] if closed or i + 2 < m else pts[-1]
        for s in range(per):
            t = s / per
            t2, t3 = t * t, t * t * t
            x = 0.5 * ((2 * p1[0]) + (-p0[0] + p2[0]) * t + (2 * p0[0] - 5 * p1[0] + 4 * p2[0] - p3[0]) * t2 + (-p0[0] + 3 * p1[0] - 3 * p2[0] + p3[0]) * t3)
            y = 0.5 * ((2 * p1[1]) + (-p0[1] + p2[1]) * t + (2 * p0[1] - 5 * p1[1] + 4 * p2[1] - p3[1]) * t2 + (-p0[1] + 3 * p1[1] - 3 * p2[1] + p3[1]) * t3)
            out.append((x, y))
    if not closed:
        out.append(pts[-1])
    return out


def smooth_d(pts, closed=True):
    """Path data of a smooth curve through the points (Catmull-Rom as cubic Beziers)."""
    m = len(pts)
    if m < 2:
        return ""
    d = [f"M{n(pts[0][0])} {n(pts[0][1])}"]
    segs = m if closed else m - 1
    for i in range(segs):
        p0 = pts[(i - 1) % m] if closed or i > 0 else pts[0]
        p1 = pts[i]
        p2 = pts[(i + 1) % m]
        p3 = pts[(i + 2) % m] if closed or i + 2 < m else pts[-1]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d.append(f"C{n(c1[0])} {n(c1[1])} {n(c2[0])} {n(c2[1])} {n(p2[0])} {n(p2[1])}")
    if closed:
        d.append("Z")
    return "".join(d)


def poly_d(pts, closed=True):
    d = "M" + " ".join(f"{n(x)} {n(y)}" for x, y in pts)
    return d + ("Z" if closed else "")


def attrs(fill=None, op=None, stroke=None, sw=None, sop=None, cap=None, join=None, extra=""):
    a = []
    a.append(f'fill="{fill}"' if fill else 'fill="none"')
    if op is not None and op < 1:
        a.append(f'fill-opacity="{op:.2f}"')
    if stroke:
        a.append(f'stroke="{stroke}"')
        if sw is not None:
            a.append(f'stroke-width="{n(sw) if sw >= 1 else f"{sw:.2f}"}"')
        if sop is not None and sop < 1:
            a.append(f'stroke-opacity="{sop:.2f}"')
        if cap:
            a.append(f'stroke-linecap="{cap}"')
        if join:
            a.append(f'stroke-linejoin="{join}"')
    if extra:
        a.append(extra)
    return " ".join(a)


def path(d, **kw):
    return f'<path d="{d}" {attrs(**kw)}/>'


def circle(cx, cy, r, **kw):
    return f'<circle cx="{n(cx)}" cy="{n(cy)}" r="{n(r) if r >= 1 else f"{r:.2f}"}" {attrs(**kw)}/>'


def ellipse(cx, cy, rx, ry, **kw):
    return f'<ellipse cx="{n(cx)}" cy="{n(cy)}" rx="{n(rx)}" ry="{n(ry)}" {attrs(**kw)}/>'


# ---------------------------------------------------------------- shapes

def blob_pts(cx, cy, rx, ry, rng, wob=0.08, rough=0.0, count=28, rot=0.0, lo=2, hi=6):
    """Points of a wobbly ellipse; `rough` adds fine dry-brush raggedness."""
    f = harmonics(rng, lo, hi, wob)
    g = harmonics(rng, 9, 19, rough, 0.3) if rough > 0 else (lambda t: 0)
    cr, sr = math.cos(rot), math.sin(rot)
    pts = []
    for i in range(count):
        t = i / count * math.tau
        r = 1 + f(t) + g(t)
        x, y = rx * r * math.cos(t), ry * r * math.sin(t)
        pts.append((cx + x * cr - y * sr, cy + x * sr + y * cr))
    return pts


def blob(cx, cy, rx, ry, rng, wob=0.08, rough=0.0, count=28, rot=0.0, **kw):
    return path(smooth_d(blob_pts(cx, cy, rx, ry, rng, wob, rough, count, rot)), **kw)


def jitter_pts(pts, rng, amt):
    return [(x + rng.uniform(-amt, amt), y + rng.uniform(-amt, amt)) for x, y in pts]


def outline_of(pts, rng, wob=1.5):
    return smooth_d(jitter_pts(pts, rng, wob))


# ---------------------------------------------------------------- brush strokes

def _resample(line, step):
    """Polyline resampled to about `step` px spacing; returns points and their arc fraction."""
    dists = [0.0]
    for i in range(1, len(line)):
        dists.append(dists[-1] + math.dist(line[i - 1], line[i]))
    total = dists[-1] or 1e-6
    count = max(2, int(total / step) + 1)
    out, j = [], 0
    for k in range(count):
        s = total * k / (count - 1)
        while j < len(line) - 2 and dists[j + 1] < s:
            j += 1
        seg = dists[j + 1] - dists[j] or 1e-6
        u = (s - dists[j]) / seg
        out.append((line[j][0] + (line[j + 1][0] - line[j][0]) * u, line[j][1] + (line[j + 1][1] - line[j][1]) * u, s / total))
    return out, total


def stroke_outline(ctrl, width, rng, head=0.15, tail=0.35, rough=0.12, step=2.5, wmin=0.0, closed=False,
                   profile=None):
    """Closed outline polygon of a tapered brush stroke along the control points.

    head/tail: share of the length over which the stroke swells in and tapers out. rough: edge wobble as a
    share of the width. profile(t) may replace the taper (returns a width factor)."""
    line = catmull(ctrl, closed=closed, per=8)
    if closed:
        line.append(line[0])
    pts, total = _resample(line, step)
    nl, nr = noise1d(rng, 3, max(2.0, total / 40)), noise1d(rng, 3, max(2.0, total / 40))
    fine_l, fine_r = noise1d(rng, 2, max(6.0, total / 6)), noise1d(rng, 2, max(6.0, total / 6))
    left, right = [], []
    for i, (x, y, t) in enumerate(pts):
        a = pts[max(0, i - 1)]
        b = pts[min(len(pts) - 1, i + 1)]
        dx, dy = b[0] - a[0], b[1] - a[1]
        L = math.hypot(dx, dy) or 1e-6
        nx, ny = -dy / L, dx / L
        t = min(1.0, max(0.0, t))
        if profile:
            w = profile(t)
        else:
            w = 1.0
            if head > 0 and t < head:
                w = max(0.0, math.sin(t / head * math.pi / 2)) ** 0.7
            if tail > 0 and t > 1 - tail:
                w = min(w, max(0.0, math.sin((1 - t) / tail * math.pi / 2)) ** 0.9)
        w = max(wmin, w) * width / 2
        wl = w * (1 + rough * nl(t) + rough * 0.6 * fine_l(t))
        wr = w * (1 + rough * nr(t) + rough * 0.6 * fine_r(t))
        left.append((x + nx * wl, y + ny * wl))
        right.append((x - nx * wr, y - ny * wr))
    if closed:
        return left, right
    return left + right[::-1]


def brush(ctrl, width, rng, fill=INK, op=1.0, **kw):
    """One solid tapered brush stroke."""
    return path(poly_d(stroke_outline(ctrl, width, rng, **kw)), fill=fill, op=op)


def ring(cx, cy, r, width, rng, fill=INK, op=1.0, wob=0.03, rough=0.15, count=24, rot=0.0):
    """A closed ring of ink (annulus) with ragged edges, as one even-odd path."""
    f = harmonics(rng, 2, 5, wob)
    ctrl = []
    for i in range(count):
        t = i / count * math.tau + rot
        rr = r * (1 + f(t))
        ctrl.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    left, right = stroke_outline(ctrl, width, rng, head=0, tail=0, rough=rough, closed=True)
    d = poly_d(left) + poly_d(right)
    return path(d, fill=fill, op=op, extra='fill-rule="evenodd"')


def arc_pts(cx, cy, r, a0, a1, count=12, wob=0.0, rng=None):
    pts = []
    f = harmonics(rng, 2, 4, wob) if (wob and rng) else (lambda t: 0)
    for i in range(count + 1):
        t = a0 + (a1 - a0) * i / count
        rr = r * (1 + f(t))
        pts.append((cx + rr * math.cos(t), cy + rr * math.sin(t)))
    return pts


def dry(ctrl, width, rng, fill=INK, bristles=7, op=(0.55, 0.95), head=0.1, tail=0.3, gap=0.35, step=2.5,
        spread=1.0):
    """A dry-brush stroke: several thin bristle strokes side by side; some run out early or skip,
    leaving paper showing through along the tail."""
    line = catmull(ctrl, per=8)
    pts, total = _resample(line, step)
    out = []
    bw = width / bristles * 1.9
    for b in range(bristles):
        off = ((b + 0.5) / bristles - 0.5) * width * spread
        # the bristle's own span along the stroke
        t0 = rng.uniform(0, 0.12)
        edge = abs(off) / (width / 2 + 1e-6)
        t1 = 1 - rng.uniform(0, gap) * (0.4 + edge)
        segs = [(t0, t1)]
        if rng.random() < gap and t1 - t0 > 0.4:
            cut = rng.uniform(t0 + 0.3 * (t1 - t0), t1 - 0.1 * (t1 - t0))
            segs = [(t0, cut), (cut + rng.uniform(0.04, 0.12), t1)]
        for s0, s1 in segs:
            if s1 - s0 < 0.06:
                continue
            sub = []
            for i, (x, y, t) in enumerate(pts):
                if s0 <= t <= s1:
                    a = pts[max(0, i - 1)]
                    c = pts[min(len(pts) - 1, i + 1)]
                    dx, dy = c[0] - a[0], c[1] - a[1]
                    L = math.hypot(dx, dy) or 1e-6
                    # bristles close in toward the tip
                    squeeze = 1.0
                    if t < head:
                        squeeze = 0.35 + 0.65 * t / head
                    if t > 1 - tail:
                        squeeze = min(squeeze, 0.35 + 0.65 * (1 - t) / tail)
                    sub.append((x - dy / L * off * squeeze, y + dx / L * off * squeeze))
            if len(sub) < 3:
                continue
            w = bw * rng.uniform(0.6, 1.2) * (1 - 0.45 * edge)
            o = rng.uniform(*op)
            out.append(path(poly_d(stroke_outline(sub, w, rng, head=0.12, tail=0.4, rough=0.25, step=step)),
                            fill=fill, op=o))
    return "".join(out)


def wash(ctrl, width, rng, fill=G2, op=0.3, **kw):
    """A broad soft wash: a wide stroke with a fainter halo."""
    return (brush(ctrl, width * 1.35, rng, fill=fill, op=op * 0.45, head=0.25, tail=0.35, rough=0.2, **kw) +
            brush(ctrl, width, rng, fill=fill, op=op, head=0.2, tail=0.3, rough=0.15, **kw))


def speckle(cx, cy, rx, ry, count, rng, fill=INK, rmin=0.4, rmax=1.4, op=(0.2, 0.6)):
    out = []
    for _ in range(count):
        a = rng.uniform(0, math.tau)
        d = math.sqrt(rng.random())
        out.append(circle(cx + math.cos(a) * rx * d, cy + math.sin(a) * ry * d, rng.uniform(rmin, rmax),
                          fill=fill, op=rng.uniform(*op)))
    return "".join(out)


def rot_pts(pts, ang, cx=0.0, cy=0.0):
    c, s = math.cos(ang), math.sin(ang)
    return [(cx + (x - cx) * c - (y - cy) * s, cy + (x - cx) * s + (y - cy) * c) for x, y in pts]


def radial_gradient(gid, cx, cy, r, stops, fx=None, fy=None):
    s = "".join(f'<stop offset="{o:.2f}" stop-color="{c}" stop-opacity="{a:.2f}"/>' for o, c, a in stops)
    f = f' fx="{n(fx)}" fy="{n(fy)}"' if fx is not None else ""
    return (f'<radialGradient id="{gid}" cx="{n(cx)}" cy="{n(cy)}" r="{n(r)}"{f} '
            f'gradientUnits="userSpaceOnUse">{s}</radialGradient>')


def linear_gradient(gid, x1, y1, x2, y2, stops):
    s = "".join(f'<stop offset="{o:.2f}" stop-color="{c}" stop-opacity="{a:.2f}"/>' for o, c, a in stops)
    return (f'<linearGradient id="{gid}" x1="{n(x1)}" y1="{n(y1)}" x2="{n(x2)}" y2="{n(y2)}" '
            f'gradientUnits="userSpaceOnUse">{s}</linearGradient>')


class Doc:
    """One SVG file: size in px, pivot (fraction from the bottom-left), pixels per world unit."""

    def __init__(self, w, h, pivot=(0.5, 0.5), ppu=PPU_WORLD, border=None, title=""):
        self.w, self.h, self.pivot, self.ppu, self.border, self.title = w, h, pivot, ppu, border, title
        self.defs, self.body = [], []

    def add(self, *items):
        for it in items:
            if it:
                self.body.append(it)
        return self

    def group(self, items, tx=0.0, ty=0.0, rot=0.0, scale=1.0, opacity=None):
        tr = []
        if tx or ty:
            tr.append(f"translate({n(tx)} {n(ty)})")
        if rot:
            tr.append(f"rotate({rot:.1f})")
        if scale != 1:
            tr.append(f"scale({scale:.3f})")
        t = f' transform="{" ".join(tr)}"' if tr else ""
        o = f' opacity="{opacity:.2f}"' if opacity is not None else ""
        self.body.append(f"<g{t}{o}>" + "".join(i for i in items if i) + "</g>")
        return self

    def text(self):
        extra = f' data-border="{" ".join(n(b) for b in self.border)}"' if self.border else ""
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{n(self.w)}" height="{n(self.h)}" '
                f'viewBox="0 0 {n(self.w)} {n(self.h)}" data-ppu="{self.ppu:g}" '
                f'data-pivot="{self.pivot[0]:g} {self.pivot[1]:g}"{extra}>\n')
        note = f"<!-- {self.title} -->\n" if self.title else ""
        defs = ("<defs>" + "".join(self.defs) + "</defs>\n") if self.defs else ""
        return head + note + defs + "\n".join(self.body) + "\n</svg>\n"

    def save(self, p):
        """Writes the file at `p`, relative to ART_ROOT."""
        p = os.path.join(ART_ROOT, p)
        os.makedirs(os.path.dirname(p), exist_ok=True)
        with open(p, "w") as f:
            f.write(self.text())
