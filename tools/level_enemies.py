"""The enemies of levels 11 to 90, kept as one difficulty curve per mission, and the pieces the
level templates need for them: soldiers standing out to the sides, waves, paratroopers dropping
on to the sides, soldiers walking a path along one flank, and sandbagged gun nests.

Used by tools/gen_levels.py (the level templates) and written nowhere by itself, apart from the
gun nest template (`gun_nest()`), which gen_levels.py writes beside the other level templates.
Levels 1 to 10 keep the hand-made tables in gen_levels.py.
"""
import copy

import gen_enemies

LEVELS_PER_MISSION = 30

# Columns of the enemy curve, at a few levels of each mission; levels between two rows are
# interpolated and rounded. Each mission starts a little easier than the last one ended, so a
# player who has just won the harder levels of a mission is not met by a wall in the next.
#   soldiers   standing soldiers, alarmed by the player's shots
#   waves      waves the spawner releases (0: none)
#   wave_max   a wave has 3 to wave_max - 1 soldiers
#   wait       a new wave comes when at most this many soldiers are alive
#   para       paratroopers: they drop on to the flanks and open fire once down, unalarmed
#   walkers    soldiers walking a path along a flank
#   nests      gun nests: they fire on the player from the start of play and cannot be killed
#   strike     1: the last wave brings the air strike down on the level
ENEMY_COLUMNS = ("soldiers", "waves", "wave_max", "wait", "para", "walkers", "nests", "strike")
ENEMY_CURVE = {
    11: (5, 2, 6, 1, 0, 0, 0, 1),
    20: (5, 2, 6, 1, 1, 1, 0, 1),
    30: (6, 3, 7, 1, 2, 1, 1, 1),
    31: (4, 2, 6, 1, 1, 1, 0, 1),
    60: (4, 3, 6, 1, 1, 1, 1, 1),
    61: (3, 2, 5, 1, 1, 1, 0, 1),
    75: (4, 2, 6, 1, 1, 1, 1, 1),
    90: (5, 3, 8, 1, 2, 2, 1, 1),
}

# Template indexes of game_starter.prefabs_enemy_objs in scene "1" (0 soldier, 1 board, 2 wall).
PARATROOPER = 3
GUN_NEST = 4

# Walkers pace along their flank at this speed, units per second.
WALKER_SPEED = 3.5
# The gun nest's bullet interval: one burst every so often rather than a hose.
NEST_FIRE_RATE = 1.5


def enemies(level):
    """The enemy columns at one level (11 to 90) as whole numbers."""
    rows = sorted(ENEMY_CURVE)
    lo = max(r for r in rows if r <= level)
    hi = min(r for r in rows if r >= level)
    t = 0.0 if hi == lo else (level - lo) / (hi - lo)
    e = {c: int(round(ENEMY_CURVE[lo][i] + (ENEMY_CURVE[hi][i] - ENEMY_CURVE[lo][i]) * t + 1e-9))
         for i, c in enumerate(ENEMY_COLUMNS)}
    # A wave takes the side places from the first on: no larger than the soldiers and
    # paratroopers standing there.
    e["wave_max"] = min(e["wave_max"], e["soldiers"] + e["para"] + 1)
    return e


def all_levels(first, last):
    return {n: enemies(n) for n in range(first, last + 1)}


def _rename(doc, old, new):
    """A copy of a template's objects with every reference "@/old..." made "@/new..."."""
    if isinstance(doc, dict):
        return {k: _rename(v, old, new) for k, v in doc.items()}
    if isinstance(doc, list):
        return [_rename(v, old, new) for v in doc]
    if isinstance(doc, str) and (doc == "@/" + old or doc.startswith("@/" + old + "/")):
        return "@/" + new + doc[len("@/" + old):]
    return doc


def walkers(level, row, count):
    """Soldiers that walk back and forth along a flank, each on its own path of three points,
    outside the soldiers' places so they never cross a line of sight to a board."""
    if count <= 0:
        return []
    env = "Env%d" % level
    far = max(z for _, z in row["boards"])
    wide = max(abs(x) for x, _ in row["boards"])
    children = []
    for k in range(count):
        side = -1 if k % 2 == 0 else 1
        x = side * (wide + 9 + 4 * (k // 2))
        near, back = round(far * 0.45, 1), round(far * 0.95, 1)
        points = [(x, near), (x + side * 3, round((near + back) / 2, 1)), (x, back)]
        path = "Path%d" % k
        children.append({"name": path, "position": [points[0][0], 0, points[0][1]], "children": [
            {"name": "Point%d" % i, "position": [px, 0, pz]} for i, (px, pz) in enumerate(points)]})
        walker = "Walker%d" % k
        soldier = _rename(copy.deepcopy(gen_enemies.soldier(False)["root"]), "Soldier", "%s/Walkers/%s" % (env, walker))
        soldier["name"] = walker
        soldier["position"] = [points[1][0], 0, points[1][1]]
        soldier["components"].append({"type": "move_btmlinear_pts", "fields": {
            "pts_container": "@/%s/Walkers/%s" % (env, path), "speed": WALKER_SPEED,
            "can_upward_move": False, "should_repeat": True}})
        children.append(soldier)
    return [{"name": "Walkers", "children": children}]


def gun_nest():
    """A sandbagged nest with the gun mount on top: the nest is the root, so the mount's range
    is measured from where the nest stands."""
    mount = _rename(copy.deepcopy(gen_enemies.gun_mount()["root"]), "GunMount", "GunNest/GunMount")
    for c in mount["components"]:
        if c["type"] == "enemy_weapon_controller":
            c["fields"].update({"fire_rate": NEST_FIRE_RATE, "min_distance": 400})
    mount["position"] = [0, 1.0, 0]
    bags = [gen_enemies.mesh("Bags%d" % k, [x, 0.45, z], [sx, 0.9, sz], "sandbag")
            for k, (x, z, sx, sz) in enumerate([(0, 0.9, 2.4, 0.6), (-1.0, 0, 0.6, 1.8), (1.0, 0, 0.6, 1.8)])]
    return {"root": {"name": "GunNest", "children": [*bags, mount]}}
