"""The two rifles the player can own: what the weapon panel sells (name, price, the three
upgrade rows) and how each looks and handles in the level (its model and Gun values).

Used by tools/menu_weapons.py (the weapon panel) and tools/gen_level_scene.py (the rifles under
the player's arms); also writes the materials the second rifle's model wears and its shot.
Standard library only.
"""
import json
import os
import random

import gen_sounds

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

STATS = [("clipsize", "CLIP SIZE"), ("damage", "DAMAGE"), ("zoom", "ZOOM")]

# upgrade_prices[k] is the price of level k; index 0 is never charged (a purchase always sets the
# level after a stored one, so from 1 up), and every level up to the row's final value is priced.
WEAPONS = [
    {
        "number": 1,
        "name": "RANGER 308",
        "line": "Walnut bolt-action, steady and forgiving",
        # Weapon 1 comes unlocked; the price is only charged if its key were ever lost.
        "price": 100,
        "rows": {
            "clipsize": {"initial": 1, "final": 3, "prices": [0, 50, 120, 240]},
            "damage": {"initial": 1, "final": 3, "prices": [0, 50, 120, 240]},
            "zoom": {"initial": 1, "final": 3, "prices": [0, 60, 150, 300]},
        },
        "object": "Rifle",
        "gun": {},
    },
    {
        "number": 2,
        "name": "HAWK MARKSMAN",
        "line": "Camouflaged long gun: deeper zoom, less wobble",
        "price": 500,
        "rows": {
            "clipsize": {"initial": 2, "final": 5, "prices": [0, 100, 150, 300, 450, 600]},
            "damage": {"initial": 2, "final": 5, "prices": [0, 100, 150, 300, 450, 600]},
            "zoom": {"initial": 2, "final": 5, "prices": [0, 120, 180, 350, 500, 700]},
        },
        "object": "Marksman",
        # A five-round box magazine and a slicker bolt: it cycles faster, kicks less and reloads
        # after every fifth cartridge.
        "gun": {"Clip": 5, "ClipSize": 5, "CooldownTime": 0.6, "BoltTime": 0.3, "KickPower": 6.0,
                "MouseSensitiveZoom": 0.4, "ZoomFOVLists": [40, 25, 12], "SoundGunFire": "@clip:marksman_fire"},
    },
]

MATERIALS = {
    "rifle_polymer": {"shader": "standard", "color": [0.24, 0.26, 0.2, 1]},
    "rifle_steel": {"shader": "standard", "color": [0.3, 0.31, 0.33, 1]},
}


def rifle_parts(part, skinned, point, number):
    """The model's children for weapon `number`; part/skinned/point are the level's builders."""
    if number == 1:
        return [
            part("Stock", [0, -0.03, -0.32], [0.05, 0.09, 0.3], "rifle_wood"),
            part("Grip", [0, -0.07, -0.14], [0.04, 0.1, 0.06], "rifle_wood", rotation=[20, 0, 0]),
            part("Receiver", [0, 0, 0.0], [0.055, 0.06, 0.3], "rifle_metal"),
            part("Forend", [0, -0.015, 0.25], [0.05, 0.05, 0.26], "rifle_wood"),
            part("Barrel", [0, 0.005, 0.5], [0.022, 0.022, 0.5], "rifle_metal"),
            part("Magazine", [0, -0.06, 0.04], [0.035, 0.07, 0.08], "rifle_metal"),
            part("ScopeTube", [0, 0.085, 0.02], [0.045, 0.045, 0.3], "rifle_metal"),
            part("ScopeFront", [0, 0.085, 0.19], [0.06, 0.06, 0.07], "rifle_metal"),
            part("ScopeRear", [0, 0.085, -0.14], [0.055, 0.055, 0.06], "rifle_metal"),
            part("Lens", [0, 0.085, -0.172], [0.04, 0.04, 0.004], "scope_glass"),
            part("Mount", [0, 0.05, 0.02], [0.03, 0.03, 0.12], "rifle_metal"),
            # The bolt handle: hidden by the shot and shown again half-way through the bolt.
            part("Bolt", [0.04, 0.01, -0.06], [0.06, 0.012, 0.012], "rifle_metal",
                 children=[part("Knob", [0.6, 0, 0], [0.35, 1.6, 1.6], "rifle_metal", mesh="sphere")]),
            # Far ahead on the scope's line (the scope sits 0.085 above the model, and the standing
            # sway lifts the rifle 0.015), so the millimetres of idle sway barely move the aim.
            point("ScopeMidPoint", [0, 0.07, 9.7]),
            point("Muzzle", [0, 0.005, 0.76]),
            point("GoldenBulletPos", [0, 0.005, 0.86]),
            point("ShellSpawn", [0.03, 0.02, 0.0]),
        ]
    # The marksman rifle: polymer furniture in camouflage, a heavy barrel with a muzzle brake, a
    # bipod folded under the handguard and a bigger scope with a turret.
    return [
        skinned(part("Stock", [0, -0.035, -0.34], [0.05, 0.1, 0.3], "rifle_polymer")),
        skinned(part("CheekRest", [0, 0.025, -0.34], [0.045, 0.03, 0.17], "rifle_polymer")),
        skinned(part("Grip", [0, -0.085, -0.15], [0.04, 0.11, 0.06], "rifle_polymer", rotation=[25, 0, 0])),
        part("Receiver", [0, 0, 0.0], [0.06, 0.065, 0.32], "rifle_steel"),
        skinned(part("Handguard", [0, -0.01, 0.3], [0.06, 0.06, 0.34], "rifle_polymer")),
        part("Barrel", [0, 0.005, 0.62], [0.03, 0.03, 0.6], "rifle_metal"),
        part("MuzzleBrake", [0, 0.005, 0.94], [0.045, 0.045, 0.07], "rifle_steel"),
        part("Magazine", [0, -0.08, 0.05], [0.045, 0.09, 0.1], "rifle_metal"),
        part("BipodLeft", [-0.025, -0.05, 0.36], [0.012, 0.012, 0.2], "rifle_metal", rotation=[-8, 0, 0]),
        part("BipodRight", [0.025, -0.05, 0.36], [0.012, 0.012, 0.2], "rifle_metal", rotation=[-8, 0, 0]),
        part("ScopeTube", [0, 0.095, 0.02], [0.055, 0.055, 0.36], "rifle_metal"),
        part("ScopeFront", [0, 0.095, 0.23], [0.08, 0.08, 0.09], "rifle_metal"),
        part("ScopeRear", [0, 0.095, -0.17], [0.068, 0.068, 0.07], "rifle_metal"),
        part("Turret", [0, 0.135, 0.02], [0.032, 0.03, 0.032], "rifle_steel"),
        part("Lens", [0, 0.095, -0.207], [0.05, 0.05, 0.004], "scope_glass"),
        part("Mount", [0, 0.055, 0.02], [0.035, 0.03, 0.16], "rifle_steel"),
        part("Bolt", [0.045, 0.012, -0.07], [0.065, 0.012, 0.012], "rifle_steel",
             children=[part("Knob", [0.6, 0, 0], [0.4, 1.8, 1.8], "rifle_metal", mesh="sphere")]),
        point("ScopeMidPoint", [0, 0.08, 9.7]),
        point("Muzzle", [0, 0.005, 0.98]),
        point("GoldenBulletPos", [0, 0.005, 1.08]),
        point("ShellSpawn", [0.03, 0.02, 0.0]),
    ]


def write_materials(root=ROOT):
    for name, doc in MATERIALS.items():
        path = os.path.join(root, "content", "materials", name + ".json")
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        print("materials/%s.json" % name)


def write_sounds():
    """The marksman rifle's shot: a sharper crack over a deeper, longer boom than the hunter's."""
    rng = random.Random(11)
    crack = gen_sounds.noise_burst(rng, 0.06, 55, 0.0, 0.7)
    boom = gen_sounds.noise_burst(rng, 0.9, 6, 0.7, 0.9)
    gen_sounds.write("marksman_fire", gen_sounds.mix(crack, boom, gen_sounds.tone(48, 0.7, 7, 0.55)))
