#!/usr/bin/env python3
"""Writes the level content that is easier to keep as a table than by hand:

  content/templates/env_level_N.json   environment and level record of levels 1..10
  content/templates/target_board.json  ring board: face, ten ring markers, centre "head"
  content/templates/blocker.json       low cover wall (tag "blocker")
  content/materials/*.json             surfaces and skies
  content/anims/*.json, content/animators/rifle_arms.json   clips of the HUD, rifle and golden camera

Standard library only; the output is committed. Run:  python3 tools/gen_levels.py
"""
import json
import math
import os

import level_enemies

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Board geometry, shared with the ring face texture (tools/gen_textures.py).
RING_COUNT = 10
RING_WIDTH = 0.1
FACE_HALF_WIDTH = 1.1
BOARD_CENTRE_HEIGHT = 1.7

# The player stands on a platform this high; the eye sits 1.6 above it (scene "1").
PLATFORM_HEIGHT = 1.5

# Indexes into game_starter.prefabs_enemy_objs of scene "1": slot 0 stays the enemy soldier.
BOARD = 1
BLOCKER = 2

# Where the boards and walls of the first ten levels stand, as they were laid out by hand:
# boards: (x, z) of each board's foot; blockers: (x, z) of each wall. Later levels are laid out by
# `layout()` from the difficulty curve.
LAYOUTS = {
    1: dict(boards=[(-4, 20), (4, 24)], blockers=[]),
    2: dict(boards=[(-5, 25), (5, 28)], blockers=[]),
    3: dict(boards=[(-7, 30), (0, 34), (7, 32)], blockers=[]),
    4: dict(boards=[(-8, 35), (2, 40), (10, 37)], blockers=[(2, 36)]),
    5: dict(boards=[(-10, 40), (0, 48), (10, 44)], blockers=[(-10, 36), (0, 44)]),
    6: dict(boards=[(-14, 45), (-4, 52), (6, 55), (15, 48)], blockers=[(-4, 48), (15, 44)]),
    7: dict(boards=[(-15, 50), (-5, 58), (5, 60), (16, 54)], blockers=[(-15, 46), (5, 56), (10, 40)]),
    8: dict(boards=[(-18, 55), (-6, 65), (6, 70), (18, 62)], blockers=[(-18, 51), (-6, 61), (6, 66)]),
    9: dict(boards=[(-20, 60), (-10, 75), (0, 85), (10, 80), (20, 68)],
            blockers=[(-20, 56), (0, 81), (10, 76), (-5, 45)]),
    10: dict(boards=[(-22, 70), (-11, 85), (0, 95), (11, 90), (22, 78)],
             blockers=[(-22, 66), (-11, 81), (0, 91), (11, 86), (5, 55)]),
}

LEVEL_COUNT = 90
LEVELS_PER_MISSION = 30

# The difficulty curve: the value of each column at a few levels; levels between two rows are
# interpolated, so every column rises smoothly through the three missions; a new mission opens a
# little easier than the last one ended, so the score asked per bullet steps back there. Columns:
#   bullets  bullets in the rifle for the level
#   per_shot score needed per bullet on average (required score = bullets x per_shot)
#   value    a hit scoring at least this much is a high hit
#   rings    high hits the rings star asks for
#   bonus    bonus bullets the bullet star asks for (a 9 earns 1, a 10 earns 2, an 11 earns 3)
#   time     level time, seconds
#   star     seconds that must be left at the end for the time star
#   boards   boards standing; near, far: distance of the nearest and farthest board
#   walls    low walls in front of the boards
# The first ten levels keep the board layouts they were made with (LAYOUTS); the curve's
# boards, near, far and walls start where those layouts end.
CURVE_COLUMNS = ("bullets", "per_shot", "value", "rings", "bonus", "time", "star", "boards", "near", "far", "walls")
CURVE = {
    1: (10, 4.5, 8, 2, 4, 120, 40, 2, 20, 24, 0),
    10: (10, 5.2, 9, 3, 6, 120, 45, 5, 70, 95, 5),
    30: (11, 5.8, 9, 4, 9, 130, 55, 5, 72, 100, 5),
    31: (11, 5.4, 9, 4, 9, 130, 55, 5, 72, 100, 5),
    60: (12, 6.7, 10, 5, 12, 140, 65, 6, 80, 110, 6),
    61: (12, 6.2, 10, 5, 12, 140, 65, 6, 80, 110, 6),
    90: (14, 7.6, 10, 7, 18, 150, 80, 6, 90, 125, 6),
}

# Game seconds a perfect shot takes at most, from the press of the finger to the next ready rifle: the
# scope comes up, the golden bullet flies in slow motion, the rifle works its bolt.
SECONDS_PER_PERFECT_SHOT = 4.0
# Seconds between the start button and the first shot's finger.
START_SECONDS = 1.0


def curve(level):
    """The curve's columns at one level, interpolated between its rows."""
    rows = sorted(CURVE)
    lo = max(r for r in rows if r <= level)
    hi = min(r for r in rows if r >= level)
    t = 0.0 if hi == lo else (level - lo) / (hi - lo)
    return {c: CURVE[lo][i] + (CURVE[hi][i] - CURVE[lo][i]) * t for i, c in enumerate(CURVE_COLUMNS)}


def layout(level, c):
    """Boards fanned out evenly across the range, walls in front of the outermost ones. The board
    straight ahead stands half-way between near and far; the others alternate nearer and farther
    towards the sides, each a little off its slot so no two levels look alike."""
    rng = Lcg(level + 1000)
    count = int(round(c["boards"]))
    span = 44.0  # degrees from the leftmost board to the rightmost
    mid = (c["near"] + c["far"]) / 2
    slots = sorted(range(count), key=lambda i: abs(i - (count - 1) / 2))
    boards = [None] * count
    for rank, i in enumerate(slots):
        yaw = span * (i / (count - 1) - 0.5) if count > 1 else 0.0
        yaw += rng.between(-2, 2)
        z = mid if rank == 0 else (c["near"] if rank % 2 else c["far"])
        z += rng.between(-2, 2)
        boards[i] = (round(z * math.sin(math.radians(yaw)), 1), round(z * math.cos(math.radians(yaw)), 1))
    outer = sorted(range(count), key=lambda i: -abs(i - (count - 1) / 2))
    walls = [(boards[i][0], round(boards[i][1] - 4, 1)) for i in outer[:int(round(c["walls"]))]]
    return dict(boards=boards, blockers=walls)


def level_row(level):
    """The record of one level from the curve; every one of the four stars can be earned."""
    c = curve(level)
    bullets = int(round(c["bullets"]))
    require = int(round(bullets * c["per_shot"]))
    row = dict(LAYOUTS.get(level) or layout(level, c), bullets=bullets, require=require,
               save=int(round(c["bonus"])), rings=int(round(c["rings"])), value=int(round(c["value"])),
               time=int(round(c["time"])), star=int(round(c["star"])))
    # A perfect round (bullseyes of 11 until the score is reached) meets every goal: the score
    # with bullets to spare, the high hits and bonus bullets of its bullseyes, and the time star.
    perfect_shots = -(-require // 11)
    assert require <= 10 * bullets and perfect_shots <= bullets, level
    assert row["rings"] <= perfect_shots and row["save"] <= 3 * perfect_shots, level
    assert row["star"] + START_SECONDS + perfect_shots * SECONDS_PER_PERFECT_SHOT < row["time"], level
    return row


# Enemy soldiers standing in each level, by level number; levels not listed have none. Kept apart
# from the level rows so the two tables can grow independently.
SOLDIERS = {1: 1, 2: 1, 3: 2, 4: 2, 5: 3, 6: 3, 7: 4, 8: 4, 9: 5, 10: 5}
SOLDIER = 0  # slot 0 of game_starter.prefabs_enemy_objs

# Waves of soldiers by level: (max_waves, min_enemies, max_of_wave). A wave has 3 to
# max_of_wave - 1 soldiers and takes the spawn points from the first on, which are the standing
# soldiers' points, so max_of_wave - 1 stays within the level's soldier count. Levels not listed
# release no waves; their spawner still carries the rocket allowance into the level.
WAVES = {6: (1, 0, 4), 7: (1, 0, 5), 8: (2, 0, 5), 9: (2, 0, 6), 10: (2, 1, 6)}
NO_WAVES = (0, 0, 4)
# Levels whose last wave brings the air strike down on it.
AIR_STRIKE_AFTER_WAVES = {9, 10}
# Paratroopers, walkers and gun nests by level; none in the first ten.
PARATROOPERS, WALKERS, GUN_NESTS = {}, {}, {}
# Levels 11 to 90 from the enemy curve of each mission (tools/level_enemies.py).
for _n, _e in level_enemies.all_levels(11, LEVEL_COUNT).items():
    SOLDIERS[_n] = _e["soldiers"]
    if _e["waves"]:
        WAVES[_n] = (_e["waves"], _e["wait"], _e["wave_max"])
        if _e["strike"]:
            AIR_STRIKE_AFTER_WAVES.add(_n)
    PARATROOPERS[_n], WALKERS[_n], GUN_NESTS[_n] = _e["para"], _e["walkers"], _e["nests"]


# A patrol vehicle walking a path behind the boards in some levels: (speed, back_and_forth).
# It has no collider, so it never stops a shot; it is scenery that moves.
PATROLS = {8: (6, True), 9: (8, False), 10: (9, True)}


def patrol(level, row):
    if level not in PATROLS:
        return []
    speed, back_and_forth = PATROLS[level]
    name = "Env%d" % level
    far = max(z for _, z in row["boards"])
    wide = max(abs(x) for x, _ in row["boards"]) + 10
    z = far + 9
    points = [(-wide, z), (0, z + 4), (wide, z)] if back_and_forth else \
        [(-wide, z), (wide, z), (wide, z + 6), (-wide, z + 6)]
    path = {"name": "PatrolPath", "position": [points[0][0], 0, points[0][1]],
            "children": [{"name": "Point%d" % i, "position": [x, 0, pz]} for i, (x, pz) in enumerate(points)]}
    truck = {"name": "Patrol", "position": [points[0][0], 0, points[0][1]],
             "components": [{"type": "move_btmlinear_pts", "fields": {
                 "pts_container": "@/%s/PatrolPath" % name, "speed": speed, "can_upward_move": False,
                 "should_repeat": back_and_forth}}],
             "children": [box("Body", [0, 0.9, 0], [2.2, 1.2, 4.2], "metal_dark"),
                          box("Cab", [0, 1.8, 0.9], [2.0, 0.8, 1.6], "metal_dark"),
                          box("Load", [0, 1.7, -1.0], [2.0, 0.6, 1.8], "sandbag")]}
    return [path, truck]


def wave_spawner(level):
    max_waves, min_enemies, max_of_wave = WAVES.get(level, NO_WAVES)
    components = [{"type": "enemy_spawner", "fields": {
        "enemy_soldier_prefab": "@template:enemy_soldier", "max_waves": max_waves,
        "min_enemies": min_enemies, "max_of_wave": max_of_wave}}]
    if level in AIR_STRIKE_AFTER_WAVES:
        components.append({"type": "air_strike_caller", "fields": {"aircraft": "@template:air_strike_plane"}})
    return {"name": "Waves", "components": components}


def soldier_places(row, count):
    """(x, z) of each soldier: out to the sides of the boards, alternating left and right and
    further back each pair, so no soldier stands on a line of sight to a board."""
    far = max(z for _, z in row["boards"])
    wide = max(abs(x) for x, _ in row["boards"])
    places = []
    for k in range(count):
        side = 1 if k % 2 == 0 else -1
        pair = k // 2
        places.append((side * (wide + 5 + 3 * pair), round(far * (0.55 + 0.12 * pair), 1)))
    return places


def soldier_spawns(level, row, first_slot):
    """Spawn points, level elements and destination points of the level's soldiers, then of its
    paratroopers and gun nests, all on the places out to the sides. Waves take the first points,
    so there are at least as many side places as the largest wave."""
    kinds = [SOLDIER] * SOLDIERS.get(level, 0) + [level_enemies.PARATROOPER] * PARATROOPERS.get(level, 0)
    # Nests go furthest back, behind the soldiers.
    kinds += [level_enemies.GUN_NEST] * GUN_NESTS.get(level, 0)
    assert len(kinds) - GUN_NESTS.get(level, 0) >= WAVES.get(level, NO_WAVES)[2] - 1 or level not in WAVES, level
    spawns, elements, dests = [], [], []
    for k, (x, z) in enumerate(soldier_places(row, len(kinds))):
        spawns.append({"name": "Spawn%d" % (first_slot + k), "position": [x, 0, z]})
        elements.append(kinds[k])
        dests.append({"name": "Dest%d" % k, "position": [x, 0, z]})
    return spawns, elements, dests


# Skies: (material, sky top, horizon, ambient/fog/sun colour).
SKIES = [
    ("sky_clear", [0.28, 0.52, 0.86, 1], [0.78, 0.86, 0.95, 1], [0.62, 0.68, 0.76, 1]),
    ("sky_morning", [0.42, 0.55, 0.78, 1], [0.98, 0.82, 0.62, 1], [0.74, 0.66, 0.58, 1]),
    ("sky_dusk", [0.22, 0.24, 0.45, 1], [0.95, 0.56, 0.38, 1], [0.66, 0.50, 0.46, 1]),
    ("sky_overcast", [0.56, 0.60, 0.65, 1], [0.78, 0.80, 0.82, 1], [0.64, 0.66, 0.68, 1]),
]
# Sky per level number (index 0 is no level: -1 picks at random).
SKY_OF_LEVEL = [-1, 0, 0, 1, 0, 2, 3, 1, 0, 3, 2]
# Past level 10 the skies take turns, the clear one most often.
SKY_OF_LEVEL += [[0, 1, 0, 3, 2][n % 5] for n in range(11, LEVEL_COUNT + 1)]

MATERIALS = {
    "ground_grass": {"shader": "standard", "color": [0.33, 0.52, 0.24, 1]},
    "range_dirt": {"shader": "standard", "color": [0.60, 0.52, 0.38, 1]},
    "berm": {"shader": "standard", "color": [0.45, 0.40, 0.28, 1]},
    "hill_far": {"shader": "standard", "color": [0.36, 0.48, 0.36, 1]},
    "concrete": {"shader": "standard", "color": [0.62, 0.62, 0.60, 1]},
    "wood": {"shader": "standard", "color": [0.48, 0.34, 0.20, 1]},
    "board_frame": {"shader": "standard", "color": [0.30, 0.22, 0.14, 1]},
    "metal_dark": {"shader": "standard", "color": [0.16, 0.17, 0.19, 1]},
    "sandbag": {"shader": "standard", "color": [0.66, 0.58, 0.40, 1]},
    "tree_bark": {"shader": "standard", "color": [0.36, 0.26, 0.16, 1]},
    "tree_leaves": {"shader": "standard", "color": [0.20, 0.40, 0.18, 1]},
    "rifle_metal": {"shader": "standard", "color": [0.12, 0.13, 0.14, 1]},
    "rifle_wood": {"shader": "standard", "color": [0.42, 0.26, 0.12, 1]},
    "scope_glass": {"shader": "unlit", "color": [0.20, 0.35, 0.45, 1]},
    # Unlit, so the rings read the same in every sky.
    "ring_face": {"shader": "unlit", "color": [1, 1, 1, 1], "texture": "ring_face"},
}
for name, top, horizon, _ in SKIES:
    MATERIALS[name] = {"shader": "skybox", "color": horizon,
                       "colors": {"_Tint": [0.5, 0.5, 0.5, 1], "_SkyTop": top, "_SkyHorizon": horizon},
                       "floats": {"_Rotation": 0, "_Exposure": 1}}


def write(relative, doc):
    path = os.path.join(CONTENT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(relative)


def box(name, position, scale, material, collider=False, **extra):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "material": "@material:" + material}}]}
    if collider:
        o["components"].append({"type": "BoxCollider"})
    o.update(extra)
    return o


def sphere(name, position, scale, material):
    return {"name": name, "position": position, "scale": scale,
            "components": [{"type": "MeshRenderer", "fields": {"mesh": "sphere", "material": "@material:" + material}}]}


def rounded(v, places=3):
    return [round(c, places) for c in v]


class Lcg:
    """A tiny fixed generator, so scenery stays where it was between runs."""

    def __init__(self, seed):
        self.state = seed * 2654435761 % 2**32

    def next(self):
        self.state = (1664525 * self.state + 1013904223) % 2**32
        return self.state / 2**32

    def between(self, lo, hi):
        return lo + (hi - lo) * self.next()


def scenery(level, far):
    rng = Lcg(level)
    items = []
    # Trees along both sides, outside a 35 degree cone around the range so no sight line is cut.
    for k in range(14):
        side = -1 if k % 2 == 0 else 1
        z = rng.between(8, far + 25)
        x = side * (max(14.0, z * math.tan(math.radians(35))) + rng.between(2, 18))
        h = rng.between(3.5, 6.5)
        items.append(box("Trunk%d" % k, rounded([x, h / 2, z]), rounded([0.4, h, 0.4]), "tree_bark"))
        c = rng.between(2.6, 4.2)
        items.append(sphere("Crown%d" % k, rounded([x, h + c * 0.35, z]), rounded([c, c * 1.2, c]), "tree_leaves"))
    for k, (x, z, s) in enumerate([(-90, far + 90, 70), (40, far + 120, 90), (130, far + 60, 60), (-160, far + 40, 80)]):
        items.append(sphere("Hill%d" % k, [x, -s * 0.3, z], [s * 1.6, s * 0.9, s], "hill_far"))
    return items


# --- Presentation props: a wind vane, a sign that faces the player, a swaying marker, dusk ----

DUSK_LEVELS = (4, 8)   # the light fails while the player is on the platform
SWAY_LEVELS = (3, 6, 9)


def presentation_props(level, far):
    name = "Env%d" % level
    vane = box("WindVane", [-15, 4.2, 12], [0.12, 4.2 * 2, 0.12], "metal_dark", children=[
        # Turns a little every frame; stands still while a golden shot flies.
        {"name": "Blades", "position": [0, 0.52, 0], "scale": [1 / 0.12, 1 / 8.4, 1 / 0.12],
         "components": [{"type": "rotate", "fields": {"rotate_along": "y", "speed": 2}}],
         "children": [box("Blade%d" % k, [0, 0, 0], [2.4, 0.1, 0.25], "concrete", rotation=[0, 45 * k, 0])
                      for k in range(2)]}])
    sign = box("RangeSign", [16, 2.2, 16], [2.6, 1.4, 0.1], "berm")
    sign["components"].append({"type": "look_at_player"})
    props = [vane, sign]
    if level in SWAY_LEVELS:
        marker = box("SwayMarker", [0, 9, far + 14], [1.2, 1.2, 0.2], "concrete")
        marker["components"].append({"type": "testing1", "fields": {"can_vibrate": True}})
        props.append(marker)
    if level in DUSK_LEVELS:
        fog = SKIES[SKY_OF_LEVEL[level]][3]
        props.append({"name": "DuskZone", "position": [0, PLATFORM_HEIGHT, 0], "components": [
            {"type": "BoxCollider", "fields": {"is_trigger": True, "size": [8, 8, 8]}},
            # Still, but a body: triggers only meet colliders when one side rides a body.
            {"type": "RigidBody", "fields": {"is_kinematic": True, "use_gravity": False}},
            {"type": "AtmoXfade", "fields": {
                "skyBright": [0.5, 0.5, 0.5, 1], "skyDark": [0.16, 0.14, 0.2, 1],
                "fogBright": fog, "fogDark": [0.1, 0.1, 0.14, 1], "minFog": 0.004, "maxFog": 0.014,
                "fadeTime": 25}}]})
    return props


def env_template(level, row):
    name = "Env%d" % level
    far = max(z for _, z in row["boards"])
    # The soldiers' points lead the list: waves start at the first point.
    spawns, elements, dests = soldier_spawns(level, row, 0)
    for i, (x, z) in enumerate(row["boards"]):
        spawns.append({"name": "Spawn%d" % len(spawns), "position": [x, 0, z]})
        elements.append(BOARD)
    for x, z in row["blockers"]:
        spawns.append({"name": "Spawn%d" % len(spawns), "position": [x, 0, z]})
        elements.append(BLOCKER)
    record = {
        "array_enemy_pos": ["@/%s/Spawns/%s" % (name, s["name"]) for s in spawns],
        "level_elements": elements,
        "player_start_pos": "@/%s/PlayerStart" % name,
        # [highest yaw, lowest yaw, start yaw]: every board lies well inside.
        "rot_x_limits": [40, -40, 0],
        "should_not_fog": False,
        "require_score": row["require"],
        "more_than_rings": row["rings"],
        "total_bullets": row["bullets"],
        "save_bullets": row["save"],
        "total_time": row["time"],
        "star_time": row["star"],
        "more_than_value": row["value"],
    }
    look = {
        "skyboxes": ["@material:" + s[0] for s in SKIES],
        "ambient_color": [s[3] for s in SKIES],
        "public_seq_array": SKY_OF_LEVEL,
        "start_effects_type": 2,  # public_seq: the sky follows the level number
        "fog_intial_value": 0.003,
        "fog_final_value": 0.006,
        "fog_value": 0,
    }
    length = far + 40
    children = [
        {"name": "PlayerStart", "position": [0, PLATFORM_HEIGHT, 0]},
        box("Ground", [0, -0.5, length / 2 - 20], [320, 1, length + 200], "ground_grass", collider=True),
        box("Range", [0, -0.49, length / 2 - 5], [60, 1, length], "range_dirt"),
        box("Platform", [0, PLATFORM_HEIGHT / 2, 0], [4, PLATFORM_HEIGHT, 4], "concrete", collider=True),
        box("Rail", [0, PLATFORM_HEIGHT + 0.5, 1.9], [4, 0.08, 0.08], "metal_dark"),
        box("Backstop", [0, 4, far + 18], [140, 8, 6], "berm"),
        {"name": "Spawns", "children": spawns},
        # Where soldiers may go; they read the list from the object tagged "dest_pos".
        {"name": "DestPoints", "tag": "dest_pos", "children": dests,
         "components": [{"type": "dest_positions", "fields": {
             "dest_pos": ["@/%s/DestPoints/%s" % (name, d["name"]) for d in dests]}}]},
        {"name": "Scenery", "children": scenery(level, far)},
        *presentation_props(level, far),
        wave_spawner(level),
        *patrol(level, row),
        *level_enemies.walkers(level, row, WALKERS.get(level, 0)),
    ]
    return {"root": {
        "name": name, "tag": "env",
        "components": [
            {"type": "array_start_pos", "fields": record},
            {"type": "env_start_meta", "fields": look},
            {"type": "env_component_toner"},
        ],
        "children": children,
    }}


def target_board():
    y = BOARD_CENTRE_HEIGHT
    face = 2 * FACE_HALF_WIDTH
    children = [
        # The face's front lies on z = 0, where the centre and the markers sit, so a hit on the
        # face is measured in the plane of the rings.
        box("Face", [0, y, 0.02], [face, face, 0.04], "ring_face"),
        box("Backing", [0, y, 0.09], [face + 0.2, face + 0.2, 0.1], "board_frame"),
        box("LegL", [-0.8, (y - FACE_HALF_WIDTH) / 2, 0.25], [0.12, y - FACE_HALF_WIDTH + 0.3, 0.12], "wood"),
        box("LegR", [0.8, (y - FACE_HALF_WIDTH) / 2, 0.25], [0.12, y - FACE_HALF_WIDTH + 0.3, 0.12], "wood"),
        box("Strut", [0, y - 0.5, 0.6], [0.1, 0.1, 1.1], "wood", rotation=[-40, 0, 0]),
        {"name": "Center", "tag": "head", "position": [0, y, 0]},
    ]
    for i in range(RING_COUNT):
        # Spread round the face; only the distance to the centre matters.
        ang = math.radians(90 - 36 * i)
        r = (i + 1) * RING_WIDTH
        # Markers are measured to set the ring radii: keep them exact to a hundredth of a millimetre.
        children.append({"name": "Ring%d" % i, "position": rounded([r * math.cos(ang), y + r * math.sin(ang), 0], 5)})
    return {"root": {
        "name": "TargetBoard", "tag": "shooting_target",
        "components": [
            {"type": "BoxCollider", "fields": {"size": [face, face, 0.1], "center": [0, y, 0.05]}},
            {"type": "cal_board_score", "fields": {"distance_trans": ["@/TargetBoard/Ring%d" % i for i in range(RING_COUNT)],
                                                   "center_trans": "@/TargetBoard/Center"}},
            {"type": "target_controller", "fields": {"center_transform": "@/TargetBoard/Center",
                                                     "explosion": "@template:board_hit_effect"}},
        ],
        "children": children,
    }}


def blocker():
    return {"root": {
        "name": "Blocker", "tag": "blocker",
        "components": [{"type": "BoxCollider", "fields": {"size": [3, 1.3, 0.7], "center": [0, 0.65, 0]}}],
        "children": [
            box("Wall", [0, 0.6, 0], [3, 1.2, 0.6], "sandbag"),
            box("Cap", [0, 1.25, 0], [3.1, 0.1, 0.7], "concrete"),
        ],
    }}


def key(t, v):
    return {"t": t, "v": v}


ANIMS = {
    # HUD: the floating score pops up, holds, and is hidden by its component at the end.
    "fired_anim_1": {"length": 1.2, "wrap": "once", "tracks": [{"path": "", "scale": [
        key(0, [0.3, 0.3, 1]), key(0.15, [1.25, 1.25, 1]), key(0.3, [1, 1, 1]), key(1.2, [1, 1, 1])]}]},
    "new_missed": {"length": 1.0, "wrap": "once", "tracks": [{"path": "", "scale": [
        key(0, [1.2, 1.2, 1]), key(0.2, [0.9, 0.9, 1]), key(0.35, [1, 1, 1]), key(1.0, [1, 1, 1])]}]},
    "bonus_pop": {"length": 1.0, "wrap": "once", "tracks": [{"path": "", "scale": [
        key(0, [0.5, 0.5, 1]), key(0.2, [1.1, 1.1, 1]), key(0.3, [1, 1, 1]), key(1.0, [1, 1, 1])]}]},
    "damage_pulse": {"length": 0.8, "wrap": "loop", "tracks": [{"path": "", "scale": [
        key(0, [1, 1, 1]), key(0.4, [1.04, 1.04, 1]), key(0.8, [1, 1, 1])]}]},
    # Rifle clips, played on the rifle object; they move its "Model" so the rifle's own sway
    # of the rifle object stays free.
    "Idle": {"length": 3.0, "wrap": "loop", "tracks": [{"path": "Model", "position": [
        key(0, [0, 0, 0]), key(1.5, [0, 0.004, 0]), key(3.0, [0, 0, 0])], "rotation": [
        key(0, [0, 0, 0]), key(1.5, [-0.4, 0.2, 0]), key(3.0, [0, 0, 0])]}]},
    "Shoot": {"length": 0.35, "wrap": "once", "tracks": [{"path": "Model", "position": [
        key(0, [0, 0, 0]), key(0.05, [0, 0.01, -0.07]), key(0.35, [0, 0, 0])], "rotation": [
        key(0, [0, 0, 0]), key(0.05, [-7, 0, 0]), key(0.35, [0, 0, 0])]}]},
    "Bolt": {"length": 0.8, "wrap": "once", "tracks": [
        {"path": "Model", "rotation": [key(0, [0, 0, 0]), key(0.2, [0, 0, 12]), key(0.6, [0, 0, 12]), key(0.8, [0, 0, 0])]},
        {"path": "Model/Bolt", "position": [
            key(0, [0, 0, 0]), key(0.15, [0, 0, 0]), key(0.35, [0, 0, -0.09]), key(0.55, [0, 0, 0]), key(0.8, [0, 0, 0])],
         "rotation": [key(0, [0, 0, 0]), key(0.15, [0, 0, 70]), key(0.55, [0, 0, 70]), key(0.7, [0, 0, 0]), key(0.8, [0, 0, 0])]}]},
    "Reload": {"length": 1.6, "wrap": "once", "tracks": [{"path": "Model", "position": [
        key(0, [0, 0, 0]), key(0.3, [0, -0.12, 0]), key(1.3, [0, -0.12, 0]), key(1.6, [0, 0, 0])], "rotation": [
        key(0, [0, 0, 0]), key(0.3, [15, 0, 25]), key(1.3, [15, 0, 25]), key(1.6, [0, 0, 0])]}]},
    # Arms: from the lowered rest pose to the eye, where the scope's mid point is dead centre.
    "rifle_lowered": {"length": 2.0, "wrap": "loop", "tracks": [{"path": "", "position": [
        key(0, [0.22, -0.24, 0.42]), key(1.0, [0.22, -0.236, 0.42]), key(2.0, [0.22, -0.24, 0.42])],
        "rotation": [key(0, [0, -4, 0]), key(2.0, [0, -4, 0])]}]},
    "rifle_raise": {"length": 0.35, "wrap": "clamp", "tracks": [{"path": "", "position": [
        key(0, [0.22, -0.24, 0.42]), key(0.35, [0, -0.085, 0.3])], "rotation": [
        key(0, [0, -4, 0]), key(0.35, [0, 0, 0])]}]},
    "rifle_lower": {"length": 0.25, "wrap": "clamp", "tracks": [{"path": "", "position": [
        key(0, [0, -0.085, 0.3]), key(0.25, [0.22, -0.24, 0.42])], "rotation": [
        key(0, [0, 0, 0]), key(0.25, [0, -4, 0])]}]},
    # Golden camera, relative to the bullet: rides behind it, swings round to the side, settles.
    "cam_anim2": {"length": 2.0, "wrap": "once", "tracks": [{"path": "", "position": [
        key(0, [0, 0.06, -0.35]), key(0.7, [0.3, 0.1, -0.1]), key(1.4, [0.15, 0.05, 0.25]), key(2.0, [0, 0.06, -0.4])],
        "rotation": [key(0, [0, 0, 0]), key(0.7, [0, -60, 0]), key(1.4, [0, -150, 0]), key(2.0, [0, 0, 0])]}]},
}

# The rifle's first shot of a level alarms its soldiers (the event reaches the rifle's Gun).
ANIMS["Shoot"]["events"] = [{"t": 0, "message": "alarm_enemies"}]

ARMS = {
    "parameters": {"aim": False},
    "default_state": "idle",
    "states": [
        {"name": "idle", "clip": "@anim:rifle_lowered", "loop": True},
        {"name": "gun", "clip": "@anim:rifle_raise", "loop": False},
        {"name": "lower", "clip": "@anim:rifle_lower", "loop": False},
    ],
    "transitions": [
        {"from": "idle", "to": "gun", "when": {"aim": True}},
        {"from": "lower", "to": "gun", "when": {"aim": True}},
        {"from": "gun", "to": "lower", "when": {"aim": False}},
        {"from": "lower", "to": "idle", "exit_time": 1.0},
    ],
}


def board_hit_effect():
    """What a scored hit leaves on the board: a knock and a puff of splinters off the face."""
    splinters = []
    for k in range(6):
        ang = math.radians(60 * k + 15)
        splinters.append(box("Splinter%d" % k, rounded([0.25 * math.cos(ang), BOARD_CENTRE_HEIGHT + 0.25 * math.sin(ang), -0.05]),
                             [0.05, 0.05, 0.05], "wood", rotation=[0, 0, 60 * k]))
    return {"root": {
        "name": "BoardHit",
        # The sound setting is applied before the source starts its clip.
        "components": [
            {"type": "AudioPause1"},
            {"type": "AudioSource", "fields": {"clip": "@clip:board_hit", "play_on_awake": True}},
            {"type": "diable_after", "fields": {"is_destroy": True, "destroy_after": 0.6}},
        ],
        "children": [{"name": "Puff", "components": [
            {"type": "Animation", "fields": {"clip": "@anim:hit_puff", "clips": ["@anim:hit_puff"], "play_automatically": True}}],
            "children": splinters}],
    }}


def enemy_hint():
    """The marker that flies from the camera to a soldier in the first levels. It flies along the
    line of sight to the soldier, so its glow rides well above that line: it starts out of view
    over the player's head and comes down to stand over the soldier instead of hiding him."""
    return {"root": {
        "name": "EnemyHint",
        "components": [{"type": "hint_mover", "fields": {"speed": 25}}],
        "children": [sphere("Glow", [0, 2.6, 0], [0.3, 0.3, 0.3], "golden_glow"),
                     box("Fin", [0, 2.2, 0], [0.06, 0.5, 0.06], "golden_glow")],
    }}


ANIMS["hit_puff"] = {"length": 0.5, "wrap": "once", "tracks": [{"path": "", "scale": [
    key(0, [0.2, 0.2, 0.2]), key(0.15, [1.2, 1.2, 1.2]), key(0.5, [1.6, 1.6, 1.6])]}]}


# Built here, below the helpers that lay the levels out.
LEVELS = {n: level_row(n) for n in range(1, LEVEL_COUNT + 1)}


def main():
    for name, doc in MATERIALS.items():
        write("materials/%s.json" % name, doc)
    for level, row in LEVELS.items():
        write("templates/env_level_%d.json" % level, env_template(level, row))
    write("templates/target_board.json", target_board())
    write("templates/blocker.json", blocker())
    write("templates/board_hit_effect.json", board_hit_effect())
    write("templates/enemy_hint.json", enemy_hint())
    write("templates/gun_nest.json", level_enemies.gun_nest())
    for name, doc in ANIMS.items():
        write("anims/%s.json" % name, doc)
    write("animators/rifle_arms.json", ARMS)


if __name__ == "__main__":
    main()
