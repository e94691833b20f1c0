"""The start screen's shop: its button beside the quit button, and the shop itself (the filter tabs, the cards
of every dress item from the catalogue, the worn set's name and description, the detail panel of a chosen card
and the confirmation of a hold-free purchase). start.py puts `shop_button()` and `shop()` on its canvas.

Everything fits inside a 1080-unit square: the canvas is 1080 units on the screen's shorter side."""
import dress_catalogue as catalogue

from ui_parts import PAPER, INK, G1, G2, G3, RED, GOLD, fill, image, obj, rect, text  # noqa: F401

BUTTON_COLORS = {"highlightedColor": "#E8E0D0", "pressedColor": "#A8A39A", "disabledColor": "#FFFFFF59"}
CANVAS = "/MainCanvas"
ROOT = f"{CANVAS}/Shop"
STORE = f"{ROOT}:StoreManager"
SHEET = f"{ROOT}/Panel/Slide/Sheet"
CARDS = f"{SHEET}/List/Viewport/Content"
INFO = f"{ROOT}/Panel/Info"
CONFIRM = f"{ROOT}/Panel/Confirm"
# The sheet rests at the centre; its slide's origin, where it goes when the shop closes, is below any screen.
SLIDE_DROP = 2000
TYPES = ("cap", "cape", "sword")
TAB_WORDS = ("全　部", "头　冠", "披　风", "佩　剑")
CARD_W, CARD_H, GAP = 220, 270, 20
ADVERT_INDEX = catalogue.ADVERT_INDEX


def button(*pairs):
    calls = []
    for target, method, *arg in pairs:
        call = {"target": target, "method": method}
        if arg:
            call["arg"] = arg[0]
        calls.append(call)
    return {"type": "Button", "colors": BUTTON_COLORS, "onClick": calls}


def brush_button(name, label, pos, onclick, size=(240, 80), label_size=38):
    return obj(name, rect(size, pos), [image("art/ui/button.svg", raycast=True), button(*onclick)],
               [obj("Label", rect((0, 0), (0, 4), (0, 0), anchor_max=(1, 1)), [text(label, label_size, PAPER)])])


def shade(alpha="99"):
    return obj("Shade", fill(), [image(colour=INK + alpha, raycast=True)])


def items():
    """The catalogue's items in card order: caps, then capes, then swords, each by index."""
    return [dict(it, type=TYPES[it["type"]]) for it in catalogue.all_items()]


def card_name(item):
    return f"{item['type'].capitalize()}{item['index']}"


def buy_button(path, size, label_size):
    """Held to buy (the gold fill runs along it), pressed to put on or take off. Its marks: [0] not owned,
    [1] owned, [2] worn."""
    def mark(name, word, colour):
        return obj(name, fill(), [image(colour="#FFFFFF01")],
                   [obj("Label", rect((0, 0), (0, 3), (0, 0), anchor_max=(1, 1)), [text(word, label_size, colour)])])
    return obj("Buy", rect(size, (0, 0)), [
        image("art/ui/button.svg", raycast=True), button(),
        {"type": "EventTrigger",
         "pointerDown": [{"target": f"{path}:ShopItem", "method": "OnPointDownBuyButton"}],
         "pointerUp": [{"target": f"{path}:ShopItem", "method": "OnPointUpBuyButton"}]},
    ], [
        obj("Fill", fill(), [image(colour=GOLD + "C0") | {"imageType": "Filled", "fillMethod": "Horizontal",
                                                         "fillOrigin": 0, "fillAmount": 0}]),
        mark("NotOwned", "购　买", PAPER), mark("Owned", "穿　上", PAPER), mark("Worn", "卸　下", GOLD),
    ])


def shop_item(path, item=None, describe=False):
    """A card's ShopItem; the detail panel's card (no item) takes its values from the card chosen."""
    c = {"type": "ShopItem", "buyButton": f"{path}/Buy:Button",
         "buttomStateImage": [f"{path}/Buy/{m}:Image" for m in ("NotOwned", "Owned", "Worn")],
         "buttonOutline": f"{path}/Outline:Image", "tmp_Name": f"{path}/Name:Text",
         "tmp_price": f"{path}/Price/Amount:Text", "tmp_info": f"{path}/Set:Text",
         "tmp_buyInfo": f"{path}/Hint:Text", "UI_Image": f"{path}/Picture:Image",
         "Buy_Image": f"{path}/Buy/Fill:Image", "buyFeedback": f"{path}:FeedbackPlayer"}
    if describe:
        c["tmp_describe"] = f"{path}/Describe:Text"
    if item:
        c |= {"itemType": TYPES.index(item["type"]), "itemName": item["itemName"], "itemIndex": item["index"],
              "itemShopName": item["itemShopName"], "itemPrice": item["itemPrice"], "itemInfo": item["itemInfo"],
              "item_Image": item["picture"]}
    return c


def price(advert_size, size, width, pos, advert=False):
    """The coin and the price; an advert item's line says how it is unlocked instead."""
    return obj("Price", rect((width, size + 8), pos), [], [
        obj("Coin", rect((size + 4, size + 4), (-width / 2 + (size + 4) / 2, 0)), [image("art/hud/coin.svg")],
            active=not advert),
        obj("Amount", rect((width - size - 12, size + 8), (-width / 2 + size + 12, 0), pivot=(0, 0.5)),
            [text("", size, GOLD, "ui", "MiddleLeft")]) if not advert else
        obj("Amount", rect((width, size + 8), (0, 0)), [text("", advert_size, RED, "ui")]),
    ])


def card(item):
    path = f"{CARDS}/{card_name(item)}"
    advert = item["index"] == ADVERT_INDEX
    return obj(card_name(item), rect((CARD_W, CARD_H)), [
        image("art/ui/item_card.svg", sliced=True), shop_item(path, item),
        {"type": "FeedbackPlayer", "feedbacks": "feedback/buy.json"},
    ], [
        obj("Outline", fill(), [image("art/ui/shop_outline.svg", sliced=True)]),
        obj("Set", rect((200, 30), (0, 114)), [text("", 22, G2, "ui")]),
        obj("Picture", rect((150, 150), (0, 36)), [image(raycast=True) | {"preserveAspect": True},
                                                   button((f"{path}:ShopItem", "PanelShow"))]),
        obj("Name", rect((210, 40), (0, -54)), [text("", 30, INK)]),
        price(19, 26, 200, (0, -86), advert),
        buy_button(path, (190, 40), 26) | {"transform": rect((190, 40), (0, -117))},
        obj("Hint", rect((210, 40), (0, 36)), [text("", 28, RED)], active=False),
    ])


def detail_panel():
    """A chosen card at large, held to the top of the screen, with what it is worn with and what its full set
    adds; it buys, puts on and takes off as a card does. The sheet of cards slides away and the shade lifts
    while it is open, so the swordsman below, who tries the item on, shows."""
    path = f"{INFO}/Card"
    return obj("Info", fill(), [], [
        obj("Shade", fill(), [image(colour=INK + "30", raycast=True)]),
        obj("Card", rect((1040, 600), (0, -20), (0.5, 1), pivot=(0.5, 1)), [
            image("art/ui/panel.svg", raycast=True, sliced=True), shop_item(path, describe=True),
            {"type": "FeedbackPlayer", "feedbacks": "feedback/buy.json"},
        ], [
            obj("Outline", rect((270, 270), (-360, 105)), [image("art/ui/shop_outline.svg", sliced=True)]),
            obj("Picture", rect((240, 240), (-360, 105)), [image() | {"preserveAspect": True}]),
            obj("Name", rect((560, 70), (90, 222)), [text("", 56, INK)]),
            obj("Set", rect((560, 44), (90, 165)), [text("", 30, G2, "ui")]),
            price(30, 36, 480, (90, 112)) | {"name": "Price"},
            obj("Describe", rect((560, 90), (90, 36)), [text("", 28, G1, "ui") | {"lineSpacing": 1.2}]),
            obj("WornWith", rect((960, 44), (0, -54)), [text("", 28, INK, "ui")]),
            obj("SetAdds", rect((960, 110), (0, -134)), [text("", 26, G1, "ui") | {"lineSpacing": 1.15}]),
            obj("Hint", rect((600, 40), (-170, -208)), [text("", 30, RED)], active=False),
            buy_button(path, (300, 76), 40) | {"transform": rect((300, 76), (-170, -252))},
            brush_button("Close", "返　回", (200, -252), [(STORE, "CloseShopItemInfo")], size=(240, 76)),
        ]),
    ], active=False)


def confirm_panel():
    """Hold-free aiming's purchase: a tap on the buy button asks here."""
    return obj("Confirm", fill(), [], [
        shade("B0"),
        obj("Frame", rect((860, 380), (0, 0)), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
        obj("Question", rect((780, 80), (0, 70)), [text("", 40)]),
        brush_button("Yes", "确　认", (-180, -90), [(STORE, "ConfirmBuy")]),
        brush_button("No", "取　消", (180, -90), [(STORE, "CancelBuy")]),
    ], active=False)


def shop_button():
    """Beside the quit button: opens the shop."""
    b = brush_button("ShopButton", "商　铺", (-40, -150), [(STORE, "OpenShop")], size=(240, 84))
    b["transform"] = rect((240, 84), (-40, -150), (1, 1), pivot=(1, 1))
    return b


def tabs():
    row = obj("Tabs", rect((940, 80), (0, 338)), [
        {"type": "ButtonShopSelect", "shopItemPanel": f"{SHEET}"},
    ], [obj(f"Tab{i}", rect((200, 74), (-345 + 230 * i, 0)),
            [image("art/ui/item_card.svg", raycast=True, sliced=True), button()],
            [obj("Label", rect((0, 0), (0, 2), (0, 0), anchor_max=(1, 1)), [text(w, 34, PAPER)])])
        for i, w in enumerate(TAB_WORDS)])
    return row


def sheet(cards):
    rows = (len(cards) + 3) // 4
    content_h = rows * CARD_H + (rows - 1) * GAP + 10
    return obj("Sheet", rect((1040, 1000), (0, SLIDE_DROP)), [], [
        obj("Frame", fill(), [image("art/ui/panel.svg", raycast=True, sliced=True)]),
        obj("Header", rect((400, 90), (0, 430)), [text("商　铺", 64)]),
        obj("Coins", rect((220, 60), (-380, 430)), [], [
            obj("Icon", rect((48, 48), (-70, 0)), [image("art/hud/coin.svg")]),
            obj("Amount", rect((140, 60), (-40, 0), pivot=(0, 0.5)), [text("0", 40, INK, "title", "MiddleLeft")]),
        ]),
        tabs(),
        obj("SetName", rect((900, 50), (0, 272)), [text("", 38, RED)]),
        obj("SetInfo", rect((900, 64), (0, 220)), [text("", 24, G1, "ui") | {"lineSpacing": 1.1}]),
        obj("List", rect((960, 570), (0, -115)), [
            image(colour="#FFFFFF01", raycast=True),
            {"type": "ScrollRect", "content": f"{SHEET}/List/Viewport/Content", "viewport": f"{SHEET}/List/Viewport",
             "horizontal": False, "vertical": True, "movementType": "Elastic"},
        ], [obj("Viewport", fill(), [image(colour="#FFFFFF01", raycast=True), {"type": "RectMask2D"}], [
            obj("Content", rect((0, content_h), anchor=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1)), [
                {"type": "GridLayoutGroup", "cellSize": [CARD_W, CARD_H], "spacing": [GAP, GAP],
                 "constraint": "FixedColumnCount", "constraintCount": 4, "padding": [0, 0, 5, 5],
                 "childAlignment": "UpperCenter"},
                {"type": "ContentSizeFitter", "verticalFit": "PreferredSize"},
            ], cards)])]),
        brush_button("Back", "返　回", (0, -445), [(STORE, "CloseShop")]),
    ])


def shop():
    """The shop, closed: the manager stays on its root; the panel below it opens and closes."""
    cards = [card(i) for i in items()]
    names = {(i["type"], i["index"]): card_name(i) for i in items()}
    adverts = [f"{CARDS}/{names[(t, ADVERT_INDEX)]}:ShopItem" for t in TYPES]
    return obj("Shop", fill(), [{
        "type": "StoreManager", "buttonShopSelect": f"{SHEET}/Tabs", "shopItemListOffset": CARDS,
        "shopAdItemList": [f"{INFO}/Card:ShopItem"] + adverts, "shopInfoPanel": INFO,
        "tmp_dressName": f"{SHEET}/SetName:Text", "tmp_dressInfo": f"{SHEET}/SetInfo:Text",
        "dressDescribeList": catalogue.dress_describe(),
        "shopPanel": f"{ROOT}/Panel", "shopSlide": f"{SHEET}/Tabs:ButtonShopSelect", "shopShade": f"{ROOT}/Panel/Shade",
        "tmp_wornWith": f"{INFO}/Card/WornWith:Text", "tmp_setAdds": f"{INFO}/Card/SetAdds:Text",
        "buyConfirmPanel": CONFIRM, "tmp_confirm": f"{CONFIRM}/Question:Text",
        "tmp_coins": f"{SHEET}/Coins/Amount:Text"}], [
        obj("Panel", fill(), [], [
            shade(),
            obj("Slide", rect((0, 0), (0, -SLIDE_DROP)), [], [sheet(cards)]),
            detail_panel(),
            confirm_panel(),
        ]),
    ])
