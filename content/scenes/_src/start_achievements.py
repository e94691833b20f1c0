"""The start screen's achievements and sharing (imported by start.py): the control that opens the achievements
beneath the boards' control, the achievements panel (every goal of the catalogue with its state at the store's
achievement service: reached with its day, met but not yet reported, or open), the red seal that shares a
screenshot on a double tap, the note a share leaves on screen, the version line's tap that checks for updates,
and the managers (AchievementManager; TapLoginManager, which start_boards.py places, checks for updates and
shares)."""
from ui_parts import PAPER, INK, G1, G2, G3, RED, GOLD, fill, image, obj, rect, text  # noqa: F401

CANVAS = "/MainCanvas"
PANEL = f"{CANVAS}/AchievementPanel"
TOAST = f"{CANVAS}/ShareToast"
ACH = "/Achievements:AchievementPanel"
LOGIN = "/TapLogin:TapLoginManager"
TEMPLATE = "templates/start_achievement_item.json"
SEALS = ["art/ui/mission_open.svg", "art/ui/mission_done.svg", "art/ui/cleared_seal.svg"]


def item():
    """One goal's row: its seal, title and description, and its state at the right."""
    return obj("AchievementItem", {"type": "RectTransform", "sizeDelta": [760, 118]},
               [image("art/ui/item_card.svg", sliced=True)], [
        obj("Seal", rect((84, 84), (62, 0), (0, 0.5)), [image(SEALS[0]) | {"preserveAspect": True}]),
        obj("Title", rect((380, 50), (124, 22), (0, 0.5), pivot=(0, 0.5)), [text("", 38, INK, "title", "MiddleLeft")]),
        obj("Desc", rect((600, 40), (126, -24), (0, 0.5), pivot=(0, 0.5)), [text("", 26, G2, "ui", "MiddleLeft")]),
        obj("State", rect((260, 44), (-30, 22), (1, 0.5), pivot=(1, 0.5)), [text("未达成", 28, G3, "title", "MiddleRight")]),
    ])


def panel(brush_button, shade):
    return obj("AchievementPanel", fill(), [], [
        shade(),
        obj("Frame", rect((900, 940), (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
        obj("Seal", rect((84, 84), (-170, 384)), [image("art/ui/seal_blank.svg")],
            [obj("Label", fill(), [text("成", 50, PAPER)])], rotation=-6),
        obj("Header", rect((500, 90), (0, 380)), [text("成　就", 68)]),
        obj("Count", rect((500, 56), (0, 312)), [], [
            obj("Label", rect((160, 56), (-110, 0)), [text("已达成", 34, G1, "ui", "MiddleRight")]),
            obj("Value", rect((200, 56), (80, 0)), [text("0 / 0", 42, RED, "title", "MiddleLeft")]),
        ]),
        obj("Sync", rect((700, 40), (0, 262)), [text("", 26, G2, "ui")]),
        obj("List", rect((780, 540), (0, -20)), [
            image(colour="#FFFFFF01", raycast=True),
            {"type": "ScrollRect", "content": f"{PANEL}/List/Viewport/Content", "viewport": f"{PANEL}/List/Viewport",
             "horizontal": False, "vertical": True, "movementType": "Elastic"},
        ], [obj("Viewport", fill(), [image(colour="#FFFFFF01", raycast=True), {"type": "RectMask2D"}], [
            obj("Content", rect((0, 0), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)), [
                {"type": "VerticalLayoutGroup", "spacing": 10, "padding": [0, 0, 6, 6], "childAlignment": "UpperCenter"},
                {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"},
            ])])]),
        brush_button("Back", "返　回", (0, -392), [(ACH, "Close")]),
    ], active=False)


def toast():
    """The share's note, held to the bottom edge above the hint: the picture's thumbnail, where it went."""
    return obj("ShareToast", rect((860, 180), (0, 88), (0.5, 0), pivot=(0.5, 0)), [], [
        obj("Card", fill(), [image("art/hud/paper_strip.svg", sliced=True)]),
        obj("Thumb", rect((224, 126), (24, 0), (0, 0.5), pivot=(0, 0.5)), [image() | {"preserveAspect": True}]),
        obj("Title", rect((560, 50), (270, 48), (0, 0.5), pivot=(0, 0.5)), [text("", 38, INK, "title", "MiddleLeft")]),
        obj("Detail", rect((560, 100), (270, -28), (0, 0.5), pivot=(0, 0.5)),
            [text("", 21, G1, "ui", "MiddleLeft", wrap=True) | {"lineSpacing": 1.2}]),
    ], active=False)


def canvas_children(brush_button, shade):
    """The opener, the sharing seal's area and caption, the panel and the share's note, for the start canvas."""
    opener = brush_button("Achievements", "成　就", (-40, -370), [(ACH, "Open")], anchor=(1, 1), size=(240, 84),
                          label_size=38)
    opener["transform"] = rect((240, 84), (-40, -370), (1, 1), pivot=(1, 1))
    # Over the title's red seal: a double tap there shares a screenshot.
    # Upright it follows the seal (start_upright.py).
    share = obj("ShareSeal", rect((130, 130), (420, 330)),
                [image(colour="#FFFFFF01", raycast=True), {"type": "DoubleClick"},
                 {"type": "PortraitLayout", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "anchoredPosition": [400, -450]}],
                [obj("Caption", rect((160, 40), (0, -88)), [text("双击分享", 24, G2, "ui")])])
    return [opener, share, panel(brush_button, shade), toast()]


def attach(canvas):
    """The version line checks for updates when tapped."""
    for child in canvas["children"]:
        if child["name"] == "Version":
            child["children"] = child.get("children", []) + [obj("Tap", fill(), [
                image(colour="#FFFFFF01", raycast=True),
                {"type": "Button", "onClick": [{"target": LOGIN, "method": "UpdateGameVersion"}]}])]
    return canvas


def scene_objects():
    return [{"name": "Achievements", "components": [
        {"type": "AchievementManager"},
        {"type": "AchievementPanel", "panel": PANEL, "list": f"{PANEL}/List/Viewport/Content", "itemPrefab": TEMPLATE,
         "countText": f"{PANEL}/Count/Value:Text", "syncText": f"{PANEL}/Sync:Text", "stateSeals": SEALS},
        {"type": "ShareToast", "panel": TOAST, "titleText": f"{TOAST}/Title:Text", "detailText": f"{TOAST}/Detail:Text",
         "thumbnail": f"{TOAST}/Thumb:Image"}]}]
