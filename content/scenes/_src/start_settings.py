"""The settings screen (content/templates/panels_settings.json): the volumes of the music, the breathing and the
effects and the screen shake on sliders with their percentages, the save button that shows once something has
changed, and the assists (tap-to-aim, game speed, reduced motion, text size, threat marks), each stored the moment it
changes. One template for the start screen (its settings button opens it) and for the levels (the pause panel holds
it). It fits a 1080 x 1080 canvas area, the smallest the game's canvases give (they scale by the shorter side).

start.py writes the template and places the screen and its button; the levels take it through
templates/panels_pause.json."""

from ui_parts import PAPER, INK, G1, G2, G3, RED, fill, image, obj, rect, text  # noqa: F401

BUTTON_COLORS = {"highlightedColor": "#E8E0D0", "pressedColor": "#A8A39A", "disabledColor": "#FFFFFF59"}
UI = ".:SettingUIManager"
TEMPLATE = "templates/panels_settings.json"

# The two columns' centres and the rows' heights (canvas units from the frame's centre).
LEFT, RIGHT = -250, 250
ROWS = [200, 110, 20, -70, -160]


def button(method, arg=None):
    call = {"target": UI, "method": method}
    if arg is not None:
        call["arg"] = arg
    return {"type": "Button", "colors": BUTTON_COLORS, "onClick": [call]}


def slider(path, method, lo, hi, whole):
    """A brush-stroke slider 240 wide; `path` is its own place in the template ("./Sound/Music/Slider")."""
    return obj("Slider", rect((220, 56), (10, 0)), [
        {"type": "Slider", "fillRect": f"{path}/Fill Area/Fill", "handleRect": f"{path}/Handle Area/Handle",
         "targetGraphic": f"{path}/Handle Area/Handle:Image", "minValue": lo, "maxValue": hi,
         "wholeNumbers": whole, "value": hi,
         "onValueChanged": [{"target": UI, "method": method}]},
    ], [
        obj("Background", rect((0, 26), anchor=(0, 0.5), anchor_max=(1, 0.5)),
            [image("art/ui/slider_track.svg", raycast=True, sliced=True)]),
        obj("Fill Area", rect((-24, 26), anchor=(0, 0.5), anchor_max=(1, 0.5)), [], [
            obj("Fill", rect((24, 0), anchor=(0, 0), anchor_max=(0.5, 1)), [image("art/ui/slider_fill.svg", sliced=True)])]),
        obj("Handle Area", rect((-48, 0), anchor=(0, 0), anchor_max=(1, 1)), [], [
            obj("Handle", rect((56, 0), anchor=(0.5, 0), anchor_max=(0.5, 1)),
                [image("art/ui/slider_handle.svg", raycast=True) | {"preserveAspect": True}])]),
    ])


def volume_row(name, label, y, method):
    path = f"./Sound/{name}"
    return obj(name, rect((480, 80), (LEFT, y)), [], [
        obj("Label", rect((100, 70), (-175, 0)), [text(label, 38, G1, "title", "MiddleLeft")]),
        slider(f"{path}/Slider", method, 0, 100, False),
        obj("Value", rect((80, 70), (185, 0)), [text("100", 34, INK, "ui", "MiddleRight")]),
    ])


def switch_row(name, label, y, method):
    """A named assist and its seal: 开 in red when on, 关 in grey when off."""
    return obj(name, rect((480, 80), (RIGHT, y)), [], [
        obj("Label", rect((250, 70), (-100, 0)), [text(label, 34, G1, "title", "MiddleLeft")]),
        obj("Switch", rect((84, 84), (170, 0)), [image("art/ui/ink_circle.svg", INK + "30", raycast=True),
                                                  button(method)],
            [obj("Label", fill(), [text("关", 40, G2)])]),
    ])


def speed_row(y):
    path = "./Assists/Speed"
    return obj("Speed", rect((480, 80), (RIGHT, y)), [], [
        obj("Label", rect((130, 70), (-160, 0)), [text("游戏速度", 34, G1, "title", "MiddleLeft")]),
        slider(f"{path}/Slider", "OnChangeGameSpeed", 50, 100, True) | {"transform": rect((180, 56), (15, 0))},
        obj("Value", rect((90, 70), (170, 0)), [text("100%", 32, INK, "ui", "MiddleRight")]),
    ])


def text_size_row(y):
    sizes = [("100", 1.0), ("125", 1.25), ("150", 1.5)]
    return obj("TextSize", rect((480, 80), (RIGHT, y)), [], [
        obj("Label", rect((130, 70), (-160, 0)), [text("字号", 34, G1, "title", "MiddleLeft")]),
    ] + [obj("Size" + s, rect((96, 70), (-20 + 98 * i, 0)), [image(colour="#FFFFFF01", raycast=True),
                                                                button("SetTextScale", v)],
             [obj("Label", fill(), [text(s + "%", 30, G2, "ui")])]) for i, (s, v) in enumerate(sizes)])


def panel():
    """The screen: shade, frame, the two columns and the save and back buttons. Inactive until opened."""
    sound = obj("Sound", rect((0, 0)), [], [
        obj("Header", rect((300, 70), (LEFT, 290)), [text("声　音", 44, INK)]),
        volume_row("Music", "音乐", ROWS[0], "OnChangeBgmVolume"),
        volume_row("Breath", "呼吸", ROWS[1], "OnChangeBreathVolume"),
        volume_row("Effects", "音效", ROWS[2], "OnChangeSfxVolume"),
        volume_row("Shake", "震屏", ROWS[3], "OnChangeSfxAction"),
    ])
    assists = obj("Assists", rect((0, 0)), [], [
        obj("Header", rect((300, 70), (RIGHT, 290)), [text("辅　助", 44, INK)]),
        switch_row("HoldFree", "点按瞄准", ROWS[0], "ToggleHoldFreeAim"),
        speed_row(ROWS[1]),
        switch_row("ReduceMotion", "减少动效", ROWS[2], "ToggleReduceMotion"),
        text_size_row(ROWS[3]),
        switch_row("ThreatShapes", "威胁标记", ROWS[4], "ToggleThreatShapes"),
    ])
    divider = obj("Divider", rect((4, 540), (0, 60)), [image(colour=G3 + "80")])
    save = obj("Save", rect((260, 92), (-170, -330)), [image("art/ui/button.svg", RED, raycast=True),
                                                       button("SaveAllSetting")],
               [obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text("保　存", 42, PAPER)])],
               active=False)
    back = obj("Back", rect((260, 92), (170, -330)), [image("art/ui/button.svg", raycast=True), button("CloseSetting")],
               [obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text("返　回", 42, PAPER)])])
    # Wraps onto a second line when the text is set larger.
    note = obj("Note", rect((900, 64), (0, -245)),
               [text("声音与震屏即调即听，按“保存”方才记下；辅助选项改后即存。", 26, G2, "ui") | {"horizontalOverflow": "Wrap"}])
    ui = {
        "type": "SettingUIManager", "mButtonSave": "./Frame/Save",
        "bgmText": "./Frame/Sound/Music/Value:Text", "bgmSlider": "./Frame/Sound/Music/Slider:Slider",
        "breathText": "./Frame/Sound/Breath/Value:Text", "breathSlider": "./Frame/Sound/Breath/Slider:Slider",
        "sfxText": "./Frame/Sound/Effects/Value:Text", "sfxSlider": "./Frame/Sound/Effects/Slider:Slider",
        "sfxActionText": "./Frame/Sound/Shake/Value:Text", "sfxActionSlider": "./Frame/Sound/Shake/Slider:Slider",
        "mmfPlayerHit": "./Preview:FeedbackPlayer",
        "holdFreeAimText": "./Frame/Assists/HoldFree/Switch/Label:Text",
        "gameSpeedText": "./Frame/Assists/Speed/Value:Text", "gameSpeedSlider": "./Frame/Assists/Speed/Slider:Slider",
        "reduceMotionText": "./Frame/Assists/ReduceMotion/Switch/Label:Text",
        "textScaleTexts": [f"./Frame/Assists/TextSize/Size{s}/Label:Text" for s in ("100", "125", "150")],
        "threatShapesText": "./Frame/Assists/ThreatShapes/Switch/Label:Text",
    }
    frame = obj("Frame", rect((1040, 860), (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)], [
        obj("Title", rect((400, 90), (0, 370)), [text("设　置", 64, INK)]),
        sound, divider, assists, note, save, back,
    ])
    root = obj("SettingsPanel", fill(), [image(colour=INK + "B0", raycast=True), ui], [
        frame,
        obj("Preview", rect((0, 0)), [{"type": "FeedbackPlayer", "feedbacks": "feedback/settings_preview.json"}]),
    ], active=False)
    # The object paths above are written relative to the template's root, whose own children come first.
    return fix_paths(root)


def fix_paths(root):
    """The rows' own paths were written from their column; here they are put under the frame."""
    def walk(o):
        for c in o.get("components", []):
            for k, v in list(c.items()):
                if isinstance(v, str) and (v.startswith("./Sound/") or v.startswith("./Assists/")):
                    c[k] = "./Frame/" + v[2:]
        for ch in o.get("children", []):
            walk(ch)
    walk(root)
    return root


def settings_button(canvas):
    """The start screen's way in: a brush stroke left of the quit button, held to the top-right corner."""
    return obj("Settings", rect((220, 84), (-300, -40), (1, 1), pivot=(1, 1)),
               [image("art/ui/button.svg", raycast=True),
                {"type": "Button", "colors": BUTTON_COLORS,
                 "onClick": [{"target": f"{canvas}/SettingsPanel:SettingUIManager", "method": "OpenSetting"}]}],
               [obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text("设　置", 38, PAPER)])])


def screen():
    """The settings screen placed on a canvas."""
    return {"template": TEMPLATE, "name": "SettingsPanel"}


def manager():
    """The scene's live settings; the start screen's record is loaded before it reads them."""
    return {"name": "Settings", "components": [{"type": "SettingManager"}]}
