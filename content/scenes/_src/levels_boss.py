"""Level_10, the boss's arena: an eight-sided hall of the sword graves where the boss waits alone.

Written by levels.py (which calls write() below) beside the other story levels, with their shared frame: the
clocks, the managers, the swordsman, the HUD and panels, the title card. The hall is wide so both swordsmen
have room to bank: cut corners and two slanted walls across the north and south give the boss's searches
their bank shots, and four grave pillars break the straight lines. The boss stands in the east half; it
notices the swordsman only once he comes within its pursuit distance, so the title sequence plays out in
peace at the west end.
"""
import json
import math
import os

import levels as L

BOSS_TEMPLATE = "templates/boss.json"
# The boss template's distances (content/templates/boss.json as the arena overrides them).
BOSS_PURSUIT = 15.0
BOSS_ATTACK = 13.0


def boss(name, x, y, facing):
    return {"template": BOSS_TEMPLATE, "name": name, "position": [L.r3(x), L.r3(y)], "rotation": facing,
            "override": {"BossEnemy": {"pursuitDistance": BOSS_PURSUIT, "attackDistance": BOSS_ATTACK}}}


def level_10():
    """剑冢: the boss's hall, cut corners, two slanted walls and four grave pillars."""
    w, h = 30, 18
    walls = [
        L.wall("SlantNorth", 1.0, 5.0, 4.4, -20),
        L.wall("SlantSouth", 1.0, -5.0, 4.4, 20),
    ]
    props = [
        L.pillar("GraveNW", -6.5, 4.2, 0.6),
        L.pillar("GraveSW", -6.5, -4.2, 0.6),
        L.pillar("GraveNE", 9.0, 5.0, 0.6),
        L.pillar("GraveSE", 9.0, -5.0, 0.6),
    ]
    decor = [
        L.deco("WashA", "art/level/splash_b.svg", 3.0, 0.0, 20, 3.4, order=1, color="#3A3A3A1E"),
        L.deco("WashB", "art/level/splash_a.svg", -7.0, 0.0, -40, 2.4, order=1, color="#6B6B6B1A"),
        L.deco("PineNW", "art/level/pine.svg", -17.0, 10.0, 20, 1.4),
        L.deco("PineNE", "art/level/pine.svg", 17.5, 9.6, 200, 1.3),
        L.deco("PineSE", "art/level/pine.svg", 17.0, -10.0, 300, 1.4),
        L.deco("PineSW", "art/level/pine.svg", -17.5, -9.6, 120, 1.3),
        L.deco("RockOutN", "art/level/rock.svg", 0.0, 10.6, 30, 1.3),
        L.deco("RockOutS", "art/level/rock.svg", 0.0, -10.6, 210, 1.3),
        L.deco("LanternA", "art/level/lantern.svg", -12.0, 5.5, 0, 0.8, layer="Default", order=4),
        L.deco("LanternB", "art/level/lantern.svg", -12.0, -5.5, 0, 0.8, layer="Default", order=4),
    ]
    start = (-12.5, 0.0, -90)
    at = (7.0, 0.0)
    if math.hypot(at[0] - start[0], at[1] - start[1]) < BOSS_PURSUIT + L.PURSUIT_MARGIN:
        raise SystemExit("Level_10: the boss would notice the swordsman during the title sequence")
    title = ("第十章", "剑　冢", "剑冢无碑埋旧影，一息之间定死生。")
    scene = L.level("Level_10", w, h, start, walls, props + decor, [], "sounds/music_level_5.wav", title,
                    chamfer=3.5, dusk="#2A2F3A40",
                    hud=[L.hint("看准红线蓄势，闪开它的冲刺；它喘息时，一剑穿过去。", 10)])
    for o in scene["objects"]:
        if o.get("name") == "Enemies":
            o["children"].append(boss("Boss", at[0], at[1], 90))
    return scene


def write(out):
    path = os.path.join(out, "Level_10.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(level_10(), f, ensure_ascii=False, indent=1)
        f.write("\n")
    print("wrote", path)
