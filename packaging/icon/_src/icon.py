#!/usr/bin/env python3
"""The game's icon in its ink style: an ensō brushed on paper, cut by the swordsman's dash stroke, with the
red seal in the corner. Writes inkblade.svg and the same drawing rasterised as inkblade.png (256 x 256).

Every shape is a polygon, so the PNG is filled here from the very polygons the SVG holds (even-odd rule,
16 samples a pixel) and needs nothing beyond the standard library. The palette is the art's (content/art).

  python3 packaging/icon/_src/icon.py [--out DIR]     (default: packaging/icon)
"""
import argparse
import math
import os
import random
import struct
import zlib

PAPER = "#F2EBDD"
INK = "#1B1B1B"
G1 = "#3A3A3A"
G3 = "#A8A39A"
RED = "#C23B2E"
SIZE = 256


def rounded_square(x0, y0, x1, y1, r, per=10):
    pts = []
    for cx, cy, a0 in ((x1 - r, y0 + r, -90), (x1 - r, y1 - r, 0), (x0 + r, y1 - r, 90), (x0 + r, y0 + r, 180)):
        for i in range(per + 1):
            a = math.radians(a0 + 90 * i / per)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def wobble(rng, terms=4, amp=1.0):
    ks = [(k, rng.uniform(-1, 1) * amp / k, rng.uniform(0, math.tau)) for k in range(1, terms + 1)]
    return lambda t: sum(a * math.sin(k * t + p) for k, a, p in ks)


def ring_stroke(rng, cx, cy, radius, start, sweep, width, steps=120):
    """A brushed arc: thick where the brush lands, thinning and breaking up where it lifts."""
    w_out, w_in = wobble(rng, 5, 2.5), wobble(rng, 5, 2.0)
    outer, inner = [], []
    for i in range(steps + 1):
        u = i / steps
        a = start + sweep * u
        w = width * (0.35 + 0.65 * math.sin(math.pi * min(1.0, u * 1.6 + 0.08)) ** 0.6) * (1.0 - 0.75 * u ** 3)
        ro = radius + w * 0.5 + w_out(a)
        ri = radius - w * 0.5 + w_in(a)
        outer.append((cx + ro * math.cos(a), cy + ro * math.sin(a)))
        inner.append((cx + ri * math.cos(a), cy + ri * math.sin(a)))
    return outer + inner[::-1]


def taper(p0, p1, width, bulge=0.0, steps=40, head=0.12):
    """A stroke from p0 (blunt, where the blade starts) to p1 (a point), slightly curved."""
    dx, dy = p1[0] - p0[0], p1[1] - p0[1]
    length = math.hypot(dx, dy)
    nx, ny = -dy / length, dx / length
    left, right = [], []
    for i in range(steps + 1):
        u = i / steps
        bend = bulge * math.sin(math.pi * u)
        cx, cy = p0[0] + dx * u + nx * bend, p0[1] + dy * u + ny * bend
        w = width * 0.5 * (min(1.0, u / head) ** 0.5) * (1.0 - u) ** 0.8
        left.append((cx + nx * w, cy + ny * w))
        right.append((cx - nx * w, cy - ny * w))
    return left + right[::-1]


def blob(rng, cx, cy, r, amp, steps=64):
    f = wobble(rng, 5, amp)
    return [(cx + (r + f(t)) * math.cos(t), cy + (r + f(t)) * math.sin(t))
            for t in (math.tau * i / steps for i in range(steps))]


def drawing():
    """The icon as (polygons, colour, opacity), painted in order; a shape may hold several polygons."""
    rng = random.Random(20)
    shapes = [([rounded_square(8, 8, 248, 248, 44)], PAPER, 1.0)]
    shapes.append(([blob(rng, 124, 132, 92, 9)], G3, 0.22))
    # The ensō: one heavy pass and two dry bristle passes beside it, open at the upper right.
    start, sweep = math.radians(-40), math.radians(-318)
    shapes.append(([ring_stroke(rng, 126, 132, 80, start, sweep, 26)], INK, 0.9))
    for offset, width, alpha in ((7, 5, 0.55), (-8, 4, 0.45)):
        shapes.append(([ring_stroke(rng, 126, 132, 80 + offset, start - 0.05, sweep * 0.82, width)], G1, alpha))
    # The dash: from the lower left out through the ring's opening, its trail a thin dry line.
    shapes.append(([taper((40, 214), (226, 34), 22, bulge=-6)], INK, 0.95))
    shapes.append(([taper((28, 226), (120, 132), 4, bulge=3, head=0.3)], G1, 0.6))
    # The seal: a red square with two strokes left as paper.
    seal = rounded_square(184, 184, 226, 226, 5, per=3)
    cut_a = taper((192, 196), (218, 199), 5, head=0.2)
    cut_b = taper((203, 190), (206, 220), 5, head=0.2)
    shapes.append(([seal], RED, 0.92))
    shapes.append(([cut_a, cut_b], PAPER, 0.95))
    return shapes


def fmt(v):
    s = f"{v:.1f}"
    return s[:-2] if s.endswith(".0") else s


def svg(shapes):
    out = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">']
    for polys, colour, alpha in shapes:
        d = " ".join("M" + " L".join(f"{fmt(x)} {fmt(y)}" for x, y in p) + " Z" for p in polys)
        op = "" if alpha >= 1.0 else f' fill-opacity="{alpha:g}"'
        out.append(f'  <path fill="{colour}"{op} fill-rule="evenodd" d="{d}"/>')
    out.append("</svg>")
    return "\n".join(out) + "\n"


def coverage(polys, sub=4):
    """Per-pixel coverage (0..1) of the polygons by the even-odd rule, sub x sub samples a pixel."""
    cov = [[0.0] * SIZE for _ in range(SIZE)]
    edges = []
    for p in polys:
        for i in range(len(p)):
            (x0, y0), (x1, y1) = p[i], p[(i + 1) % len(p)]
            if y0 != y1:
                edges.append((x0, y0, x1, y1))
    weight = 1.0 / (sub * sub)
    for sy in range(SIZE * sub):
        y = (sy + 0.5) / sub
        xs = sorted(x0 + (y - y0) * (x1 - x0) / (y1 - y0) for x0, y0, x1, y1 in edges
                    if (y0 <= y < y1) or (y1 <= y < y0))
        row = cov[sy // sub]
        for a, b in zip(xs[0::2], xs[1::2]):
            for sx in range(max(0, math.ceil(a * sub - 0.5)), min(SIZE * sub, math.ceil(b * sub - 0.5))):
                row[sx // sub] += weight
    return cov


def png(shapes):
    canvas = [[(0.0, 0.0, 0.0, 0.0)] * SIZE for _ in range(SIZE)]  # premultiplied RGBA
    for polys, colour, alpha in shapes:
        r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (1, 3, 5))
        cov = coverage(polys)
        for y in range(SIZE):
            row, crow = canvas[y], cov[y]
            for x in range(SIZE):
                a = min(1.0, crow[x]) * alpha
                if a > 0:
                    pr, pg, pb, pa = row[x]
                    row[x] = (r * a + pr * (1 - a), g * a + pg * (1 - a), b * a + pb * (1 - a), a + pa * (1 - a))
    raw = bytearray()
    for row in canvas:
        raw.append(0)
        for pr, pg, pb, pa in row:
            if pa > 0:
                raw += bytes((round(pr / pa * 255), round(pg / pa * 255), round(pb / pa * 255), round(pa * 255)))
            else:
                raw += b"\0\0\0\0"

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")))
    args = ap.parse_args()
    os.makedirs(args.out, exist_ok=True)
    shapes = drawing()
    with open(os.path.join(args.out, "inkblade.svg"), "w", encoding="utf-8") as f:
        f.write(svg(shapes))
    with open(os.path.join(args.out, "inkblade.png"), "wb") as f:
        f.write(png(shapes))


if __name__ == "__main__":
    main()
