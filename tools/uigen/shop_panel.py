#!/usr/bin/env python3
"""Writes the shop screen's templates: ShopPanel and its three item cards.

Usage: tools/uigen/shop_panel.py   (from anywhere; writes into content/Prefabs/UI/Panels/ShopPanel)
Layout is in reference pixels of the 1080 x 1920 portrait canvas.
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, "content", "Prefabs", "UI", "Panels", "ShopPanel")
FOLDER = "Prefabs/UI/Panels/ShopPanel/"
BOLD = "DejaVuSans-Bold"
MIDDLE, MIDDLE_LEFT = 4, 3


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "anchoredPosition": list(pos), "sizeDelta": list(size)}


def stretch(inset=(0, 0), pos=(0, 0)):
    return rect(pos, inset, (0, 0), (1, 1))


def image(sprite=None, color="#FFFFFF", sliced=False, raycast=False, aspect=False, border=None):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if sprite:
        c["sprite"] = "art/" + sprite
    if sliced:
        c["imageType"] = 1
    if aspect:
        c["preserveAspect"] = True
    if border is not None:
        c["borderScale"] = border
    return c


def text(value, size, color="#FFFFFF", align=MIDDLE, outline=True):
    c = {"type": "TextLabel", "text": value, "fontSize": size, "color": color, "font": BOLD,
         "alignment": align, "autoSize": True, "fontSizeMin": max(16, size // 2)}
    if outline:
        c.update({"outline": True, "outlineWidth": 3, "outlineColor": "#00000090"})
    return c


def node(name, *components, children=None, id=None, active=True):
    n = {"name": name}
    if id:
        n["id"] = id
    if not active:
        n["active"] = False
    n["components"] = list(components)
    if children:
        n["children"] = children
    return n


def label(name, value, size, pos, box, color="#FFFFFF", id=None, align=MIDDLE, outline=True):
    return node(name, rect(pos, box), text(value, size, color, align, outline), id=id)


def icon(name, sprite, pos, size, color="#FFFFFF", id=None, active=True):
    return node(name, rect(pos, (size, size)), image(sprite, color, aspect=True), id=id, active=active)


def ripple(scale=1.1):
    return {"type": "RippleButton", "invokeOnce": False, "activeScale": scale}


# ---------------------------------------------------------------- item cards

CARD_SPRITES = {"colorLock": "art/ui/card_locked", "colorUnlock": "art/ui/card_owned",
                "colorCurrent": "art/ui/card_worn"}


def card_common(icon_y, desc_y):
    """Children every card has: picture, effect value badge, lock, effect name."""
    return [
        node("shadow", rect((0, icon_y - 112), (170, 40)), image("items/circle_soft", "#00000055")),
        node("picture", rect((0, icon_y), (236, 236)), image("characters/skin_icon_0", aspect=True),
             {"type": "Animator"}, id="picture"),
        label("value", "+10%", 40, (-50, 0), (140, 54), "#7CFFA0", id="value"),
        icon("lock", "ui/icon_lock", (96, 0), 78, id="lock"),
        label("description", "Speed", 40, (0, desc_y), (250, 54), id="description"),
    ]


def place_corner(children, half_h):
    # the value badge and the lock sit in the top corners of the card
    for c in children:
        if c["name"] in ("value", "lock"):
            c["components"][0]["anchoredPosition"][1] = half_h - 44


def simple_item(kind, with_highlight):
    """A regular or prize-room card: picture, texts, lock; the regular one has the highlight."""
    w, h = 290, 360
    kids = card_common(30, -126)
    place_corner(kids, h / 2)
    comp = {"type": kind, "button": "#root", "icon": "#picture", "animator": "#picture",
            "description": "#description", "value": "#value", "iconLock": "#lock", "BG": "#root", **CARD_SPRITES}
    if with_highlight:
        kids.insert(0, node("current", stretch((26, 26)), image("ui/card_glow", "#FFE27A", sliced=True, border=0.7),
                            id="current", active=False))
        comp["current"] = "#current"
    return node(kind, rect(size=(w, h)), image("ui/card_locked", sliced=True, raycast=True, border=0.8),
                ripple(1.06), comp, children=kids, id="root")


def item_premium():
    w, h = 290, 470
    kids = card_common(78, -92)
    place_corner(kids, h / 2)
    watch = node("buttonWatch", rect((0, -170), (250, 96)), image("ui/button_orange", sliced=True, raycast=True,
                                                                   border=0.6),
                 ripple(1.1), id="buttonWatch", children=[
                     icon("video", "ui/icon_video", (-66, 4), 64),
                     label("count", "0/3", 42, (30, 4), (130, 60), id="conditionWatch"),
                 ])
    kids.append(node("objLock", stretch(), id="objLock", children=[watch]))
    kids.append(node("objUnlock", stretch(), id="objUnlock", active=False, children=[
        icon("check", "ui/icon_check", (-78, -170), 58, "#7CFFA0"),
        label("owned", "OWNED", 38, (22, -170), (150, 56), "#7CFFA0"),
    ]))
    comp = {"type": "ItemPremium", "button": "#root", "icon": "#picture", "animator": "#picture",
            "description": "#description", "value": "#value", "iconLock": "#lock", "BG": "#root",
            "buttonWatch": "#buttonWatch", "conditionWatch": "#conditionWatch", "objLock": "#objLock",
            "objUnlock": "#objUnlock", **CARD_SPRITES}
    return node("ItemPremium", rect(size=(w, h)), image("ui/card_locked", sliced=True, raycast=True, border=0.8),
                ripple(1.06), comp, children=kids, id="root")


# ---------------------------------------------------------------- the screen

def tab(name, caption, x, id):
    return node(name, rect((x, -300), (320, 124), (0.5, 1)), image("ui/button_blue", sliced=True, raycast=True,
                                                                    border=0.7),
                ripple(1.08), id=id, children=[label("label", caption, 40, (0, 6), (290, 70))])


def page(name, id, hint, content_id):
    hint_label = label("hint", hint, 36, (0, -398), (980, 50), "#B8C4E6", outline=False)
    hint_label["components"][0]["anchorMin"] = hint_label["components"][0]["anchorMax"] = [0.5, 1]
    return node(name, stretch(), id=id, children=[
        hint_label,
        node("content", rect((0, -450), (980, 1200), (0.5, 1), pivot=(0.5, 1)), id=content_id),
    ])


def shop_panel(animators):
    gem_counter = node("gemCounter", rect((-190, -110), (330, 110), (1, 1)),
                       image("ui/toast_bg", "#00000099", sliced=True, raycast=True),
                       {"type": "CurrencyGem", "gemValue": "#gemValue"}, children=[
                           icon("icon", "ui/icon_gem", (-110, 0), 92),
                           node("value", rect((45, 0), (-110, 0), (0, 0), (1, 1)), text("0", 54, outline=False),
                                id="gemValue"),
                       ])
    close = node("closeButton", rect((110, -110), (124, 124), (0, 1)),
                 image("ui/circle_button", "#3C8DFF", raycast=True), ripple(1.12), id="closeButton",
                 children=[icon("icon", "ui/icon_home", (0, 2), 70)])
    title = label("title", "SHOP", 92, (0, -110), (460, 120))
    title["components"][0]["anchorMin"] = title["components"][0]["anchorMax"] = [0.5, 1]

    # The bar sits above the bottom banner (60 dp: ~158 px of this canvas on a 411 dp phone) with
    # the three rows of regular cards ending just above it on a 16:9 screen.
    unlock = node("btnUnlockRandom", rect((-175, 0), (600, 170)),
                  image("ui/button_green", sliced=True, raycast=True, border=0.8), ripple(1.08),
                  id="btnUnlockRandom", children=[
                      label("label", "RANDOM UNLOCK", 46, (0, 34), (540, 64)),
                      icon("gem", "ui/icon_gem", (-190, -34), 62),
                      label("price", "0/5000", 46, (30, -34), (360, 60), id="textGemUnlockRandom", align=MIDDLE_LEFT),
                  ])
    ads = node("btnGetGemByAds", rect((315, 0), (330, 170)),
               image("ui/button_orange", sliced=True, raycast=True, border=0.8), ripple(1.08),
               id="btnGetGemByAds", children=[
                   icon("video", "ui/icon_video", (0, 36), 76),
                   icon("gem", "ui/icon_gem", (-70, -36), 56),
                   label("amount", "+250", 46, (30, -36), (180, 60), id="prizeAds"),
               ])
    bot_regular = node("botRegular", rect((0, 258), (1080, 210), (0.5, 0)), id="botRegular",
                       children=[unlock, ads])
    bot_prize = node("botPrizeRoom", rect((0, 258), (980, 200), (0.5, 0)),
                     image("ui/panel_dark", raycast=False, sliced=True, border=0.8), id="botPrizeRoom",
                     active=False, children=[
                         icon("chest", "ui/chest_closed", (-360, 0), 170),
                         label("line1", "Open the prize box to win these", 40, (90, 36), (700, 60)),
                         icon("key", "ui/icon_key", (-178, -40), 56),
                         label("line2", "3 keys from levels open it", 36, (110, -40), (480, 56), "#FFE27A",
                               align=MIDDLE_LEFT),
                     ])

    comp = {"type": "ShopPanel",
            "tabRegular": "#tabRegular", "tabPremium": "#tabPremium", "tabPrizeRoom": "#tabPrizeRoom",
            "closeButton": "#closeButton", "objRegular": "#objRegular", "objPremium": "#objPremium",
            "objPrizeRoom": "#objPrizeRoom", "botRegular": "#botRegular", "botPrizeRoom": "#botPrizeRoom",
            "btnUnlockRandom": "#btnUnlockRandom", "textGemUnlockRandom": "#textGemUnlockRandom",
            "btnGetGemByAds": "#btnGetGemByAds", "prizeAds": "#prizeAds",
            "contentRegular": "#contentRegular", "contentPremium": "#contentPremium",
            "contentPrizeRoom": "#contentPrizeRoom", "container": "#root"}
    container = {"type": "ShopContainer", "contentRegular": "#contentRegular",
                 "contentPremium": "#contentPremium", "contentPrizeRoom": "#contentPrizeRoom",
                 "itemRegular": FOLDER + "ItemRegular", "itemPremium": FOLDER + "ItemPremium",
                 "itemPrizeRoom": FOLDER + "ItemPrizeRoom", "animators": animators,
                 "columns": 3, "spacing": [22, 14]}
    return node("ShopPanel", stretch(), comp, container, id="root", children=[
        node("background", stretch(), image(color="#151B2E", raycast=True)),
        node("glowTop", rect((0, -330), (1400, 900), (0.5, 1)), image("ui/glow", "#3C5FC040")),
        node("vignette", rect((0, 300), (0, 600), (0, 0), (1, 0)), image("ui/glow", "#0A0E1C80")),
        close, title, gem_counter,
        tab("tabRegular", "REGULAR", -340, "tabRegular"),
        tab("tabPremium", "PREMIUM", 0, "tabPremium"),
        tab("tabPrizeRoom", "PRIZE ROOM", 340, "tabPrizeRoom"),
        page("objRegular", "objRegular", "Unlock a random skin with gems", "contentRegular"),
        page("objPremium", "objPremium", "Watch videos to unlock these skins", "contentPremium"),
        page("objPrizeRoom", "objPrizeRoom", "Prize-room skins, won in chests", "contentPrizeRoom"),
        bot_regular, bot_prize,
    ])


def write(name, tree):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(tree, f, indent=1)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(ROOT, "content", "Data", "SkinData.json")) as f:
        animators = json.load(f)["animators"]
    write("ShopPanel", shop_panel(animators))
    write("ItemRegular", simple_item("ItemRegular", True))
    write("ItemPremium", item_premium())
    write("ItemPrizeRoom", simple_item("ItemPrizeRoom", False))


if __name__ == "__main__":
    main()
