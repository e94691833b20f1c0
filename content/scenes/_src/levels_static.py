"""Marks what never moves or changes in play as static, so the renderer draws it once into cached tiles.

A sprite or stroke is static when its object and every object above it carry nothing but renderers,
colliders and level triggers: no bodies, animators, doors, fading or scripts that move or change it. A
static thing that does change after all (a trigger hiding its mark) only costs the renderer a remake of
its tiles.

  python3 levels_static.py SCENE.json ...   marks scene files written by hand (the endless arena) in place
"""
import json
import sys

RENDERERS = {"SpriteRenderer", "InkStroke"}
# Components that leave an object's look as the scene file has it.
STILL = RENDERERS | {"PolygonCollider2D", "CircleCollider2D", "BoxCollider2D", "EdgeCollider2D", "LevelTrigger"}


def mark(scene):
    """Sets "static" on every renderer of `scene` (a scene dictionary) that qualifies; returns `scene`."""

    def walk(o, still_above):
        comps = [c for c in o.get("components", []) if isinstance(c, dict)]
        still = still_above and "template" not in o and all(c.get("type") in STILL for c in comps)
        for c in comps:
            if c.get("type") in RENDERERS:
                if still:
                    c["static"] = True
                else:
                    c.pop("static", None)
        for child in o.get("children", []):
            walk(child, still)

    for o in scene["objects"]:
        walk(o, True)
    return scene


def main(paths):
    for path in paths:
        with open(path, encoding="utf-8") as f:
            scene = json.load(f)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(mark(scene), f, ensure_ascii=False, indent=1)
            f.write("\n")
        print("marked", path)


if __name__ == "__main__":
    main(sys.argv[1:])
