"""The guide: a short tutorial of six pages shown over a level (templates/guide.json), one page template each
(templates/guide_page_N.json), written beside this folder.

This script is their source: change a page here and run `python3 guide.py` (`--out DIR` writes the content
folder's templates/ under DIR instead, e.g. to compare). Each page is a heading, an ink picture
(art/guide/*.svg, drawn by art/characters/_src/guide.py) and a few lines of advice. The guide's card is 1000 x 900
units, so it fits the shorter side of every screen (the canvas scales to at least 1080 x 1080): the previous and
next buttons sit at its foot, the close button at its top right; each grows under the mouse and shows its
caption. On a touch screen the card's two halves are tap zones as well: the left turns back, the right on.
"""
import argparse
import json
import os

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))

INK, PAPER, RED, G1, G2 = "#1B1B1B", "#F2EBDD", "#C23B2E", "#3A3A3A", "#6B6B6B"

PAGES = [
    ("按住蓄气", "art/guide/guide_hold.svg",
     "按住屏幕便开始蓄气。按住时天地放缓，敌人也慢了下来，镜头退远，四周渐暗。按得越久，气越足，剑路越长。"),
    ("墨线折返", "art/guide/guide_aim.svg",
     "蓄气时，一道墨线画出剑路。移动手指或鼠标来定方向；墨线撞墙即折返，借墙能斩到墙后的敌人。"),
    ("松手出剑", "art/guide/guide_strike.svg",
     "松手即出剑：剑客沿墨线疾行，线上的敌人依次中剑。把准星收回剑客身旁再松手，便收剑不出。"),
    ("气与力竭", "art/guide/guide_tired.svg",
     "蓄气耗气，红环是剩下的气。站定时气会慢慢回满，每斩中一人也返还一些。一剑用尽了气，剑客便力竭片刻，按不动。"),
    ("连　斩", "art/guide/guide_streak.svg",
     "三秒之内接连斩敌，便成连斩，屏上报出连斩之数。一剑斩得越多、连得越长，赏的铜钱越多。"),
    ("红　心", "art/guide/guide_hearts.svg",
     "红色的斗笠是你的红心，敌人每击中一次便少一顶，红心尽了即败。看见敌人出手前的预警，抢先出剑。"),
]


def rect(anchor_min, anchor_max, size, pos, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def centred(size, pos):
    return rect((0.5, 0.5), (0.5, 0.5), size, pos)


STRETCH = rect((0, 0), (1, 1), (0, 0), (0, 0))


def text(name, t, size, pos, font_size, color=INK, font="title", align="MiddleCenter", wrap=False):
    c = {"type": "Text", "text": t, "fontSize": font_size, "color": color, "alignment": align, "font": font,
         "raycastTarget": False}
    if not wrap:
        c["horizontalOverflow"] = "Overflow"
    return {"name": name, "transform": centred(size, pos), "components": [c]}


def page(i):
    title, picture, body = PAGES[i]
    return {
        "name": "Page%d" % (i + 1),
        "transform": STRETCH,
        "children": [
            text("Title", title, (600, 90), (0, 385), 64),
            {"name": "Picture", "transform": centred((770, 440), (0, 125)),
             "components": [{"type": "Image", "sprite": picture, "raycastTarget": False}]},
            text("Body", body, (860, 200), (0, -195), 40, G1, font="ui", align="UpperLeft", wrap=True),
            text("Number", "%d / %d" % (i + 1, len(PAGES)), (200, 60), (0, -375), 36, G2, font="ui"),
        ],
    }


def caption(t, at):
    """The caption box of a zooming button: its first child, shown while the mouse is over the button."""
    return {"name": "Caption", "transform": centred((220, 64), at),
            "components": [{"type": "Image", "sprite": "art/hud/brush_strip_white.svg", "color": "#F2EBDDF0",
                            "raycastTarget": False}],
            "children": [{"name": "Text", "transform": STRETCH,
                          "components": [{"type": "Text", "text": t, "fontSize": 34, "color": INK,
                                          "alignment": "MiddleCenter", "font": "title", "raycastTarget": False,
                                          "horizontalOverflow": "Overflow"}]}]}


def button(name, label, cap, size, pos, face, method, cap_at):
    return {
        "name": name, "transform": centred(size, pos),
        "components": [
            {"type": "Image", "color": face, "raycastTarget": True, "sprite": "art/ui/ink_circle.svg"},
            {"type": "Button", "colors": {"highlightedColor": "#E8E0D0", "pressedColor": "#A8A39A",
                                          "disabledColor": "#FFFFFF40"},
             "onClick": [{"target": "/MainCanvas/Guide:GuidePanel", "method": method}]},
            {"type": "ButtonZoom"}],
        "children": [
            caption(cap, cap_at),
            {"name": "Label", "transform": STRETCH,
             "components": [{"type": "Text", "text": label, "fontSize": int(size[0] * 0.36), "color": face,
                             "alignment": "MiddleCenter", "font": "title", "raycastTarget": False,
                             "horizontalOverflow": "Overflow"}]}],
    }


def tap_zone(name, left, method):
    """Half of the card as a touch target: drawn as nothing, it takes a finger's tap."""
    anchors = ((0, 0), (0.5, 1)) if left else ((0.5, 0), (1, 1))
    return {"name": name, "transform": rect(anchors[0], anchors[1], (0, 0), (0, 0)),
            "components": [{"type": "Touchable", "text": "", "raycastTarget": True},
                           {"type": "Button", "transition": "None",
                            "onClick": [{"target": "/MainCanvas/Guide:GuidePanel", "method": method}]}]}


def guide():
    """The guide's panel: dimmed level behind, the card, the page shown, the tap zones and the buttons. It lies
    in the level's canvas as /MainCanvas/Guide (its buttons name it there), hidden until the title card lets
    the swordsman go."""
    return {
        "name": "Guide",
        "active": False,
        "transform": STRETCH,
        "components": [
            {"type": "Image", "color": "#1B1B1B8C", "raycastTarget": True},
            {"type": "GuidePanel",
             "panelPrefabList": ["templates/guide_page_%d.json" % (i + 1) for i in range(len(PAGES))],
             "panelOffset": "./Card/Page", "btmNext": "./Card/Next:Button", "btmBefore": "./Card/Before:Button"}],
        "children": [{
            "name": "Card", "transform": centred((1000, 900), (0, 0)),
            "components": [{"type": "Image", "color": "#FFFFFF", "raycastTarget": True, "sprite": "art/ui/panel.svg",
                            "imageType": "Sliced"}],
            "children": [
                {"name": "TouchAreas", "transform": STRETCH, "components": [{"type": "TouchOnly"}],
                 "children": [tap_zone("TapBefore", True, "GuideBefore"), tap_zone("TapNext", False, "GuideNext")]},
                {"name": "Page", "transform": STRETCH},
                button("Before", "上", "上一页", (140, 140), (-380, -370), INK, "GuideBefore", (0, 105)),
                button("Next", "下", "下一页", (140, 140), (380, -370), RED, "GuideNext", (0, 105)),
                # Under the close button and drawn in toward the card's middle: the card's corner is near
                # the screen's edge on an upright phone, and the caption grows with its button.
                button("Close", "闭", "关闭指南", (100, 100), (430, 380), G2, "GuideClose", (-70, -85)),
            ],
        }],
    }


def write(out, rel, data):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description="Writes the guide's panel and page templates.")
    parser.add_argument("--out", default=CONTENT, help="content folder to write (default: %(default)s)")
    out = os.path.abspath(parser.parse_args().out)
    write(out, "templates/guide.json", guide())
    for i in range(len(PAGES)):
        write(out, "templates/guide_page_%d.json" % (i + 1), page(i))


if __name__ == "__main__":
    main()
