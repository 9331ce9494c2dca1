#!/usr/bin/env python3
"""Writes the scenes around the levels and the language files:
content/scenes/first_run.json (the first-run screen: consent, progress bar),
content/scenes/main_menu.json (main panel, settings, languages, exit and rate questions, the
mission and level panels of tools/menu_selection.py, the weapon panel of tools/menu_weapons.py,
the loading screen) and content/lang/*.xml, and the weapon panel's pictures under content/textures/.

Same look as the level scene: its panel, button and text helpers are used as they are, laid out
at 1280 x 800. Standard library only. Run:  python3 tools/gen_menu_scenes.py [OUT_DIR]
(OUT_DIR, default the repository, receives content/...; the tests compare a fresh run with the
committed files).
"""
import json
import os
import sys

import analytics_placement
import gen_level_scene as ui
import gen_promotion
import menu_ads
import menu_selection
import menu_texts
import store_panel
import menu_weapons

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MENU = "@/Menu"

# Language names in their own script; Arabic already joined and in display order, as the game's
# shaper gives it (a test holds the two together).
ARABIC_NAME_DISPLAY = "\ufe94\ufef4\ufe91\ufeae\ufecc\ufedf\ufe8d"
LANGUAGE_BUTTONS = [("English", "ENGLISH", 1), ("Spanish", "ESPAÑOL", 2), ("Arabic", ARABIC_NAME_DISPLAY, 5)]

BACKDROP = [0.05, 0.08, 0.12, 1]


# Laid out at 1280 x 800 and fitted whole into any window, as the level's HUD is.
SCALER = {"type": "CanvasScaler", "fields": {"reference_resolution": [1280, 800], "screen_match_mode": "expand"}}


def menu_call(operation, arg=None):
    return ui.call(operation, arg, target=MENU, type_name="main_menu_1")


def camera():
    # Plays the button click that every menu button asks for.
    return {"name": "MainCamera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fields": {"clear_flags": "solid_color", "background_color": BACKDROP, "depth": 0}},
        {"type": "AudioSource", "fields": {"play_on_awake": False}},
        {"type": "AudioPause1"},
        {"type": "PlayFX", "fields": {"click": "@clip:click"}},
    ]}


def title(y=250):
    return [ui.label("Title", "BRENVALE", (0, y), (900, 110), 96, ui.GOLD),
            ui.label("Subtitle", "Steady hands win", (0, y - 72), (900, 44), 28, ui.LIGHT)]


def panel(name, children, active=False):
    """A full-screen area of the menu (one is shown at a time)."""
    return ui.obj(name, [ui.stretch()], children, active=active)


def box_panel(name, size, caption, children, active=False):
    return ui.dialog(name, size, [ui.label("Caption", caption, (0, size[1] / 2 - 50), (size[0] - 40, 60), 40, ui.GOLD),
                                  *children], active=active, dim=False)


# --- Main menu --------------------------------------------------------------------------------

def main_panel():
    w, h = 250, 70
    rows = [
        [("Settings", "SETTINGS", ui.BLUE_BTN, "setting_btn_pressed"),
         ("Language", "LANGUAGE", ui.BLUE_BTN, "language_change"),
         ("Store", "STORE", ui.ORANGE_BTN, "store_open")],
        [("Rate", "RATE US", ui.GREY_BTN, "rate_us_btn_pressed"),
         ("MoreGames", "MORE GAMES", ui.GREY_BTN, "more_game_pressed"),
         ("Share", "SHARE", ui.GREY_BTN, "share_game")],
        [("RemoveAds", "REMOVE ADS", ui.GREY_BTN, "remove_ads"),
         ("Privacy", "PRIVACY", ui.GREY_BTN, "privacy_btn"),
         ("Exit", "EXIT", ui.RED, "exit")],
    ]
    buttons = [ui.button("Play", "PLAY", (0, 40), (380, 100), ui.GREEN_BTN, [menu_call("play_btn_presssed")], font=48,
                         default=True)]
    for r, row in enumerate(rows):
        for c, (name, caption, color, op) in enumerate(row):
            # The back key on the main panel asks whether to leave, as the EXIT button does.
            buttons.append(ui.button(name, caption, ((c - 1) * (w + 20), -90 - r * (h + 16)), (w, h), color,
                                     [menu_call(op)], font=26, cancel=name == "Exit"))
    return panel("MainPanel", [*title(), *buttons])


def toggle(name, caption, y, operation, setting):
    path = "@/Menu/Settings/Box/%sToggle" % name
    return [ui.label(name + "Label", caption, (-250, y), (300, 60), 30, ui.WHITE, "middle_left", pivot=(0, 0.5)),
            ui.obj(name + "Toggle", [ui.rect((0.5, 0.5), (170, y), (180, 64)), ui.image(ui.GREEN_BTN, "button", raycast=True),
                                     {"type": "Button", "fields": {"on_click": [menu_call(operation, {"object": path})]}},
                                     {"type": "sprite_switch", "fields": {"image_1": "button", "image_2": "button",
                                                                          "setting": setting}}],
                   [ui.label("Label", "ON", (0, 0), (180, 64), 30)])]


def settings_panel():
    # A finger drags the handle along the track; the fill shows how high the sensitivity is.
    track = "@/Menu/Settings/Box/Sensitivity/Track/"
    slider = ui.obj("Sensitivity", [ui.rect((0.5, 0.5), (0, -75), (500, 44)), ui.image(ui.BAR, "button", raycast=True),
                                    {"type": "Slider", "fields": {"min_value": 0, "max_value": 1, "value": 0.5,
                                                                  "fill_rect": track + "Fill",
                                                                  "handle_rect": track + "Handle",
                                                                  "on_value_changed": [
                                                                      ui.call("on_slider_change", target="@/Menu/Settings/Box/Sensitivity",
                                                                              type_name="sensitivity_value")]}},
                                    {"type": "sensitivity_value", "fields": {"sen_slider": "@/Menu/Settings/Box/Sensitivity"}}],
                    [ui.obj("Track", [ui.rect((0, 0.5), (0, 0), (-40, 8), anchor_max=(1, 0.5)), ui.image(ui.LIGHT)], [
                        ui.obj("Fill", [ui.rect((0, 0), (0, 0), (0, 0), anchor_max=(0, 1)), ui.image(ui.GOLD)]),
                        ui.obj("Handle", [ui.rect((0, 0.5), (0, 0), (22, 36)), ui.image(ui.WHITE, "button")]),
                    ])])
    return box_panel("Settings", (700, 460), "SETTINGS", [
        *toggle("Music", "MUSIC", 100, "music_clicked", "Music"),
        *toggle("Sound", "SOUND", 25, "sound_clicked", "Audio"),
        ui.label("SensitivityLabel", "LOOK SENSITIVITY", (0, -28), (600, 40), 26, ui.LIGHT),
        slider,
        ui.button("Back", "BACK", (0, -165), (240, 70), ui.GREY_BTN, [menu_call("back_of_setting_pressed")],
                  cancel=True),
    ])


def languages_panel():
    buttons = [ui.button(name, caption, (0, 90 - 100 * i), (360, 80), ui.BLUE_BTN,
                         [menu_call("language_selection_panel", number)], font=34)
               for i, (name, caption, number) in enumerate(LANGUAGE_BUTTONS)]
    return box_panel("Languages", (620, 500), "CHOOSE YOUR LANGUAGE", buttons)


def small(name, caption, line, buttons):
    return ui.dialog(name, (620, 340), [ui.label("Caption", caption, (0, 110), (580, 56), 38, ui.GOLD),
                                        ui.label("Line", line, (0, 40), (580, 40), 24, ui.LIGHT), *buttons])


def hide(path):
    return ui.show(path, False)


def question_panels():
    return [
        small("ExitPanel", "LEAVING?", "Do you really want to leave the range?", [
            ui.button("Exit", "EXIT", (-130, -90), (220, 68), ui.RED, [menu_call("exit_rate")], default=True),
            ui.button("Stay", "STAY", (130, -90), (220, 68), ui.GREEN_BTN, [hide("@/Menu/ExitPanel")], cancel=True)]),
        small("WantToRate", "DO YOU LIKE IT?", "Would you rate the game?", [
            ui.button("Yes", "YES", (-130, -90), (220, 68), ui.GREEN_BTN, [menu_call("yes_or_no", 1)], default=True),
            ui.button("No", "NO", (130, -90), (220, 68), ui.GREY_BTN, [menu_call("yes_or_no", 0)], cancel=True)]),
        small("RatePanel", "RATE US", "Enjoying the range? Tell others!", [
            ui.button("Rate", "RATE", (-130, -90), (220, 68), ui.GREEN_BTN, [menu_call("rate_us_btn_pressed")], default=True),
            ui.button("Close", "CLOSE", (130, -90), (220, 68), ui.GREY_BTN, [menu_call("close_main_menu_pressed")],
                      cancel=True)]),
        *store_panel.menu_panels(),
    ]


def main_menu():
    p = "@/Menu/"
    menu = {
        "store_panel": p + "StorePanel",
        "level_selection_panel": p + "LevelSelection",
        "setting_menu_panel": p + "Settings",
        "main_menu_panel": p + "MainPanel",
        "mission_selection_panel": p + "MissionSelection",
        "Weapon_Selection": p + "WeaponSelection",
        "rate_us_panel": p + "RatePanel",
        "want_to_rate": p + "WantToRate",
        "languages_panel": p + "Languages",
        "share_panel": p + "ExitPanel",
        "nec_panel": p + "NecPanel",
        "env_obj": p + "Backdrop",
        "objs_to_disable": [p + "Backdrop/Rings"],
    }
    backdrop = ui.obj("Backdrop", [ui.stretch(), ui.image(BACKDROP)], [
        ui.obj("Rings", [ui.rect((0.5, 0.5), (0, 0), (760, 760)), ui.image([1, 1, 1, 0.06], "scope_overlay")])])
    children = [
        backdrop,
        main_panel(),
        store_panel.menu_header(),
        settings_panel(),
        languages_panel(),
        menu_selection.mission_panel(),
        menu_selection.level_panel(),
        menu_weapons.weapon_panel(p),
        *question_panels(),
        ui.obj("AdArea", [ui.rect((0, 0), (0, 0), (0, 50), pivot=(0.5, 0), anchor_max=(1, 0))]),
        ui.loading_panel("@/Menu/Loading"),
    ]
    objects = [
        menu_texts.manager_object(),
        camera(),
        ui.obj("Menu", [{"type": "Canvas"}, SCALER, {"type": "main_menu_1", "fields": menu}], children),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    ]
    menu_texts.add_translators(objects)
    return {"objects": objects}


# --- First run ---------------------------------------------------------------------------------

def first_run():
    p = "@/FirstRun/"
    consent = ui.dialog("Consent", (760, 420), [
        ui.label("Caption", "YOUR PRIVACY", (0, 150), (700, 56), 40, ui.GOLD),
        ui.label("Line", "We show ads to keep the game free.", (0, 70), (700, 40), 26, ui.LIGHT),
        ui.label("Line2", "May our partners use your data for ads that suit you?", (0, 25), (700, 40), 24, ui.LIGHT),
        ui.button("Agree", "AGREE", (-150, -110), (260, 76), ui.GREEN_BTN,
                  [ui.call("yes_consent", 1, target="@/FirstRun", type_name="preloadingscene")]),
        ui.button("Decline", "DECLINE", (150, -110), (260, 76), ui.GREY_BTN,
                  [ui.call("yes_consent", 0, target="@/FirstRun", type_name="preloadingscene")]),
    ])
    bar = p + "LoadingPanel/Bar"
    loading = ui.obj("LoadingPanel", [ui.stretch(),
                                      {"type": "fake_loading", "fields": {"timeToLoad": 3.0, "buttonToLoad": bar,
                                                                          "preloadingscene_script": "@/FirstRun"}}], [
        ui.obj("BarBack", [ui.rect((0.5, 0.5), (0, -150), (620, 30)), ui.image([0.1, 0.1, 0.1, 0.8], "time_bar")]),
        ui.obj("Bar", [ui.rect((0.5, 0.5), (0, -150), (612, 22)),
                       ui.image(ui.GOLD, "time_bar", image_type="filled", fill_method="horizontal")]),
        ui.label("Label", "Loading...", (0, -200), (600, 40), 26, ui.LIGHT),
    ], active=False)
    fields = {"loading_panel": p + "LoadingPanel", "dialog": p + "Consent", "default_coins": 10,
              "ads_obj": "@/AdsObj", "date_checker": "@/DateChecker"}
    children = [ui.obj("Backdrop", [ui.stretch(), ui.image(BACKDROP)]),
                ui.label("Title", "BRENVALE", (0, 120), (900, 120), 104, ui.GOLD),
                ui.label("Subtitle", "Sharpshooting on the range", (0, 40), (900, 44), 30, ui.LIGHT),
                loading, consent]
    objects = [
        menu_texts.manager_object(),
        camera(),
        # The promotion feed lives on from here through every later scene.
        gen_promotion.ads_obj()["root"],
        {"name": "DateChecker", "components": [{"type": "read_date"}]},
        ui.obj("FirstRun", [{"type": "Canvas"}, SCALER, {"type": "preloadingscene", "fields": fields}], children),
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
    ]
    menu_texts.add_translators(objects)
    return {"objects": objects}


def write(root, name, scene):
    path = os.path.join(root, "content", "scenes", name + ".json")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(scene, f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("scenes/%s.json" % name)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else ROOT
    write(root, "first_run", menu_ads.add_to_first_run(first_run()))
    write(root, "main_menu", analytics_placement.place_menu(menu_ads.add_to_menu(main_menu())))
    for rel in menu_texts.write_language_files(root):
        print(rel)
    menu_weapons.write_textures(root)


if __name__ == "__main__":
    main()
