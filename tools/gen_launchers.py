#!/usr/bin/env python3
"""Writes the content of the player's launchers and the air strike:

  content/templates/player_rocket.json, player_round.json   projectiles tagged "Bullet"
  content/templates/launcher_muzzle.json, launcher_case.json  flash and ejected case
  content/templates/air_strike_plane.json                     the strike aircraft
  content/anims/start_anim.json                               a launcher model's draw
  content/materials/launcher_*.json                           their surfaces
  content/textures/icon_fire.png, icon_rocket.png, icon_gun.png, crosshair.png

The holder itself (its models under the main camera) and the HUD's fire and switch buttons are
laid out with the level scene (tools/gen_level_scene.py) from launcher_holder() and
launcher_hud() here. Standard library only; the output is committed.
Run:  python3 tools/gen_launchers.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_textures  # noqa: E402  (shares the picture writer)
import gen_enemies  # noqa: E402  (the layer the aim passes through)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Weapon 0 is the rocket launcher, weapon 1 the gun that uses the crosshair.
ROCKET, GUN = 0, 1
# The rocket is a blast: above 80 it also shakes every soldier near it.
ROCKET_DAMAGE = 120
ROUND_DAMAGE = 35
# A projectile's mover turns its velocity into speed x fixed step per second.
FIXED_STEP = 0.02
# Speeds and radii keep each physics step's advance below the width of a soldier's trigger plus
# the projectile's own, so a shot cannot step over a soldier between two steps.
ROCKET_SPEED, ROCKET_RADIUS = 45, 0.3
ROUND_SPEED, ROUND_RADIUS = 60, 0.3

MATERIALS = {
    "launcher_metal": {"shader": "standard", "color": [0.14, 0.15, 0.16, 1]},
    "launcher_olive": {"shader": "standard", "color": [0.30, 0.34, 0.22, 1]},
    "launcher_brass": {"shader": "standard", "color": [0.80, 0.62, 0.26, 1]},
    "launcher_flash": {"shader": "unlit", "color": [1.0, 0.82, 0.36, 1]},
    "launcher_rocket": {"shader": "standard", "color": [0.42, 0.44, 0.30, 1]},
    "plane_body": {"shader": "standard", "color": [0.46, 0.50, 0.52, 1]},
    "plane_glass": {"shader": "unlit", "color": [0.18, 0.26, 0.34, 1]},
}


def write(relative, doc):
    path = os.path.join(CONTENT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(relative)


def mesh(name, position, scale, material, kind="box", rotation=None, layer=None):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": kind, "material": "@material:" + material,
                                                            "cast_shadows": False}}]}
    if rotation:
        o["rotation"] = rotation
    if layer is not None:
        o["layer"] = layer
    return o


def flying_body(radius):
    # A trigger on a moving body: it passes through the player it leaves and reaches the
    # soldiers' own triggers; a miss ends with its mover's lifetime.
    return [{"type": "SphereCollider", "fields": {"is_trigger": True, "radius": radius}},
            {"type": "RigidBody", "fields": {"use_gravity": False, "mass": 1}}]


def player_rocket():
    return {"root": {
        "name": "PlayerRocket", "tag": "Bullet", "layer": gen_enemies.PASS_THROUGH_LAYER,
        "components": [
            {"type": "Damage", "fields": {"Effect": "@template:rocket_blast", "Damage": ROCKET_DAMAGE,
                                          "Explosive": True, "ExplosionRadius": 8, "ExplosionForce": 800,
                                          "is_rocket": True}},
            {"type": "MoverMissile", "fields": {"Speed": ROCKET_SPEED / FIXED_STEP, "SpeedMax": ROCKET_SPEED / FIXED_STEP,
                                                "Damping": 6, "Noise": [0.4, 0.4, 0.4], "LifeTime": 4,
                                                "TargetTag": ["enemy_soldier"], "TargetLockDirection": 0.3}},
            *flying_body(ROCKET_RADIUS)],
        "children": [
            mesh("Tube", [0, 0, 0], [0.14, 0.14, 0.7], "launcher_rocket"),
            mesh("Nose", [0, 0, 0.38], [0.14, 0.14, 0.16], "launcher_rocket", kind="sphere"),
            mesh("Flame", [0, 0, -0.44], [0.12, 0.12, 0.22], "launcher_flash", kind="sphere"),
        ],
    }}


def player_round():
    return {"root": {
        "name": "PlayerRound", "tag": "Bullet", "layer": gen_enemies.PASS_THROUGH_LAYER,
        "components": [
            {"type": "Damage", "fields": {"Damage": ROUND_DAMAGE}},
            {"type": "MoverMissile", "fields": {"Speed": ROUND_SPEED / FIXED_STEP, "SpeedMax": ROUND_SPEED / FIXED_STEP,
                                                "Damping": 12, "Noise": [0.2, 0.2, 0.2], "LifeTime": 2,
                                                "TargetTag": ["enemy_soldier"], "TargetLockDirection": 0.3}},
            *flying_body(ROUND_RADIUS)],
        "children": [mesh("Tracer", [0, 0, 0], [0.05, 0.05, 0.6], "launcher_flash")],
    }}


def launcher_muzzle():
    return {"root": {
        "name": "Muzzle",
        "components": [{"type": "Light", "fields": {"color": [1.0, 0.78, 0.4, 1], "intensity": 1.5, "shadows": "none"}}],
        "children": [mesh("Flash", [0, 0, 0.08], [0.16, 0.16, 0.24], "launcher_flash", kind="sphere")],
    }}


def launcher_case():
    return {"root": {
        "name": "Case", "layer": gen_enemies.PASS_THROUGH_LAYER,
        "components": [{"type": "BoxCollider", "fields": {"size": [0.03, 0.03, 0.08]}},
                       {"type": "RigidBody", "fields": {"mass": 0.02}}],
        "children": [mesh("Brass", [0, 0, 0], [0.03, 0.08, 0.03], "launcher_brass", kind="cylinder",
                          rotation=[90, 0, 0])],
    }}


def air_strike_plane():
    """Authored with no rotation: it comes in from behind the player along +z."""
    return {"root": {
        "name": "AirStrikePlane",
        "components": [
            {"type": "air_strike_movement"},
            {"type": "AudioSource", "fields": {"clip": "@clip:blast", "volume": 0.5, "pitch": 0.5}},
            {"type": "AudioPause1"},
        ],
        "children": [
            mesh("Fuselage", [0, 0, 0], [1.4, 9, 1.2], "plane_body", kind="cylinder", rotation=[90, 0, 0]),
            mesh("Cockpit", [0, 0.6, 2.6], [0.9, 0.6, 1.8], "plane_glass", kind="sphere"),
            mesh("Wings", [0, 0, -0.5], [11, 0.18, 2.4], "plane_body"),
            mesh("Tail", [0, 1.2, -4], [0.18, 2.0, 1.4], "plane_body"),
            mesh("Stabiliser", [0, 0.3, -4], [4, 0.14, 1.1], "plane_body"),
        ],
    }}


def key(t, v):
    return {"t": t, "v": v}


# The model comes up from below the view, turning into its resting pose.
START_ANIM = {"length": 0.45, "wrap": "once", "tracks": [{"path": "Body", "position": [
    key(0, [0, -0.25, -0.05]), key(0.3, [0, 0.01, 0]), key(0.45, [0, 0, 0])], "rotation": [
    key(0, [35, 0, 10]), key(0.3, [-3, 0, 0]), key(0.45, [0, 0, 0])]}]}


# --- The holder under the main camera (laid out with the level scene) --------------------------

CAM = "@/Player/Rig/MainCamera/Launchers"


def model(name, parts):
    return {"name": name, "position": [-0.24, -0.2, 0.55], "components": [
        {"type": "Animation", "fields": {"clips": ["@anim:start_anim"], "play_automatically": False}},
        {"type": "play_animation", "fields": {"anim": CAM + "/" + name}}],
        "children": [{"name": "Body", "children": parts}]}


def launcher_holder():
    rocket_model = model("RocketModel", [
        mesh("Tube", [0, 0, 0.1], [0.09, 0.6, 0.09], "launcher_olive", kind="cylinder", rotation=[90, 0, 0]),
        mesh("Grip", [0, -0.07, 0], [0.03, 0.08, 0.04], "launcher_metal"),
        mesh("Sight", [0.05, 0.04, 0.05], [0.02, 0.04, 0.06], "launcher_metal")])
    gun_model = model("GunModel", [
        mesh("Receiver", [0, 0, 0], [0.07, 0.08, 0.3], "launcher_metal"),
        mesh("BarrelL", [-0.02, 0.01, 0.24], [0.02, 0.22, 0.02], "launcher_metal", kind="cylinder",
             rotation=[90, 0, 0]),
        mesh("BarrelR", [0.02, 0.01, 0.24], [0.02, 0.22, 0.02], "launcher_metal", kind="cylinder",
             rotation=[90, 0, 0]),
        mesh("Grip", [0, -0.07, -0.05], [0.03, 0.08, 0.04], "launcher_olive")])
    holder = CAM + "/"
    rocket = {"type": "WeaponLauncher", "fields": {
        "Missile": "@template:player_rocket", "is_rocket_launcher": True, "FireRate": 0.5,
        "Ammo": 1, "AmmoMax": 1, "ReloadTime": 1.5, "Spread": 0.5, "Seeker": True,
        "TargetTag": ["enemy_soldier"], "Muzzle": "@template:launcher_muzzle", "MuzzleLifeTime": 0.06,
        "SoundGun": ["@clip:blast"]}}
    gun = {"type": "WeaponLauncher", "fields": {
        "Missile": "@template:player_round", "FireRate": 0.1, "Ammo": 20, "AmmoMax": 20, "ReloadTime": 1.2,
        "Spread": 1, "Seeker": True, "TargetTag": ["enemy_soldier"],
        "MissileOuter": [holder + "Gun/BarrelL", holder + "Gun/BarrelR"],
        "Muzzle": "@template:launcher_muzzle", "Shell": "@template:launcher_case",
        "ShellOuter": [holder + "Gun/Ejector", holder + "Gun/Ejector"],
        "SoundGun": ["@clip:enemy_fire"]}}
    # The launchers sit ahead of the eye, clear of the player's own collider.
    return {"name": "Launchers", "tag": "weapon_controller", "components": [
        {"type": "WeaponController", "fields": {
            "weapon_models": [holder + "RocketModel", holder + "GunModel"],
            "WeaponLists": [holder + "Rocket", holder + "Gun"],
            "change_weapon": "@/HUD/Launcher/SwitchBtn",
            "change_btn_texs": ["icon_rocket", "icon_gun"]}}],
        # No TankHUD here: the scroll wheel zooms the rifle on desktops.
        "children": [
            rocket_model, gun_model,
            {"name": "Rocket", "position": [-0.24, -0.2, 0.9], "components": [rocket]},
            {"name": "Gun", "position": [-0.24, -0.2, 0.9], "components": [gun], "children": [
                {"name": "BarrelL", "position": [-0.03, 0, 0]}, {"name": "BarrelR", "position": [0.03, 0, 0]},
                {"name": "Ejector", "position": [0.05, 0, -0.3], "rotation": [0, 90, 0]}]},
        ]}


def launcher_hud(rect, image, text, obj, button_image):
    """The fire and switch buttons, the crosshair and the rocket count, with the level scene's
    own UI helpers. The buttons sit in the bottom left corner, below the zoom slider and clear
    of the soldiers, who stand out to the sides at mid height."""
    return obj("Launcher", [rect((0, 0), (0, 0), (0, 0), anchor_max=(1, 1)),
                            {"type": "launcher_sight", "fields": {
                                "crosshair": "@/HUD/Launcher/Crosshair",
                                "rockets_text": "@/HUD/Launcher/Rockets/Count"}}], [
        obj("Crosshair", [rect((0.5, 0.5), (0, 0), (48, 48)), image([1, 1, 1, 0.9], "crosshair")]),
        obj("fire_btn", [rect((0, 0), (100, 100), (140, 140)), button_image([1, 1, 1, 0.95], "icon_fire")]),
        obj("SwitchBtn", [rect((0, 0), (225, 75), (90, 90)), button_image([1, 1, 1, 0.95], "icon_gun"),
                          {"type": "Button", "fields": {"on_click": [
                              {"target": CAM, "type": "WeaponController", "operation": "switch_weapon"}]}}]),
        obj("Rockets", [rect((0, 0), (225, 150), (120, 50))], [
            obj("Icon", [rect((0, 0.5), (28, 0), (40, 40)), image([1, 1, 1, 1], "icon_rocket")]),
            obj("Count", [rect((1, 0.5), (-30, 0), (60, 50)), text("0", 34)]),
        ]),
    ])


# --- Pictures ---------------------------------------------------------------------------------

WHITE = (1, 1, 1, 1)
CLEAR = (0, 0, 0, 0)


def icon_fire(u, v):
    r = math.hypot(u - 0.5, v - 0.5)
    if r > 0.47:
        return CLEAR
    if r > 0.42:
        return (0.95, 0.95, 0.95, 1)
    # A burst: eight spikes round a hot core.
    ang = math.atan2(v - 0.5, u - 0.5)
    spike = 0.17 + 0.12 * abs(math.cos(ang * 4))
    if r < spike:
        return (1.0, 0.86 - r, 0.3, 1)
    return (0.75, 0.16, 0.10, 0.92)


def icon_rocket(u, v):
    x = abs(u - 0.5)
    if 0.2 < v < 0.78 and x < 0.11:
        return (0.55, 0.58, 0.40, 1)
    if 0.06 < v <= 0.2 and x < 0.11 * (v - 0.06) / 0.14:
        return (0.85, 0.30, 0.18, 1)
    if 0.7 < v < 0.92 and x < 0.24 and x > 0.08:
        return (0.35, 0.37, 0.26, 1)
    return CLEAR


def icon_gun(u, v):
    if 0.36 < v < 0.5 and 0.12 < u < 0.9:
        return (0.82, 0.84, 0.86, 1)
    if 0.5 <= v < 0.82 and 0.22 < u < 0.36:
        return (0.82, 0.84, 0.86, 1)
    if 0.5 <= v < 0.62 and 0.5 < u < 0.58:
        return (0.82, 0.84, 0.86, 1)
    return CLEAR


def crosshair(u, v):
    x, y = abs(u - 0.5), abs(v - 0.5)
    r = math.hypot(u - 0.5, v - 0.5)
    if 0.3 < r < 0.36:
        return WHITE
    if (x < 0.03 and 0.1 < y < 0.46) or (y < 0.03 and 0.1 < x < 0.46):
        return WHITE
    if r < 0.04:
        return WHITE
    return CLEAR


TEXTURES = [
    ("icon_fire", 128, 128, icon_fire),
    ("icon_rocket", 96, 96, icon_rocket),
    ("icon_gun", 96, 96, icon_gun),
    ("crosshair", 96, 96, crosshair),
]


def main():
    for name, doc in MATERIALS.items():
        write("materials/%s.json" % name, doc)
    write("templates/player_rocket.json", player_rocket())
    write("templates/player_round.json", player_round())
    write("templates/launcher_muzzle.json", launcher_muzzle())
    write("templates/launcher_case.json", launcher_case())
    write("templates/air_strike_plane.json", air_strike_plane())
    write("anims/start_anim.json", START_ANIM)
    for name, w, h, shade in TEXTURES:
        gen_textures.write_png(name, w, h, gen_textures.render(w, h, shade))
        print("textures/%s.png %dx%d" % (name, w, h))


if __name__ == "__main__":
    main()
