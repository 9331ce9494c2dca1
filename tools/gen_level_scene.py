#!/usr/bin/env python3
"""Writes content/scenes/1.json, the level scene: HUD with all its panels, the player's cameras
and rifle model, light, sky and the tagged helper objects.

Laying a UI out by hand in JSON is error-prone, so the layout lives here as code; the output is
committed. The HUD is authored at 1280 x 800 and its canvas scaler fits that area into any
window (the smaller of the width and height ratios); anchors keep the top bar across the top,
the pause button in the top right corner, the item buttons bottom right and the zoom slider at
the left edge, whatever the window's shape. Standard library only. Run:  python3 tools/gen_level_scene.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_launchers  # noqa: E402  (the launcher holder and its HUD)
import analytics_placement  # noqa: E402
import weapon_models  # noqa: E402  (the two rifles)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LEVELS = 90
RIFLE_LAYER = 9  # the aim ray passes through it; only the rifle camera draws it

# Colours.
PANEL = [0.08, 0.11, 0.16, 0.94]
DIM = [0.0, 0.0, 0.0, 0.6]
BAR = [0.04, 0.06, 0.09, 0.6]
WHITE = [1, 1, 1, 1]
LIGHT = [0.78, 0.82, 0.88, 1]
GOLD = [1.0, 0.82, 0.25, 1]
RED = [0.92, 0.28, 0.25, 1]
GREEN_BTN = [0.20, 0.66, 0.30, 1]
BLUE_BTN = [0.22, 0.46, 0.80, 1]
GREY_BTN = [0.42, 0.45, 0.50, 1]
ORANGE_BTN = [0.90, 0.52, 0.16, 1]

HUD = "@/HUD"


# --- UI helpers -------------------------------------------------------------------------------

def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, anchor_max=None):
    return {"type": "UiRect", "fields": {
        "anchor_min": list(anchor), "anchor_max": list(anchor_max or anchor),
        "pivot": list(pivot or (0.5, 0.5)), "anchored_position": list(pos), "size_delta": list(size)}}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1))


def image(color=WHITE, sprite=None, raycast=False, **extra):
    fields = {"color": color, "raycast_target": raycast}
    if sprite:
        fields["sprite"] = sprite
    fields.update(extra)
    return {"type": "Image", "fields": fields}


def text(value, size=24, color=WHITE, align="middle_center"):
    return {"type": "Text", "fields": {"text": value, "font_size": size, "color": color, "alignment": align,
                                       "raycast_target": False}}


def obj(name, components=(), children=(), active=True, **extra):
    o = {"name": name}
    if not active:
        o["active"] = False
    o.update(extra)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def label(name, value, pos, size, font=24, color=WHITE, align="middle_center", anchor=(0.5, 0.5), pivot=None,
          active=True):
    return obj(name, [rect(anchor, pos, size, pivot), text(value, font, color, align)], active=active)


def call(operation, arg=None, target=HUD, type_name="InGameGUI"):
    b = {"target": target, "operation": operation}
    if type_name:
        b["type"] = type_name
    if arg is not None:
        b["arg"] = arg
    return b


def show(path, on):
    return {"target": path, "type": "GameObject", "operation": "set_active", "arg": on}


def button_fields(bindings, default=False, cancel=False):
    """default: Return and Space press it; cancel: Escape and Backspace (the back button) do."""
    fields = {"on_click": bindings}
    if default:
        fields["default_button"] = True
    if cancel:
        fields["cancel_button"] = True
    return {"type": "Button", "fields": fields}


def button(name, caption, pos, size, color, bindings, anchor=(0.5, 0.5), pivot=None, font=30, active=True,
           default=False, cancel=False):
    return obj(name, [rect(anchor, pos, size, pivot), image(color, "button", raycast=True),
                      button_fields(bindings, default, cancel)],
               [label("Label", caption, (0, 0), size, font)], active=active)


def dialog(name, box_size, children, active=False, dim=True):
    """A modal panel: a dim layer that catches touches and a box in the middle."""
    return obj(name, [stretch(), image(DIM if dim else [0, 0, 0, 0], raycast=True)],
               [obj("Box", [rect((0.5, 0.5), (0, 0), box_size), image(PANEL, raycast=True)], children)],
               active=active)


def goal_row(name, caption, y, value_name, box_width):
    left = -box_width / 2 + 40
    return [label(name + "Label", caption, (left, y), (420, 44), 24, LIGHT, "middle_left", pivot=(0, 0.5)),
            label(value_name, "-", (box_width / 2 - 40, y), (140, 44), 30, GOLD, "middle_right", pivot=(1, 0.5))]


# --- HUD --------------------------------------------------------------------------------------

def start_panel():
    w = 640
    rows = []
    for i, (caption, value) in enumerate([
            ("Score to reach", "RequireText"),
            ("Bonus bullets to earn", "SaveBulletsText"),
            ("High hits needed", "RingsText"),
            ("A high hit scores at least", "RingNoText"),
            ("Seconds left at the finish", "StarTimeText")]):
        rows += goal_row("Goal%d" % i, caption, 120 - 52 * i, value, w)
    return dialog("StartPanel", (w, 580), [
        # "LEVEL" and the number meet a little right of the middle, so the pair reads centred.
        label("Title", "LEVEL", (40, 236), (220, 64), 48, WHITE, "middle_right", pivot=(1, 0.5)),
        label("LevelText", "1", (60, 236), (160, 64), 48, GOLD, "middle_left", pivot=(0, 0.5)),
        label("Subtitle", "Mission goals: each one met earns a star", (0, 180), (600, 36), 22, LIGHT),
        *rows,
        label("Hint", "Hold to aim through the scope, lift to fire", (0, -150), (600, 32), 20, LIGHT),
        button("Play", "PLAY", (0, -222), (280, 84), GREEN_BTN,
               [call("start_the_game", type_name="game_starter")], font=40, default=True),
    ], active=True)


def ingame_panel():
    # The bar takes the touches that land on it: a finger on the score or the clock is no aim.
    top = obj("TopBar", [rect((0, 1), (0, 0), (0, 80), pivot=(0.5, 1), anchor_max=(1, 1)), image(BAR, raycast=True)], [
        obj("ScoreBox", [rect((0, 0.5), (16, 0), (230, 70), pivot=(0, 0.5))], [
            label("Caption", "SCORE", (0, 20), (230, 24), 16, LIGHT, "middle_left"),
            label("ScoreText", "0/0", (0, -10), (230, 44), 36, WHITE, "middle_left")]),
        obj("BulletsBox", [rect((0, 0.5), (260, 0), (130, 70), pivot=(0, 0.5))], [
            obj("Icon", [rect((0, 0.5), (0, 0), (26, 52), pivot=(0, 0.5)), image(WHITE, "icon_bullet")]),
            label("Caption", "BULLETS", (34, 20), (96, 24), 16, LIGHT, "middle_left", anchor=(0, 0.5), pivot=(0, 0.5)),
            label("RemainText", "0", (34, -10), (96, 44), 36, WHITE, "middle_left", anchor=(0, 0.5), pivot=(0, 0.5))]),
        obj("BonusBox", [rect((0, 0.5), (404, 0), (120, 70), pivot=(0, 0.5))], [
            label("Caption", "BONUS", (0, 20), (120, 24), 16, LIGHT, "middle_left"),
            label("AddBulletsText", "0", (0, -10), (120, 44), 36, GOLD, "middle_left")]),
        obj("TimeBox", [rect((0.5, 0.5), (0, 0), (200, 70))], [
            label("Caption", "TIME", (0, 20), (200, 24), 16, LIGHT),
            label("TimeText", "--:--", (0, -10), (200, 44), 40, WHITE)]),
        obj("HealthBox", [rect((0.5, 0.5), (130, 0), (150, 70), pivot=(0, 0.5))], [
            obj("Icon", [rect((0, 0.5), (0, -6), (40, 40), pivot=(0, 0.5)), image(WHITE, "icon_heart")]),
            label("Caption", "HEALTH", (48, 20), (100, 24), 16, LIGHT, "middle_left", anchor=(0, 0.5), pivot=(0, 0.5)),
            label("HealthText", "100", (48, -10), (100, 44), 36, WHITE, "middle_left", anchor=(0, 0.5), pivot=(0, 0.5))]),
        armour_box(),
        obj("Pause", [rect((1, 0.5), (-14, 0), (64, 64), pivot=(1, 0.5)), image(GREY_BTN, "button", raycast=True),
                      button_fields([call("paused_btn_pressed")], cancel=True)],
            [obj("Icon", [rect((0.5, 0.5), (0, 0), (48, 48)), image(WHITE, "icon_pause")])]),
    ])

    def item_button(name, sprite, color, y, operation, count_name, caption):
        return obj(name, [rect((1, 0), (-24, y), (112, 112), pivot=(1, 0)), image(color, "button", raycast=True),
                          button_fields([call(operation)])], [
            obj("Icon", [rect((0.5, 0.5), (0, 8), (70, 70)), image(WHITE, sprite)]),
            label("Caption", caption, (0, -40), (112, 24), 16, WHITE),
            obj("Badge", [rect((1, 1), (8, 8), (40, 40), pivot=(1, 1)), image(RED, "button")],
                [label(count_name, "0", (0, 0), (40, 40), 22, WHITE)]),
        ])

    # A finger drags the handle along the track; the fill shows how far the zoom is turned in.
    track = "@/HUD/Ingame/ZoomSlider/Track/"
    slider = obj("ZoomSlider", [rect((0, 0.5), (24, -30), (60, 360), pivot=(0, 0.5)), image(BAR, "button", raycast=True),
                                {"type": "Slider", "fields": {"min_value": 0, "max_value": 1, "value": 0, "direction": "bottom_to_top",
                                                              "fill_rect": track + "Fill", "handle_rect": track + "Handle"}}], [
        label("Plus", "+", (0, 150), (60, 50), 40, WHITE),
        label("Minus", "-", (0, -150), (60, 50), 40, WHITE),
        obj("Track", [rect((0.5, 0.5), (0, 0), (8, 230)), image(LIGHT)], [
            obj("Fill", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 0)), image(GOLD)]),
            obj("Handle", [rect((0.5, 0), (0, 0), (44, 18)), image(WHITE, "button")]),
        ]),
        label("Caption", "ZOOM", (0, 205), (90, 30), 18, LIGHT),
    ])
    return obj("Ingame", [stretch()], [
        # Under everything else of the panel: a touch that lands on no button starts an aim.
        obj("AimArea", [stretch(), image([0, 0, 0, 0], raycast=True)]),
        # Above the scope's aim-timer bar, which sits at the bottom while zoomed.
        label("AimHint", "Hold to aim - lift to fire", (0, 80), (600, 30), 20, [1, 1, 1, 0.75], anchor=(0.5, 0), pivot=(0.5, 0)),
        top,
        slider,
        item_button("AirStrikeBtn", "icon_air_strike", ORANGE_BTN, 206, "air_strike_pressed", "AirStrikeCount", "AIR STRIKE"),
        item_button("MedicBtn", "icon_medic", GREEN_BTN, 78, "medi_kit_pressed", "MedicCount", "MEDIC"),
    ])


def zoom_panel():
    # Always active, so "enable_time_bar" finds it by its tag; the scope picture inside follows the
    # rifle's zoom, and the time bar is shown and hidden by the aim timer's messages.
    # The sight is the largest square the screen holds (its circle touches the shorter edges);
    # black bars reach from its sides far beyond any screen edge, so no scene shows round it.
    far = 6000
    return obj("ZoomPanel", [stretch(), {"type": "enable_time_for_shoot", "fields": {"time_bar": "@/HUD/ZoomPanel/TimeBar"}},
                             {"type": "zoom_overlay", "fields": {"overlay": "@/HUD/ZoomPanel/Scope",
                                                                 "hide_while_zoomed": ["@/Player/Rig/MainCamera/Arms/%s/Model" % w["object"]
                                                                                      for w in weapon_models.WEAPONS]}}], [
        obj("Scope", [stretch()], [
            obj("Sight", [rect((0.5, 0.5), (0, 0), (800, 800)), image(WHITE, "scope_overlay"),
                          {"type": "AspectRatioFitter", "fields": {"aspect_ratio": 1}}], [
                obj("LeftBar", [rect((0, 0), (0, 0), (far, 2 * far), pivot=(1, 0.5), anchor_max=(0, 1)), image([0, 0, 0, 1])]),
                obj("RightBar", [rect((1, 0), (0, 0), (far, 2 * far), pivot=(0, 0.5), anchor_max=(1, 1)), image([0, 0, 0, 1])]),
                obj("TopBar", [rect((0, 1), (0, 0), (0, far), pivot=(0.5, 0), anchor_max=(1, 1)), image([0, 0, 0, 1])]),
                obj("BottomBar", [rect((0, 0), (0, 0), (0, far), pivot=(0.5, 1), anchor_max=(1, 0)), image([0, 0, 0, 1])]),
            ]),
            obj("TimeBarBack", [rect((0.5, 0), (0, 44), (424, 26), pivot=(0.5, 0)), image([0.1, 0.1, 0.1, 0.8], "time_bar")]),
        ], active=False),
        obj("TimeBar", [rect((0.5, 0), (0, 46), (416, 22), pivot=(0.5, 0)),
                        image([0.25, 0.85, 0.3, 1], "time_bar", image_type="filled", fill_method="horizontal"),
                        {"type": "time_controller_for_shoot", "fields": {"loading_image": "@/HUD/ZoomPanel/TimeBar"}}],
            active=False),
    ], tag="zoom_panel")


def floating(name, caption, y, clip, font, color):
    return obj(name, [rect((0.5, 0.5), (0, y), (560, 70)),
                      {"type": "Animation", "fields": {"clips": ["@anim:" + clip, "@anim:new_missed"],
                                                       "play_automatically": False}},
                      {"type": "on_enable_anim", "fields": {"anim_name": clip}}],
               [label("Label", caption, (0, 0), (560, 70), font, color)], active=False)


def success_panel():
    w = 780
    base = "@/HUD/LevelComplete"
    stars = []
    for i in range(4):
        x = -165 + 110 * i
        stars.append(obj("Slot%d" % i, [rect((0.5, 0.5), (x, 178), (90, 90)), image(WHITE, "star_empty")]))
        stars.append(obj("Star%d" % i, [rect((0.5, 0.5), (x, 178), (90, 90)), image(WHITE, "star")], active=False))
    rows = []
    for i, (caption, value) in enumerate([
            ("Score to reach", "ReqScore"),
            ("Bonus bullets to earn", "SaveBullets"),
            ("High hits needed", "Rings"),
            ("Time left at least", "StarTime")]):
        y = 90 - 56 * i
        rows.append(label("Goal%dLabel" % i, caption, (-w / 2 + 40, y), (360, 44), 24, LIGHT, "middle_left", pivot=(0, 0.5)))
        rows.append(label(value, "-", (150, y), (140, 44), 30, GOLD, "middle_right", pivot=(1, 0.5)))
        rows.append(obj("Tick%d" % i, [rect((0.5, 0.5), (230, y), (48, 48)),
                                       image(WHITE, "tick", image_type="filled", fill_method="horizontal")], active=False))
    # Under "High hits needed", between its row and the next.
    rows.append(label("RingNoCaption", "scoring at least", (-w / 2 + 40, 90 - 56 * 2 - 25), (150, 22), 16, LIGHT, "middle_left", pivot=(0, 0.5)))
    rows.append(label("RingNo", "-", (-w / 2 + 168, 90 - 56 * 2 - 25), (60, 22), 16, GOLD, "middle_left", pivot=(0, 0.5)))
    buttons = end_buttons(-250)
    panel = dialog("LevelComplete", (w, 640), [
        label("Title", "LEVEL COMPLETE", (0, 262), (700, 60), 46, GOLD),
        *stars, *rows,
        label("ScoreCaption", "Your score", (-w / 2 + 40, -150), (200, 44), 26, LIGHT, "middle_left", pivot=(0, 0.5)),
        label("Score", "0", (-w / 2 + 200, -150), (120, 44), 34, WHITE, "middle_left", pivot=(0, 0.5)),
        obj("CoinIcon", [rect((0.5, 0.5), (120, -150), (44, 44)), image(WHITE, "icon_coin")]),
        label("Coins", "0", (150, -150), (200, 44), 34, GOLD, "middle_left", pivot=(0, 0.5)),
        *buttons,
    ])
    box = base + "/Box/"
    panel["components"].append({"type": "level_success", "fields": {
        "stars": [box + "Star%d" % i for i in range(4)],
        "ticks": [box + "Tick%d" % i for i in range(4)],
        "btns_to_activate": [box + "Home", box + "Restart", box + "Next"],
        "score_req_text": box + "ReqScore",
        "miss_bullets_text": box + "SaveBullets",
        "more_than_rings_text": box + "Rings",
        "more_than_rings_no_text": box + "RingNo",
        "remaining_time": box + "StarTime",
        "coins": box + "Coins",
        "total_scores": box + "Score",
    }})
    return panel


def small_dialog(name, title, line, buttons, extra=()):
    return dialog(name, (560, 340), [
        label("Title", title, (0, 110), (520, 56), 38, GOLD),
        label("Line", line, (0, 40), (520, 40), 22, LIGHT),
        *extra, *buttons])


def panels():
    import store_panel  # it lays itself out with the helpers above
    box = lambda name: "@/HUD/%s" % name
    return [
        dialog("PausePanel", (480, 340), [
            label("Title", "PAUSED", (0, 110), (400, 60), 46, WHITE),
            # Back (Escape) pauses through the HUD's pause button and resumes from here.
            button("Resume", "RESUME", (0, 10), (280, 72), GREEN_BTN, [call("resume_pressed")], default=True, cancel=True),
            button("Restart", "RESTART", (0, -80), (280, 72), BLUE_BTN, [call("start_play")]),
        ]),
        success_panel(),
        dialog("LevelFailed", (560, 400), [
            label("Title", "LEVEL FAILED", (0, 130), (520, 60), 46, RED),
            label("Line", "The required score was not reached.", (0, 55), (520, 36), 22, LIGHT),
            label("Line2", "Steady your aim and try again!", (0, 20), (520, 36), 22, LIGHT),
            button("Home", "HOME", (-120, -110), (210, 72), GREY_BTN, [call("home_btn_pressed")]),
            button("Restart", "RETRY", (120, -110), (210, 72), BLUE_BTN, [call("restart_btn_pressed")], default=True),
            button("Buy", "STORE", (0, -38), (280, 54), ORANGE_BTN, [call("buy_button_pressed")], font=26),
        ]),
        small_dialog("RewardPanel", "REWARD!", "Supplies for reaching a new level", [
            button("Ok", "OK", (0, -110), (200, 64), GREEN_BTN, [call("reward_okay_pressed")], default=True, cancel=True)], [
            obj("MedicIcon", [rect((0.5, 0.5), (-150, -20), (60, 60)), image(WHITE, "icon_medic")]),
            label("MedicKits", "0", (-80, -20), (80, 50), 34, WHITE, "middle_left", pivot=(0, 0.5)),
            obj("AirIcon", [rect((0.5, 0.5), (60, -20), (60, 60)), image(ORANGE_BTN, "icon_air_strike")]),
            label("AirStrikes", "0", (130, -20), (80, 50), 34, WHITE, "middle_left", pivot=(0, 0.5))]),
        small_dialog("RatePanel", "RATE US", "Enjoying the range? Tell others!", [
            button("Rate", "RATE", (-110, -100), (190, 64), GREEN_BTN, [call("rate_us_pressed")]),
            button("Later", "LATER", (110, -100), (190, 64), GREY_BTN, [show(box("RatePanel"), False)], cancel=True)]),
        small_dialog("RateCheck", "DO YOU LIKE IT?", "Are you enjoying the game?", [
            button("Yes", "YES", (-110, -100), (190, 64), GREEN_BTN, [call("yes_or_no", 1)]),
            button("No", "NO", (110, -100), (190, 64), GREY_BTN, [call("yes_or_no", 0)], cancel=True)]),
        small_dialog("SharePanel", "SHARE", "Share the game and earn 100 coins", [
            button("Share", "SHARE", (-110, -100), (190, 64), GREEN_BTN, [call("share_game")]),
            button("Close", "CLOSE", (110, -100), (190, 64), GREY_BTN, [call("share_close_btn")], cancel=True)]),
        small_dialog("DoubledPanel", "COINS DOUBLED", "Your coins for this level:", [
            button("Ok", "OK", (0, -110), (200, 64), GREEN_BTN, [call("ok_pressed_doubled")], default=True, cancel=True)], [
            label("Amount", "0", (0, -20), (300, 56), 44, GOLD)]),
        small_dialog("AddedCoinsPanel", "COINS ADDED", "The coins are in your purse.", [
            button("Ok", "OK", (0, -100), (200, 64), GREEN_BTN, [call("added_coins_panel_ok_button")], default=True,
                   cancel=True)]),
        small_dialog("ShareAddedCoins", "THANK YOU", "100 coins added for sharing.", [
            button("Ok", "OK", (0, -100), (200, 64), GREEN_BTN, [call("ok_pressed_share_added_coins")], default=True,
                   cancel=True)]),
        *store_panel.level_panels(),
        loading_panel(HUD + "/Loading"),
    ]


def hud():
    children = [
        zoom_panel(),
        obj("DamageOverlay", [stretch(),
                              dict(image([1, 1, 1, 0.85], "damage_vignette"), enabled=False),
                              # The aim timer switches the picture and its pulse on together.
                              {"type": "Animator", "enabled": False,
                               "fields": {"controller": "@animator:damage_overlay"}}],
            tag="damage"),
        hit_flash(),
        with_clip_panel(ingame_panel()),
        obj("AdArea", [rect((0, 0), (0, 0), (0, 50), pivot=(0.5, 0), anchor_max=(1, 0))]),
        launcher_ui(),
        floating("ScoreFloat", "+0 points", 130, "fired_anim_1", 44, GOLD),
        floating("TimeAdd", "Great shot!", 200, "bonus_pop", 30, WHITE),
        floating("BulletAdd", "Bonus bullets!", 70, "bonus_pop", 30, [0.55, 0.9, 1.0, 1]),
        start_panel(),
        tutorial(),
        *panels(),
    ]
    p = "@/HUD/"
    gui = {
        "score_text_obj": p + "ScoreFloat",
        "time_add_text_obj": p + "TimeAdd",
        "bullet_add_text_obj": p + "BulletAdd",
        "score_reqscore_text": p + "Ingame/TopBar/ScoreBox/ScoreText",
        "add_bullets_text": p + "Ingame/TopBar/BonusBox/AddBulletsText",
        "remain_bullets_text": p + "Ingame/TopBar/BulletsBox/RemainText",
        "time_remain_text": p + "Ingame/TopBar/TimeBox/TimeText",
        "health_value_count": p + "Ingame/TopBar/HealthBox/HealthText",
        "armour_value_count": p + "Ingame/TopBar/ArmourBox/ArmourText",
        "adv_obj": p + "AdArea",
        "loading_obj": p + "Loading",
        "nec_panel": p + "NecPanel",
        "store_panel": p + "StorePanel",
        "ingame_penel": p + "Ingame",
        "pause_panel": p + "PausePanel",
        "level_success_panel": p + "LevelComplete",
        "level_fail_panel": p + "LevelFailed",
        "rate_us_panel": p + "RatePanel",
        "rate_us_check": p + "RateCheck",
        "reward_panel": p + "RewardPanel",
        "share_us_panel": p + "SharePanel",
        "doubled_panel": p + "DoubledPanel",
        "added_coins_panel": p + "AddedCoinsPanel",
        "share_added_coins": p + "ShareAddedCoins",
        "double_coins_text": p + "DoubledPanel/Box/Amount",
        "air_strike_count": p + "Ingame/AirStrikeBtn/Badge/AirStrikeCount",
        "medi_kit_count": p + "Ingame/MedicBtn/Badge/MedicCount",
        # The coins text of the results panel also shows doubled and share coins.
        "game_end_total_coins": p + "LevelComplete/Box/Coins",
        "item_1_reward": p + "RewardPanel/Box/MedicKits",
        "item_2_reward": p + "RewardPanel/Box/AirStrikes",
        "medic_btn": p + "Ingame/MedicBtn",
        "store_controller": "@/StoreItems",
    }
    sp = p + "StartPanel/Box/"
    starter = {
        "prefabs_enemy_objs": ["@template:enemy_soldier", "@template:target_board", "@template:blocker",
                               "@template:enemy_paratrooper", "@template:gun_nest"],
        "env_array": [None] + ["@template:env_level_%d" % n for n in range(1, LEVELS + 1)],
        "env_array_pos": [None] + ["@/Placements/Origin"] * LEVELS,
        "level_show_text": sp + "LevelText",
        "start_panel": p + "StartPanel",
        "tutorial": p + "Tutorial",
        "start_objs": [p + "Ingame"],
        "require_score_text": sp + "RequireText",
        "save_bullets_text": sp + "SaveBulletsText",
        "more_then_rings_text": sp + "RingsText",
        "more_then_ring_no_text": sp + "RingNoText",
        "remaining_time": sp + "StarTimeText",
    }
    return obj("HUD", [
        {"type": "Canvas"},
        {"type": "GameManager"},
        {"type": "InGameGUI", "fields": gui},
        {"type": "game_starter", "fields": starter},
        {"type": "time_controller"},
        {"type": "CanvasScaler", "fields": {"reference_resolution": [1280, 800], "screen_match_mode": "expand"}},
    ], children, tag="ingamegui")


# --- Combat: the launchers' buttons, crosshair and rocket count -------------------------------

def launcher_ui():
    return gen_launchers.launcher_hud(rect, image, text, obj, lambda color, sprite: image(color, sprite, raycast=True))


# --- Combat: the player's health, its HUD box and the hit flash --------------------------------

def armour_box():
    """Armour points left, beside the health."""
    return obj("ArmourBox", [rect((0.5, 0.5), (290, 0), (150, 70), pivot=(0, 0.5))], [
        obj("Icon", [rect((0, 0.5), (0, -6), (40, 40), pivot=(0, 0.5)), image(WHITE, "icon_shield")]),
        label("Caption", "ARMOUR", (48, 20), (100, 24), 16, LIGHT, "middle_left", anchor=(0, 0.5), pivot=(0, 0.5)),
        label("ArmourText", "0", (48, -10), (100, 44), 36, WHITE, "middle_left", anchor=(0, 0.5), pivot=(0, 0.5))])


def hit_flash():
    """A short red wash over the view on every hit that counts."""
    return obj("HitFlash", [stretch(), image([0.85, 0.05, 0.03, 0.35])], active=False)


def player_health():
    """The player's body for enemy fire and its health: a capsule from the feet to over the eye."""
    return [
        {"type": "CapsuleCollider", "fields": {"center": [0, 0.9, 0], "radius": 0.45, "height": 1.8}},
        {"type": "player_damage_controller", "fields": {"damage_shower_texture": "@/HUD/HitFlash"}},
    ]


# --- Leaving the level -------------------------------------------------------------------------

def end_buttons(y):
    """HOME, RETRY and NEXT of the results panel; each goes through the loading screen."""
    return [
        button("Home", "HOME", (-220, y), (190, 68), GREY_BTN, [call("home_btn_pressed")], active=False),
        button("Restart", "RETRY", (0, y), (190, 68), BLUE_BTN, [call("restart_btn_pressed")], active=False),
        button("Next", "NEXT", (220, y), (190, 68), GREEN_BTN, [call("next_button_pressed")], active=False,
               default=True),
    ]


LOADING_TIPS = ["Tip: lift your finger gently; a jerk spoils the shot.",
                "Tip: a shot scoring 10 or more flies as a golden bullet.",
                "Tip: the medic kit steadies your aim for the whole level."]


def loading_panel(path):
    """The loading screen at `path` (the menu and the level scene share it): per cent, bar, a tip
    and a button that continues once the scene is ready."""
    box = path + "/Box/"
    tips = [label("Tip%d" % i, tip, (0, -10), (900, 40), 24, LIGHT, active=False) for i, tip in enumerate(LOADING_TIPS)]
    fields = {"percentage_loaded": box + "Percent", "loading_bar": box + "Bar",
              "tips": [box + "Tip%d" % i for i in range(len(LOADING_TIPS))]}
    return obj("Loading", [stretch(), image([0.02, 0.03, 0.05, 1], raycast=True),
                           {"type": "loading_text", "fields": fields}], [
        obj("Box", [rect((0.5, 0.5), (0, 0), (1000, 500))], [
            label("Title", "LOADING", (0, 170), (800, 80), 56, WHITE),
            label("Percent", "0%", (0, 90), (300, 60), 44, GOLD),
            obj("BarBack", [rect((0.5, 0.5), (0, 40), (720, 30)), image([0.1, 0.1, 0.1, 0.8], "time_bar")]),
            obj("Bar", [rect((0.5, 0.5), (0, 40), (712, 22)),
                        image(GOLD, "time_bar", image_type="filled", fill_method="horizontal", fill_amount=0)]),
            *tips,
            button("Continue", "CONTINUE", (0, -120), (300, 76), GREEN_BTN,
                   [call("onlick_next_pressed", target=path, type_name="loading_text")], default=True),
        ]),
    ], active=False)


def add_languages(sc):
    """The language manager, and a translator on every text the language files know."""
    import menu_texts
    sc["objects"].append(menu_texts.manager_object())
    menu_texts.add_translators(sc["objects"])
    return sc


# --- Tutorial --------------------------------------------------------------------------------

# The hint chain of the first shot: (panel, lines, the operation its button calls, where the hint
# box stands, the HUD element it points at). The aim and shoot steps have no button: the aim watch
# and the shot itself move them on; their box stands under the top bar, clear of the boards in
# the middle of the scope; the bullets box stands clear of the banner strip at the bottom. Places
# are (anchor, position, size, pivot) on the whole screen.
TOP_LEFT, TOP, BOTTOM_LEFT, BOTTOM_RIGHT = (0, 1), (0.5, 1), (0, 0), (1, 0)
TUTORIAL_STEPS = [
    ("Bullets", ["These are the rounds in your rifle.", "Each shot fires one; the bolt loads the next."],
     "total_bullets_tut",
     (BOTTOM_LEFT, (180, 58), (600, 150), (0, 0)), (BOTTOM_LEFT, (18, 18), (150, 68), (0, 0))),
    ("Total", ["Bullets left for the level. Good hits", "earn bonus bullets, counted beside them."], "time_tut",
     (TOP_LEFT, (200, -100), (600, 150), (0, 1)), (TOP_LEFT, (254, -2), (276, 76), (0, 1))),
    ("Time", ["The level clock: reach the score", "before it runs out."], "score_tut",
     (TOP, (0, -100), (600, 150), (0.5, 1)), (TOP, (0, -2), (212, 76), (0.5, 1))),
    ("Score", ["Your score and the score", "the level asks for."], "auto",
     (TOP_LEFT, (16, -100), (600, 150), (0, 1)), (TOP_LEFT, (10, -2), (242, 76), (0, 1))),
    ("Auto", ["Air strike: a guided golden shot", "at the nearest board."], "stablizer_tut",
     (BOTTOM_RIGHT, (-160, 184), (600, 150), (1, 0)), (BOTTOM_RIGHT, (-18, 200), (124, 124), (1, 0))),
    ("Stabiliser", ["Medic kit: a steady aim", "for the rest of the level."], "aim_tut",
     (BOTTOM_RIGHT, (-160, 56), (600, 150), (1, 0)), (BOTTOM_RIGHT, (-18, 72), (124, 124), (1, 0))),
    ("Aim", ["Touch and hold to raise the scope,", "then drag the crosshair onto the 5 ring."], None,
     (TOP, (0, -96), (640, 110), (0.5, 1)), None),
    ("Shoot", ["Well held. Now lift your finger", "to fire."], None,
     (TOP, (0, -96), (640, 110), (0.5, 1)), None),
]


def highlight(place):
    """A gold frame around the HUD element a hint names: four thin bars, crisp at any size."""
    anchor, pos, size, pivot = place
    bar = lambda name, a0, a1, piv, sz: obj(name, [rect(a0, (0, 0), sz, piv, anchor_max=a1), image(GOLD)])
    return obj("Pointer", [rect(anchor, pos, size, pivot)], [
        bar("Top", (0, 1), (1, 1), (0.5, 1), (0, 4)), bar("Bottom", (0, 0), (1, 0), (0.5, 0), (0, 4)),
        bar("Left", (0, 0), (0, 1), (0, 0.5), (4, 0)), bar("Right", (1, 0), (1, 1), (1, 0.5), (4, 0))])


def tutorial():
    panels = []
    for name, lines, operation, box_place, target in TUTORIAL_STEPS:
        anchor, pos, size, pivot = box_place
        h = size[1]
        children = [label("Line1", lines[0], (0, h / 2 - 35), (size[0] - 40, 36), 24, WHITE),
                    label("Line2", lines[1], (0, h / 2 - 71), (size[0] - 40, 36), 24, WHITE)]
        if operation:
            children.append(button("Next", "NEXT", (0, -h / 2 + 30), (180, 48), GREEN_BTN,
                                   [call(operation, target="@/HUD/Tutorial", type_name="ingame_tutorial")], font=24,
                                   default=True))
        box = obj("Box", [rect(anchor, pos, size, pivot), image(PANEL, raycast=True)], children)
        # The step's own object covers the screen but catches no touch: only its box does, so the
        # aim area stays free beside it.
        panels.append(obj(name, [stretch()], [box] + ([highlight(target)] if target else []), active=False))
    fields = {key: "@/HUD/Tutorial/" + step[0] for key, step in
              zip(["bullets_point", "total_bullets", "remaning_time", "score", "auto_golden_shot", "stablizer",
                   "aim", "shoot"], TUTORIAL_STEPS)}
    return obj("Tutorial", [stretch(), {"type": "ingame_tutorial", "fields": fields}], panels, active=False, tag="tut")


# --- Player, rifle, world ---------------------------------------------------------------------

def part(name, position, scale, material, mesh="box", children=(), rotation=None):
    o = {"name": name, "layer": RIFLE_LAYER, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": mesh, "material": "@material:" + material,
                                                            "cast_shadows": False}}]}
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = list(children)
    return o


def point(name, position):
    return {"name": name, "layer": RIFLE_LAYER, "position": position}


def rifle(weapon):
    model = {"name": "Model", "layer": RIFLE_LAYER,
             "children": weapon_models.rifle_parts(part, skinned, point, weapon["number"])}
    r = "@/Player/Rig/MainCamera/Arms/%s/Model/" % weapon["object"]
    gun = {
        "MissileOuter": r + "Muzzle",
        "player_bullet": "@template:visible_bullet",
        "Shell": "@template:rifle_shell",
        "ShellSpawn": r + "ShellSpawn",
        "bow": r + "Bolt",
        "scope_mid_point": r + "ScopeMidPoint",
        "golden_bullet_pos": r + "GoldenBulletPos",
        "golden_bullet_obj": "@template:golden_bullet",
        "NormalCamera": "@/Player/Rig/MainCamera",
        "zoom_slider": "@/HUD/Ingame/ZoomSlider",
        "ZoomFOVLists": [40, 30, 20],
        "SoundGunFire": "@clip:rifle_fire",
        "SoundBoltStart": "@clip:bolt_start",
        "SoundBoltEnd": "@clip:bolt_end",
        **rifle_extras(),
        **weapon["gun"],
    }
    # Only the chosen rifle is switched on when the level starts.
    return {"name": weapon["object"], "tag": "gun", "layer": RIFLE_LAYER, "active": weapon["number"] == 1,
            "components": [
        {"type": "Gun", "fields": gun},
        {"type": "Animation", "fields": {"clip": "@anim:Idle", "clips": ["@anim:Idle", "@anim:Shoot", "@anim:Bolt",
                                                                          "@anim:Reload"],
                                         "play_automatically": True}},
        {"type": "AudioSource", "fields": {"play_on_awake": False}},
        {"type": "AudioPause1"},
    ], "children": [model]}


def player():
    arms = {"name": "Arms", "layer": RIFLE_LAYER, "position": [0.22, -0.24, 0.42], "rotation": [0, -4, 0],
            "components": [{"type": "Animator", "fields": {"controller": "@animator:rifle_arms"}}],
            "children": [rifle(w) for w in weapon_models.WEAPONS]}
    gun_camera = {"name": "GunCamera", "tag": "gun_view_camera", "layer": RIFLE_LAYER, "components": [
        {"type": "Camera", "fields": {"field_of_view": 60, "near_clip": 0.01, "far_clip": 10, "depth": 1,
                                      "clear_flags": "depth_only", "culling_mask": 1 << RIFLE_LAYER}}]}
    main_camera = {"name": "MainCamera", "tag": "MainCamera", "position": [0, 1.6, 0], "components": [
        {"type": "Camera", "fields": {"field_of_view": 60, "near_clip": 0.1, "far_clip": 1000, "depth": 0,
                                      "clear_flags": "skybox", "culling_mask": ~(1 << RIFLE_LAYER)}},
        {"type": "AudioSource", "fields": {"play_on_awake": False}},
        {"type": "AudioPause1"},
        {"type": "PlayFX", "fields": camera_effects()},
        # Spatial sounds (blasts, hits) are heard from the eye.
        {"type": "AudioListener"},
    ], "children": [gun_camera, arms, gen_launchers.launcher_holder()]}
    cam = "@/Player/Rig/MainCamera"
    look = {"touch_moving_tex": "@/HUD/Ingame/AimArea", "anim_controller": cam + "/Arms",
            "slider_obj": "@/HUD/Ingame/ZoomSlider", "slider_tex": "@/HUD/Ingame/ZoomSlider"}
    # Where level 1 puts the rig; every level's record moves it to its own start. The player
    # object stays unrotated: the rig controller takes its start rotation as the rest pose.
    return {"name": "Player", "tag": "Player", "position": [0, 1.5, 0], "components": [
        {"type": "MouseLook", "fields": look},
        {"type": "FPSInputController"},
        # The weapon number indexes the list directly (weapon 1 is the second entry; entry 0 is
        # weapon 1 again).
        {"type": "GunHanddle", "fields": {"FPScamera": cam, "Guns": [cam + "/Arms/" + w["object"] for w in
                                                                     weapon_models.WEAPONS[:1] + weapon_models.WEAPONS]}},
        {"type": "FPSController", "fields": {"FPSCamera": cam, "FPSmain": "@/Player/Rig", "GunView": cam + "/GunCamera"}},
        {"type": "CharacterMotor"},
        {"type": "disable_cam", "fields": {"camera": cam + "/GunCamera"}},
        *player_health(),
    ], "children": [{"name": "Rig", "children": [main_camera]}]}


def scene():
    return {
        "render": {
            "skybox": "@material:sky_clear",
            "ambient_light": [0.62, 0.68, 0.76, 1],
            "fog": True,
            "fog_color": [0.62, 0.68, 0.76, 1],
            "fog_density": 0.004,
        },
        "objects": [
            hud(),
            player(),
            {"name": "Sun", "rotation": [50, -30, 0],
             "components": [{"type": "Light", "fields": {"color": [1.0, 0.96, 0.86, 1], "intensity": 1.1,
                                                         "shadows": "none"}}]},
            {"name": "Placements", "children": [{"name": "Origin"}]},
            announcer(),
            *level_helpers(),
            {"name": "Music", "tag": "ingame_music",
             "components": [{"type": "AudioSource", "fields": {"clip": "@clip:range_music", "loop": True, "volume": 0.6,
                                                               "play_on_awake": False}},
                            {"type": "AudioPause1", "fields": {"isMusic": True}},
                            {"type": "ingame_music", "fields": {"clip1": "@clip:range_music", "clip2": "@clip:range_music"}}]},
            # Reads the music and sound settings when the level starts.
            {"name": "SoundSettings", "components": [{"type": "GameManager1"}]},
            {"name": "Breath", "tag": "breath_sound",
             "components": [{"type": "AudioSource", "fields": {"loop": True, "play_on_awake": False}},
                            {"type": "AudioPause1"},
                            {"type": "breath_sound", "fields": {"green_sound": "@clip:breath_calm",
                                                                 "red_sound": "@clip:breath_heavy"}}]},
            {"name": "StoreItems", "tag": "store_item_controller", "components": [{"type": "store_item_controller"}]},
            # The air strike's guided shot; the HUD's buttons are out of reach while it lines up.
            {"name": "GuidedShot", "components": [{"type": "guided_golden_shot", "fields": {"objs_to_disable": [
                "@/HUD/Ingame/AirStrikeBtn", "@/HUD/Ingame/MedicBtn", "@/HUD/Ingame/TopBar/Pause"]}}]},
            {"name": "GoldenReset", "components": [{"type": "golden_bullet_setter"}]},
            # Touches press the HUD's buttons and drag the zoom slider.
            {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        ],
    }


# --- Presentation: pop-ups, fades, the results stroke, the frame-rate display ------------------

# Each frame the pop-ups cover this share of what is left to their full size: about 0.82 of it
# half-way, all of it at the end.
POPUP_CURVE = {"keys": [[0, 0.02], [0.6, 0.08], [0.9, 0.4], [1, 1]]}
POPUP_BOXES = ["PausePanel", "LevelComplete", "LevelFailed", "RewardPanel", "RatePanel", "SharePanel",
               "DoubledPanel", "AddedCoinsPanel"]


def find_child(o, name):
    for c in o.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def scratch_stroke():
    """A gold stroke under the results title: drawn in, then stretched to a random width."""
    stroke = obj("Stroke", [stretch(), image(GOLD, image_type="filled", fill_method="horizontal")])
    return obj("Scratch", [rect((0.5, 0.5), (0, 226), (200, 6)), image([0, 0, 0, 0]),
                           {"type": "scratch_effect", "fields": {"child_image": "@/HUD/LevelComplete/Box/Scratch/Stroke"}}],
               [stroke])


def frame_rate_display():
    """Shown only in development builds (--dev), under the top bar."""
    return obj("FrameRate", [rect((0, 1), (12, -88), (220, 30), pivot=(0, 1)), text("", 20, WHITE, "upper_left"),
                             {"type": "HUDFPS"}])


def add_presentation(doc):
    hud_obj = doc["objects"][0]
    for name in POPUP_BOXES:
        box_obj = find_child(find_child(hud_obj, name), "Box")
        box_obj["components"].append({"type": "popup_scaling", "fields": {
            "curve": POPUP_CURVE, "speed": 3, "initial_scale_factor": 0.6, "final_scale_factor": 1}})
    results = find_child(find_child(hud_obj, "LevelComplete"), "Box")
    for i in range(4):
        star = find_child(results, "Star%d" % i)
        star["components"].append({"type": "curve_fadeout_image", "fields": {
            "speed": 2.5, "initial_offset": 0, "final_offset": 1}})
    results["children"].append(scratch_stroke())
    # A large faint star behind the title that fades in with the panel.
    results["children"].insert(0, obj("Badge", [rect((0.5, 0.5), (0, 250), (150, 150)),
                                                {"type": "RawImage", "fields": {"texture": "@texture:star",
                                                                                "color": [0.36, 0.3, 0.12, 0.25],
                                                                                "raycast_target": False}},
                                                {"type": "curve_fadeout", "fields": {"speed": 2}}]))
    hud_obj["children"].append(frame_rate_display())
    # The atmosphere zones of the levels know the player's body by its physics material.
    body = next(o for o in doc["objects"] if o["name"] == "Player")
    for c in body["components"]:
        if c["type"] == "CapsuleCollider":
            c["fields"]["material"] = "Player"
    return doc


# --- Announcer, level helpers, clip display, rifle extras -------------------------------------

def clips(*names):
    return ["@clip:" + n for n in names]


def announcer():
    """The voice-over: lines spoken by tools/gen_voices.py, jingles made by tools/gen_sounds.py."""
    fields = {
        "mans_left": clips(*["mans_left_%d" % n for n in range(6)]),
        "dont_waste_bullet": "@clip:dont_waste_bullet",
        "golden_bullet": "@clip:golden_bullet",
        "head_shot": "@clip:head_shot",
        "kill_them_all": clips("kill_them_all_1", "kill_them_all_2", "kill_them_all_3"),
        "looser": "@clip:looser",
        "mission_accom": clips("mission_accom_1", "mission_accom_2"),
        "open_fire": "@clip:open_fire",
        "random_military_sound": "@clip:radio_chatter",
        "request_air_support": "@clip:request_air_support",
        "shoot_for_head": "@clip:shoot_for_head",
        "try_again": "@clip:try_again",
        "try_some_time": "@clip:try_some_time",
        "under_heavy_fire": "@clip:under_heavy_fire",
        "you_are_notgood": "@clip:you_are_notgood",
        "you_not_forjob": "@clip:you_not_forjob",
        "you_are_spotted": "@clip:you_are_spotted",
        "generic_mission_fail": clips("generic_mission_fail_1", "generic_mission_fail_2"),
        "tick_final_click": "@clip:tick",
        "breath_sound": "@clip:breath_calm",
        "heavy_breath_sound": "@clip:breath_heavy",
        "generic_vol": 0.8,
    }
    return {"name": "Announcer", "tag": "interactive_sound", "components": [
        {"type": "AudioSource", "fields": {"play_on_awake": False}},
        {"type": "AudioPause1"},
        {"type": "interactive_sound_player", "fields": fields}]}


def level_helpers():
    """Scene objects without a look: the tutorial's aim watch and enemy hints, the turning sky."""
    return [
        {"name": "TutManager", "tag": "tut_manager", "components": [
            {"type": "tut_manager", "fields": {"should_show_help": True, "enemy_hint_obj": "@template:enemy_hint"}}]},
        {"name": "ShootTutWatch", "components": [
            {"type": "check_for_shoot_tut", "fields": {"in_game_tut_script": "@/HUD/Tutorial"}}]},
        {"name": "SkyRotation", "components": [{"type": "sky_box_rotation"}]},
    ]


CLIP_ICONS = 6  # the largest clip any weapon upgrade gives


def with_clip_panel(ingame):
    """The cartridges loaded, bottom left above the zoom slider's foot; a spent case pops up on a shot."""
    p = "@/HUD/Ingame/ClipPanel/"
    icons = [obj("Round%d" % i, [rect((0, 0.5), (6 + 22 * (i - 1), 0), (18, 44), pivot=(0, 0.5)),
                                  image(GOLD, "icon_bullet")]) for i in range(1, CLIP_ICONS + 1)]
    spent = obj("Spent", [rect((0, 0.5), (6, 40), (18, 44), pivot=(0, 0.5)), image([0.7, 0.6, 0.4, 0.8], "icon_bullet"),
                          {"type": "Animation", "fields": {"clips": ["@anim:bonus_pop"], "play_automatically": False}},
                          {"type": "on_enable_anim", "fields": {"anim_name": "bonus_pop"}}], active=False)
    panel = obj("ClipPanel", [rect((0, 0), (24, 24), (6 + 22 * CLIP_ICONS, 56), pivot=(0, 0)), image(BAR),
                              {"type": "clip_size_manager", "fields": {
                                  "bullets": [None] + [p + "Round%d" % i for i in range(1, CLIP_ICONS + 1)],
                                  "fired_bullet_anim": p + "Spent"}}],
                [*icons, spent])
    ingame.setdefault("children", []).append(panel)
    return ingame


def rifle_extras():
    return {"SoundReloadStart": "@clip:reload_start", "SoundReloadEnd": "@clip:reload_end",
            "clip_size_panel": "@/HUD/Ingame/ClipPanel"}


def camera_effects():
    return {"click": "@clip:click", "request_air_strike": "@clip:golden_fire", "air_strike_sound": "@clip:air_strike",
            "open_fire": "@clip:open_fire", "mission_accomplish": "@clip:victory",
            "under_heavy_fire": "@clip:under_heavy_fire", "player_killed": clips("player_killed_1", "player_killed_2")}


def skinned(rifle_part):
    """Furniture that wears the second weapon's camouflage when it is the weapon chosen."""
    rifle_part["components"].append({"type": "change_texture_weapon", "fields": {"weapon_tex": "@texture:rifle_camo"}})
    return rifle_part


def main():
    path = os.path.join(ROOT, "content", "scenes", "1.json")
    with open(path, "w") as f:
        import menu_ads
        json.dump(analytics_placement.place_level(add_languages(menu_ads.add_to_level(add_presentation(scene())))),
                  f, indent=1, ensure_ascii=False)
        f.write("\n")
    print("scenes/1.json")
    weapon_models.write_materials(ROOT)
    weapon_models.write_sounds()


if __name__ == "__main__":
    main()
