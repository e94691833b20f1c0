"""What the story levels hold for sound and the guide: the named sounds (an AudioManager), the music zones that
turn a level's music to a second piece, and Level_1's guide opened as its title card lets the swordsman go."""


def named_sounds():
    """The level's named sounds, through the effect sounds' mixer group: the guide's page turn and a button's tap."""
    return {"name": "Sounds", "components": [{"type": "AudioManager", "sounds": [
        {"clip": "synth:page_turn", "outputGroup": "VFX", "volume": 0.8},
        {"clip": "synth:ui_tap", "outputGroup": "VFX", "volume": 0.7},
    ]}]}


def music_zone(name, cx, cy, w, h, clip):
    """Entering this box turns the level's music to `clip`, cross-fading from what was playing; once."""
    return {"name": name, "position": [cx, cy],
            "components": [{"type": "BoxCollider2D", "isTrigger": True, "size": [w, h]},
                           {"type": "BgmTrigger", "clip": clip, "isLoop": True}]}


def with_guide(doc):
    """Level_1 with the guide: its panel on the canvas over the interface and under the result and pause
    panels, shown by the title card's end (LevelTittle's guidePanel), and the named sounds it turns pages with."""
    objects = doc["objects"]
    canvas = next(o for o in objects if o.get("name") == "MainCanvas")
    kids = canvas["children"]
    at = next(i for i, k in enumerate(kids) if k.get("name") == "SucceedPanel")
    kids.insert(at, {"template": "templates/guide.json", "name": "Guide"})
    title = next(k for k in kids if k.get("name") == "LevelTitle")
    title["override"]["LevelTittle"] = {"guidePanel": "/MainCanvas/Guide"}
    objects.insert(next(i for i, o in enumerate(objects) if o.get("name") == "Goals") + 1, named_sounds())
    return doc
