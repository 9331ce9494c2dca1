"""The house ads, store links, rate and share parts of the menu and level scenes: the house
interstitial over everything, the house banner in the bottom ad strip, icon ads on the main
panel, the link table with the remote more-games link, the share facility's notice, the rate
popup's handlers and the dual rate / more-games button. Each add_to_* takes a finished scene
and attaches its parts to the objects it names, so the generators call it in one line.
Standard library only.
"""
import gen_level_scene as ui
import gen_promotion
import menu_texts

# The maker's other apps shown until the promotion feed delivers: (name, package, icon texture).
FALLBACK_APPS = [
    ("Range Rider", "com.brenvale.rangerider"),
    ("Sky Hunter", "com.brenvale.skyhunter"),
    ("Harbor Run", "com.brenvale.harborrun"),
    ("Stone Tower", "com.brenvale.stonetower"),
    ("Night Patrol", "com.brenvale.nightpatrol"),
]
ICON_TEXTURES = ["house_icon_%d" % n for n in range(1, 6)]
INTERSTITIAL_TEXTURE = "house_inst_fallback"
# The house interstitial's slots: the fallback and four for the feed's pictures.
INTERSTITIAL_SLOTS = 5
BANNER_SLOTS = 6

NOTICE_LINE = "Copied to the clipboard: paste it anywhere to share"
# Words of these parts the language files carry. The "AD" marker stays as it is in every
# language: it is the mark stores and ad networks use, and it fits its small badge.
TEXTS = {
    "INSTALL": ("INSTALAR", "تثبيت"),
    "PRIVACY": ("PRIVACIDAD", "الخصوصية"),
    "NEW GAMES": ("NOVEDADES", "ألعاب جديدة"),
    NOTICE_LINE: ("Copiado al portapapeles: pégalo para compartir", "نُسخ إلى الحافظة: الصقه للمشاركة"),
}
menu_texts.TEXTS.update(TEXTS)

AD_STRIP = [0.06, 0.09, 0.13, 0.96]


def store_link(package):
    return "https://play.google.com/store/apps/details?id=" + package


def find(objects, path):
    """The object at "A/B/C" among a scene's root objects."""
    names = path.split("/")
    level = objects
    for n in names:
        o = next(x for x in level if x["name"] == n)
        level = o.get("children", [])
    return o


def add_component(o, component):
    o.setdefault("components", []).append(component)


def call(target, type_name, operation, arg=None):
    return ui.call(operation, arg, target=target, type_name=type_name)


def raw_image(texture, color=ui.WHITE, raycast=False):
    fields = {"color": color, "raycast_target": raycast}
    if texture:
        fields["texture"] = "@texture:" + texture
    return {"type": "RawImage", "fields": fields}


def fallback_slots():
    names = [""] + [name for name, _ in FALLBACK_APPS]
    links = [""] + [store_link(package) for _, package in FALLBACK_APPS]
    images = [None] + ["@texture:" + t for t in ICON_TEXTURES]
    return images, names, links


# --- House interstitial -------------------------------------------------------------------------

def interstitial(base):
    """The holder stays active (it listens to the ad service); its child is the picture."""
    at = base + "/HouseAds"
    pic = at + "/Interstitial"
    owner = lambda op: call(at, "Custom_Interstitial", op)
    # The picture fills the screen behind a dim frame; the buttons stand on it.
    picture = ui.obj("Interstitial", [ui.stretch(), raw_image(INTERSTITIAL_TEXTURE, raycast=True)], [
        ui.obj("Frame", [ui.rect((0, 0), (0, 0), (0, 120), pivot=(0.5, 0), anchor_max=(1, 0)), ui.image(AD_STRIP)]),
        ui.button("Install", "INSTALL", (0, 60), (320, 80), ui.GREEN_BTN, [owner("open_game")], anchor=(0.5, 0),
                  font=36, default=True),
        ui.button("Privacy", "PRIVACY", (24, 60), (180, 56), ui.GREY_BTN, [owner("open_privacy")], anchor=(0, 0),
                  pivot=(0, 0.5), font=22),
        ui.button("Close", "X", (-24, -24), (72, 72), ui.RED, [owner("close_btn")], anchor=(1, 1), pivot=(1, 1),
                  font=40, cancel=True),
        ui.label("AdMark", "AD", (24, -24), (80, 40), 22, ui.LIGHT, anchor=(0, 1), pivot=(0, 1)),
    ], active=False)
    links = [store_link(FALLBACK_APPS[0][1])] + [""] * (INTERSTITIAL_SLOTS - 1)
    images = ["@texture:" + INTERSTITIAL_TEXTURE] + [None] * (INTERSTITIAL_SLOTS - 1)
    return ui.obj("HouseAds", [ui.stretch(),
                               {"type": "Custom_Interstitial", "fields": {
                                   "inst_bg": pic, "inst_images": images, "links": links}}], [picture])


# --- House banner and icon ads --------------------------------------------------------------------

def house_banner(area_path):
    """custom_banner_timer goes on the ad strip's object; the banner is its child."""
    b = area_path + "/HouseBanner"
    owner = lambda op: call(area_path, "custom_banner_timer", op)
    strip = ui.obj("HouseBanner", [ui.rect((0.5, 0.5), (0, 0), (640, 50)), ui.image(AD_STRIP, raycast=True)], [
        ui.obj("Icon", [ui.rect((0, 0.5), (6, 0), (42, 42), pivot=(0, 0.5)), raw_image(ICON_TEXTURES[0])]),
        ui.label("Name", FALLBACK_APPS[0][0], (58, 0), (300, 44), 24, ui.WHITE, "middle_left", anchor=(0, 0.5),
                 pivot=(0, 0.5)),
        ui.label("AdMark", "AD", (370, 0), (50, 30), 16, ui.GOLD, anchor=(0, 0.5), pivot=(0, 0.5)),
        ui.button("Install", "INSTALL", (-56, 0), (170, 40), ui.GREEN_BTN, [owner("open_link")], anchor=(1, 0.5),
                  pivot=(1, 0.5), font=22),
        ui.button("Close", "X", (-6, 0), (40, 40), ui.GREY_BTN, [owner("close_btn_banner")], anchor=(1, 0.5),
                  pivot=(1, 0.5), font=22),
    ], active=False)
    images, names, links = fallback_slots()
    fields = {"banner_obj": b, "icon": b + "/Icon", "game_name": b + "/Name", "game_images": images,
              "game_names": names, "games_links": links}
    return strip, {"type": "custom_banner_timer", "fields": fields}


def icon_ad(parent_path, name, pos, first):
    at = parent_path + "/" + name
    owner = lambda op: call(at, "native_icon_ad", op)
    images, names, links = fallback_slots()
    icon = ui.obj("Icon", [ui.rect((0.5, 1), (0, -8), (112, 112), pivot=(0.5, 1)),
                           raw_image(ICON_TEXTURES[first], raycast=True), ui.button_fields([owner("open_link")])])
    sponsored = ui.button("Sponsored", "AD", (4, -4), (44, 26), ui.GOLD, [owner("open_sponsored_link")],
                          anchor=(0, 1), pivot=(0, 1), font=14)
    return ui.obj(name, [ui.rect((0.5, 0.5), pos, (132, 160)), ui.image(AD_STRIP),
                         {"type": "native_icon_ad", "fields": {
                             "icon": at + "/Icon", "game_name": at + "/Name", "game_images": images,
                             "game_names": names, "games_links": links}}],
                  [icon, ui.label("Name", FALLBACK_APPS[first][0], (0, 20), (128, 30), 18, ui.WHITE, anchor=(0.5, 0)),
                   sponsored])


# --- Links, share, rate ------------------------------------------------------------------------

def store_links(notice_path):
    return {"name": "StoreLinks", "components": [
        {"type": "links", "fields": {"plate_form": 0}},
        {"type": "Top_new_games"},
        {"type": "open_adv_games"},
        {"type": "Share", "fields": {"title": "Brenvale", "content": "Real awesome game", "notice": notice_path}},
    ]}


def share_notice():
    return ui.obj("ShareNotice", [ui.rect((0.5, 1), (0, -90), (760, 56), pivot=(0.5, 1)), ui.image(ui.PANEL)], [
        ui.label("Line", NOTICE_LINE, (0, 0), (740, 50), 24, ui.WHITE)], active=False)


def dual_rate_button(path, pos, size, font=22):
    """The rate button that becomes a more-games button once the player declined to rate: a star
    beside "RATE US", then one of the maker's app icons beside "MORE GAMES". Its caption is
    written by rate_us_check, so it carries no translator of its own."""
    name = path.rsplit("/", 1)[1]
    icon = ui.obj("Icon", [ui.rect((0, 0.5), (8, 0), (36, 36), pivot=(0, 0.5)), ui.image(ui.WHITE, "star")])
    return ui.obj(name, [ui.rect((0.5, 0.5), pos, size), ui.image(ui.GREY_BTN, "button", raycast=True),
                         {"type": "Button", "fields": {"on_click": []}},
                         {"type": "rate_us_check", "fields": {"icon": path + "/Icon", "rate_us": "star",
                                                              "more_Games": ICON_TEXTURES[0]}}],
                  [icon, ui.label("Label", "", (20, 0), (size[0] - 44, size[1]), font)])


def rebind(button, bindings):
    for c in button["components"]:
        if c["type"] == "Button":
            c["fields"]["on_click"] = bindings


def click(camera="@/MainCamera"):
    return {"target": camera, "operation": "Click"}


# --- Scenes --------------------------------------------------------------------------------------

def add_to_first_run(doc):
    """The remote more-games link is looked after from the first scene on, across every later one."""
    doc["objects"].append({"name": "RemoteMoreGames", "survives_scene_changes": True, "components": [
        {"type": "remote_more_games", "fields": {"account_name_is": 0}},
        {"type": "remote_more_games_global", "fields": {"account_name_is": 0}},
    ]})
    return doc


def add_to_menu(doc):
    objects = doc["objects"]
    menu = find(objects, "Menu")
    area = find(objects, "Menu/AdArea")
    strip, banner = house_banner("@/Menu/AdArea")
    area.setdefault("children", []).append(strip)
    add_component(area, banner)
    # Tagged in the file too, so panel handlers woken before the banner find it.
    area["tag"] = "custom_banner_timer"
    main = find(objects, "Menu/MainPanel")
    main["children"] += [icon_ad("@/Menu/MainPanel", "IconAdLeft", (-540, 20), 0),
                         icon_ad("@/Menu/MainPanel", "IconAdRight", (540, 20), 1),
                         # A random one of the maker's newest apps, from the feed's list.
                         ui.button("TopNewGames", "NEW GAMES", (540, -90), (150, 56), ui.BLUE_BTN,
                                   [call("@/StoreLinks", "Top_new_games", "open_top_new_game"), click()], font=20)]
    # The banner stands on the main panel; the settings and language lists, the mission, level and
    # weapon panels and the store want the screen to themselves (their BACK buttons sit where the
    # banner would).
    handler = lambda hide: {"type": "BannerHandlerScript",
                            "fields": {"hideOnThisPanel": hide, "banner_script": "@/Menu/AdArea"}}
    add_component(main, handler(False))
    for panel in ("Menu/Settings", "Menu/Languages", "Menu/MissionSelection", "Menu/LevelSelection",
                  "Menu/WeaponSelection", "Menu/StorePanel"):
        add_component(find(objects, panel), handler(True))
    rate = find(objects, "Menu/RatePanel")
    add_component(rate, {"type": "rate_us_panel"})
    popup = lambda op: call("@/Menu/RatePanel", "rate_us_panel", op)
    rebind(find(objects, "Menu/RatePanel/Box/Rate"), [popup("rate_us_pressed"), click()])
    rebind(find(objects, "Menu/RatePanel/Box/Close"), [popup("close_main_menu_pressed")])
    menu["children"] += [share_notice(), interstitial("@/Menu")]
    objects.append(store_links("@/Menu/ShareNotice"))
    menu_texts.add_translators(objects)
    return doc


def add_to_level(doc):
    objects = doc["objects"]
    hud = find(objects, "HUD")
    area = find(objects, "HUD/AdArea")
    strip, banner = house_banner("@/HUD/AdArea")
    area.setdefault("children", []).append(strip)
    add_component(area, banner)
    area["tag"] = "custom_banner_timer"
    rate = find(objects, "HUD/RatePanel")
    add_component(rate, {"type": "rate_us_panel"})
    popup = lambda op: call("@/HUD/RatePanel", "rate_us_panel", op)
    rebind(find(objects, "HUD/RatePanel/Box/Rate"), [popup("rate_us_ingame_pressed")])
    rebind(find(objects, "HUD/RatePanel/Box/Later"), [popup("close_ingame_pressed")])
    box = find(objects, "HUD/LevelComplete/Box")
    box["children"].append(dual_rate_button("@/HUD/LevelComplete/Box/RateOrMore", (292, 178), (176, 52), font=19))
    hud["children"] += [share_notice(), interstitial("@/HUD")]
    objects.append(store_links("@/HUD/ShareNotice"))
    return doc
