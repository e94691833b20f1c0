"""The story levels, Level_1 to Level_9, written as scene files beside this folder (6 to 9 from levels_later.py).

This script is their source: change a layout here, run `python3 levels.py` (`--out DIR` writes them elsewhere,
e.g. to compare), then play the level (or let the
autoplay bot play it) and look at it. Every level is one walled room in the plane z = 0 with:
  - the clocks, the save record, the settings (see WITH_SETTINGS), the level run and the goal tracker;
  - the swordsman with his camera, vignette, aim line and end marker, the mouse and stick schemes, the cursor;
  - the HUD (hearts, kill-streak prompt, pause button, stick with the mana ring) and the success, failure and
    pause panels on one canvas;
  - walls (layer 8) laid out for bank shots, pillars and rocks with colliders, a navigation surface over the
    room, and the level's enemies under /Enemies;
  - its title sequence (templates/level_title.json: chapter, name and a line of verse, played on the first
    entry with the controls held back) and the props of its own: wake zones, gates, an exit, drifting leaves,
    faded overhanging leaves, a tutorial hint that goes by itself.

Nothing may start toward the swordsman while the title sequence holds him: every enemy that is awake from
the start stands beyond its pursuit distance of the start point (checked when the levels are written).
"""
import argparse
import json
import math
import os
import sys

import levels_decor
from levels_sound import music_zone, with_guide
import levels_ads
import levels_static

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..")

# The settings manager (volumes, screen shake and the assists) in every level.
WITH_SETTINGS = True

WALL_LAYER = 8
THICK = 0.75

# Pursuit distances of the templates (content/templates/*.json), for the start-point check.
PURSUIT = {"sabre": 12, "spear": 12, "archer": 14, "shield": 10, "ninja": 14}
# A title sequence lasts 5.6 s; an enemy just beyond its distance may still turn and step a little.
PURSUIT_MARGIN = 0.5

KINDS = {
    "sabre": "templates/sabre_soldier.json",
    "spear": "templates/spearman.json",
    "archer": "templates/archer.json",
    "shield": "templates/shield_bearer.json",
    "ninja": "templates/ninja.json",
}


def r3(v):
    return round(v, 3)


# ---------------------------------------------------------------------------------------------
# Pieces

def wall(name, cx, cy, length, angle):
    size = [r3(length), THICK]
    return {
        "name": name,
        "layer": WALL_LAYER,
        "position": [r3(cx), r3(cy)],
        "rotation": r3(angle),
        "components": [
            {"type": "BoxCollider2D", "size": size},
            {"type": "SpriteRenderer", "sprite": "art/level/wall.svg", "drawMode": "Tiled", "size": size,
             "sortingOrder": 3},
        ],
    }


def wall_between(name, a, b, extend=THICK / 2):
    """A wall from point a to point b, lengthened at both ends so corners close."""
    dx, dy = b[0] - a[0], b[1] - a[1]
    length = math.hypot(dx, dy) + 2 * extend
    angle = math.degrees(math.atan2(dy, dx))
    return wall(name, (a[0] + b[0]) / 2, (a[1] + b[1]) / 2, length, angle)


def pillar(name, x, y, radius=0.7):
    return {
        "name": name,
        "layer": WALL_LAYER,
        "position": [r3(x), r3(y)],
        "scale": r3(radius / 0.7),
        "components": [
            {"type": "CircleCollider2D", "radius": 0.7},
            {"type": "SpriteRenderer", "sprite": "art/level/pillar.svg", "sortingOrder": 3},
        ],
    }


def rock(name, x, y, rotation=0, scale=1.0):
    return {
        "name": name,
        "layer": WALL_LAYER,
        "position": [r3(x), r3(y)],
        "rotation": rotation,
        "scale": scale,
        "components": [
            {"type": "CircleCollider2D", "radius": 0.66},
            {"type": "SpriteRenderer", "sprite": "art/level/rock.svg", "sortingOrder": 3},
        ],
    }


def deco(name, sprite, x, y, rotation=0, scale=1.0, layer="Background", order=2, color=None, z=1):
    c = {"type": "SpriteRenderer", "sprite": sprite, "sortingLayerName": layer, "sortingOrder": order}
    if color:
        c["color"] = color
    return {"name": name, "position": [r3(x), r3(y), z], "scale": scale, "rotation": rotation, "components": [c]}


def room(w, h, chamfer=0.0):
    """The outer walls of a w x h room centred on the origin, corners cut by `chamfer` when given."""
    x, y = w / 2, h / 2
    c = chamfer
    if c <= 0:
        return [
            wall("North", 0, y + THICK / 2, w + 2 * THICK, 0),
            wall("South", 0, -y - THICK / 2, w + 2 * THICK, 0),
            wall("West", -x - THICK / 2, 0, h, 90),
            wall("East", x + THICK / 2, 0, h, 90),
        ]
    # An octagon: the straight sides pushed out by half a thickness, the cut corners joining them.
    t = THICK / 2
    pts = [(-x + c, y + t), (x - c, y + t), (x + t, y - c), (x + t, -y + c),
           (x - c, -y - t), (-x + c, -y - t), (-x - t, -y + c), (-x - t, y - c)]
    names = ["North", "CornerNE", "East", "CornerSE", "South", "CornerSW", "West", "CornerNW"]
    out = []
    for i, n in enumerate(names):
        out.append(wall_between(n, pts[i], pts[(i + 1) % 8], extend=0.45))
    return out


EXIT_GAP = 1.35  # half the height of the doorway in the east wall of a room with an exit
EXIT_DEPTH = 3.6


def room_with_exit(w, h):
    """The plain box with a doorway in the middle of its east wall and a small walled recess beyond it."""
    x, y, t = w / 2, h / 2, THICK / 2
    side = y - EXIT_GAP
    out = [
        wall("North", 0, y + t, w + 2 * THICK, 0),
        wall("South", 0, -y - t, w + 2 * THICK, 0),
        wall("West", -x - t, 0, h, 90),
        wall("EastNorth", x + t, EXIT_GAP + side / 2, side, 90),
        wall("EastSouth", x + t, -EXIT_GAP - side / 2, side, 90),
        wall("RecessNorth", x + t + EXIT_DEPTH / 2, EXIT_GAP + t, EXIT_DEPTH + THICK, 0),
        wall("RecessSouth", x + t + EXIT_DEPTH / 2, -EXIT_GAP - t, EXIT_DEPTH + THICK, 0),
        wall("RecessEast", x + THICK + EXIT_DEPTH + t, 0, 2 * EXIT_GAP + 2 * THICK, 90),
    ]
    return out


def floor(w, h, seed_props, dusk=None):
    """The paper ground; `dusk`, a colour, washes it over (a night level)."""
    kids = [
        {"name": "Paper", "position": [0, 0, 5],
         "components": [{"type": "SpriteRenderer", "sprite": "art/level/paper.svg", "drawMode": "Tiled",
                         "size": [r3(w + 24), r3(h + 20)], "sortingLayerName": "Background", "sortingOrder": 0}]},
    ]
    if dusk:
        kids.append({"name": "Dusk", "position": [0, 0, 4],
                     "components": [{"type": "SpriteRenderer", "sprite": "art/level/paper.svg", "drawMode": "Tiled",
                                     "size": [r3(w + 24), r3(h + 20)], "color": dusk,
                                     "sortingLayerName": "Background", "sortingOrder": 0}]})
    kids += seed_props
    return {"name": "Floor", "children": kids}


# ---------------------------------------------------------------------------------------------
# The shared frame of every level

def camera_objects():
    return [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
         "components": [{"type": "Camera", "orthographicSize": 5, "backgroundColor": "#F2EBDD"}]},
        {"template": "templates/follow_camera.json", "name": "FollowCamera",
         "override": {"FollowCamera": {"follow": "/Player"}}},
        {"template": "templates/vignette.json", "name": "Vignette"},
    ]


def managers(music):
    settings = [{"name": "Settings", "components": [{"type": "SettingManager"}]}] if WITH_SETTINGS else []
    return settings + [
        {"name": "Clocks", "components": [{"type": "TimeManager"}]},
        {"name": "RenderDebugOff", "components": [{"type": "DisableURPDebugUpdater"}]},
        {"name": "Save", "components": [{"type": "SaveLoadManager"}]},
        {"name": "LevelManager",
         "components": [{
             "type": "LevelManager",
             "enemyList": "/Enemies",
             "isEndless": False,
             "enemyFadeTime": 0,
             "diedPanel": "/MainCanvas/DiedPanel",
             "succeedPanel": "/MainCanvas/SucceedPanel",
             "diedCircle": "/MainCanvas/DiedPanel/Buttons/Main",
             "rebornCircle": "/MainCanvas/DiedPanel/Buttons/Reborn",
             "succeedCircle": "/MainCanvas/SucceedPanel/Buttons/Main",
             "pauseGamePanel": "/MainCanvas/PausePanel",
             "pauseGamePanelCirlce": "/MainCanvas/PausePanel/Buttons/Main",
             "uiPanel": "/MainCanvas/HUD",
             "killPanel": "/MainCanvas/HUD/KillPanel",
             "killText": "/MainCanvas/HUD/KillPanel/KillText:Text",
             "audioSourceBGM": "/LevelManager/BGM:AudioSource",
             "audioSourceBreath": "/LevelManager/Breath:AudioSource",
             "clipBGM": music,
             "clipBreath": "synth:breath_idle",
             "heartList": "/MainCanvas/HUD/Hearts",
         }],
         "children": [
             {"name": "BGM", "components": [{"type": "AudioSource", "playOnAwake": False, "loop": True}]},
             {"name": "Breath", "components": [{"type": "AudioSource", "playOnAwake": False, "loop": True}]},
         ]},
        {"name": "Goals", "components": [{"type": "LevelGoalManager"}]},
    ]


def player_objects(start):
    return [
        {"template": "templates/player.json", "name": "Player", "position": [start[0], start[1]],
         "rotation": start[2] if len(start) > 2 else 0,
         "override": {"CharacterController": {"virtualCamera": "/FollowCamera:FollowCamera",
                                              "dashEndIndicator": "/DashEnd",
                                              "volume": "/Vignette:Volume"}}},
        {"template": "templates/dash_end.json", "name": "DashEnd", "position": [start[0], start[1]]},
        {"name": "Input", "components": [
            {"type": "PCControl"},
            {"type": "MobieControl", "joystick": "/MainCanvas/Joystick:Joystick", "cancelDistacne": 0.04,
             "cancelInfo": "/MainCanvas/CancelInfo", "maxTimer": 0.5},
            {"type": "PadControl"}]},
        {"name": "Cursor",
         "components": [
             {"type": "ScreenCursorToWorld2D"},
             {"type": "CursorControl",
              "cursorMaskArray": ["/MainCanvas/Joystick/ManaRing:Image", "/MainCanvas/CursorRing/Fill:Image"],
              "_cursorArray": ["/Cursor/Outer", "/Cursor/Inner", "/MainCanvas/CursorRing"]}],
         "children": [
             {"name": "Outer", "scale": 0.55, "components": [
                 {"type": "SpriteRenderer", "sprite": "art/hud/cursor_outer.svg", "color": "#1B1B1BD0",
                  "sortingLayerName": "FX", "sortingOrder": 20}]},
             {"name": "Inner", "scale": 0.55, "components": [
                 {"type": "SpriteRenderer", "sprite": "art/hud/cursor_inner.svg", "color": "#C23B2EC0",
                  "sortingLayerName": "FX", "sortingOrder": 21}]},
         ]},
    ]


def canvas(extra=()):
    stick = {
        "name": "Joystick",
        "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [300, 300],
                      "anchoredPosition": [-300, 260]},
        "components": [
            {"type": "Image", "sprite": "art/ui/joystick_base.svg", "color": "#FFFFFFC8"},
            {"type": "Joystick", "handle": "/MainCanvas/Joystick/Handle", "deadZone": 0.1,
             "onPointerDown": [{"target": "/Input:MobieControl", "method": "onPointDown"}],
             "onDrag": [{"target": "/Input:MobieControl", "method": "onPointDrag"}],
             "onPointerUp": [{"target": "/Input:MobieControl", "method": "onPointUp"}]},
            {"type": "TouchStick"},
        ],
        "children": [
            {"name": "ManaRing", "transform": {"type": "RectTransform", "sizeDelta": [350, 350]},
             "components": [{"type": "Image", "sprite": "art/ui/ring.svg", "color": "#C23B2ED8",
                             "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 1,
                             "raycastTarget": False}]},
            {"name": "Handle", "transform": {"type": "RectTransform", "sizeDelta": [120, 120]},
             "components": [{"type": "Image", "sprite": "art/ui/joystick_handle.svg", "raycastTarget": False}]},
        ],
    }
    # The breath the aim would spend, as a ring round the drawn cursor (it follows the cursor's object).
    cursor_ring = {
        "name": "CursorRing",
        "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "sizeDelta": [124, 124]},
        "components": [
            {"type": "Image", "sprite": "art/ui/ring.svg", "color": "#1B1B1B2E", "raycastTarget": False},
            {"type": "FollowTransform", "target": "/Cursor"}],
        "children": [
            {"name": "Fill", "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                           "sizeDelta": [0, 0]},
             "components": [{"type": "Image", "sprite": "art/ui/ring.svg", "color": "#C23B2ED8",
                             "imageType": "Filled", "fillMethod": "Radial360", "fillOrigin": 2, "fillAmount": 1,
                             "raycastTarget": False}]}],
    }
    cancel = {
        "name": "CancelInfo", "active": False,
        "transform": {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "sizeDelta": [360, 70],
                      "anchoredPosition": [-300, 470]},
        "components": [{"type": "Text", "text": "松手取消", "fontSize": 44, "color": "#C23B2E",
                        "alignment": "MiddleCenter", "font": "title", "raycastTarget": False}],
    }
    return {
        "template": "templates/hud.json",
        "name": "MainCanvas",
        "children": [
            cursor_ring,
            stick,
            cancel,
        ] + list(extra) + [
            {"template": "templates/panels_succeed.json", "name": "SucceedPanel"},
            {"template": "templates/panels_died.json", "name": "DiedPanel"},
            {"template": "templates/panels_pause.json", "name": "PausePanel"},
        ],
    }


def navmesh(w, h):
    return {"name": "NavMesh", "components": [
        {"type": "NavMeshSurface", "center": [0, 0], "size": [r3(w - 0.5), r3(h - 0.5)], "agentRadius": 0.55,
         "cellSize": 0.15}]}


ENEMY_CLASS = {"archer": "GongEnemy", "shield": "DunEnemy", "ninja": "CiEnemy"}
ENEMY_NAME = {"sabre": "SabreSoldier", "spear": "Spearman", "archer": "Archer", "shield": "ShieldBearer",
              "ninja": "Ninja"}


def enemy_names(foes):
    """The object names enemies(foes) gives, in order."""
    counts, names = {}, []
    for entry in foes:
        counts[entry[0]] = counts.get(entry[0], 0) + 1
        names.append(ENEMY_NAME[entry[0]] + str(counts[entry[0]]))
    return names


def enemy_refs(foes, picked):
    """References to the `Enemy` component of the enemies at the indexes `picked` of `foes`."""
    names = enemy_names(foes)
    return ["/Enemies/%s:%s" % (names[i], ENEMY_CLASS.get(foes[i][0], "Enemy")) for i in picked]


def check_start(name, start, foes, dormant=()):
    """Nobody awake may be within pursuit reach of the start: the title sequence holds the swordsman."""
    for i, entry in enumerate(foes):
        if i in dormant:
            continue
        kind, x, y = entry[:3]
        reach = entry[4] if len(entry) > 4 else PURSUIT[kind]
        d = math.hypot(x - start[0], y - start[1])
        if d < reach + PURSUIT_MARGIN:
            raise SystemExit("%s: %s at (%g, %g) is %.1f from the start, within its pursuit %g + %g"
                             % (name, enemy_names(foes)[i], x, y, d, reach, PURSUIT_MARGIN))


def template_field(kind, field):
    with open(os.path.join(OUT, "..", KINDS[kind]), encoding="utf-8") as f:
        for c in json.load(f)["components"]:
            if c["type"] == ENEMY_CLASS.get(kind, "Enemy"):
                return c[field]
    raise SystemExit("%s: no %s on its enemy" % (KINDS[kind], field))


def enemies(foes, pace=1.0):
    """`pace` below 1 slows every enemy of the level (steps, turns and the time between swings) by that
    factor from its template's: the early levels give a newcomer time to learn to gather."""
    kids = []
    counts = {}
    for entry in foes:
        kind, x, y, facing = entry[:4]
        counts[kind] = counts.get(kind, 0) + 1
        name = ENEMY_NAME[kind] + str(counts[kind])
        e = {"template": KINDS[kind], "name": name, "position": [r3(x), r3(y)], "rotation": facing}
        fields = {}
        if len(entry) > 4:
            # A later wave: it stands until the swordsman comes this close.
            fields["pursuitDistance"] = entry[4]
        if pace != 1.0:
            fields["moveSpeed"] = r3(template_field(kind, "moveSpeed") * pace)
            fields["turnSpeed"] = r3(template_field(kind, "turnSpeed") * pace)
            fields["attackInterval"] = r3(template_field(kind, "attackInterval") / pace)
        if fields:
            e["override"] = {ENEMY_CLASS.get(kind, "Enemy"): fields}
        kids.append(e)
    return {"name": "Enemies", "children": kids}


# ---------------------------------------------------------------------------------------------
# Level props: the title sequence, wake zones, gates, the exit, leaves, overhangs

TITLE_SKIP_TO = 4.4  # where the title's skip control jumps: the card starts to fade (anim/level_title.json)


def title_sequence(chapter, name, verse):
    """The level's title card, a child of the canvas; it plays on the first entry only (the flag is in the
    preference store)."""
    return {"template": "templates/level_title.json", "name": "LevelTitle",
            "override": {"Card/Chapter:Text": {"text": chapter}, "Card/Title:Text": {"text": name},
                         "Card/Verse:Text": {"text": verse}}}


def wake_zone(name, cx, cy, w, h, refs):
    """Enemies `refs` stand dormant until the swordsman stands inside this box."""
    return {"name": name, "position": [r3(cx), r3(cy)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [r3(w), r3(h)]},
                           {"type": "EnemyTrigger", "enemies": refs}]}


GATE_LENGTH = 3.0  # art/level/gate.svg is 256 px at 85.333 px a unit, hinge at its left end


def gate(name, hinge, open_z, door_type, open_time, enemies=(), zone=None, plaque=False):
    """A gate leaf hinged at `hinge`, hanging toward -y when shut, turned to `open_z` degrees to open.
    It is a wall while it stands (layer 8: the aim line banks off it) and re-carves the navigation mesh
    once it has swung. An "area" gate opens when the swordsman enters `zone` ((cx, cy, w, h) relative to
    the hinge); an "enemy" gate once every enemy in `enemies` is dead."""
    door = {"type": "Door", "doorType": door_type, "openTime": open_time, "rotation": [0, 0, open_z],
            "enemies": list(enemies)}
    comps = [door]
    if zone:
        comps.append({"type": "BoxCollider2D", "isTrigger": True, "offset": [r3(zone[0]), r3(zone[1])],
                      "size": [r3(zone[2]), r3(zone[3])]})
    leaf = {"name": "Leaf", "layer": WALL_LAYER, "rotation": -90,
            "components": [
                {"type": "BoxCollider2D", "size": [GATE_LENGTH, 0.45], "offset": [GATE_LENGTH / 2, 0]},
                {"type": "SpriteRenderer", "sprite": "art/level/gate.svg", "sortingOrder": 3},
                {"type": "NavMeshObstacle"}]}
    kids = [leaf]
    if plaque:
        # Hung at the middle of the leaf; it stays upright (and readable) while the gate swings.
        kids.append({"name": "Plaque", "position": [0, -GATE_LENGTH / 2], "scale": 0.8,
                     "components": [{"type": "SpriteRenderer", "sprite": "art/level/plaque.svg", "sortingOrder": 5},
                                    {"type": "RotationFollow"}]})
    return {"name": name, "position": [r3(hinge[0]), r3(hinge[1])], "components": comps, "children": kids}


def exit_zone(cx, cy, w, h):
    """The way out: reaching it while enemies remain ends the level in success."""
    return {"name": "Exit", "position": [r3(cx), r3(cy)],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [r3(w), r3(h)]},
                           {"type": "LevelTrigger"}],
            "children": [{"name": "Mark", "position": [0, 0, 1], "scale": 0.9,
                          "components": [{"type": "SpriteRenderer", "sprite": "art/level/exit_mark.svg",
                                          "sortingLayerName": "Background", "sortingOrder": 2}]}]}


def drifting_leaves(name, spots, wind):
    """Bamboo leaves carried by the wind across the room; each vanishes at the first wall it meets.
    `spots`: (x, y, turn in degrees a second, speed factor)."""
    kids = []
    for i, (x, y, spin, pace) in enumerate(spots):
        kids.append({"name": "Leaf%d" % (i + 1), "position": [r3(x), r3(y)], "rotation": (i * 47) % 360,
                     "scale": 1.4,
                     "components": [
                         {"type": "Rigidbody2D", "bodyType": "Dynamic", "gravityScale": 0, "mass": 0.05,
                          "drag": 1.5, "angularVelocity": spin},
                         {"type": "CircleCollider2D", "isTrigger": True, "radius": 0.12},
                         {"type": "ConstantForce2D", "force": [r3(wind[0] * pace * 0.075), r3(wind[1] * pace * 0.075)]},
                         {"type": "SpriteRenderer", "sprite": "art/level/falling_leaf.svg", "color": "#FFFFFFD8",
                          "sortingLayerName": "FX", "sortingOrder": 2},
                         {"type": "HideOnTrigger"}]})
    return {"name": name, "children": kids}


def overhang(name, x, y, rotation, scale=1.6, opacity=0.35):
    """Leaves hanging into the room over the fight, faded when the level starts so nobody hides under them."""
    return {"name": name, "position": [r3(x), r3(y)], "rotation": rotation, "scale": scale,
            "components": [{"type": "SpriteRenderer", "sprite": "art/level/canopy.svg", "sortingLayerName": "FX",
                            "sortingOrder": 30},
                           {"type": "FadeOnTrigger", "hidescale": opacity}]}


def hint(text, seconds):
    """A line of advice at the top of the screen that goes by itself after `seconds`. It sits under the
    hearts and is 1000 units wide, so it fits an upright phone's 1080 (the canvas scales by the shorter side);
    at 40 units a character a line of up to 24 characters fits it. A larger text size wraps it onto a second
    line that stands over the strip's edges."""
    return {"name": "Hint",
            "transform": {"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1],
                          "sizeDelta": [1000, 96], "anchoredPosition": [0, -200]},
            "components": [{"type": "Image", "sprite": "art/hud/brush_strip_white.svg", "color": "#F2EBDDE6",
                            "raycastTarget": False},
                           {"type": "DestroyDelay", "delayTime": seconds}],
            "children": [{"name": "Text",
                          "transform": {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                        "sizeDelta": [0, 0]},
                          "components": [{"type": "Text", "text": text, "fontSize": 40, "color": "#1B1B1B",
                                          "alignment": "MiddleCenter", "font": "title", "raycastTarget": False,
                                          "horizontalOverflow": "Wrap", "verticalOverflow": "Overflow"}]}]}


def level(name, w, h, start, walls, props, foes, music, title, chamfer=0.0, outer=None, triggers=(), dormant=(),
          hud=(), dusk=None, pace=1.0):
    """`outer`: the room's own walls when not the plain (or cut-corner) box; `triggers`: zones, gates and
    other props at the scene's top; `dormant`: indexes of `foes` a wake zone holds; `hud`: extra children
    of the canvas; `pace`: the enemies' speed against their templates' (see enemies)."""
    check_start(name, start, foes, dormant)
    objects = camera_objects() + managers(music)
    props, dusk = levels_decor.dress(name, w, h, props, dusk)
    objects.append(levels_decor.tint_paper(floor(w, h, props, dusk), name))
    outer = outer if outer is not None else room(w, h, chamfer)
    objects.append({"name": "Walls", "children": levels_decor.brush_walls(outer, walls)})
    objects.append(navmesh(w, h))
    objects += player_objects(start)
    objects.append(enemies(foes, pace))
    objects += list(triggers)
    # The title card lies on the level's canvas over the interface and under the panels, so a pause
    # (Escape, or the window losing focus) still shows above it.
    objects.append(canvas(list(hud) + [title_sequence(*title)]))
    objects += levels_ads.scene_objects()
    return levels_static.mark({"objects": objects})


# ---------------------------------------------------------------------------------------------
# The five rooms. Enemies face roughly toward where the swordsman comes from; all of them notice him
# within their pursuit distance (10 to 14 units), so the far groups join the fight later.

def level_1():
    """竹林: a grove to learn in, two slanted walls across the middle for the bank shot, three slow soldiers
    that stir one by one: the first only once the swordsman comes to it, the others further on."""
    w, h = 30, 17
    walls = [
        wall("SlantNorth", -1.5, 3.2, 5.0, -28),
        wall("SlantSouth", 2.5, -3.4, 5.0, 28),
    ]
    props = [
        pillar("PillarWest", -7.0, 3.5),
        pillar("PillarEast", 7.5, -3.0),
    ]
    decor = [
        deco("WashA", "art/level/splash_a.svg", -8.5, -4.5, 20, 2.4, order=1, color="#6B6B6B1F"),
        deco("WashB", "art/level/splash_c.svg", 8.0, 4.0, -35, 2.0, order=1, color="#6B6B6B1A"),
        deco("BambooNW", "art/level/bamboo.svg", -14.6, 8.4, 0, 1.6),
        deco("BambooN", "art/level/bamboo.svg", -3.0, 9.1, 35, 1.4),
        deco("BambooNE", "art/level/bamboo.svg", 10.5, 8.8, 80, 1.5),
        deco("BambooE", "art/level/bamboo.svg", 14.8, 1.0, 140, 1.6),
        deco("BambooSE", "art/level/bamboo.svg", 12.0, -8.6, 200, 1.4),
        deco("BambooS", "art/level/bamboo.svg", -1.0, -9.0, 250, 1.5),
        deco("BambooSW", "art/level/bamboo.svg", -13.6, -8.2, 300, 1.6),
        deco("BambooW", "art/level/bamboo.svg", -15.0, -0.5, 90, 1.3),
        deco("LanternA", "art/level/lantern.svg", -11.8, 5.8, 0, 0.8, layer="Default", order=4),
        deco("LanternB", "art/level/lantern.svg", 11.8, -5.6, 0, 0.8, layer="Default", order=4),
    ]
    foes = [
        ("sabre", 0.5, 2.5, 250, 6),
        ("sabre", 6.5, -4.5, 290, 5),
        ("sabre", 11.0, 3.0, 120, 5),
    ]
    title = ("第一章", "竹　林", "风过竹林声似雨，一剑未出影先寒。")
    triggers = [
        overhang("OverhangNorth", -6.0, h / 2 + 1.0, 0),
        overhang("OverhangNorthEast", 7.5, h / 2 + 1.0, 0, 1.4),
        overhang("OverhangSouth", 2.0, -h / 2 - 1.0, 180, 1.5),
    ]
    hud = [hint("按住蓄气，瞄线撞墙会折返；松手出剑，一线斩尽。", 12)]
    return with_guide(level("Level_1", w, h, (-10.5, -2.5, -70), walls, props + decor, foes,
                            "sounds/music_level_1.wav", title, triggers=triggers, hud=hud, pace=0.6))


def level_2():
    """庭院: a courtyard with cut corners, a cross of short walls round a centre pillar; soldiers and spears."""
    w, h = 28, 16
    walls = [
        wall("CrossNorth", 0, 3.6, 3.6, 90),
        wall("CrossSouth", 0, -3.6, 3.6, 90),
        wall("CrossWest", -5.2, 0, 3.0, 0),
        wall("CrossEast", 5.2, 0, 3.0, 0),
        wall("SlantNW", -8.5, 4.0, 3.6, 35),
        wall("SlantSE", 8.5, -4.0, 3.6, 35),
    ]
    props = [
        pillar("PillarCentre", 0, 0, 0.9),
        pillar("PillarNE", 8.0, 4.2),
        pillar("PillarSW", -8.0, -4.2),
    ]
    decor = [
        deco("WashA", "art/level/splash_b.svg", -6.0, 3.5, 10, 2.6, order=1, color="#6B6B6B1C"),
        deco("WashB", "art/level/splash_a.svg", 6.5, -3.0, -60, 2.2, order=1, color="#A8A39A22"),
        deco("PineNW", "art/level/pine.svg", -15.6, 9.6, 15, 1.3),
        deco("PineNE", "art/level/pine.svg", 16.0, 9.2, 120, 1.2),
        deco("PineSE", "art/level/pine.svg", 15.8, -9.4, -40, 1.3),
        deco("PineSW", "art/level/pine.svg", -16.0, -9.2, 200, 1.2),
        deco("BambooN", "art/level/bamboo.svg", 4.0, 9.4, 10, 1.3),
        deco("BambooS", "art/level/bamboo.svg", -4.5, -9.3, 190, 1.3),
        deco("LanternA", "art/level/lantern.svg", -12.0, 0.0, 0, 0.8, layer="Default", order=4),
        deco("LanternB", "art/level/lantern.svg", 12.0, 0.0, 0, 0.8, layer="Default", order=4),
    ]
    foes = [
        ("sabre", -3.0, 4.5, 230, 7.5),
        ("sabre", -2.0, -5.5, 280, 7.5),
        ("spear", 5.0, 5.0, 200, 9),
        ("sabre", 6.5, -2.0, 100, 9),
        ("spear", 10.5, -3.0, 80, 8),
        ("sabre", 10.5, 4.5, 120, 8),
    ]
    title = ("第二章", "庭　院", "深院无人锁落花，刀光忽起满檐霜。")
    leaves = drifting_leaves("Leaves", [(-12.5, 5.5, 50, 1.0), (-11.0, -1.5, -70, 0.8), (-12.0, -6.0, 35, 1.2),
                                        (-7.0, 2.5, -40, 0.9), (-12.5, -2.5, 60, 1.1), (-3.0, 6.5, -55, 1.0)],
                             (1.0, -0.15))
    return level("Level_2", w, h, (-10.0, -3.0, -60), walls, props + decor, foes, "sounds/music_level_2.wav", title,
                 chamfer=3.0, triggers=[leaves], pace=0.8)


def level_3():
    """石园: a rock garden, zigzag walls along the long sides and scattered rocks; archers join."""
    w, h = 30, 17
    walls = [
        wall("ZigNorthA", -7.0, 5.2, 4.2, -30),
        wall("ZigNorthB", 0.0, 5.2, 4.2, 30),
        wall("ZigNorthC", 7.0, 5.2, 4.2, -30),
        wall("ZigSouthA", -7.0, -5.2, 4.2, 30),
        wall("ZigSouthB", 0.0, -5.2, 4.2, -30),
        wall("ZigSouthC", 7.0, -5.2, 4.2, 30),
    ]
    props = [
        rock("RockA", -4.0, 0.8, 20, 1.1),
        rock("RockB", 3.5, -1.2, 140, 1.0),
        rock("RockC", 10.5, 1.5, 260, 1.2),
        rock("RockD", -10.5, -1.0, 80, 1.0),
    ]
    decor = [
        deco("WashA", "art/level/splash_a.svg", 0.0, 0.0, 45, 3.0, order=1, color="#A8A39A1E"),
        deco("WashB", "art/level/splash_c.svg", -9.0, 4.0, 0, 2.0, order=1, color="#6B6B6B18"),
        # The sleeping garden east of the rocks is raked round its stones.
        deco("RakeB", "art/level/raked_gravel.svg", 3.5, -1.2, 0, 1.0, order=1),
        deco("RakeC", "art/level/raked_gravel.svg", 10.5, 1.5, 40, 1.15, order=1),
        deco("WashC", "art/level/splash_b.svg", 9.0, -4.0, 90, 2.0, order=1, color="#6B6B6B18"),
        deco("PineN", "art/level/pine.svg", -6.0, 10.0, 60, 1.4),
        deco("PineNE", "art/level/pine.svg", 12.0, 9.6, 160, 1.2),
        deco("PineS", "art/level/pine.svg", 5.0, -10.0, -20, 1.4),
        deco("PineSW", "art/level/pine.svg", -13.0, -9.6, 250, 1.2),
        deco("RockOutW", "art/level/rock.svg", -17.2, 4.0, 30, 1.3),
        deco("RockOutE", "art/level/rock.svg", 17.2, -3.5, 200, 1.3),
        deco("BambooE", "art/level/bamboo.svg", 17.4, 6.5, 90, 1.3),
        deco("BambooW", "art/level/bamboo.svg", -17.4, -6.0, 270, 1.3),
    ]
    foes = [
        ("sabre", -5.0, 3.0, 240, 6.5),
        ("spear", -4.5, -2.5, 280, 7.5),
        ("sabre", 3.0, -3.5, 100, 6.5),
        ("spear", 3.0, 3.5, 80, 6.5),
        ("sabre", 9.5, -4.5, 110, 6.5),
        ("spear", 9.5, 5.0, 140, 6.5),
        ("archer", 13.5, 0.5, 90, 6.5),
        ("sabre", 6.5, 0.0, 90, 5.0),
    ]
    title = ("第三章", "石　园", "乱石听松眠未醒，弓弦一动雁惊飞。")
    # East of the rocks the garden sleeps: its guards stir only once the swordsman stands among them.
    east = [i for i, e in enumerate(foes) if e[1] > 0]
    zone = wake_zone("EastGardenZone", 8.5, 0.0, 13.0, h - 1.0, enemy_refs(foes, east))
    # ... and its music quickens as he steps in among them.
    music = music_zone("EastGardenMusic", 8.5, 0.0, 13.0, h - 1.0, "sounds/music_level_3_east.wav")
    return level("Level_3", w, h, (-12.0, 1.0, -90), walls, props + decor, foes, "sounds/music_level_3.wav", title,
                 triggers=[zone, music], dormant=east, pace=0.75)


def level_4():
    """城关: a gatehouse, a wall with a gate across the middle and V-shaped deflectors; shield bearers."""
    w, h = 32, 18
    walls = [
        wall("GateNorth", 0.0, 5.4, 6.4, 90),
        wall("GateSouth", 0.0, -5.4, 6.4, 90),
        wall("DeflectNWa", -7.2, 4.2, 3.6, 35),
        wall("DeflectNWb", -7.2, -4.2, 3.6, -35),
        wall("DeflectEa", 8.4, 3.2, 3.6, -40),
        wall("DeflectEb", 8.4, -3.2, 3.6, 40),
        wall("BackstopE", 12.6, 0.0, 3.4, 90),
    ]
    props = [
        pillar("GatePostN", 0.0, 1.7, 0.6),
        pillar("GatePostS", 0.0, -1.7, 0.6),
        rock("RockW", -11.5, 5.0, 40, 1.0),
        rock("RockE", 5.0, -6.2, 170, 1.0),
    ]
    decor = [
        deco("WashA", "art/level/splash_b.svg", -6.0, 0.0, 30, 3.0, order=1, color="#6B6B6B1A"),
        deco("WashB", "art/level/splash_a.svg", 7.0, 0.0, -30, 3.0, order=1, color="#6B6B6B1A"),
        deco("PineNW", "art/level/pine.svg", -18.0, 10.0, 0, 1.3),
        deco("PineNE", "art/level/pine.svg", 18.0, 10.0, 90, 1.3),
        deco("PineSE", "art/level/pine.svg", 18.0, -10.0, 180, 1.3),
        deco("PineSW", "art/level/pine.svg", -18.0, -10.0, 270, 1.3),
        deco("BambooN", "art/level/bamboo.svg", 6.0, 10.4, 30, 1.3),
        deco("BambooS", "art/level/bamboo.svg", -6.0, -10.4, 210, 1.3),
        deco("LanternNW", "art/level/lantern.svg", -2.0, 7.6, 0, 0.7, layer="Default", order=4),
        deco("LanternNE", "art/level/lantern.svg", 2.0, 7.6, 0, 0.7, layer="Default", order=4),
        deco("LanternSW", "art/level/lantern.svg", -2.0, -7.6, 0, 0.7, layer="Default", order=4),
        deco("LanternSE", "art/level/lantern.svg", 2.0, -7.6, 0, 0.7, layer="Default", order=4),
    ]
    foes = [
        ("sabre", -6.0, 5.0, 240, 7.5),
        ("spear", -6.5, -4.5, 290, 6.5),
        ("shield", -3.0, -1.0, 270, 6.5),
        ("sabre", 4.5, 5.0, 120, 6.5),
        ("spear", 4.5, -5.0, 60, 6.5),
        ("archer", 8.5, -5.0, 80, 6.5),
        ("shield", 10.0, 2.0, 90, 6.5),
        ("sabre", 14.0, -5.5, 60, 6.5),
        ("spear", 14.0, 5.5, 120, 6.5),
        ("sabre", 12.5, 0.0, 90, 5.0),
    ]
    title = ("第四章", "城　关", "孤城闭锁千重甲，一骑破门向远关。")
    # The gate in the middle wall opens once the guards of the outer yard are dead; the postern in the
    # east wall opens as the swordsman comes to it, and beyond it lies the way out.
    west = [i for i, e in enumerate(foes) if e[1] < 0]
    gates = [
        gate("Gate", (0.0, 1.7), 90, "enemy", 1.2, enemies=enemy_refs(foes, west), plaque=True),
        gate("Postern", (w / 2 + THICK / 2, EXIT_GAP + 0.15), 90, "area", 0.8, zone=(-1.6, -EXIT_GAP - 0.15, 2.4, 3.0)),
        exit_zone(w / 2 + 2.3, 0.0, 2.0, 2 * EXIT_GAP - 0.2),
    ]
    return level("Level_4", w, h, (-12.5, 0.0, -90), walls, props + decor, foes, "sounds/music_level_4.wav", title,
                 outer=room_with_exit(w, h), triggers=gates, pace=0.8)


def level_5():
    """夜林: a wide night grove with cut corners, a diamond of walls at its heart and ninjas in the dark."""
    w, h = 34, 19
    forest = levels_decor.NIGHT_FOREST  # the trees beyond the walls, dark against the dark
    walls = [
        wall_between("DiamondNW", (-3.0, 0.0), (0.0, 3.0)),
        wall_between("DiamondNE", (0.6, 3.0), (3.6, 0.0)),
        wall_between("DiamondSE", (3.6, -0.6), (0.6, -3.6)),
        wall_between("DiamondSW", (0.0, -3.6), (-3.0, -0.6)),
        wall("SlantNW", -9.0, 5.0, 4.0, -30),
        wall("SlantSW", -9.0, -5.0, 4.0, 30),
        wall("SlantNE", 10.0, 5.0, 4.0, 30),
        wall("SlantSE", 10.0, -5.0, 4.0, -30),
    ]
    props = [
        pillar("PillarN", 0.3, 7.0),
        pillar("PillarS", 0.3, -7.4),
        rock("RockW", -12.2, 1.8, 60, 1.1),
        rock("RockE", 14.0, -0.5, 240, 1.1),
    ]
    decor = [
        deco("WashA", "art/level/splash_a.svg", -5.0, 5.0, 0, 3.0, order=1, color="#3A3A3A1A"),
        deco("WashB", "art/level/splash_b.svg", 6.0, -5.0, 90, 3.0, order=1, color="#3A3A3A1A"),
        # The diamond's heart at night: a still pond, stars and a lantern's light in it, its edges under the walls.
        deco("Pond", "art/level/night_pond.svg", 0.3, -0.3, 0, 2.2, order=2),
        deco("PineNW", "art/level/pine.svg", -19.0, 10.6, 20, 1.4, color=forest),
        deco("PineN", "art/level/pine.svg", -4.0, 11.0, 100, 1.2, color=forest),
        deco("PineNE", "art/level/pine.svg", 19.0, 10.6, 200, 1.4, color=forest),
        deco("PineSE", "art/level/pine.svg", 19.0, -10.6, 300, 1.4, color=forest),
        deco("PineS", "art/level/pine.svg", 4.0, -11.0, 10, 1.2, color=forest),
        deco("PineSW", "art/level/pine.svg", -19.0, -10.6, 120, 1.4, color=forest),
        deco("BambooE", "art/level/bamboo.svg", 19.4, 0.0, 90, 1.5, color=forest),
        deco("BambooW", "art/level/bamboo.svg", -19.4, 0.0, 270, 1.5, color=forest),
        deco("LanternA", "art/level/lantern.svg", -14.5, 7.0, 0, 0.8, layer="Default", order=4),
        deco("LanternB", "art/level/lantern.svg", 14.5, -7.0, 0, 0.8, layer="Default", order=4),
    ]
    foes = [
        ("sabre", -7.0, 6.0, 230, 8.5),
        ("spear", -6.5, -6.0, 300, 9),
        ("ninja", -4.0, 0.5, 270, 6.5),
        ("shield", 1.5, 6.5, 110, 6.5),
        ("sabre", 5.5, 5.5, 120, 6.5),
        ("spear", 1.5, -6.5, 70, 6.5),
        ("ninja", 6.0, -5.5, 80, 6.5),
        ("archer", 10.5, 1.0, 90, 6.5),
        ("shield", 13.0, -3.5, 80, 6.5),
        ("spear", -2.0, 7.8, 200, 6.5),
        ("ninja", 15.5, 3.5, 110, 6.5),
    ]
    title = ("第五章", "夜　林", "夜林无月鸦声急，暗处刀光似鬼行。")
    # The ninjas wait in the dark round the diamond until the swordsman walks into it.
    ninjas = [i for i, e in enumerate(foes) if e[0] == "ninja"]
    triggers = [
        wake_zone("AmbushZone", 2.0, 0.0, 16.0, 12.0, enemy_refs(foes, ninjas)),
        drifting_leaves("Leaves", [(-15.0, 6.0, 45, 0.9), (-14.0, -5.0, -60, 1.1), (-10.5, 1.5, 30, 0.8),
                                   (-6.0, 7.5, -45, 1.0), (-6.5, -8.0, 55, 1.2)], (1.0, 0.1)),
        overhang("OverhangNorthWest", -10.0, h / 2 + 1.0, 0, 1.7, 0.3),
        overhang("OverhangNorthEast", 9.0, h / 2 + 1.0, 0, 1.5, 0.3),
        overhang("OverhangSouth", -1.0, -h / 2 - 1.0, 180, 1.7, 0.3),
    ]
    scene = level("Level_5", w, h, (-14.0, 0.0, -90), walls, props + decor, foes, "sounds/music_level_5.wav", title,
                  chamfer=3.5, triggers=triggers, dormant=ninjas, dusk="#39404E55", pace=0.65)
    return levels_decor.night_figures(scene, "Level_5", os.path.join(OUT, ".."))


def main():
    parser = argparse.ArgumentParser(description="Writes the story levels' scene files.")
    parser.add_argument("--out", default=os.path.normpath(OUT), help="folder to write (default: %(default)s)")
    out = parser.parse_args().out
    os.makedirs(out, exist_ok=True)
    import levels_later  # levels 6 to 9, with breakable scenery

    makes = [level_1, level_2, level_3, level_4, level_5] + levels_later.makers(sys.modules[__name__])
    for n, make in enumerate(makes, start=1):
        path = os.path.join(out, "Level_%d.json" % n)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(make(), f, ensure_ascii=False, indent=1)
            f.write("\n")
        print("wrote", path)
    import levels_boss  # the boss's arena, Level_10, in a module of its own
    levels_boss.write(out)


if __name__ == "__main__":
    main()
