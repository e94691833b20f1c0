"""The start screen (content/scenes/Start.json): title, coins, the three ways on (the goal list, the level strip
through the pulsing ink circle, the endless challenge once every story level is cleared), the version line, the
wipe behind its confirmation, and the panels. One level card per story level of the build order ("Level_N").

Run `python3 content/scenes/_src/start.py` after changing it, or after adding a story level to the build
(`--out DIR` writes DIR/scenes/Start.json and DIR/templates/start_mission_item.json instead)."""
import argparse
import json
import os

import start_shop
import start_swordsman
import start_boards
import start_upright
import start_settings
import start_ads
import start_signin
import start_achievements

HERE = os.path.dirname(os.path.abspath(__file__))
CONTENT = os.path.normpath(os.path.join(HERE, "..", ".."))

from ui_parts import PAPER, INK, G1, G2, G3, RED, GOLD, fill, image, obj, rect, text  # noqa: F401

BUTTON_COLORS = {"highlightedColor": "#E8E0D0", "pressedColor": "#A8A39A", "disabledColor": "#FFFFFF59"}
CANVAS = "/MainCanvas"


def calls(*pairs):
    out = []
    for target, method, *arg in pairs:
        call = {"target": target, "method": method}
        if arg:
            call["arg"] = arg[0]
        out.append(call)
    return out


def button(*pairs):
    return {"type": "Button", "colors": BUTTON_COLORS, "onClick": calls(*pairs)}


START = "/Start:StartManager"


def brush_button(name, label, pos, onclick, anchor=(0.5, 0.5), size=(300, 96), label_size=44):
    """A broad ink stroke with its word in paper colour."""
    return obj(name, rect(size, pos, anchor), [image("art/ui/button.svg", raycast=True), button(*onclick)],
               [obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text(label, label_size, PAPER)])])


def shade(alpha="99"):
    return obj("Shade", fill(), [image(colour=INK + alpha, raycast=True)])


def story_levels():
    with open(os.path.join(CONTENT, "build_order.json")) as f:
        order = json.load(f)
    levels, n = [], 1
    while f"Level_{n}" in order:
        levels.append(f"Level_{n}")
        n += 1
    return levels


def level_card(i, scene):
    """One card of the strip; the strip's content places it (one step of 400 per card)."""
    path = f"{CANVAS}/LevelPanel/Strip/Content/{scene}"
    return obj(scene, rect((340, 460), (0, 0), (0, 0.5)), [
        image("art/ui/level_card.svg", raycast=True, sliced=True),
        button((f"{path}:ButtonLevel", "EnterLevel")),
        {"type": "ButtonLevel", "levelIndex": i, "lockPicture": f"{path}/Lock", "circle": f"{path}/Circle",
         "numberText": f"{path}/Circle/Number:Text", "nameText": f"{path}/Name:Text",
         "clearedMark": f"{path}/Cleared"},
    ], [
        obj("Circle", rect((200, 200), (0, 60)), [image("art/ui/ink_circle.svg", INK)],
            [obj("Number", rect((0, 0), (0, 6), (0, 0), anchor_max=(1, 1)), [text(str(i + 1), 96, RED)])]),
        obj("Name", rect((300, 80), (0, -120)), [text(scene, 52, INK)]),
        obj("Cleared", rect((96, 96), (-38, -38), (1, 1)), [image("art/ui/cleared_seal.svg")], active=False),
        obj("Lock", fill(), [image(colour=PAPER + "B8")],
            [obj("Seal", rect((120, 120), (0, 40)), [image("art/ui/lock_seal.svg")])], active=False),
    ])


def level_panel(levels):
    p = f"{CANVAS}/LevelPanel"
    # 920 wide: the chosen card whole with an edge of each neighbour, inside a 1080-unit upright canvas
    strip = obj("Strip", rect((920, 500), (-460, -10), pivot=(0, 0.5)), [
        image(colour="#FFFFFF01", raycast=True),
        {"type": "RectMask2D"},
        {"type": "ScrollRect", "content": f"{p}/Strip/Content", "horizontal": True, "vertical": False,
         "movementType": "Elastic", "inertia": True, "decelerationRate": 0.135},
        {"type": "SelectLevel", "content": f"{p}/Strip/Content"},
    ], [obj("Content", rect((920 + 400 * (len(levels) - 1), 500), (0, 0), (0, 0.5), pivot=(0, 0.5)), [],
            [level_card(i, s) for i, s in enumerate(levels)])])
    return obj("LevelPanel", fill(), [
        {"type": "StartLevelManager", "levelList": f"{p}/Strip/Content",
         "panelList": [f"{p}/Shade:Image"], "buttonList": [f"{p}/Back"]},
    ], [
        shade(),
        obj("Frame", rect((1000, 820), (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
        obj("Header", rect((600, 100), (0, 320)), [text("选　关", 72)]),
        strip,
        brush_button("Back", "返　回", (0, -330), [(START, "ClosePanels")]),
    ], active=False)


def mission_panel():
    p = f"{CANVAS}/MissionPanel"
    return obj("MissionPanel", fill(), [], [
        shade(),
        obj("Frame", rect((900, 900), (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
        obj("Header", rect((500, 90), (0, 360)), [text("功　绩", 68)]),
        obj("Count", rect((500, 60), (0, 290)), [], [
            obj("Label", rect((160, 60), (-170, 0)), [text("已成", 36, G1, "ui", "MiddleRight")]),
            obj("Completed", rect((120, 60), (-40, 0)), [text("0", 44, RED, "title", "MiddleRight")]),
            obj("Slash", rect((40, 60), (40, 0)), [text("/", 40, G1, "ui")]),
            obj("All", rect((120, 60), (120, 0)), [text("0", 44, INK, "title", "MiddleLeft")]),
        ]),
        obj("List", rect((780, 540), (0, -20)), [
            image(colour="#FFFFFF01", raycast=True),
            {"type": "ScrollRect", "content": f"{p}/List/Viewport/Content", "viewport": f"{p}/List/Viewport",
             "horizontal": False, "vertical": True, "movementType": "Elastic"},
        ], [obj("Viewport", fill(), [image(colour="#FFFFFF01", raycast=True), {"type": "RectMask2D"}], [
            obj("Content", rect((0, 0), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)), [
                {"type": "VerticalLayoutGroup", "spacing": 12, "padding": [0, 0, 6, 6], "childAlignment": "UpperCenter"},
                {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"},
            ])])]),
        brush_button("Back", "返　回", (0, -370), [(START, "ClosePanels")]),
    ], active=False)


def confirm_panel():
    return obj("ClearConfirm", fill(), [], [
        shade("B0"),
        obj("Frame", rect((940, 460), (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
        obj("Question", rect((800, 90), (0, 120)), [text("清除全部存档？", 60)]),
        obj("Detail", rect((800, 60), (0, 30)), [text("金币、关卡进度与功绩都将清空，无法恢复。", 32, G1, "ui")]),
        brush_button("Confirm", "确　认", (-190, -120), [(START, "ConfirmClearAllSaveData")]),
        brush_button("Cancel", "取　消", (190, -120), [(START, "ClosePanels")]),
    ], active=False)


def canvas(levels):
    """The canvas scales by the screen's shorter side, so it is 1080 units on that side: 1920 x 1080 on a
    desktop window, 1440 x 1080 on a 4:3 tablet, 1080 x 1920 on a phone held upright. Everything centred keeps
    within 1080 units across (the three circles 360 apart, the bottom line's wipe, hint and version short
    enough to stand side by side); the coins, the quit button and the bottom line hold to their corners."""
    c = CANVAS
    enter = obj("Enter", rect((300, 300), (0, -130)), [image("art/ui/ink_circle.svg", INK, raycast=True),
                                                      button((START, "OpenLevelPanel"))], [
        obj("Label", rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), [text("入阵", 88, RED)]),
        start_swordsman.character(),
    ])
    challenge = obj("Challenge", rect((220, 220), (360, -130)), [
        image("art/ui/seal_blank.svg", raycast=True) | {"imageType": "Filled", "fillMethod": "Radial360"},
        button((START, "MyLoadScene", "Endless")),
        {"type": "StartButton", "isUnlock": False, "startSprite": f"{c}/Challenge:Image",
         "hideSprite": f"{c}/Challenge/Pressed:Image", "lockObj": f"{c}/Challenge/Lock"},
    ], [
        obj("Pressed", rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), [image("art/ui/ink_circle.svg", INK + "60")]),
        obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text("无尽", 80, PAPER)]),
        obj("Caption", rect((300, 60), (0, -150)), [text("挑　战", 40, G1)]),
        obj("Lock", rect((96, 96), (-14, -14), (1, 1)), [image("art/ui/lock_seal.svg")]),
    ])
    missions = obj("Missions", rect((220, 220), (-360, -130)), [
        image("art/ui/ink_circle.svg", G1, raycast=True), button((START, "OpenMissionPanel"))], [
        obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text("功绩", 72, INK)]),
        obj("Caption", rect((300, 60), (0, -150)), [text("目　标", 40, G1)]),
    ])
    coins = obj("Coins", rect((330, 100), (40, -40), (0, 1), pivot=(0, 1)),
                [image("art/hud/paper_strip.svg", sliced=True)], [
        obj("Icon", rect((72, 72), (64, 0), (0, 0.5)), [image("art/hud/coin.svg")]),
        obj("Amount", rect((200, 80), (120, 0), (0, 0.5), pivot=(0, 0.5)), [text("0", 52, INK, "title", "MiddleLeft")]),
    ])
    return obj("MainCanvas", fill(), [{"type": "Canvas", "scaleMode": "ShorterSide"}], [
        obj("Seal", rect((110, 110), (420, 330)), [image("art/ui/seal_blank.svg")],
            [obj("Label", rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), [text("剑", 64, PAPER)])], rotation=6),
        obj("Title", rect((900, 300), (0, 300)), [text("墨 剑", 220, INK)]),
        obj("Subtitle", rect((1000, 70), (0, 140)), [text("一息蓄势　一剑破阵", 48, G1)]),
        # A verse set vertically, as on a hanging scroll: right column first, held to the top-left corner so it
        # stays clear of the title on a wide screen and above it on an upright one.
        obj("Verse", rect((130, 300), (130, -330), (0, 1)),
            [text("墨落无声处，\n一剑见山河。", 40, G1) | {"lineSpacing": 1.5},
             {"type": "VerticalText", "spacing": 1.1}]),
        missions, enter, challenge, coins,
        brush_button("Quit", "退　出", (-40, -40), [(START, "MQuitGame", 0.3)], anchor=(1, 1), size=(240, 84),
                     label_size=38) | {"transform": rect((240, 84), (-40, -40), (1, 1), pivot=(1, 1))},
        obj("ClearSave", rect((260, 60), (40, 30), (0, 0), pivot=(0, 0)),
            [image(colour="#FFFFFF01", raycast=True), button((START, "AskClearAllSaveData"))],
            [obj("Label", rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), [text("清除存档", 30, G2, "ui", "MiddleLeft")])]),
        obj("Hint", rect((320, 60), (0, 40), (0.5, 0), pivot=(0.5, 0)), [text("按住蓄气，松开出剑", 28, G2, "ui")]),
        obj("Version", rect((340, 50), (-40, 34), (1, 0), pivot=(1, 0)), [text("", 22, G2, "ui", "MiddleRight")]),
        start_shop.shop_button(), start_settings.settings_button(c), start_ads.coin_button(c),
        *start_boards.canvas_children(brush_button, shade),
        *start_achievements.canvas_children(brush_button, shade),
        mission_panel(), level_panel(levels), confirm_panel(), start_shop.shop(), start_settings.screen(),
        *start_signin.canvas_children(),
        obj("Cover", fill(), [image(colour=PAPER + "00", raycast=True)]),
    ])


def start_mission_item():
    """The goal list's item: the game's mission item without its reward, which the start screen's list does not
    fill (its items are set with the completed flag, the title and the description only); the description
    takes the room."""
    with open(os.path.join(CONTENT, "templates", "mission_item.json")) as f:
        item = json.load(f)
    item["name"] = "StartMissionItem"
    item["children"] = [c for c in item["children"] if c["name"] != "Reward"]
    for c in item["components"]:
        if c["type"] == "MissionItem":
            c.pop("Reward", None)
    for c in item["children"]:
        if c["name"] in ("Title", "Summary"):
            c["transform"]["sizeDelta"][0] = -164  # from after the icon to the card's right margin
    return item


def scene():
    levels = story_levels()
    c = CANVAS
    return {"objects": [
        {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
        {"name": "Paper", "components": [{"type": "SpriteRenderer", "sprite": "art/level/paper.svg"}], "scale": 4},
        {"name": "Mountains", "position": [0, -5.2, 0], "scale": [1.3, 0.9],
         "components": [{"type": "SpriteRenderer", "sprite": "art/lookbook/mountains.svg", "color": "#FFFFFF99"}]},
        start_upright.upright(start_achievements.attach(canvas(levels))) | {"tag": "MainCanvas"},
        {"name": "SaveLoad", "components": [{"type": "SaveLoadManager"}]},
        {"name": "RenderDebugOff", "components": [{"type": "DisableURPDebugUpdater"}]},
        start_settings.manager(),
        {"name": "Start", "components": [{
            "type": "StartManager", "_circle": f"{c}/Enter", "loadTime": 1.0, "character": f"{c}/Enter/Character",
            "missionList": f"{c}/MissionPanel/List/Viewport/Content", "missionPrefab": "templates/start_mission_item.json",
            "missionCompletedCountText": f"{c}/MissionPanel/Count/Completed:Text",
            "missionAllCountText": f"{c}/MissionPanel/Count/All:Text",
            "textMoney": [f"{c}/Coins/Amount:Text"], "startButton": f"{c}/Challenge:StartButton",
            "startLevelManager": f"{c}/LevelPanel:StartLevelManager", "textVersion": f"{c}/Version:Text",
            "bundleVersionCode": 1, "coverPanel": f"{c}/Cover",
            "missionPanel": f"{c}/MissionPanel", "clearConfirmPanel": f"{c}/ClearConfirm"}]},
        *start_signin.scene_objects(),
        *start_boards.scene_objects(start_signin.LOGIN_FIELDS),
        *start_ads.scene_objects(c),
        *start_achievements.scene_objects(),
    ]}


def write(out, rel, data):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    parser = argparse.ArgumentParser(description="Writes the start screen's scene and its goal item template.")
    parser.add_argument("--out", default=CONTENT, help="content folder to write (default: %(default)s)")
    out = os.path.abspath(parser.parse_args().out)
    write(out, "templates/start_mission_item.json", start_mission_item())
    write(out, "scenes/Start.json", scene())
    write(out, start_settings.TEMPLATE, start_settings.panel())
    write(out, start_ads.TEMPLATE, start_ads.advert_screen())
    write(out, start_achievements.TEMPLATE, start_achievements.item())


if __name__ == "__main__":
    main()
