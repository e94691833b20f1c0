"""The start screen's swordsman: his figure seen from above as in the levels, standing by the ink circle and
dressed as the record says. Each part is a canvas image sized to its picture and placed by its pivot at its rig
position (content/art/characters/_src/rigs.py), with a sprite resolver of its dress category; the figure carries
the swordsman's sprite set and a PlayerDressManager, which swaps the worn items in (and shows the shop's
try-before-buy). Entering a level he steps to the circle's centre, turns about and shrinks (the start screen's
CharacterAni), so the figure keeps the name and rectangle the start manager knows."""
import dress_catalogue as dc

U = 85.333  # the art's px per world unit
K = 1.25    # canvas units per px of the art
LIBRARY = "art/characters/swordsman/dress.library.json"
PLAIN = "art/characters/swordsman/"

# name, picture, size (px), pivot, rig position (world units), dress category (None: not dressed)
PARTS = [
    ("Cape", "cape.svg", (96, 112), (0.5, 0.91), (0.0, -0.10), "cape"),
    ("StripA", "strip_a.svg", (28, 88), (0.5, 0.93), (-0.16, -0.26), "neck"),
    ("StripB", "strip_b.svg", (28, 88), (0.5, 0.93), (0.14, -0.28), "neck_b"),
    ("Body", "body.svg", (128, 128), (0.5, 0.5), (0.0, 0.0), None),
    ("Sword", "sword.svg", (28, 140), (0.5, 0.236), (38.5 / U, 36 / U), "sword"),
    ("Head", "head.svg", (48, 48), (0.5, 0.5), (0.0, 0.04), None),
    ("Hat", "hat.svg", (96, 96), (0.5, 0.5), (0.0, 0.04), "cap"),
]


def _rect(size, pos, pivot):
    return {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5], "pivot": list(pivot),
            "sizeDelta": [round(size[0] * K, 1), round(size[1] * K, 1)],
            "anchoredPosition": [round(pos[0] * U * K, 1), round(pos[1] * U * K, 1)]}


def _part(name, svg, size, pivot, pos, category):
    comps = [{"type": "Image", "color": "#FFFFFF", "raycastTarget": False, "sprite": PLAIN + svg}]
    if category:
        comps.append({"type": "SpriteResolver", "category": category, "label": dc.STARTING})
    return {"name": name, "transform": _rect(size, pos, pivot), "components": comps, "children": []}


def character(path="/MainCanvas/Enter/Character"):
    """The figure, to sit in the ink circle where the start manager's `character` points (`path`)."""
    dress = {"type": "PlayerDressManager", "cap": f"{path}/Hat:SpriteResolver", "neck": f"{path}/StripA:SpriteResolver",
             "cape": f"{path}/Cape:SpriteResolver", "sword": f"{path}/Sword:SpriteResolver",
             "neckStack": [f"{path}/StripB:SpriteResolver"], "dressNames": dc.names()}
    return {"name": "Character",
            "transform": {"type": "RectTransform", "anchorMin": [0.5, 0.5], "anchorMax": [0.5, 0.5],
                          "pivot": [0.5, 0.5], "sizeDelta": [150, 150], "anchoredPosition": [150, -120]},
            "components": [{"type": "SpriteLibrary", "spriteLibraryAsset": LIBRARY}, dress],
            "children": [_part(*p) for p in PARTS]}
