"""The start screen's leaderboards and sign-in (imported by start.py): the control that opens the boards
beneath the quit button, the boards' panel (each board ten strips read top to bottom as on a hanging
scroll: the rank, the name set vertically, the value; the player's own strip at the right end), the two
sign-in status lines above the version, and the online managers."""

PAPER, INK, G1, G2, RED, GOLD = "#F2EBDD", "#1B1B1B", "#3A3A3A", "#6B6B6B", "#C23B2E", "#B8893A"
PANEL = "/MainCanvas/LeaderPanel"
RANKS = "/LeaderBoards:LeaderRankUIManager"
OPENER = "/LeaderBoards:LeaderBoardPanel"


def _rect(size, pos=(0, 0), anchor=(0.5, 0.5), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def _text(s, size, colour=INK, font="ui", align="MiddleCenter"):
    return {"type": "Text", "text": s, "fontSize": size, "color": colour, "alignment": align, "font": font,
            "raycastTarget": False, "horizontalOverflow": "Overflow"}


def _obj(name, transform, components=(), children=(), active=True):
    o = {"name": name, "transform": transform, "components": list(components), "children": list(children)}
    if not active:
        o["active"] = False
    return o


def _strip(path, name, x, own=False):
    """One place of a board, 84 wide: rank above, the name down the middle, the value below."""
    p = f"{path}/{name}"
    colour = RED if own else INK
    return _obj(name, _rect((84, 400), (x, 0)), [
        {"type": "LeaderRankItem", "textUI_index": f"{p}/Index:Text", "textUI_name": f"{p}/Name:Text",
         "textUI_killNumble": f"{p}/Value:Text"}], [
        _obj("Index", _rect((84, 44), (0, 178)), [_text("·", 32, colour, "title")]),
        _obj("Name", _rect((84, 300), (0, 4)), [_text("无记录" if own else "席位暂缺", 30, colour, "title"),
                                                {"type": "VerticalText", "spacing": 1.0}]),
        _obj("Value", _rect((84, 44), (0, -178)), [_text("0", 30, GOLD if own else G1, "title")]),
    ])


def _board(name, title, y):
    path = f"{PANEL}/{name}"
    strips = [_strip(f"{path}/Rows", "Row%d" % i, -420 + 84 * i) for i in range(10)]
    return _obj(name, _rect((980, 440), (0, y)), [], [
        _obj("Title", _rect((60, 400), (-480, 0)), [_text(title, 34, G1, "title"), {"type": "VerticalText"}]),
        _obj("Rows", _rect((840, 400), (-20, 0)), [], strips),
        _obj("Rule", _rect((4, 380), (424, 0)), [{"type": "Image", "color": G2 + "80", "raycastTarget": False}]),
        _strip(path, "Self", 470, own=True),
    ])


def canvas_children(brush_button, shade):
    """The opener, the panel and the status lines, for the start screen's canvas."""
    opener = brush_button("Boards", "榜　单", (-40, -260), [(OPENER, "Open"), (RANKS, "ReadDataAll")],
                          anchor=(1, 1), size=(240, 84), label_size=38)
    opener["transform"] = _rect((240, 84), (-40, -260), (1, 1), pivot=(1, 1))
    panel = _obj("LeaderPanel", {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                 "pivot": [0.5, 0.5], "sizeDelta": [0, 0], "anchoredPosition": [0, 0]}, [], [
        shade("B0"),
        _obj("Frame", _rect((1060, 1040), (0, 0)),
             [{"type": "Image", "color": "#FFFFFF", "raycastTarget": True, "sprite": "art/ui/panel.svg",
               "imageType": "Sliced"}]),
        _board("Kills", "最多击杀", 250),
        _board("Combo", "最长连杀", -230),
        brush_button("Back", "返　回", (0, -470), [(OPENER, "Close")], size=(240, 80), label_size=36),
    ], active=False)
    status = [
        _obj("login status", _rect((420, 30), (-40, 96), (1, 0), pivot=(1, 0)), [_text("", 22, G2, "ui", "MiddleRight")]),
        _obj("antiaddiction", _rect((420, 30), (-40, 66), (1, 0), pivot=(1, 0)), [_text("", 22, G2, "ui", "MiddleRight")]),
    ]
    return [opener] + status + [panel]


def scene_objects(login_fields=None):
    """The online managers: sign-in and compliance first, so they are ready when a sign-in comes back, then the
    boards and the screen's rows. `login_fields` gives the compliance manager its blocking panel."""
    return [
        {"name": "TapLogin", "components": [{"type": "TapLoginManager", **(login_fields or {})}]},
        {"name": "TapTDS", "components": [{"type": "TapTDSUserManager"}]},
        {"name": "LeaderBoards", "components": [
            {"type": "LeaderBoard"},
            {"type": "LeaderRankUIManager", "rankList": f"{PANEL}/Kills/Rows",
             "selfRankItem": f"{PANEL}/Kills/Self:LeaderRankItem", "rankKillChainList": f"{PANEL}/Combo/Rows",
             "selfRankKillChainItem": f"{PANEL}/Combo/Self:LeaderRankItem"},
            {"type": "LeaderBoardPanel", "panel": PANEL}]},
    ]
