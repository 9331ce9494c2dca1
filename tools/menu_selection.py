"""The mission and level panels of the main menu, for tools/gen_menu_scenes.py.

Mission panel: three mission cards, each an open button (mission_btn_pressed(k)) over a locked
look that tells the stars still needed; mission_sel_locking shows one of the two. Level panel:
30 level buttons in a grid, each an open button (level_btn_pressed(i)) with its three star
pictures over a locked look reading "LOCKED"; level_selection_locking, GiveLevelNo and the
list's LevelSelectionScroll work on them. Laid out at 1280 x 800 like the rest of the menu.
Standard library only.
"""
import gen_level_scene as ui

MENU = "@/Menu"
MISSIONS = "@/Menu/MissionSelection"
LEVELS = "@/Menu/LevelSelection"

# Stars over all levels that open mission 0, 1 and 2.
UNLOCK_VALUES = [0, 115, 220]
MISSION_NAMES = ["DESERT RANGE", "FOREST RANGE", "MOUNTAIN RANGE"]
LEVELS_IN_MISSION = 30
STARS_PER_BUTTON = 3

# The level grid: 6 columns of 5 rows.
COLUMNS = 6
BUTTON = (150, 100)
GAP = (22, 16)
GRID_TOP = 262


def menu_call(operation, arg=None):
    return ui.call(operation, arg, target=MENU, type_name="main_menu_1")


def level_path(i, look=""):
    return "%s/List/Level%02d%s" % (LEVELS, i, "/" + look if look else "")


# --- Missions ---------------------------------------------------------------------------------

def mission_card(k):
    size = (300, 375)
    open_look = ui.obj("Open", [ui.rect((0.5, 0.5), (0, 0), size), ui.image(ui.WHITE, "mission_%d" % (k + 1), raycast=True),
                                ui.button_fields([menu_call("mission_btn_pressed", k)], default=k == 0)], [
        ui.label("Number", "MISSION %d" % (k + 1), (0, 150), (280, 50), 34, ui.WHITE),
        ui.label("Name", MISSION_NAMES[k], (0, 112), (280, 34), 22, ui.WHITE),
        ui.label("Levels", "%d - %d" % (k * LEVELS_IN_MISSION + 1, (k + 1) * LEVELS_IN_MISSION), (0, -150), (280, 36),
                 26, ui.WHITE),
    ])
    # Catches its touches, so a locked card is no way into the mission.
    locked_look = ui.obj("Locked", [ui.rect((0.5, 0.5), (0, 0), size), ui.image(ui.WHITE, "mission_locked", raycast=True)], [
        ui.label("Number", "MISSION %d" % (k + 1), (0, 150), (280, 50), 34, ui.LIGHT),
        ui.label("Name", MISSION_NAMES[k], (0, 112), (280, 34), 22, ui.LIGHT),
        ui.obj("Need", [ui.rect((0.5, 0.5), (0, -95), (280, 50))], [
            ui.obj("Icon", [ui.rect((0.5, 0.5), (-60, 0), (44, 44)), ui.image(ui.WHITE, "star")]),
            ui.label("Stars", str(UNLOCK_VALUES[k]), (20, 0), (100, 50), 36, ui.GOLD, "middle_left", pivot=(0, 0.5)),
        ]),
        ui.label("Caption", "STARS TO OPEN", (0, -140), (280, 32), 20, ui.LIGHT),
    ], active=False)
    return ui.obj("Mission%d" % (k + 1), [ui.rect((0.5, 0.5), ((k - 1) * 340, -10), size)], [open_look, locked_look])


def mission_panel():
    cards = [mission_card(k) for k in range(len(UNLOCK_VALUES))]
    fields = {
        "mission_locked": ["%s/Mission%d/Locked" % (MISSIONS, k + 1) for k in range(len(cards))],
        "mission_unlocked": ["%s/Mission%d/Open" % (MISSIONS, k + 1) for k in range(len(cards))],
        "unlock_values": UNLOCK_VALUES,
    }
    return ui.obj("MissionSelection", [ui.stretch(), {"type": "mission_sel_locking", "fields": fields}], [
        ui.label("Caption", "SELECT MISSION", (0, 320), (900, 70), 52, ui.GOLD),
        *cards,
        ui.button("Back", "BACK", (0, -335), (240, 70), ui.GREY_BTN, [menu_call("back_of_mission_pressed")], cancel=True),
    ], active=False)


# --- Levels -----------------------------------------------------------------------------------

def level_entry(i):
    col, row = (i - 1) % COLUMNS, (i - 1) // COLUMNS
    x = (col - (COLUMNS - 1) / 2) * (BUTTON[0] + GAP[0])
    y = GRID_TOP - BUTTON[1] / 2 - row * (BUTTON[1] + GAP[1])
    stars = []
    for j in range(STARS_PER_BUTTON):
        stars.append(ui.obj("Slot%d" % (j + 1), [ui.rect((0.5, 0.5), ((j - 1) * 36, -24), (34, 34)),
                                                 ui.image(ui.WHITE, "star_empty")],
                            [ui.obj("Star", [ui.rect((0.5, 0.5), (0, 0), (34, 34)), ui.image(ui.WHITE, "star")],
                                    active=False)]))
    star_paths = [level_path(i, "Open/Stars/Slot%d/Star" % (j + 1)) for j in range(STARS_PER_BUTTON)]
    open_look = ui.obj("Open", [ui.rect((0.5, 0.5), (0, 0), BUTTON), ui.image(ui.WHITE, "level_open", raycast=True),
                                ui.button_fields([menu_call("level_btn_pressed", i)]),
                                {"type": "star_activator", "fields": {"stars": star_paths}}], [
        ui.label("Label", "LEVEL %d" % i, (0, 16), (140, 40), 26, ui.WHITE),
        ui.obj("Stars", [ui.rect((0.5, 0.5), (0, 0), BUTTON)], stars),
    ])
    locked_look = ui.obj("Locked", [ui.rect((0.5, 0.5), (0, 0), BUTTON), ui.image(ui.WHITE, "level_locked", raycast=True)], [
        ui.label("Label", "LEVEL %d" % i, (0, -12), (140, 30), 20, ui.LIGHT),
        ui.label("Lock", "LOCKED", (0, -36), (140, 24), 16, ui.LIGHT),
    ], active=False)
    return ui.obj("Level%02d" % i, [ui.rect((0.5, 0.5), (x, y), BUTTON)], [open_look, locked_look])


def level_panel():
    entries = [level_entry(i) for i in range(1, LEVELS_IN_MISSION + 1)]
    # Entry 0 of each list holds no level.
    lock = {"unlocked_levels": [None] + [level_path(i, "Open") for i in range(1, LEVELS_IN_MISSION + 1)],
            "locked_levels": [None] + [level_path(i, "Locked") for i in range(1, LEVELS_IN_MISSION + 1)]}
    # The whole grid fits on every screen the menu is laid out for, so its slide is authored off:
    # moving the list would push levels out of reach of a finger.
    scroll = {"type": "LevelSelectionScroll", "enabled": False,
              "fields": {"Scroll_Type": 1, "Com1": LEVELS + "/Com1", "panel": LEVELS + "/List"}}
    grid_height = GRID_TOP * 2
    return ui.obj("LevelSelection", [ui.stretch(), {"type": "level_selection_locking", "fields": lock},
                                     {"type": "GiveLevelNo", "fields": {"LockUnLock": LEVELS}}], [
        ui.label("Caption", "SELECT LEVEL", (0, 318), (900, 60), 46, ui.GOLD),
        ui.obj("Com1", [ui.rect((0.5, 0.5), (0, GRID_TOP - BUTTON[1] / 2), (10, 10))]),
        ui.obj("List", [ui.rect((0.5, 0.5), (0, 0), (COLUMNS * (BUTTON[0] + GAP[0]), grid_height)), scroll], entries),
        ui.button("Back", "BACK", (0, -354), (240, 60), ui.GREY_BTN, [menu_call("back_of_level_selection_pressed")],
                  cancel=True),
    ], active=False)
