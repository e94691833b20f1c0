"""The start screen's sign-in (imported by start.py): the sign-in screen that makes this device's account with a
nickname, the real-name screen that takes the birth date standing in for real-name verification, and the panel
that blocks play while the play-time check refuses it, with the check's message. All three sit above every
other panel of the canvas and are hidden until the sign-in shows them. Each fits a 1080-unit square."""

from ui_parts import PAPER, INK, G1, G2, G3, RED, fill, image, obj, rect, text  # noqa: F401

BUTTON_COLORS = {"highlightedColor": "#E8E0D0", "pressedColor": "#A8A39A", "disabledColor": "#FFFFFF59"}
FIELD_COLORS = {"highlightedColor": "#F4EEE2", "pressedColor": "#E0D8C8", "disabledColor": "#FFFFFF80"}
CANVAS = "/MainCanvas"
PANEL = "/SignIn:SignInPanel"
START = "/Start:StartManager"
SIGN_IN = f"{CANVAS}/SignInPanel"
REAL_NAME = f"{CANVAS}/RealNamePanel"
BLOCK = f"{CANVAS}/AntiAddictionPanel"


def _call(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def _button(name, label, pos, onclick, colour=INK, size=(260, 92)):
    """A brush stroke with its word in paper colour; the red one is the screen's way on."""
    return obj(name, rect(size, pos), [image("art/ui/button.svg", colour, raycast=True),
                                       {"type": "Button", "colors": BUTTON_COLORS, "onClick": onclick}],
               [obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text(label, 40, PAPER)])])


def _field(path, name, size, pos, hint, limit, digits=False, submit=None):
    """A field on paper with an ink line under it: the placeholder in grey, the text in ink, the caret a thin
    stroke of red ink that the field moves along the text."""
    p = f"{path}/{name}"
    field = {"type": "TextField", "colors": FIELD_COLORS, "textComponent": f"{p}/Text:Text",
             "placeholder": f"{p}/Placeholder", "caret": f"{p}/Text/Caret:Image", "characterLimit": limit,
             "contentType": "IntegerNumber" if digits else "Standard"}
    if submit:
        field["onSubmit"] = [_call(PANEL, submit)]
    align = "MiddleCenter" if digits else "MiddleLeft"
    inset = rect((-36, 0), anchor=(0, 0), anchor_max=(1, 1))
    return obj(name, rect(size, pos), [image(colour="#FFFDF7C0", raycast=True), field], [
        obj("Underline", rect((0, 4), (0, 0), (0, 0), pivot=(0.5, 0), anchor_max=(1, 0)), [image(colour=INK + "C0")]),
        obj("Placeholder", inset, [text(hint, 34, G3, "ui", align)]),
        obj("Text", inset, [text("", 40, INK, "ui", align)], [
            obj("Caret", rect((4, 50), (0, 0), (0, 0.5)), [image(colour=RED)], active=False)]),
    ])


def _frame(size, title, y):
    return [obj("Shade", fill(), [image(colour=INK + "B8", raycast=True)]),
            obj("Frame", rect(size, (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
            obj("Title", rect((600, 96), (0, y)), [text(title, 64, INK)])]


def _seal(label, pos, rotation):
    return obj("Seal", rect((96, 96), pos), [image("art/ui/seal_blank.svg")],
               [obj("Label", fill(), [text(label, 52, PAPER)])], rotation=rotation)


def sign_in_screen():
    f = f"{SIGN_IN}/Fields"
    return obj("SignInPanel", fill(), [], _frame((900, 660), "登　录", 240) + [
        _seal("墨", (330, 250), 8),
        obj("Welcome", rect((760, 56), (0, 150)), [text("初入江湖，请留下名号", 36, G1)]),
        obj("Fields", rect((900, 660), (0, 0)), [], [
            obj("Label", rect((140, 84), (-300, 30)), [text("昵　称", 38, INK, "title", "MiddleLeft")]),
            _field(f, "Nickname", (540, 84), (80, 30), "一至十二个字", 12, submit="SubmitSignIn"),
        ]),
        obj("Note", rect((780, 44), (0, -50)), [text("本机将以此名号建立账号；名号显示于榜单。", 26, G2, "ui")]),
        obj("Message", rect((780, 44), (0, -110)), [text("", 28, RED, "ui")]),
        _button("Confirm", "登　录", (-170, -220), [_call(PANEL, "SubmitSignIn")], RED),
        _button("Cancel", "取　消", (170, -220), [_call(PANEL, "CancelSignIn")]),
    ], active=False)


def real_name_screen():
    f = f"{REAL_NAME}/Row"
    unit = lambda n, s, x: obj(n, rect((60, 84), (x, 0)), [text(s, 38, INK)])  # noqa: E731
    return obj("RealNamePanel", fill(), [], _frame((960, 760), "实名认证", 290) + [
        _seal("实", (380, 300), -6),
        obj("Rule", rect((800, 110), (0, 170)),
            [text("依国家规定，游戏须实名认证；未满十八周岁者\n仅可于周五、周六、周日及法定节假日 20:00 至 21:00 游戏。",
                  28, G1, "ui") | {"lineSpacing": 1.3}]),
        obj("Row", rect((860, 90), (0, 40)), [], [
            obj("Label", rect((180, 84), (-340, 0)), [text("出生日期", 38, INK, "title", "MiddleLeft")]),
            _field(f, "Year", (170, 84), (-125, 0), "年份", 4, digits=True),
            unit("YearUnit", "年", -10),
            _field(f, "Month", (110, 84), (80, 0), "月", 2, digits=True),
            unit("MonthUnit", "月", 165),
            _field(f, "Day", (110, 84), (250, 0), "日", 2, digits=True, submit="SubmitRealName"),
            unit("DayUnit", "日", 335),
        ]),
        obj("Note", rect((800, 44), (0, -50)), [text("以出生日期代替身份信息，只用于判断是否成年。", 26, G2, "ui")]),
        obj("Message", rect((800, 44), (0, -110)), [text("", 28, RED, "ui")]),
        _button("Confirm", "认　证", (-170, -250), [_call(PANEL, "SubmitRealName")], RED),
        _button("Close", "关　闭", (170, -250), [_call(PANEL, "CloseRealName")]),
    ], active=False)


def block_panel():
    """The play-time check's panel: the message of its code, the rules, and the way out of the game."""
    return obj("AntiAddictionPanel", fill(), [], [
        obj("Shade", fill(), [image(colour=INK + "D8", raycast=True)]),
        obj("Frame", rect((900, 600), (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
        _seal("止", (340, 220), 6),
        obj("Title", rect((600, 90), (0, 200)), [text("防沉迷提示", 60, INK)]),
        obj("Message", rect((780, 80), (0, 80)), [text("", 46, RED, "title", wrap=True)]),
        obj("Rule", rect((760, 130), (0, -50)),
            [text("未成年人仅可于周五、周六、周日及法定节假日\n20:00 至 21:00 游戏，每日不超过一小时；\n未实名的账号不能游戏。",
                  28, G1, "ui") | {"lineSpacing": 1.3}]),
        _button("Quit", "退出游戏", (0, -200), [_call(START, "MQuitGame", 0.3)], size=(300, 92)),
    ], active=False)


def canvas_children():
    """The blocking panel, then the two screens over it, last of the canvas's panels."""
    return [block_panel(), sign_in_screen(), real_name_screen()]


# The fields TapLoginManager takes from the canvas: the blocking panel and its message.
LOGIN_FIELDS = {"modal": BLOCK, "panelTxt": f"{BLOCK}/Message:Text"}


def scene_objects():
    return [{"name": "SignIn", "components": [{
        "type": "SignInPanel", "signInScreen": SIGN_IN,
        "nicknameField": f"{SIGN_IN}/Fields/Nickname:TextField", "signInMessage": f"{SIGN_IN}/Message:Text",
        "realNameScreen": REAL_NAME, "yearField": f"{REAL_NAME}/Row/Year:TextField",
        "monthField": f"{REAL_NAME}/Row/Month:TextField", "dayField": f"{REAL_NAME}/Row/Day:TextField",
        "realNameMessage": f"{REAL_NAME}/Message:Text"}]}]
