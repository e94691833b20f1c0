"""The levels' look: walls as brush strokes, and each room dressed for its place (levels.py calls in here).

Walls. Every wall that levels.wall() makes (a box collider and the tiled wall picture) becomes one stroke of
the brush (the engine's InkStroke): its outline is the wall's box, except where two walls meet at a corner,
where both are cut along the corner's bisector (mitred) so the two strokes join edge to edge instead of one
square end with the other bar through it. The collider is a polygon of exactly that outline, so the aim line
banks where the ink is. A second, ink-less stroke on the background layer lays its soft wash shadow on the
floor side: toward the room's middle for the outer walls, southward (the light comes from the north) for
the walls standing in the room.
"""
import json
import math
import os
import random

# Ends of two walls closer than this (world units) to where their middle lines cross make a corner.
JOIN_REACH = 0.8
# Walls meeting at less than this angle (degrees off straight on) are left overlapping: their mitre
# would run far out.
MIN_TURN = 12.0
MAX_MITRE = 1.6  # a mitre corner at most this far from the crossing point; beyond it the walls overlap
SHADOW_DEPTH = 0.4
SHADOW_COLOR = "#3A3A3A40"
LIGHT = (0.25, -1.0)  # the way the walls standing in a room throw their shadows (north light)


def r3(v):
    return round(v, 3)


def _is_wall(o):
    comps = o.get("components", [])
    return (len(comps) == 2 and comps[0]["type"] == "BoxCollider2D" and comps[1]["type"] == "SpriteRenderer"
            and comps[1].get("sprite") == "art/level/wall.svg" and not o.get("children"))


class _Stroke:
    def __init__(self, o, outer):
        self.o, self.outer = o, outer
        self.cx, self.cy = o["position"][0], o["position"][1]
        self.angle = math.radians(o.get("rotation", 0))
        self.length, self.thick = o["components"][0]["size"]
        self.d = (math.cos(self.angle), math.sin(self.angle))
        # Local outline: right-start, right-end, left-end, left-start (counter-clockwise).
        L, T = self.length / 2, self.thick / 2
        self.pts = [[-L, -T], [L, -T], [L, T], [-L, T]]

    def end(self, which):
        s = 1 if which == "end" else -1
        return (self.cx + s * self.d[0] * self.length / 2, self.cy + s * self.d[1] * self.length / 2)

    def inward(self, which):
        """The direction along the stroke toward this end (into the corner)."""
        s = 1 if which == "end" else -1
        return (s * self.d[0], s * self.d[1])

    def to_local(self, p):
        x, y = p[0] - self.cx, p[1] - self.cy
        c, s = self.d
        return [x * c + y * s, -x * s + y * c]


def _cross(a, b):
    return a[0] * b[1] - a[1] * b[0]


def _meet(p, d, q, e):
    """Where the lines p + t d and q + u e cross, or None when they are parallel."""
    den = _cross(d, e)
    if abs(den) < 1e-9:
        return None
    t = _cross((q[0] - p[0], q[1] - p[1]), e) / den
    return (p[0] + t * d[0], p[1] + t * d[1])


def _left(d):
    return (-d[1], d[0])


def _mitre(a, ea, b, eb):
    """Cuts stroke a's end `ea` and stroke b's end `eb` along their corner's bisector, if they make one."""
    da, db = a.inward(ea), b.inward(eb)
    turn = math.degrees(math.acos(max(-1.0, min(1.0, -(da[0] * db[0] + da[1] * db[1])))))
    if turn < MIN_TURN or turn > 180 - MIN_TURN:
        return False
    x = _meet(a.end(ea), da, b.end(eb), db)
    if x is None:
        return False
    if math.dist(x, a.end(ea)) > JOIN_REACH or math.dist(x, b.end(eb)) > JOIN_REACH:
        return False
    ta, tb = a.thick / 2, b.thick / 2
    la, lb = _left(da), _left(db)
    pa, pb = a.end(ea), b.end(eb)
    # Followed as one path (into the corner along a, out along b), a's left side runs on into b's right.
    p1 = _meet((pa[0] + la[0] * ta, pa[1] + la[1] * ta), da, (pb[0] - lb[0] * tb, pb[1] - lb[1] * tb), db)
    p2 = _meet((pa[0] - la[0] * ta, pa[1] - la[1] * ta), da, (pb[0] + lb[0] * tb, pb[1] + lb[1] * tb), db)
    if p1 is None or p2 is None or math.dist(p1, x) > MAX_MITRE or math.dist(p2, x) > MAX_MITRE:
        return False
    # Local corners: at a's "end" its left (y > 0) is the left of the way in; at its "start" the right is.
    _set_end(a, ea, p1, p2)
    _set_end(b, eb, p2, p1)
    return True


def _set_end(s, which, left_of_way_in, right_of_way_in):
    if which == "end":
        s.pts[2], s.pts[1] = s.to_local(left_of_way_in), s.to_local(right_of_way_in)
    else:
        s.pts[0], s.pts[3] = s.to_local(left_of_way_in), s.to_local(right_of_way_in)


def _shadow(s):
    """The shadow's offset in the stroke's local units: across it, toward the floor."""
    if s.outer:
        toward = (-s.cx, -s.cy)
    else:
        toward = LIGHT
    c, sn = s.d
    across = -toward[0] * sn + toward[1] * c  # the local y of `toward`
    return [0.0, r3(SHADOW_DEPTH if across >= 0 else -SHADOW_DEPTH)]


def brush_walls(outer, inner):
    """The walls of `outer` (the room's own) and `inner` (standing in it), those made by levels.wall() drawn
    as joined brush strokes; anything else (a gate post, a breakable) is passed through unchanged."""
    strokes, out = [], []
    for group, is_outer in ((outer, True), (inner, False)):
        for o in group:
            if _is_wall(o):
                strokes.append(_Stroke(o, is_outer))
                out.append(strokes[-1])
            else:
                out.append(o)
    joined = set()
    for i, a in enumerate(strokes):
        for ea in ("start", "end"):
            if (i, ea) in joined:
                continue
            for j in range(i + 1, len(strokes)):
                for eb in ("start", "end"):
                    if (j, eb) in joined or (i, ea) in joined:
                        continue
                    if _mitre(a, ea, strokes[j], eb):
                        joined.add((i, ea))
                        joined.add((j, eb))
    return [_stroke_object(x) if isinstance(x, _Stroke) else x for x in out]


def _stroke_object(s):
    o = s.o
    pts = [[r3(p[0]), r3(p[1])] for p in s.pts]
    return {
        "name": o["name"],
        "layer": o["layer"],
        "position": o["position"],
        "rotation": o.get("rotation", 0),
        "components": [
            {"type": "PolygonCollider2D", "points": pts},
            {"type": "InkStroke", "points": pts, "repeat": r3(2.4 + (len(o["name"]) % 5) * 0.15),
             "sortingOrder": 3},
        ],
        "children": [
            {"name": "Shadow", "components": [
                {"type": "InkStroke", "points": pts, "color": "#1B1B1B00", "shadow": _shadow(s),
                 "shadowColor": SHADOW_COLOR, "sortingLayerName": "Background", "sortingOrder": 3}]},
        ],
    }


# ---------------------------------------------------------------------------------------------
# Rooms with a sense of place. Each level's ground is washed in the colour of its place, dressed with
# props under the figures (grass, stones, fallen leaves) and the ink spattered by earlier fights, with
# leaves overhanging the walls above them (faded from the start so nobody hides under them). The
# fighting floor in the middle stays nearly bare paper: the washes gather toward the walls and corners,
# so an enemy anywhere in the room stands out as well as on bare paper (the level look test measures it).
#
# Themes: (the place's wash colour, kept for a later baked ground; opacity 0: no wash drawn), props colour,
# props, splatter count, overhang count)
THEMES = {
    "Level_1": ("#F4F7EC", 0x00, "#4E5A3C", ("grass", "leaves"), 5, 0),    # bamboo grove
    "Level_2": ("#F7F3EC", 0x00, "#6B6B6B", ("moss", "leaves"), 6, 2),     # courtyard
    "Level_3": ("#F1F3F5", 0x00, "#6B6B6B", ("pebbles", "moss"), 4, 2),    # stone garden
    "Level_4": ("#F8F0E2", 0x00, "#5C4A32", ("pebbles", "grass"), 10, 2),  # city gate
    "Level_5": ("#FFFFFF", 0x00, "#2A3040", ("grass", "leaves"), 6, 0),    # night forest (lit below)
    "Level_6": ("#F2F6EA", 0x00, "#4E5A3C", ("leaves", "grass"), 6, 0),    # bamboo hall
    "Level_7": ("#FAF0E6", 0x00, "#5C3E2C", ("pebbles", "moss"), 8, 2),    # kiln yard
    "Level_8": ("#EEF2F6", 0x00, "#3E4E5E", ("moss", "grass"), 6, 0),     # pavilion by the pond
    "Level_9": ("#F8F4EA", 0x00, "#6B6B6B", ("moss", "leaves"), 7, 2),     # temple courtyard
    "Level_10": ("#EEEEEE", 0x00, "#3A3A3A", ("pebbles", "grass"), 12, 2),  # the sword graves
    "Endless": ("#F3F3F1", 0x00, "#6B6B6B", ("pebbles", "grass"), 10, 2),
}
# The night level, a moonless night: a pale fighting floor in starlight (art/level/paper_night.svg, cool
# and a little darker than the day's paper) ringed by the forest's dark (paper_night_deep.svg beyond the
# walls and in the cut corners), warm lantern pools on the floor, and the figures inked deeper, as dark as
# silhouettes against the pale paper. `light`: the lanterns' light; `corner`: the room's cut corners
# (levels.room's chamfer).
NIGHT = {"Level_5": {"light": "#FFE7BC", "corner": 3.5}}
NIGHT_INK = "#646C86"  # the night's multiply on an enemy's figure (its parts, not the fallen body)
NIGHT_FOREST = "#6A7290"  # the night's multiply on the trees beyond the walls
POOL_SCALE = 3.0  # a lantern's pool, 9 units across
WALL_HALF = 0.375  # half a wall's thickness (levels.THICK): the dark begins under the wall's middle
# Rooms whose grey dusk filter gives way to their washes (it dulled the whole floor, figures included).
CLEAR_DUSK = {"Level_8", "Level_10"}
RIM = 3.2  # the washes and props keep within this far of the walls


def _seed(name):
    return sum((i + 1) * ord(c) for i, c in enumerate(name))


def _sprite(name, sprite, x, y, rotation, scale, color, layer="Background", order=1, z=1):
    return {"name": name, "position": [r3(x), r3(y), z], "rotation": r3(rotation), "scale": r3(scale),
            "components": [{"type": "SpriteRenderer", "sprite": sprite, "color": color, "sortingLayerName": layer,
                            "sortingOrder": order}]}


def _square_turn(rng):
    """A quarter turn at random: the software renderer copies an unturned (or quarter-turned) sprite as a
    rectangle, where any other angle costs it triangles."""
    return 90 * rng.randrange(4)


def _rim_spot(rng, w, h, depth=RIM):
    """A point within `depth` of one of the room's walls."""
    side = rng.randrange(4)
    d = rng.uniform(0.4, depth)
    if side < 2:
        x = rng.uniform(-w / 2 + 0.5, w / 2 - 0.5)
        return x, (h / 2 - d) * (1 if side == 0 else -1)
    y = rng.uniform(-h / 2 + 0.5, h / 2 - 0.5)
    return (w / 2 - d) * (1 if side == 2 else -1), y


def _hex(color, alpha):
    return "%s%02X" % (color, max(0, min(255, alpha)))


def _lantern_spots(props):
    return [(o["position"][0], o["position"][1]) for o in props
            if o.get("components") and o["components"][0].get("sprite") == "art/level/lantern.svg"]


def dress(name, w, h, props, dusk):
    """`props` (the level's own floor pieces) with the room's dressing added, and the ground's tint: the
    night level's grey filter (`dusk`) gives way to its pale starlit paper lit by lantern pools."""
    theme = THEMES.get(name)
    if not theme:
        return props, dusk
    _, _, ink, kinds, splatters, overhangs = theme
    rng = random.Random(_seed(name))
    out = []
    # Props under the figures, near the walls.
    sprites = {"grass": "art/level/grass_tuft.svg", "moss": "art/level/grass_tuft.svg",
               "leaves": "art/level/falling_leaf.svg", "pebbles": "art/level/rock.svg"}
    for kind in kinds:
        count = 6 if kind != "pebbles" else 4
        for k in range(count):
            x, y = _rim_spot(rng, w, h, 2.0)
            if kind == "pebbles":
                scale, op = rng.uniform(0.18, 0.32), 0x70
            elif kind == "leaves":
                scale, op = rng.uniform(0.8, 1.2), 0x60
            else:
                scale, op = rng.uniform(0.5, 0.9) * (0.7 if kind == "moss" else 1.0), 0x68
            out.append(_sprite("%s%d" % (kind.capitalize(), k + 1), sprites[kind], x, y, _square_turn(rng), scale,
                               _hex(ink, op), order=2))
    # The ink of earlier fights: spatter flung toward the walls, faint, small.
    for k in range(min(splatters, 5)):
        x, y = _rim_spot(rng, w, h)
        out.append(_sprite("Spatter%d" % (k + 1), "art/level/splash_%s.svg" % "abc"[k % 3], x, y, _square_turn(rng),
                           rng.uniform(0.45, 0.8), "#1B1B1B26", order=1))
    # Leaves hanging in over the walls, above the figures, faded from the start.
    for k in range(overhangs):
        corner = [(-1, 1), (1, -1), (1, 1), (-1, -1)][k % 4]
        out.append({"name": "Overhang%d" % (k + 1), "position": [r3(corner[0] * (w / 2 + 0.6)), r3(corner[1] * (h / 2 + 0.6))],
                    "rotation": 135 if corner[1] > 0 else -45, "scale": 1.5,
                    "components": [{"type": "SpriteRenderer", "sprite": "art/level/canopy.svg", "sortingLayerName": "FX",
                                    "sortingOrder": 30},
                                   {"type": "FadeOnTrigger", "hidescale": 0.3}]})
    night = NIGHT.get(name)
    if night:
        # Each lantern's pool, and lanterns hung over the fighting floor so the night can be fought in.
        spots = _lantern_spots(props)
        hung = [(-8.0, 0.5), (-4.5, 5.5), (-4.5, -5.5), (5.0, 5.5), (5.0, -5.5), (12.0, 1.5)]
        for k, (x, y) in enumerate(spots + hung):
            out.append(_sprite("LanternLight%d" % (k + 1), "art/level/light_pool.svg", x, y, 0, POOL_SCALE,
                               _hex(night["light"], 0xD0), order=1, z=3))
        for k, (x, y) in enumerate(hung):
            out.append(_sprite("HungLantern%d" % (k + 1), "art/level/lantern.svg", x, y, 0, 0.5, "#FFFFFFFF",
                               layer="Background", order=3, z=1))
        dusk = None
    if name in CLEAR_DUSK:
        dusk = None
    return props + out, dusk


def tint_paper(floor_object, name):
    """The night level's ground: the pale starlit paper over the room, the forest's dark paper beyond its walls
    (four pieces round it, none under another: a tint or a wash laid over the whole ground would cost the
    software renderer a pass of every pixel) and in its cut corners. The day levels keep bare paper and
    carry their place in their props."""
    night = NIGHT.get(name)
    if not night:
        return floor_object
    kids = floor_object["children"]
    paper = next(k for k in kids if k["name"] == "Paper")
    c = paper["components"][0]
    W, H = c["size"]  # the whole ground: the room and a margin round it
    w, h = W - 24, H - 20  # the room (levels.floor)
    x, y = w / 2 + WALL_HALF, h / 2 + WALL_HALF
    c["sprite"] = "art/level/paper_night.svg"
    c["size"] = [r3(2 * x), r3(2 * y)]
    z = paper["position"][2]

    def deep(label, cx, cy, sw, sh):
        return {"name": "Dark" + label, "position": [r3(cx), r3(cy), z],
                "components": [{"type": "SpriteRenderer", "sprite": "art/level/paper_night_deep.svg",
                                "drawMode": "Tiled", "size": [r3(sw), r3(sh)], "sortingLayerName": "Background",
                                "sortingOrder": 0}]}

    band = (H / 2 - y)
    dark = [deep("North", 0, y + band / 2, W, band), deep("South", 0, -y - band / 2, W, band),
            deep("West", -(x + (W / 2 - x) / 2), 0, W / 2 - x, 2 * y),
            deep("East", x + (W / 2 - x) / 2, 0, W / 2 - x, 2 * y)]
    # The cut corners: each a square of the corner's depth at the room's box corner, its triangle turned
    # to face the room (north-east unturned; quarter turns only, which the renderer copies as rectangles).
    side = night["corner"] + WALL_HALF
    for label, sx, sy, turn in (("NE", 1, 1, 0), ("NW", -1, 1, 90), ("SW", -1, -1, 180), ("SE", 1, -1, 270)):
        dark.append({"name": "DarkCorner" + label, "position": [r3(sx * (x - side / 2)), r3(sy * (y - side / 2)), z],
                     "rotation": turn, "scale": r3(side / 3.0),
                     "components": [{"type": "SpriteRenderer", "sprite": "art/level/night_corner.svg",
                                     "sortingLayerName": "Background", "sortingOrder": 0}]})
    at = kids.index(paper) + 1
    floor_object["children"] = kids[:at] + dark + kids[at:]
    return floor_object


def _figure_sprites(entry, root):
    """The paths of the living figure's sprite renderers in `entry`'s template (the fallen body's aside)."""
    with open(os.path.join(root, entry["template"]), encoding="utf-8") as f:
        t = json.load(f)
    out = []

    def walk(o, path):
        for ch in o.get("children", []):
            p = path + ch["name"]
            for c in ch.get("components", []):
                if c["type"] == "SpriteRenderer" and c.get("sortingLayerName", "Default") != "DiedBody":
                    out.append(p + ":SpriteRenderer")
            walk(ch, p + "/")

    walk(t, "")
    return out


def night_figures(scene, name, content_root):
    """At night the enemies' figures are inked deeper (their parts' colours multiplied by NIGHT_INK):
    dark shapes against the pale floor, read at a glance however the lanterns fall. Their fall (the
    body and blood left on the ground) keeps its own colours."""
    if name not in NIGHT:
        return scene
    for o in scene["objects"]:
        if o.get("name") != "Enemies":
            continue
        for e in o["children"]:
            over = e.setdefault("override", {})
            for path in _figure_sprites(e, content_root):
                over.setdefault(path, {})["color"] = NIGHT_INK
    return scene
