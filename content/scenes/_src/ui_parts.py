"""The pieces every start-screen generator builds its UI from: the palette, rectangles, objects, texts and images,
written as the scene data reads them."""

PAPER, INK, G1, G2, G3, RED, GOLD = "#F2EBDD", "#1B1B1B", "#3A3A3A", "#6B6B6B", "#A8A39A", "#C23B2E", "#B8893A"


def rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5), anchor_max=None):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor_max or anchor),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def fill():
    return rect((0, 0), anchor=(0, 0), anchor_max=(1, 1))


def obj(name, transform, components=(), children=(), active=True, rotation=None):
    o = {"name": name, "transform": transform, "components": list(components), "children": list(children)}
    if not active:
        o["active"] = False
    if rotation is not None:
        o["rotation"] = rotation
    return o


def text(s, size, colour=INK, font="title", align="MiddleCenter", wrap=False):
    return {"type": "Text", "text": s, "fontSize": size, "color": colour, "alignment": align, "font": font,
            "raycastTarget": False, "horizontalOverflow": "Wrap" if wrap else "Overflow"}


def image(sprite=None, colour="#FFFFFF", raycast=False, sliced=False):
    c = {"type": "Image", "color": colour, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = sprite
    if sliced:
        c["imageType"] = "Sliced"
    return c
