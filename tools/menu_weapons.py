"""The weapon panel of the main menu (@/Menu/WeaponSelection) and its pictures.

One display per rifle of tools/weapon_models.py: its art, name, clip-size pips and three upgrade
rows (bar, percentage, upgrade button with the next price); a lock over the rows with the BUY
button while the rifle is not bought. Arrows flip between the rifles; NEXT starts the chosen
level through the loading panel, BACK returns to the level panel. Prices are data fields of the
components; the price labels are only what the components write into them.

Pictures (content/textures/): weapon_art_1, weapon_art_2 (side views of the rifles),
upgrade_bar (a bar of five segments, one per level) and icon_lock. Standard library only.
"""
import math
import os
import struct
import zlib

import gen_level_scene as ui
import gen_textures as tex
import menu_texts
import weapon_models

# The panel's words with their Spanish and Arabic, joined into the shared table of translated
# texts (menu_texts.TEXTS) when this module is imported, before the language files are written.
WORDS = {
    "CHOOSE YOUR RIFLE": ("ELIGE TU RIFLE", "اختر بندقيتك"),
    "CLIP SIZE": ("CARGADOR", "حجم المخزن"),
    "DAMAGE": ("DAÑO", "الضرر"),
    "ZOOM": ("ZOOM", "التكبير"),
    "LOCKED": ("BLOQUEADO", "مقفل"),
    "BUY": ("COMPRAR", "شراء"),
    "OWNED": ("TUYO", "مملوك"),
    "NEXT": ("SIGUIENTE", "التالي"),
    "UPGRADED": ("MEJORADO", "تمت الترقية"),
    "NOT ENOUGH COINS": ("NO TIENES MONEDAS", "لا تكفي العملات"),
    "Win levels to earn more coins.": ("Gana niveles para conseguir monedas.", "اربح المستويات لتكسب المزيد من العملات."),
    "OK": ("VALE", "حسنا"),
    "Walnut bolt-action, steady and forgiving": ("Cerrojo de nogal, estable y noble", "بندقية جوز بمزلاج، ثابتة ومتسامحة"),
    "Camouflaged long gun: deeper zoom, less wobble": ("Rifle largo camuflado: más zoom, menos temblor",
                                                       "بندقية طويلة مموهة: تكبير أعمق واهتزاز أقل"),
}
for _word, _translations in WORDS.items():
    menu_texts.TEXTS.setdefault(_word, _translations)

PANEL_PATH = "@/Menu/WeaponSelection"
# Everything on the panel sits in its full-screen Box, as on the menu's other panels.
BOX = PANEL_PATH + "/Box"
SEGMENTS = 5  # levels that fill an upgrade bar
PIPS = 5  # the most clip-size pips any rifle reaches


def fields_call(operation, arg=None, target=PANEL_PATH, type_name="weapon_selection"):
    return ui.call(operation, arg, target=target, type_name=type_name)


def coin(name, pos, size=34):
    return ui.obj(name, [ui.rect((0.5, 0.5), pos, (size, size)), ui.image(ui.WHITE, "icon_coin")])


# --- One rifle's display -----------------------------------------------------------------------

def upgrade_row(weapon, stat, caption, y, display):
    """One stat of one rifle: caption, segmented bar, percentage and the upgrade button."""
    row_path = display + "/Stats/" + stat.capitalize()
    r = weapon["rows"][stat]
    btn = row_path + "/Upgrade"
    on_click = [ui.call("upgrade_pressed", target=row_path, type_name="inventory")]
    if stat == "clipsize":
        # The pips beside the art follow the clip-size level as soon as it is bought.
        on_click.append(ui.call("show_clip_size", target=display + "/Pips", type_name="clip_size_controller"))
    fields = {
        "inventory_name": stat,
        "weapon_number": weapon["number"],
        "initial_value": r["initial"],
        "final_value": r["final"],
        "upgrade_price_text": row_path + "/Price",
        "upgrade_btn": btn,
        "not_enough_coinobj": BOX + "/NotEnoughCoins",
        "upgrade_prices": r["prices"],
        "bar_image": row_path + "/Bar",
        "percentage": row_path + "/Percent",
    }
    upgrade = ui.obj("Upgrade", [ui.rect((0.5, 0.5), (150, 0), (150, 56)), ui.image(ui.ORANGE_BTN, "button", raycast=True),
                                 ui.button_fields(on_click)], [coin("Coin", (-46, 0), 30)])
    return ui.obj(stat.capitalize(), [ui.rect((0.5, 0.5), (0, y), (480, 90)), {"type": "inventory", "fields": fields}], [
        ui.label("Caption", caption, (-225, 22), (260, 34), 22, ui.LIGHT, "middle_left", pivot=(0, 0.5)),
        ui.obj("BarBack", [ui.rect((0.5, 0.5), (-95, -14), (260, 30)), ui.image([0.02, 0.03, 0.05, 0.9], "upgrade_bar")]),
        ui.obj("Bar", [ui.rect((0.5, 0.5), (-95, -14), (260, 30)),
                       ui.image(ui.GOLD, "upgrade_bar", image_type="filled", fill_method="horizontal", fill_amount=0)]),
        ui.label("Percent", "", (20, 22), (120, 34), 22, ui.GOLD, "middle_right", pivot=(1, 0.5)),
        upgrade,
        # Beside the button's coin while a level is for sale; "UPGRADED" in its place after the last.
        ui.label("Price", "", (165, 0), (150, 44), 22, ui.WHITE),
    ])


def pips(weapon, display):
    r = weapon["rows"]["clipsize"]
    p = display + "/Pips/"
    icons = [ui.obj("Pip%d" % i, [ui.rect((0.5, 0.5), (-60 + 30 * i, 0), (22, 48)), ui.image(ui.GOLD, "icon_bullet")])
             for i in range(1, PIPS + 1)]
    # What the next cartridge costs, until the clip is full.
    more = ui.obj("More", [ui.rect((0.5, 0.5), (180, 0), (110, 44))], [
        ui.label("Plus", "+1", (-38, 0), (40, 40), 22, ui.LIGHT), coin("Coin", (-8, 0), 24),
        ui.label("Price", "", (30, 0), (60, 40), 22, ui.WHITE)])
    return ui.obj("Pips", [ui.rect((0.5, 0.5), (-330, -130), (240, 56)), ui.image(ui.BAR),
                           {"type": "clip_size_controller", "fields": {
                               "weapon_number": weapon["number"], "initial_value": r["initial"],
                               "final_value": r["final"], "upgrade_price_text": p + "More/Price", "upgrade_btn": p + "More",
                               "blips": [None] + [p + "Pip%d" % i for i in range(1, PIPS + 1)],
                               "upgrade_prices": r["prices"]}}],
                  [ui.label("Caption", "CLIP", (-88, 0), (60, 40), 20, ui.LIGHT), *icons, more])


def display(weapon):
    name = "Weapon%d" % weapon["number"]
    path = BOX + "/" + name
    rows = [upgrade_row(weapon, stat, caption, 100 - 110 * i, path) for i, (stat, caption) in
            enumerate(weapon_models.STATS)]
    stats = ui.obj("Stats", [ui.rect((0.5, 0.5), (270, 20), (520, 360)), ui.image(ui.PANEL)], rows)
    # Over the rows while the rifle is not bought: the rows show what it offers, the lock takes
    # their touches, and BUY sells the rifle for its price.
    locked = ui.obj("Locked", [ui.rect((0.5, 0.5), (270, 20), (520, 360)), ui.image([0.0, 0.0, 0.0, 0.72], raycast=True)], [
        ui.obj("Lock", [ui.rect((0.5, 0.5), (0, 70), (96, 96)), ui.image(ui.WHITE, "icon_lock")]),
        ui.label("Caption", "LOCKED", (0, -5), (400, 50), 34, ui.WHITE),
        ui.obj("Buy", [ui.rect((0.5, 0.5), (0, -95), (320, 80)), ui.image(ui.GREEN_BTN, "button", raycast=True),
                       ui.button_fields([fields_call("buy_weapon", {"object": path + "/Locked/Buy/Price"})])], [
            ui.label("Label", "BUY", (-75, 0), (150, 60), 30, ui.WHITE),
            coin("Coin", (22, 0), 36),
            ui.label("Price", "", (90, 0), (100, 60), 30, ui.WHITE),
        ]),
    ], active=False)
    owned = ui.label("Owned", "OWNED", (-300, -185), (240, 40), 24, ui.GREEN_BTN, active=False)
    fields = {"this_weapon_no": weapon["number"], "locked_obj": path + "/Locked", "unlocked_obj": path + "/Owned",
              "price_text": path + "/Locked/Buy/Price"}
    return ui.obj(name, [ui.stretch(), {"type": "guns", "fields": fields}], [
        ui.label("Name", weapon["name"], (-300, 200), (520, 60), 42, ui.GOLD),
        ui.label("Line", weapon["line"], (-300, 156), (560, 34), 20, ui.LIGHT),
        ui.obj("Art", [ui.rect((0.5, 0.5), (-300, 30), (540, 203)), ui.image(ui.WHITE, "weapon_art_%d" % weapon["number"])]),
        pips(weapon, path),
        owned,
        stats,
        locked,
    ], active=weapon["number"] == 1)


# --- The panel ---------------------------------------------------------------------------------

def not_enough_coins():
    return ui.dialog("NotEnoughCoins", (620, 320), [
        ui.label("Caption", "NOT ENOUGH COINS", (0, 90), (580, 56), 38, ui.GOLD),
        ui.label("Line", "Win levels to earn more coins.", (0, 25), (580, 40), 24, ui.LIGHT),
        ui.button("Close", "OK", (0, -85), (220, 68), ui.GREY_BTN, [ui.show(BOX + "/NotEnoughCoins", False)],
                  default=True, cancel=True),
    ])


def weapon_panel(menu="@/Menu/"):
    """The full-screen weapon panel, hidden until a level button opens it."""
    weapons = weapon_models.WEAPONS
    fields = {
        "total_weapons": len(weapons),
        "guns": [None] + [BOX + "/Weapon%d" % w["number"] for w in weapons],
        "total_coins_text": BOX + "/Coins/Value",
        "loading_panel": menu + "Loading",
        "not_enough_coinobj": BOX + "/NotEnoughCoins",
        "level_sel_panel": menu + "LevelSelection",
        "store_panel": menu + "StorePanel",
        "weapon_prices": [0] + [w["price"] for w in weapons],
    }
    coins = ui.obj("Coins", [ui.rect((1, 1), (-30, -30), (220, 64), pivot=(1, 1)), ui.image(ui.BAR, "button")], [
        ui.obj("Icon", [ui.rect((0, 0.5), (16, 0), (44, 44), pivot=(0, 0.5)), ui.image(ui.WHITE, "icon_coin")]),
        ui.label("Value", "0", (-18, 0), (140, 50), 34, ui.GOLD, "middle_right", anchor=(1, 0.5), pivot=(1, 0.5)),
    ])
    return ui.obj("WeaponSelection", [ui.stretch(), ui.image([0.03, 0.05, 0.08, 1], raycast=True),
                                      {"type": "weapon_selection", "fields": fields}], [ui.obj("Box", [ui.stretch()], [
        ui.label("Caption", "CHOOSE YOUR RIFLE", (0, 330), (760, 70), 46, ui.WHITE),
        coins,
        *[display(w) for w in weapons],
        ui.button("Prev", "<", (-590, 30), (80, 120), ui.BLUE_BTN, [fields_call("prev_weapon_btn_click")], font=56),
        ui.button("Next", ">", (590, 30), (80, 120), ui.BLUE_BTN, [fields_call("next_weapon_btn_click")], font=56),
        ui.button("Back", "BACK", (-420, -295), (240, 76), ui.GREY_BTN, [fields_call("back_pressed")], cancel=True),
        ui.button("Rate", "RATE US", (0, -295), (240, 76), ui.GREY_BTN, [fields_call("rate_us_pressed")], font=26),
        ui.button("Play", "NEXT", (420, -295), (280, 86), ui.GREEN_BTN, [fields_call("next_pressed")], font=40,
                  default=True),
        not_enough_coins(),
    ])], active=False)


# --- Pictures ----------------------------------------------------------------------------------

ART_W, ART_H = 384, 144  # 100 x 37.5 units below
WOOD, WOOD_DARK = tex.hex_color("#8a5a2b"), tex.hex_color("#5e3b1a")
STEEL, STEEL_LIGHT = tex.hex_color("#2a2d31"), tex.hex_color("#4c5157")
GLASS = tex.hex_color("#3a6d8c")


def box(x0, y0, x1, y1, colour, radius=0.6):
    return ("box", (x0, y0, x1, y1, radius), colour)


def camo(x, y):
    r, g, b, _ = tex.rifle_camo((x / 14.0) % 1.0, (y / 14.0) % 1.0)
    return r, g, b, 1.0


# Shapes drawn in order, later ones on top: (kind, geometry, colour or shade function).
RANGER = [
    ("poly", [(3, 16.5), (11, 14.5), (36, 16), (45, 18), (45, 24), (37, 24), (31, 28.5), (26, 28.5), (24, 25.5),
              (10, 29), (3, 30)], WOOD),
    box(2.2, 16.2, 4.2, 30.2, WOOD_DARK, 0.4),
    box(44, 19, 73, 23.6, WOOD),
    box(73, 19.6, 74.5, 23, WOOD_DARK, 0.3),
    box(37, 15, 59, 20, STEEL),
    box(58, 16.3, 96, 18.3, STEEL, 0.5),
    box(46, 12, 48.5, 15.2, STEEL, 0.2),
    box(58, 12, 60.5, 15.2, STEEL, 0.2),
    box(42, 9, 68, 12.4, STEEL, 1.4),
    box(64, 7.6, 72, 13.8, STEEL, 1.2),
    box(37.5, 8.2, 44, 13.2, STEEL, 1.2),
    box(71, 8.6, 72.2, 12.8, GLASS, 0.3),
    ("seg", (47, 17.5, 44.5, 21.5, 0.55), STEEL_LIGHT),
    ("circle", (44.3, 21.9, 1.3), STEEL_LIGHT),
    ("ring", (47.5, 24.2, 2.2, 0.45), STEEL),
]
HAWK = [
    ("poly", [(2, 15), (12, 13.5), (36, 15.5), (45, 17.5), (45, 23.5), (37, 23.5), (31, 29), (25, 29), (23, 25),
              (11, 30.5), (2, 31)], camo),
    ("circle", (27.5, 21.5, 2.6), (0, 0, 0, 0)),  # the thumbhole
    box(1, 14.6, 3.2, 31.4, STEEL, 0.4),
    box(15, 12.2, 33, 14.6, camo, 0.8),  # cheek rest
    box(44, 17.5, 77, 23.8, camo, 0.9),
    box(36, 14.6, 60, 20, STEEL_LIGHT),
    box(48, 21, 54, 28.5, STEEL, 0.5),  # box magazine
    box(60, 15.9, 93, 18.7, STEEL, 0.5),
    box(92, 15.2, 98, 19.4, STEEL_LIGHT, 0.5),  # muzzle brake
    box(93.5, 15.2, 94.3, 19.4, STEEL, 0.1),
    box(95.5, 15.2, 96.3, 19.4, STEEL, 0.1),
    ("seg", (71, 24, 79, 33, 0.6), STEEL),  # bipod legs
    ("seg", (73, 24, 67, 33, 0.6), STEEL),
    box(45, 10.8, 48, 14.8, STEEL_LIGHT, 0.2),
    box(60, 10.8, 63, 14.8, STEEL_LIGHT, 0.2),
    box(40, 7.2, 70, 11.4, STEEL, 1.8),
    box(65, 5.2, 75.5, 13.4, STEEL, 1.4),
    box(35, 6.2, 42.5, 12.4, STEEL, 1.4),
    box(52, 3.8, 56, 7.4, STEEL_LIGHT, 0.4),  # turret
    box(74.5, 6.0, 75.8, 12.6, GLASS, 0.3),
    ("seg", (47, 17.2, 44, 21.2, 0.6), STEEL_LIGHT),
    ("circle", (43.8, 21.7, 1.5), STEEL_LIGHT),
    ("ring", (47.5, 23.6, 2.2, 0.45), STEEL),
]


def inside(kind, g, x, y):
    if kind == "poly":
        return tex.in_polygon(x, y, g)
    if kind == "box":
        x0, y0, x1, y1, radius = g
        qx = abs(x - (x0 + x1) / 2) - (x1 - x0) / 2 + radius
        qy = abs(y - (y0 + y1) / 2) - (y1 - y0) / 2 + radius
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - radius <= 0
    if kind == "circle":
        cx, cy, r = g
        return math.hypot(x - cx, y - cy) <= r
    if kind == "ring":
        cx, cy, r, w = g
        return abs(math.hypot(x - cx, y - cy) - r) <= w and y >= cy
    if kind == "seg":
        ax, ay, bx, by, w = g
        return tex.segment_distance(x, y, ax, ay, bx, by) <= w
    raise ValueError(kind)


def art(shapes):
    def shade(u, v):
        x, y = u * 100.0, v * 37.5
        colour = tex.CLEAR
        for kind, g, c in shapes:
            if inside(kind, g, x, y):
                colour = c(x, y) if callable(c) else c
        return colour
    return shade


def upgrade_bar(u, v):
    # Five segments with gaps, white so the images tint them.
    if tex.rounded_box(u, v, 0.5, 0.42, 0.2) > 0:
        return tex.CLEAR
    within = (u * SEGMENTS) % 1.0
    if within > 0.96 or within < 0.04:
        return tex.CLEAR
    return (1.0, 1.0, 1.0, 1.0 - 0.25 * v)


def icon_lock(u, v):
    body = tex.rounded_box(u, (v - 0.22) , 0.32, 0.22, 0.06) <= 0 and v > 0.45
    shackle = abs(math.hypot(u - 0.5, v - 0.45) - 0.2) < 0.06 and v < 0.47
    keyhole = math.hypot(u - 0.5, v - 0.64) < 0.06 or (abs(u - 0.5) < 0.025 and 0.64 < v < 0.8)
    if body and not keyhole:
        return tex.hex_color("#ffd23a")
    if shackle:
        return tex.hex_color("#c9ced6")
    return tex.CLEAR


TEXTURES = [
    ("weapon_art_1", ART_W, ART_H, art(RANGER)),
    ("weapon_art_2", ART_W, ART_H, art(HAWK)),
    ("upgrade_bar", 256, 32, upgrade_bar),
    ("icon_lock", 96, 96, icon_lock),
]


def write_png(path, width, height, pixels):
    raw = bytearray()
    for row in pixels:
        raw.append(0)
        for px in row:
            raw += bytes(px)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_textures(root):
    folder = os.path.join(root, "content", "textures")
    os.makedirs(folder, exist_ok=True)
    for name, w, h, shade in TEXTURES:
        write_png(os.path.join(folder, name + ".png"), w, h, tex.render(w, h, shade, samples=2))
        print("textures/%s.png %dx%d" % (name, w, h))
