"""The store panel and its coin-pack panel, one layout for the main menu and the level scene,
and the counters of coins, stars, medic kits and air strikes (the menu header and the store's
own row).

Used by tools/gen_menu_scenes.py (under /Menu), tools/gen_level_scene.py (under /HUD) and
tools/gen_promotion.py (the coin-pack seller on the "ads_obj" object). Laid out at 1280 x 800 with
the level scene's helpers. Standard library only.
"""
import gen_level_scene as ui
import menu_texts

# (page, caption, picture, store operation, pack size, price in coins). The list index is the
# item's number: its highlight in `items_btn_Active` and its buy button in `_buy_btn_Active`.
# Item n < 3 is the first item of page n, so a tab shows its page's first item.
ITEMS = [
    (0, "3 MEDIC KITS", "store_item_medic", "buy_medic_pack", 3, 50),
    (1, "3 AIR STRIKES", "store_item_air_strike", "buy_air_strike_pack", 3, 100),
    (2, "ARMOUR", "store_item_armour", "buy_armour_pack", 1, 200),
    (0, "10 MEDIC KITS", "store_item_medic", "buy_medic_pack", 10, 150),
    (1, "10 AIR STRIKES", "store_item_air_strike", "buy_air_strike_pack", 10, 300),
]
PAGES = ["MEDIC KITS", "AIR STRIKES", "ARMOUR"]
PAGE_LINES = ["Each kit steadies your aim for a whole level.",
              "Each strike lines up a guided golden shot.",
              "Worn in your next level: it takes the hits first."]

# The coin packs: coins, the price label the platform's store shows, the product it sells.
COIN_PACKS = [(500, "$0.99", "coins_pack_1"), (1500, "$1.99", "coins_pack_2"), (5000, "$4.99", "coins_pack_3")]

# The counters: (name, show_values type, picture, tint).
COUNTERS = {
    "coins": ("Coins", 0, "icon_coin", ui.WHITE),
    "stars": ("Stars", 1, "star", ui.WHITE),
    "medic": ("Medic", 2, "icon_medic", ui.WHITE),
    "airstrike": ("AirStrikes", 3, "icon_air_strike", ui.ORANGE_BTN),
}

BOX = (1120, 680)
CARD = (280, 300)

menu_texts.TEXTS.update({
    "MEDIC KITS": ("BOTIQUINES", "حقائب الإسعاف"),
    "AIR STRIKES": ("BOMBARDEOS", "الغارات الجوية"),
    "3 MEDIC KITS": ("3 BOTIQUINES", "3 حقائب إسعاف"),
    "10 MEDIC KITS": ("10 BOTIQUINES", "10 حقائب إسعاف"),
    "3 AIR STRIKES": ("3 BOMBARDEOS", "3 غارات جوية"),
    "10 AIR STRIKES": ("10 BOMBARDEOS", "10 غارات جوية"),
    "BUY": ("COMPRAR", "شراء"),
    "COINS": ("MONEDAS", "نقود"),
    "Not enough coins? Take a pack.": ("¿Faltan monedas? Toma un paquete.", "لا تكفي النقود؟ خذ حزمة."),
    PAGE_LINES[0]: ("Cada botiquín afina tu puntería un nivel entero.", "كل حقيبة تثبّت تصويبك طوال المستوى."),
    PAGE_LINES[1]: ("Cada bombardeo prepara un disparo dorado guiado.", "كل غارة تجهّز طلقة ذهبية موجّهة."),
    PAGE_LINES[2]: ("Se lleva en tu próximo nivel: recibe los golpes primero.", "تلبسه في مستواك التالي: يتلقى الضربات أولا."),
})


def opaque(panel):
    """The box of a dialog drawn fully opaque: the busy menu or level behind stays out of the way."""
    box = panel["children"][0]
    for c in box["components"]:
        if c["type"] == "Image":
            c["fields"]["color"] = ui.PANEL[:3] + [1]


def counter(kind, pos, parent, width=150, height=48):
    """An icon and the number a show_values keeps up to date; `parent` is the path it sits under."""
    name, value_type, picture, tint = COUNTERS[kind]
    icon = height - 8
    return ui.obj(name, [ui.rect((0.5, 0.5), pos, (width, height)), ui.image([0.04, 0.06, 0.09, 0.7], "time_bar")], [
        ui.obj("Icon", [ui.rect((0, 0.5), (8, 0), (icon, icon), pivot=(0, 0.5)), ui.image(tint, picture)]),
        ui.obj("Count", [ui.rect((0, 0.5), (icon + 16, 0), (width - icon - 24, height - 4), pivot=(0, 0.5)),
                         ui.text("0", int(height * 0.58), ui.WHITE, "middle_left"),
                         {"type": "show_values", "fields": {"type": value_type, "text": parent + "/" + name + "/Count"}}]),
    ])


def menu_header():
    """Coins, stars, medic kits and air strikes across the top of the menu."""
    kinds = ["coins", "stars", "medic", "airstrike"]
    # Small and high enough to stay clear of the titles of the menu's panels.
    chips = [counter(k, (-225 + 150 * i, 0), "@/Menu/Header", width=130, height=36) for i, k in enumerate(kinds)]
    return ui.obj("Header", [ui.rect((0.5, 1), (0, -8), (620, 36), pivot=(0.5, 1))], chips)


def item_card(root, store, i):
    page, caption, picture, _operation, pack, price = ITEMS[i]
    slots = [n for n, item in enumerate(ITEMS) if item[0] == page]
    x = (slots.index(i) - (len(slots) - 1) / 2) * (CARD[0] + 40)
    card = ui.obj("Card%d" % i, [ui.rect((0.5, 0.5), (x, 0), CARD), ui.image(ui.WHITE, "store_card", raycast=True),
                                 ui.button_fields([ui.call("Buy_btn_active_call", i, target=store,
                                                           type_name="store_selection")])], [
        ui.obj("Picture", [ui.rect((0.5, 0.5), (0, 40), (170, 170)), ui.image(ui.WHITE, picture)]),
        ui.label("Caption", caption, (0, -78), (CARD[0] - 20, 40), 26, ui.WHITE),
        ui.obj("Price", [ui.rect((0.5, 0.5), (0, -122), (160, 36))], [
            ui.obj("Coin", [ui.rect((0.5, 0.5), (-50, 0), (30, 30)), ui.image(ui.WHITE, "icon_coin")]),
            ui.label("Value", str(price), (14, 0), (100, 36), 26, ui.GOLD, "middle_left"),
        ]),
    ])
    glow = ui.obj("Glow%d" % i, [ui.rect((0.5, 0.5), (x, 0), (CARD[0] + 24, CARD[1] + 24)),
                                 ui.image(ui.WHITE, "store_highlight")], active=False)
    return [glow, card]


def page_panel(root, store, n):
    children = [ui.label("Line", PAGE_LINES[n], (0, 172), (720, 32), 22, ui.LIGHT)]
    for i, item in enumerate(ITEMS):
        if item[0] == n:
            children += item_card(root, store, i)
    return ui.obj("Page%d" % n, [ui.rect((0.5, 0.5), (150, 10), (780, 400))], children, active=False)


def buy_button(root, store, i):
    _page, _caption, _picture, operation, pack, price = ITEMS[i]
    path = store + "/Box/Buy%d" % i
    b = ui.button("Buy%d" % i, "BUY", (150, -262), (300, 84), ui.GREEN_BTN,
                  [ui.call(operation, {"object": path}, target=store, type_name="store_selection")], font=34,
                  active=False)
    # Room for the longer translations of "BUY" left of the coin.
    b["children"][0] = ui.label("Label", "BUY", (-45, 0), (190, 84), 30)
    b["children"] += [ui.obj("Coin", [ui.rect((0.5, 0.5), (68, 0), (30, 30)), ui.image(ui.WHITE, "icon_coin")]),
                      ui.label("Price", str(price), (138, 0), (100, 84), 30, ui.WHITE, "middle_left")]
    b["components"].append({"type": "purchase_meta", "fields": {
        "text_label": path + "/Price", "number_of_items": pack, "price": price}})
    return b


def store(root, loading, nec, main_menu_panel=None, adv_panel=None):
    """The store under `root` ("@/Menu" or "@/HUD"): StorePanel/Box/... ."""
    path = root + "/StorePanel"
    box = path + "/Box/"
    w, h = BOX
    tabs, tab_glows = [], []
    for n, caption in enumerate(PAGES):
        y = 150 - 100 * n
        tab_glows.append(ui.obj("TabGlow%d" % n, [ui.rect((0.5, 0.5), (-400, y), (264, 100)),
                                                  ui.image(ui.WHITE, "store_highlight")], active=False))
        tabs.append(ui.obj("Tab%d" % n, [ui.rect((0.5, 0.5), (-400, y), (240, 78)),
                                         ui.image(ui.BLUE_BTN, "store_tab", raycast=True),
                                         ui.button_fields([ui.call("panel_actives_btns", n, target=path,
                                                                   type_name="store_selection")])],
                           [ui.label("Label", caption, (0, 0), (230, 78), 26)]))
    children = [
        ui.label("Caption", "STORE", (0, h / 2 - 48), (600, 64), 48, ui.GOLD),
        counter("coins", (-240, h / 2 - 112), path + "/Box"),
        counter("medic", (-70, h / 2 - 112), path + "/Box"),
        counter("airstrike", (100, h / 2 - 112), path + "/Box"),
        counter("stars", (270, h / 2 - 112), path + "/Box"),
        *tab_glows, *tabs,
        *[page_panel(root, path, n) for n in range(len(PAGES))],
        *[buy_button(root, path, i) for i in range(len(ITEMS))],
        ui.button("Play", "PLAY", (-400, -170), (240, 78), ui.ORANGE_BTN,
                  [ui.call("play_btn_pressed", target=path, type_name="store_selection")]),
        ui.button("Back", "BACK", (-400, -262), (240, 78), ui.GREY_BTN,
                  [ui.call("back_pressed", target=path, type_name="store_selection")], cancel=True),
    ]
    fields = {
        "nec_panel": nec,
        "loading_panel": loading,
        "btn_Active": [box + "TabGlow%d" % n for n in range(len(PAGES))],
        "panels_Active": [box + "Page%d" % n for n in range(len(PAGES))],
        "_buy_btn_Active": [box + "Buy%d" % i for i in range(len(ITEMS))],
        "items_btn_Active": [box + "Page%d/Glow%d" % (ITEMS[i][0], i) for i in range(len(ITEMS))],
    }
    if main_menu_panel:
        fields["main_menu_panel"] = main_menu_panel
    if adv_panel:
        fields["adv_panel"] = adv_panel
    panel = ui.dialog("StorePanel", BOX, children)
    opaque(panel)
    panel["components"].append({"type": "store_selection", "fields": fields})
    return panel


def coin_packs(root, main_menu_panel=None, adv_panel=None):
    """The coin-pack panel under `root`: NecPanel/Box/... ."""
    path = root + "/NecPanel"
    box = path + "/Box/"
    names = ["one", "two", "three"]
    cards = []
    for i, (coins, price, _product) in enumerate(COIN_PACKS):
        x = (i - 1) * 270
        cards.append(ui.obj("Pack%d" % (i + 1), [ui.rect((0.5, 0.5), (x, -15), (240, 290)),
                                                 ui.image(ui.WHITE, "store_card")], [
            ui.obj("Picture", [ui.rect((0.5, 0.5), (0, 60), (140, 140)), ui.image(ui.WHITE, "store_coin_pack")]),
            ui.label("Coins", str(coins), (0, -30), (220, 44), 36, ui.GOLD),
            ui.label("CoinsLabel", "COINS", (0, -62), (220, 28), 20, ui.LIGHT),
            ui.button("Buy", price, (0, -110), (200, 56), ui.GREEN_BTN,
                      [ui.call("buy_coins_pack_" + names[i], target=path, type_name="nec_selection")], font=28),
        ]))
    fields = {
        "coins_count": [c for c, _, _ in COIN_PACKS],
        "buy_prices": [p for _, p, _ in COIN_PACKS],
    }
    for i, n in enumerate(names):
        fields["pack_%s_coins_count" % n] = box + "Pack%d/Coins" % (i + 1)
        fields["pack_%s_price" % n] = box + "Pack%d/Buy/Label" % (i + 1)
    if main_menu_panel:
        fields["main_menu_panel"] = main_menu_panel
    if adv_panel:
        fields["adv_panel"] = adv_panel
    panel = ui.dialog("NecPanel", (900, 500), [
        ui.label("Caption", "COIN PACKS", (0, 210), (800, 60), 44, ui.GOLD),
        ui.label("Line", "Not enough coins? Take a pack.", (0, 165), (800, 32), 24, ui.LIGHT),
        *cards,
        ui.button("Ok", "OK", (0, -207), (220, 60), ui.GREY_BTN,
                  [ui.call("ok_pressed", target=path, type_name="nec_selection")], cancel=True),
    ])
    opaque(panel)
    panel["components"].append({"type": "nec_selection", "fields": fields})
    return panel


def menu_panels():
    """The store and the coin packs of the main menu."""
    m = "@/Menu"
    return [store(m, m + "/Loading", m + "/NecPanel", m + "/MainPanel", m + "/AdArea"),
            coin_packs(m, m + "/MainPanel", m + "/AdArea")]


def level_panels():
    """The store and the coin packs of the level's HUD."""
    h = "@/HUD"
    return [store(h, h + "/Loading", h + "/NecPanel"), coin_packs(h)]


def coin_pack_seller():
    """The seller on the "ads_obj" object: the same packs the coin-pack panel shows."""
    return {"type": "coin_pack_seller", "fields": {"products": [p for _, _, p in COIN_PACKS],
                                                   "pack_coins": [c for c, _, _ in COIN_PACKS]}}
