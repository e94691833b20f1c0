"""The dress catalogue: every cap, cape and sword the shop sells and the swordsman can wear, and the sets they
make. The start screen's generator builds the shop's cards and the swordsman's figure from it, the art generator
draws an item's pictures under its set's key, and the tests read it; nothing else lists the items.

Item i of every type belongs to set i and carries the set's name as its `itemName`: that name is the label of its
picture in the swordsman's sprite set and what the record stores as the worn name, so cap, cape and sword of one set
worn together make a full set. Set 0 is the starting set "初始装备", owned and worn by every new player; set 2 is
the advert set, unlocked by a rewarded video and so priced 0 (an unlock subtracts the price like a purchase).

Prices follow the coins the story pays: a first run through the five story levels earns about 1060 coins (1000 of
them for the first clears, 50 x N + 50 for level N; the rest from kill streaks), and the goals pay 3770 more in all.
One story run buys the whole 青竹 set and part of 赤霞; the three bought sets cost 2700 together.

    import dress_catalogue as dc
    dc.items("cap")[1]["itemShopName"]   # "青竹笠"
"""

# ItemType as the record and the scene data store it.
TYPES = {"cap": 0, "cape": 1, "sword": 2}

STARTING = "初始装备"
ADVERT_INDEX = 2

# The sets, indexed like the swords. `key` names the pictures' files; `dressName` and `dressInfo` are the shop's
# DressDescribe of the set (shown while it is worn whole); `effect` says what the full set brings.
SETS = [
    {"key": "start", "dressName": STARTING,
     "dressInfo": "粗布衣，旧竹笠，一柄无名剑。\n行囊虽简，剑意自足。",
     "effect": "none: the figure's own ink motes, spark and trail"},
    {"key": "qingzhu", "dressName": "青竹",
     "dressInfo": "竹影入衣，剑走轻灵。\n蓄气时竹叶环身，出剑如清风过林。",
     "effect": "green bamboo leaves gather, a pale green trail, leaf sparks"},
    {"key": "mohe", "dressName": "墨鹤",
     "dressInfo": "墨羽丹顶，孤鹤横江。\n出剑时墨羽纷飞，剑痕如鹤唳长空。",
     "effect": "ink feathers gather, a black and white feather trail, vermilion crown sparks"},
    {"key": "chixia", "dressName": "赤霞",
     "dressInfo": "晚霞烧天，剑光如火。\n蓄气时余烬升腾，一剑划开满天赤云。",
     "effect": "rising embers, a vermilion and gold trail, ember sparks"},
    {"key": "hanmei", "dressName": "寒梅",
     "dressInfo": "雪压枝头，梅开五出。\n出剑时落英随身，冷香留于剑痕。",
     "effect": "snow and plum petals gather, a petal trail, petal sparks"},
]

# Per type and set: the name on the card, the price, and the two lines of its description.
_ITEMS = {
    "cap": [
        ("旧竹笠", 0, "跟了你许多年的竹笠，\n边沿磨得发亮。"),
        ("青竹笠", 100, "新篾编成，带着竹香，\n戴上便觉身轻。"),
        ("墨鹤笠", 0, "乌漆笠面，顶缀丹缨，\n如鹤首一点红。"),
        ("赤霞笠", 200, "笠沿垂纱染作霞色，\n风起时如晚云流动。"),
        ("寒梅笠", 300, "素笠覆雪，缀几朵红梅，\n寒里自有一点暖。"),
    ],
    "cape": [
        ("粗布披风", 0, "洗得发白的粗布，\n挡得住风，也挡得住尘。"),
        ("青竹披风", 150, "青绫为面，竹节为纹，\n拂动时沙沙如竹林。"),
        ("墨鹤氅", 0, "黑白二色如鹤羽，\n展开时似双翼欲飞。"),
        ("赤霞披风", 300, "层层染就的赤红，\n边缘镶着一道金线。"),
        ("寒梅斗篷", 450, "月白斗篷，梅枝横斜，\n落雪不沾。"),
    ],
    "sword": [
        ("无名剑", 0, "没有名字的铁剑，\n斩过的敌人替它记着。"),
        ("青竹剑", 200, "剑鞘以青竹为饰，\n出鞘时一声清响。"),
        ("墨鹤剑", 0, "剑身乌沉，剑穗丹红，\n挥出时墨羽纷飞。"),
        ("赤霞剑", 400, "淬火时映着晚霞，\n剑光至今未冷。"),
        ("寒梅剑", 600, "剑格雕一枝寒梅，\n剑过处落英如雪。"),
    ],
}


def picture(type_name, index):
    """The card picture of an item (a content path): the item drawn on rice paper for the shop."""
    return f"art/shop/{SETS[index]['key']}_{type_name}.svg"


def sprite(type_name, index, part=None):
    """The picture the swordsman wears (a content path); `part` is "neck" for the cape's collar piece."""
    kind = part or {"cap": "hat", "cape": "cape", "sword": "sword"}[type_name]
    return f"art/characters/swordsman/dress/{SETS[index]['key']}_{kind}.svg"


def items(type_name):
    """The items of one type ("cap", "cape" or "sword"), in index order."""
    out = []
    for i, (shop_name, price, info) in enumerate(_ITEMS[type_name]):
        out.append({"type": TYPES[type_name], "index": i, "itemName": SETS[i]["dressName"], "itemShopName": shop_name,
                    "itemPrice": price, "itemInfo": info, "picture": picture(type_name, i),
                    "sprite": sprite(type_name, i)})
    return out


def all_items():
    """Every item: the caps, then the capes, then the swords."""
    return [it for t in TYPES for it in items(t)]


def names():
    """The item name of each index, shared by the three types."""
    return [s["dressName"] for s in SETS]


def dress_describe():
    """The shop's dressDescribeList: one {dressName, dressInfo} per set."""
    return [{"dressName": s["dressName"], "dressInfo": s["dressInfo"]} for s in SETS]


def total_price():
    return sum(it["itemPrice"] for it in all_items())


if __name__ == "__main__":
    for it in all_items():
        print(it["type"], it["index"], it["itemName"], it["itemShopName"], it["itemPrice"], it["picture"])
    print("total", total_price())
