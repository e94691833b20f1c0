"""The start screen held upright (a phone turned, 1080 x 1920 canvas units): the wide layout puts the title, the
three ink circles and the bottom line in one band across the middle, which leaves the top of a tall screen bare.
Upright, the title and its seal and subtitle stand in the upper part, the level circle in the middle and the goal
list and the challenge below it to either side; the verse keeps its corner under the coins. Each element gets a
PortraitLayout with the placement it takes on a screen taller than wide."""

# element under the canvas: its upright anchor (min = max) and anchored position, in canvas units
UPRIGHT = {
    "Title": ((0.5, 1), (0, -560)),
    "Seal": ((0.5, 1), (400, -450)),
    "Subtitle": ((0.5, 1), (0, -770)),
    "Enter": ((0.5, 0.5), (0, -40)),
    "Missions": ((0.5, 0.5), (-230, -430)),
    "Challenge": ((0.5, 0.5), (230, -430)),
}


def upright(canvas):
    """The canvas object with the upright placements added to its elements."""
    for child in canvas["children"]:
        if child["name"] in UPRIGHT:
            anchor, pos = UPRIGHT[child["name"]]
            child["components"].append({"type": "PortraitLayout", "anchorMin": list(anchor),
                                        "anchorMax": list(anchor), "anchoredPosition": list(pos)})
    return canvas
