"""The rewarded adverts' pieces (imported by start.py, and by levels_ads.py for the levels): the advert screen
template (templates/advert_screen.json: a canvas over every other, holding the game's own full-screen ink piece
with its countdown, progress line and close button, and the message line that says why an advert did not come),
the start screen's coin advert button under the title's left, and the advert manager object."""
from ui_parts import PAPER, INK, G1, G2, G3, RED, fill, image, obj, rect, text

TEMPLATE = "templates/advert_screen.json"
SCREEN = "/AdCanvas:AdvertScreen"
MANAGER = "/Ads:AdManager"
COIN_AMOUNT = 50
BUTTON_COLORS = {"highlightedColor": "#E8E0D0", "pressedColor": "#A8A39A", "disabledColor": "#FFFFFF59"}


def _filled(sprite, colour, method="Horizontal"):
    return image(sprite, colour) | {"imageType": "Filled", "fillMethod": method, "fillAmount": 0}


def advert_screen():
    """The advert canvas: its screen is hidden until a video plays; the piece's parts are posed by AdvertScreen."""
    s = "/AdCanvas/Screen"
    close = obj("Close", rect((170, 70), (-40, -36), (1, 1), pivot=(1, 1)), [
        image("art/ui/button.svg", raycast=True),
        {"type": "Button", "colors": BUTTON_COLORS, "onClick": [{"target": SCREEN, "method": "Close"}]}], [
        obj("Label", rect((0, 0), (0, 3), (0, 0), anchor_max=(1, 1)), [text("关　闭", 32, PAPER)])])
    screen = obj("Screen", fill(), [], [
        obj("Paper", fill(), [image("art/level/paper.svg", PAPER, raycast=True)]),
        obj("InkBloom", rect((300, 300), (0, 80)), [image("art/ui/ink_circle.svg", INK)]),
        obj("Sun", rect((260, 260), (380, -80)), [image("art/ui/ink_circle.svg", RED)]),
        obj("FarHills", rect((2600, 900), (200, -60), (0.5, 0), pivot=(0.5, 0)), [image("art/lookbook/mountains.svg", G1)]),
        obj("NearHills", rect((2800, 760), (300, -120), (0.5, 0), pivot=(0.5, 0)), [image("art/lookbook/mountains.svg", INK)]),
        obj("DashStroke", rect((1100, 80), (20, 430), (0.5, 0)), [_filled("art/ui/button.svg", INK)], rotation=-4),
        obj("Figure", rect((200, 300), (-420, 390), (0.5, 0)), [image("art/lookbook/figure.svg")]),
        obj("Title", rect((900, 260), (0, 230)), [text("墨 剑", 200, INK)]),
        obj("Verse", rect((1000, 70), (0, 70)), [text("一息蓄势　一剑破阵", 52, G1)]),
        obj("Tag", rect((110, 52), (40, -44), (0, 1), pivot=(0, 1)), [image(colour=G2 + "D0")],
            [obj("Label", rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)), [text("广告", 30, PAPER, "ui")])]),
        obj("Countdown", rect((460, 60), (-230, -40), (1, 1), pivot=(1, 1)),
            [text("15 秒后获得奖励", 32, INK, "ui", "MiddleRight")]),
        close,
        obj("Progress", rect((0, 10), (0, 0), (0, 0), pivot=(0.5, 0), anchor_max=(1, 0)), [image(colour=G3 + "80")], [
            obj("Fill", fill(), [_filled(None, RED)])]),
    ], active=False)
    message = obj("Message", rect((1000, 70), (0, 150), (0.5, 0), pivot=(0.5, 0)), [text("", 36, RED, "ui")],
                  active=False)
    root = obj("AdCanvas", fill(), [
        {"type": "Canvas", "scaleMode": "ShorterSide", "sortingOrder": 50},
        {"type": "AudioSource", "playOnAwake": False, "loop": False},
        {"type": "AdvertScreen", "screen": s, "paper": f"{s}/Paper:Image", "inkBloom": f"{s}/InkBloom:Image",
         "farHills": f"{s}/FarHills", "nearHills": f"{s}/NearHills", "sun": f"{s}/Sun:Image",
         "figure": f"{s}/Figure:Image", "dashStroke": f"{s}/DashStroke:Image", "title": f"{s}/Title:Text",
         "verse": f"{s}/Verse:Text", "countdown": f"{s}/Countdown:Text", "progress": f"{s}/Progress/Fill:Image",
         "message": "/AdCanvas/Message:Text", "audioSource": "/AdCanvas:AudioSource"},
    ], [screen, message])
    return root


def canvas_object():
    """The advert canvas as a scene object."""
    return {"template": TEMPLATE, "name": "AdCanvas"}


def manager(buttons):
    """The advert manager, with the scene's advert buttons (paths of Button components)."""
    return {"name": "Ads", "components": [{"type": "AdManager", "advertScreen": SCREEN, "adButtons": list(buttons)}]}


def coin_button(canvas):
    """The start screen's coin advert, beside the coins: a rewarded video of COIN_AMOUNT coins."""
    return obj("AdCoins", rect((250, 64), (390, -58), (0, 1), pivot=(0, 1)), [
        image("art/ui/button.svg", raycast=True),
        {"type": "Button", "colors": BUTTON_COLORS,
         "onClick": [{"target": MANAGER, "method": "LoadAd_MoneyAdd", "arg": COIN_AMOUNT}]}], [
        obj("Label", rect((0, 0), (0, 3), (0, 0), anchor_max=(1, 1)),
            [text("看广告 +%d 银两" % COIN_AMOUNT, 28, PAPER, "ui")])])


def scene_objects(canvas):
    """The start screen's advert manager and its canvas."""
    return [manager([f"{canvas}/AdCoins:Button"]), canvas_object()]
