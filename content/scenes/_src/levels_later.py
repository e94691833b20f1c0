"""Story levels 6 to 9, built with the pieces of levels.py (which writes them with the first five).

Each of these rooms has breakable scenery in play: lattice screens and stacks of wine jars that close a short
way between two parts of the room. They are walls while they stand (layer 8: the aim line banks off them and
the enemies' navigation goes round them); the swordsman's body breaks one when it touches it (a dash that banks
off it does), the level's one explosion scatters the pieces, and the navigation surface is rebuilt so the
enemies come through the gap. The long way round is always open, so a level never depends on breaking one.
"""
import math

# Pictures and their sizes in world units (art/level/*.svg at 85.333 px a unit).
SCREEN = ("art/level/lattice_screen.svg", 3.0, 0.61)
JARS = ("art/level/jar.svg", "art/level/jar_pale.svg")
JAR_RADIUS = 0.4
FRAGMENT_LAYER = 10


def r3(v):
    return round(v, 3)


def breakable_parts(name, x, y, rotation, sprite, trigger, block, fragments):
    """A breakable on the wall layer: its picture and fracture (pieces on the fragment layer, no gravity, the
    scene seen from above), a trigger of its shape that the swordsman's body breaks it by, and a solid block
    a little inside it that the navigation surface carves out."""
    return {
        "name": name,
        "layer": 8,
        "position": [r3(x), r3(y)],
        "rotation": r3(rotation),
        "components": [
            {"type": "SpriteRenderer", "sprite": sprite, "sortingOrder": 3},
            {"type": "Explodable", "fragmentLayer": FRAGMENT_LAYER, "fragmentCount": fragments,
             "fragmentGravityScale": 0, "scatter": 0.04},
            dict(trigger, isTrigger=True),
            {"type": "ExplodeOnTriggerIn"},
        ],
        "children": [{"name": "Block", "layer": 8, "components": [block]}],
    }


def screen(name, x, y, rotation):
    """A lattice screen 3 units long across a gap, at its centre (x, y), turned `rotation` degrees."""
    sprite, w, h = SCREEN
    return breakable_parts(name, x, y, rotation, sprite, {"type": "BoxCollider2D", "size": [w, h]},
                           {"type": "BoxCollider2D", "size": [r3(w - 0.1), r3(h - 0.1)]}, 16)


def jar(name, x, y, pale=False):
    return breakable_parts(name, x, y, 0, JARS[1 if pale else 0], {"type": "CircleCollider2D", "radius": JAR_RADIUS},
                           {"type": "CircleCollider2D", "radius": JAR_RADIUS - 0.05}, 9)


def jar_line(prefix, a, b, count):
    """`count` jars evenly from point a to point b (touching when the spacing allows)."""
    out = []
    for i in range(count):
        t = i / (count - 1) if count > 1 else 0.5
        out.append(jar("%s%d" % (prefix, i + 1), a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t, pale=i % 2 == 1))
    return out


def explosion():
    """The level's one explosion: it scatters the pieces of whatever breaks and has the navigation rebuilt."""
    return {"name": "Explosion",
            "components": [{"type": "AudioSource", "playOnAwake": False, "clip": "synth:wall", "volume": 0.8},
                           {"type": "ExplosionForceInScene", "navMeshSurface": "/NavMesh:NavMeshSurface"}]}


def breakables(items):
    return [{"name": "Breakables", "children": items}, explosion()]


HUNT = 30  # a woken wave's pursuit distance: it comes for the swordsman from anywhere in the room


def waves(L, foes, zones):
    """Wake zones, one per wave: `zones` maps a zone (cx, cy, w, h) to the indexes of `foes` it wakes. The
    waves' enemies stand dormant until the swordsman enters their zone, then hunt him round the walls (and
    through whatever he has broken). Answers the zones and the dormant indexes."""
    out, dormant = [], []
    for k, (box, picked) in enumerate(zones):
        out.append(L.wake_zone("WaveZone%d" % (k + 1), box[0], box[1], box[2], box[3], L.enemy_refs(foes, picked)))
        dormant += picked
    return out, dormant


def near(foes, groups, w, h, pad=3.5):
    """Waves that wake as the swordsman comes near them: each group's zone is the box round its enemies
    widened by `pad`, inside the w x h room."""
    zones = []
    for picked in groups:
        xs, ys = [foes[i][1] for i in picked], [foes[i][2] for i in picked]
        x0, x1 = max(min(xs) - pad, -w / 2), min(max(xs) + pad, w / 2)
        y0, y1 = max(min(ys) - pad, -h / 2), min(max(ys) + pad, h / 2)
        zones.append((((x0 + x1) / 2, (y0 + y1) / 2, x1 - x0, y1 - y0), picked))
    return zones


def cloister_reach(box, y, h, across=1.0):
    """A zone `box` round a guard behind a wall at height `y`, stretched from the room's edge on its side to
    `across` past the room's middle line."""
    cx, _, bw, _ = box
    y0, y1 = (-across, h / 2) if y > 0 else (-h / 2, across)
    return (cx, (y0 + y1) / 2, bw, y1 - y0)


def hunting(foes, picked):
    """`foes` with the entries at `picked` given the hunting pursuit distance."""
    return [(e[0], e[1], e[2], e[3], HUNT) if i in picked else e for i, e in enumerate(foes)]


# ---------------------------------------------------------------------------------------------
# The rooms

def level_6(L):
    """竹篱: a long hall in three bays; each dividing wall has a lattice screen in its middle (the short way)
    and an opening at its north end (the long way round). Shield bearers hold the screens."""
    w, h = 34, 18
    walls = [
        # West divider: solid south of the screen, the screen, solid up to the opening at the north.
        L.wall("DividerWestSouth", -5.5, -5.55, 6.9, 90),
        L.wall("DividerWestNorth", -5.5, 3.25, 4.5, 90),
        L.wall("DividerEastSouth", 5.5, -5.55, 6.9, 90),
        L.wall("DividerEastNorth", 5.5, 3.25, 4.5, 90),
        L.wall("SlantWestBay", -11.5, 4.5, 3.6, -30),
        L.wall("SlantMidBay", 0.0, -5.0, 3.6, 30),
        L.wall("SlantEastBay", 11.5, 4.5, 3.6, 30),
    ]
    props = [
        L.pillar("PillarWest", -12.5, -4.5),
        L.pillar("PillarMid", 0.0, 3.5, 0.8),
        L.pillar("PillarEast", 12.0, -4.0),
    ]
    decor = [
        L.deco("WashA", "art/level/splash_b.svg", -11.0, 0.0, 15, 2.6, order=1, color="#6B6B6B1A"),
        L.deco("WashB", "art/level/splash_a.svg", 0.0, 0.0, -40, 2.8, order=1, color="#6B6B6B1A"),
        L.deco("WashC", "art/level/splash_c.svg", 11.0, 0.0, 70, 2.4, order=1, color="#6B6B6B1A"),
        L.deco("BambooNW", "art/level/bamboo.svg", -18.6, 10.0, 10, 1.6),
        L.deco("BambooN", "art/level/bamboo.svg", -4.0, 10.2, 50, 1.4),
        L.deco("BambooNE", "art/level/bamboo.svg", 12.0, 10.0, 100, 1.5),
        L.deco("BambooE", "art/level/bamboo.svg", 18.8, 0.0, 150, 1.6),
        L.deco("BambooSE", "art/level/bamboo.svg", 14.0, -10.0, 200, 1.4),
        L.deco("BambooS", "art/level/bamboo.svg", 0.5, -10.2, 250, 1.5),
        L.deco("BambooSW", "art/level/bamboo.svg", -15.0, -10.0, 300, 1.6),
        L.deco("BambooW", "art/level/bamboo.svg", -18.8, 0.5, 90, 1.3),
        L.deco("LanternA", "art/level/lantern.svg", -8.0, 7.0, 0, 0.8, layer="Default", order=4),
        L.deco("LanternB", "art/level/lantern.svg", 8.0, -7.0, 0, 0.8, layer="Default", order=4),
    ]
    foes = [
        ("sabre", -9.0, 3.5, 240, 7.0),
        ("spear", -7.5, -6.0, 290, 7.0),
        ("shield", -3.0, -0.5, 270),
        ("sabre", -1.5, 5.0, 250),
        ("archer", 3.0, -3.5, 270),
        ("spear", 2.5, 6.5, 200),
        ("shield", 8.0, 0.5, 270),
        ("sabre", 10.0, -5.5, 240),
        ("sabre", 14.5, 2.5, 250),
        ("spear", 13.0, 7.0, 220),
    ]
    # The middle bay comes once he nears its screen, the far bay once he is in the middle one.
    zones = near(foes, [[2, 3], [4, 5], [6, 7], [8, 9]], w, h)
    foes = hunting(foes, [i for _, picked in zones for i in picked])
    wake, dormant = waves(L, foes, zones)
    title = ("第六章", "竹　篱", "疏篱一破风穿过，乱叶随刀落满阶。")
    items = [screen("ScreenWest", -5.5, 0.0, 90), screen("ScreenEast", 5.5, 0.0, 90)]
    triggers = breakables(items) + wake + [
        L.overhang("OverhangNorth", -10.0, h / 2 + 1.0, 0, 1.5),
        L.overhang("OverhangSouth", 6.0, -h / 2 - 1.0, 180, 1.6),
    ]
    return L.level("Level_6", w, h, (-14.5, -2.0, -80), walls, props + decor, foes, "sounds/music_level_2.wav",
                   title, triggers=triggers, pace=0.62, dormant=dormant)


def level_7(L):
    """窑场: a kiln yard cut in four by walls running in from the corners toward the round kiln at its
    heart; each wall has a gap stacked with wine jars (the short way between two yards), and the yards meet
    round the kiln. Ninjas wait among the jars."""
    w, h = 32, 18
    walls = [
        L.wall_between("ArmNW", (-14.0, 7.6), (-9.0, 4.2)),
        L.wall_between("ArmNWInner", (-6.3, 2.4), (-4.7, 1.4)),
        L.wall_between("ArmSW", (-14.0, -7.6), (-9.0, -4.2)),
        L.wall_between("ArmSWInner", (-6.3, -2.4), (-4.7, -1.4)),
        L.wall_between("ArmNE", (14.0, 7.6), (9.0, 4.2)),
        L.wall_between("ArmNEInner", (6.3, 2.4), (4.7, 1.4)),
        L.wall_between("ArmSE", (14.0, -7.6), (9.0, -4.2)),
        L.wall_between("ArmSEInner", (6.3, -2.4), (4.7, -1.4)),
    ]
    props = [
        L.pillar("Kiln", 0.0, 0.0, 1.6),
        L.rock("RockN", 0.0, 6.8, 30, 1.0),
        L.rock("RockS", 0.5, -6.9, 200, 1.0),
    ]
    decor = [
        L.deco("WashA", "art/level/splash_c.svg", 0.0, 0.0, 0, 3.2, order=1, color="#3A3A3A22"),
        L.deco("WashB", "art/level/splash_a.svg", -10.0, 0.0, 90, 2.2, order=1, color="#6B6B6B1A"),
        L.deco("WashC", "art/level/splash_b.svg", 10.0, 0.0, -90, 2.2, order=1, color="#6B6B6B1A"),
        L.deco("PineNW", "art/level/pine.svg", -17.5, 9.8, 20, 1.3),
        L.deco("PineNE", "art/level/pine.svg", 17.5, 9.8, 110, 1.3),
        L.deco("PineSE", "art/level/pine.svg", 17.5, -9.8, 200, 1.3),
        L.deco("PineSW", "art/level/pine.svg", -17.5, -9.8, 290, 1.3),
        L.deco("JarOutN", "art/level/jar.svg", 6.0, 9.9, 0, 1.0, layer="Default", order=4),
        L.deco("JarOutS", "art/level/jar_pale.svg", -6.0, -9.9, 0, 1.0, layer="Default", order=4),
        L.deco("LanternA", "art/level/lantern.svg", -4.0, 7.4, 0, 0.8, layer="Default", order=4),
        L.deco("LanternB", "art/level/lantern.svg", 4.0, -7.4, 0, 0.8, layer="Default", order=4),
    ]
    foes = [
        ("sabre", -6.0, 1.0, 250, 5.0),
        ("spear", -6.0, -1.0, 290, 5.0),
        ("sabre", -8.5, 7.0, 250),
        ("ninja", -3.0, 5.0, 250),
        ("archer", 3.5, 6.0, 200),
        ("spear", -8.5, -7.0, 290),
        ("ninja", -3.0, -5.0, 290),
        ("sabre", 4.0, -5.5, 160),
        ("shield", 9.5, 0.5, 270),
        ("spear", 12.0, 5.0, 240),
        ("ninja", 14.0, 0.0, 270),
    ]
    # The north yard stirs when he comes up to the kiln, the south yard when he rounds it, the east yard
    # when he is past it.
    zones = near(foes, [[2, 3], [4], [5, 6], [7], [8, 9, 10]], w, h)
    foes = hunting(foes, [i for _, picked in zones for i in picked])
    wake, dormant = waves(L, foes, zones)
    title = ("第七章", "窑　场", "千坛静卧烟犹暖，一剑声来瓦尽飞。")
    # The gaps between the outer and inner arm of each wall, stacked with jars.
    def gap(prefix, a, b):
        return jar_line(prefix, a, b, 3)
    items = (gap("JarsNW", (-8.35, 3.8), (-6.95, 2.85)) + gap("JarsSW", (-8.35, -3.8), (-6.95, -2.85)) +
             gap("JarsNE", (8.35, 3.8), (6.95, 2.85)) + gap("JarsSE", (8.35, -3.8), (6.95, -2.85)))
    triggers = breakables(items) + wake + [
        L.drifting_leaves("Ash", [(-14.0, 3.0, 40, 0.8), (-12.0, -2.0, -50, 1.0), (-9.5, 0.5, 30, 0.9)],
                          (1.0, 0.05)),
    ]
    return L.level("Level_7", w, h, (-13.5, 0.0, -90), walls, props + decor, foes, "sounds/music_level_3.wav",
                   title, chamfer=2.5, triggers=triggers, pace=0.6, dormant=dormant)


def level_8(L):
    """水榭: a waterside pavilion at the room's heart, walled on four sides; three of its sides have a lattice
    screen in the middle, the east side an open door. Archers and shield bearers hold the pavilion; spearmen
    and ninjas walk the terrace round it."""
    w, h = 34, 19
    px, py = 4.5, 3.6  # half the pavilion's size
    gap = 1.5          # half the opening in the middle of each side
    walls = [
        L.wall("PavilionNorthW", -(px + gap) / 2, py, px - gap + 0.75, 0),
        L.wall("PavilionNorthE", (px + gap) / 2, py, px - gap + 0.75, 0),
        L.wall("PavilionSouthW", -(px + gap) / 2, -py, px - gap + 0.75, 0),
        L.wall("PavilionSouthE", (px + gap) / 2, -py, px - gap + 0.75, 0),
        L.wall("PavilionWestN", -px, (py + gap) / 2, py - gap, 90),
        L.wall("PavilionWestS", -px, -(py + gap) / 2, py - gap, 90),
        L.wall("PavilionEastN", px, (py + gap) / 2, py - gap, 90),
        L.wall("PavilionEastS", px, -(py + gap) / 2, py - gap, 90),
        L.wall("SlantNW", -11.0, 5.5, 3.6, -35),
        L.wall("SlantSW", -11.0, -5.5, 3.6, 35),
        L.wall("SlantNE", 11.5, 5.5, 3.6, 35),
        L.wall("SlantSE", 11.5, -5.5, 3.6, -35),
    ]
    props = [
        L.pillar("PillarInner", 0.0, 0.0, 0.7),
        L.rock("RockW", -14.0, 0.5, 60, 1.0),
        L.rock("RockE", 15.0, -1.0, 240, 1.0),
    ]
    decor = [
        L.deco("WashPond", "art/level/splash_b.svg", 0.0, 7.0, 0, 3.4, order=1, color="#39404E2A"),
        L.deco("WashPondS", "art/level/splash_a.svg", 0.0, -7.2, 180, 3.2, order=1, color="#39404E2A"),
        L.deco("WashHall", "art/level/splash_c.svg", 0.0, 0.0, 45, 2.2, order=1, color="#6B6B6B1C"),
        L.deco("PineNW", "art/level/pine.svg", -18.5, 10.4, 20, 1.4),
        L.deco("PineNE", "art/level/pine.svg", 18.5, 10.4, 200, 1.4),
        L.deco("PineSE", "art/level/pine.svg", 18.5, -10.4, 300, 1.4),
        L.deco("PineSW", "art/level/pine.svg", -18.5, -10.4, 120, 1.4),
        L.deco("BambooN", "art/level/bamboo.svg", -6.0, 10.8, 30, 1.3),
        L.deco("BambooS", "art/level/bamboo.svg", 6.0, -10.8, 210, 1.3),
        L.deco("LanternNW", "art/level/lantern.svg", -px - 0.9, py + 0.9, 0, 0.7, layer="Default", order=4),
        L.deco("LanternSE", "art/level/lantern.svg", px + 0.9, -py - 0.9, 0, 0.7, layer="Default", order=4),
    ]
    foes = [
        ("spear", -8.5, 6.5, 240, 7.0),
        ("sabre", -7.5, -7.0, 300, 7.0),
        ("ninja", -7.5, 0.0, 270),
        ("archer", -2.0, 1.5, 270),
        ("shield", -2.0, -1.5, 270),
        ("sabre", 2.5, -1.5, 90),
        ("spear", 3.0, 7.0, 180),
        ("sabre", 3.0, -7.0, 0),
        ("ninja", 9.0, 0.0, 90),
        ("shield", 12.5, 3.0, 180),
        ("spear", 13.5, -4.0, 120),
    ]
    # The pavilion's guards come out (round by the east door, or through a broken window) when he stands at
    # its west wall; the terraces' north and south guards when he is beside it; the east terrace last.
    zones = near(foes, [[2], [3, 4], [5], [6], [7], [8], [9], [10]], w, h, pad=3.0)
    foes = hunting(foes, [i for _, picked in zones for i in picked])
    wake, dormant = waves(L, foes, zones)
    title = ("第八章", "水　榭", "水榭无声花影重，雕窗碎处见寒锋。")
    items = [screen("ScreenWest", -px, 0.0, 90), screen("ScreenNorth", 0.0, py, 0), screen("ScreenSouth", 0.0, -py, 0)]
    triggers = breakables(items) + wake + [
        L.overhang("OverhangNorth", -2.0, h / 2 + 1.0, 0, 1.7, 0.3),
        L.overhang("OverhangSouth", 3.0, -h / 2 - 1.0, 180, 1.6, 0.3),
    ]
    return L.level("Level_8", w, h, (-14.5, -2.0, -80), walls, props + decor, foes, "sounds/music_level_4.wav",
                   title, chamfer=3.5, triggers=triggers, pace=0.6, dormant=dormant, dusk="#39404E30")


def level_9(L):
    """古寺: an old temple's courtyard between two cloisters. Each cloister wall has a lattice window near
    its west end (the short way into the cloister) and opens at its east end; jars stand at the courtyard's
    corners. Every kind of enemy keeps the temple, the last of them before the inner hall."""
    w, h = 36, 20
    walls = [
        L.wall("CloisterNorthW", -14.0, 4.0, 3.2, 0),
        L.wall("CloisterNorthE", 1.5, 4.0, 21.0, 0),
        L.wall("CloisterSouthW", -14.0, -4.0, 3.2, 0),
        L.wall("CloisterSouthE", 1.5, -4.0, 21.0, 0),
        L.wall("HallSlantN", 15.0, 1.8, 2.6, 60),
        L.wall("HallSlantS", 15.0, -1.8, 2.6, -60),
        L.wall("CourtSlantW", -3.0, 0.0, 2.6, 45),
        L.wall("CourtSlantE", 5.0, 0.0, 2.6, -45),
    ]
    props = [
        L.pillar("CloisterPostN1", -4.0, 7.0, 0.5),
        L.pillar("CloisterPostN2", 4.0, 7.0, 0.5),
        L.pillar("CloisterPostS1", -4.0, -7.0, 0.5),
        L.pillar("CloisterPostS2", 4.0, -7.0, 0.5),
        L.rock("RockCourt", 1.0, 0.0, 90, 0.9),
    ]
    decor = [
        L.deco("WashCourt", "art/level/splash_a.svg", 1.0, 0.0, 0, 3.4, order=1, color="#A8A39A22"),
        L.deco("WashN", "art/level/splash_b.svg", -6.0, 7.0, 90, 2.6, order=1, color="#6B6B6B18"),
        L.deco("WashS", "art/level/splash_c.svg", 6.0, -7.0, -90, 2.6, order=1, color="#6B6B6B18"),
        L.deco("RakeCourt", "art/level/raked_gravel.svg", 1.0, 0.0, 0, 0.9, order=1),
        L.deco("PineNW", "art/level/pine.svg", -19.5, 11.0, 10, 1.4),
        L.deco("PineNE", "art/level/pine.svg", 19.5, 11.0, 100, 1.4),
        L.deco("PineSE", "art/level/pine.svg", 19.5, -11.0, 190, 1.4),
        L.deco("PineSW", "art/level/pine.svg", -19.5, -11.0, 280, 1.4),
        L.deco("LanternHallN", "art/level/lantern.svg", 16.5, 4.0, 0, 0.8, layer="Default", order=4),
        L.deco("LanternHallS", "art/level/lantern.svg", 16.5, -4.0, 0, 0.8, layer="Default", order=4),
    ]
    foes = [
        ("sabre", -7.0, 2.0, 260, 7.0),
        ("spear", -7.5, -2.0, 280, 7.0),
        ("archer", -6.0, 7.5, 270),
        ("spear", 4.0, 7.5, 240),
        ("ninja", -5.0, -7.0, 270),
        ("sabre", 6.0, -7.5, 260),
        ("shield", 1.0, 2.2, 270),
        ("sabre", 2.5, -2.0, 270),
        ("sabre", 12.0, 7.5, 240),
        ("shield", 10.0, -1.5, 270),
        ("sabre", 16.0, 0.0, 270),
    ]
    # The north cloister stirs when he is in the courtyard's west half, the south cloister and the
    # courtyard's middle guards when he reaches its middle, the far cloister ends and the hall last.
    zones = near(foes, [[2], [4], [6], [7], [3], [5], [9], [8], [10]], w, h, pad=3.0)
    # A cloister guard wakes as the swordsman passes it in the courtyard too: he need not go in to find it.
    zones = [(cloister_reach(box, foes[picked[0]][2], h) if abs(foes[picked[0]][2]) > 4.0 else box, picked)
             for box, picked in zones]
    foes = hunting(foes, [i for _, picked in zones for i in picked])
    wake, dormant = waves(L, foes, zones)
    title = ("第九章", "古　寺", "古寺钟残人不见，满庭霜叶待归刀。")
    items = ([screen("WindowNorth", -10.9, 4.0, 0), screen("WindowSouth", -10.9, -4.0, 0)] +
             jar_line("JarsNW", (-16.8, 2.8), (-16.8, 1.2), 2) + jar_line("JarsSW", (-16.8, -2.8), (-16.8, -1.2), 2))
    triggers = breakables(items) + wake + [
        L.drifting_leaves("Leaves", [(-15.0, 1.5, 45, 0.9), (-13.0, -2.0, -60, 1.1), (-10.0, 0.5, 30, 0.8),
                                     (-6.0, 2.5, -45, 1.0)], (1.0, 0.05)),
        L.overhang("OverhangNorth", -8.0, h / 2 + 1.0, 0, 1.7, 0.3),
        L.overhang("OverhangSouth", 8.0, -h / 2 - 1.0, 180, 1.7, 0.3),
    ]
    return L.level("Level_9", w, h, (-15.0, 0.0, -90), walls, props + decor, foes, "sounds/music_level_5.wav",
                   title, triggers=triggers, pace=0.65, dormant=dormant)


def makers(L):
    """The level builders of this module, in level order, given levels.py as `L`."""
    return [lambda: level_6(L), lambda: level_7(L), lambda: level_8(L), lambda: level_9(L)]
