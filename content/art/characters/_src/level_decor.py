"""Level dressing: soft pieces laid on the ground under the figures, white on transparent so the scene tints
them (a lantern's pool of light, a wash of colour over the ground, a tuft of grass, a fallen leaf bed)."""
import math
import os
import random
import re
from ink import *

OUT = "level/"
WHITE = "#FFFFFF"


def light_pool():
    """Lantern light lying on the ground at night: even over its middle half (a figure standing in it has
    the same light all round), then soft to nothing at the rim, no hard edge."""
    S = 256
    d = Doc(S, S, title="a pool of light on the ground, even in the middle, soft to nothing at the rim, "
                        "white for tinting")
    d.defs.append(radial_gradient("pool", 0, 0, 128, [(0, WHITE, 0.95), (0.45, WHITE, 0.9), (0.75, WHITE, 0.4),
                                                      (1, WHITE, 0)]))
    d.group([circle(0, 0, 128, fill="url(#pool)")], S / 2, S / 2)
    d.save(OUT + "light_pool.svg")


def ground_wash():
    """A broad wash laid on damp paper: a soft lobed patch that fades to its edge, white for tinting."""
    rng = random.Random(733)
    S = 256
    d = Doc(S, S, title="a soft wash of colour on the ground, lobed, fading to its edge, white for tinting")
    d.defs.append(radial_gradient("wash", 0, 0, 124, [(0, WHITE, 0.9), (0.55, WHITE, 0.6), (1, WHITE, 0)]))
    g = [blob(0, 0, 120, 104, rng, wob=0.12, count=36, fill="url(#wash)")]
    for i in range(5):
        a = i * 2 * math.pi / 5 + rng.uniform(-0.3, 0.3)
        r = rng.uniform(40, 70)
        g.append(blob(r * math.cos(a), r * math.sin(a), rng.uniform(30, 46), rng.uniform(24, 40), rng, wob=0.15,
                      fill=WHITE, op=0.16))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "ground_wash.svg")


def grass_tuft():
    """A tuft of grass blades from above, thin brush flicks from one root, white for tinting."""
    rng = random.Random(741)
    S = 96
    d = Doc(S, S, title="a tuft of grass from above: blades flicked out from one root, white for tinting")
    g = []
    for i in range(11):
        a = i * 2 * math.pi / 11 + rng.uniform(-0.25, 0.25)
        L = rng.uniform(22, 42)
        bend = rng.uniform(-0.35, 0.35)
        pts = [(0, 0), (L * 0.5 * math.cos(a + bend * 0.5), L * 0.5 * math.sin(a + bend * 0.5)),
               (L * math.cos(a + bend), L * math.sin(a + bend))]
        g.append(brush(pts, rng.uniform(2.2, 3.4), rng, fill=WHITE, op=rng.uniform(0.6, 0.95), head=0.1, tail=0.9))
    g.append(blob(0, 0, 6, 5, rng, fill=WHITE, op=0.8))
    d.group(g, S / 2, S / 2)
    d.save(OUT + "grass_tuft.svg")


# The night grove's paper: the day's paper (level.py writes it first) with every colour multiplied by the
# night's. Drawn instead of the day's, it colours the ground for nothing, where a tint or a wash laid
# over it would cost the software renderer a pass of every pixel. The fighting floor is the starlit
# paper, cool and only a little darker than the day's so dark ink still reads on it; the forest's dark
# lies beyond the walls (night.py).
NIGHT_TINT = (0xD6, 0xEA, 0xFF)


def night_paper(tint=NIGHT_TINT, name="paper_night.svg", note="rice paper by starlight"):
    src = open(os.path.join(ART_ROOT, OUT, "paper.svg")).read()

    def mul(m):
        v = m.group(1)
        rgb = [int(v[i:i + 2], 16) for i in (0, 2, 4)]
        return "#%02X%02X%02X" % tuple(c * t // 255 for c, t in zip(rgb, tint))

    text = re.sub(r"#([0-9A-Fa-f]{6})\b", mul, src)
    text = text.replace("rice paper: seamless 512 px tile", note + ": seamless 512 px tile", 1)
    with open(os.path.join(ART_ROOT, OUT, name), "w") as f:
        f.write(text)


if __name__ == "__main__":
    night_paper()
    light_pool()
    ground_wash()
    grass_tuft()
