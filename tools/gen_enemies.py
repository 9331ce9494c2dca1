#!/usr/bin/env python3
"""Writes the enemy content: the soldier and the paratrooper with their clips, the floating
health bar and marker, enemy bullets and rockets, blood, the rocket's blast and a gun mount.

  content/templates/enemy_soldier.json, enemy_paratrooper.json, enemy_bullet.json,
  enemy_rocket.json, enemy_blood.json, rocket_blast.json, gun_mount.json
  content/anims/soldier_*.json           the soldier's clips
  content/materials/enemy_*.json         their surfaces

The figure is built from the renderer's primitives. Standard library only; the output is
committed. Run:  python3 tools/gen_enemies.py
"""
import json
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")

# Clip names by the role enemy_controller gives their index: 4 death, 5 fire, 6 blast death,
# 7 run; 0 to 3 are spare poses for other users of the template.
SOLDIER_CLIPS = ["soldier_idle", "soldier_aim", "soldier_crouch", "soldier_flinch",
                 "soldier_death", "soldier_fire", "soldier_blast_death", "soldier_run"]
# One bullet leaves per cycle of the firing clip: this is the soldier's rate of fire.
FIRE_CYCLE = 1.4
HIP = 0.95  # the figure's hip height; the body and legs turn about it

MATERIALS = {
    "enemy_uniform": {"shader": "standard", "color": [0.32, 0.36, 0.22, 1]},
    "enemy_vest": {"shader": "standard", "color": [0.24, 0.26, 0.18, 1]},
    "enemy_skin": {"shader": "standard", "color": [0.80, 0.62, 0.48, 1]},
    "enemy_boots": {"shader": "standard", "color": [0.12, 0.10, 0.08, 1]},
    "enemy_helmet": {"shader": "standard", "color": [0.28, 0.32, 0.20, 1]},
    "enemy_gun": {"shader": "standard", "color": [0.10, 0.10, 0.11, 1]},
    "enemy_parachute": {"shader": "standard", "color": [0.90, 0.52, 0.18, 1]},
    # Unlit, so the bar and marker read the same in every sky.
    "enemy_bar_back": {"shader": "unlit", "color": [0.08, 0.08, 0.08, 1]},
    "enemy_bar_health": {"shader": "unlit", "color": [0.90, 0.16, 0.12, 1]},
    "enemy_marker": {"shader": "unlit", "color": [1.0, 0.84, 0.10, 1]},
    "enemy_tracer": {"shader": "unlit", "color": [1.0, 0.86, 0.40, 1]},
    "enemy_rocket": {"shader": "standard", "color": [0.30, 0.34, 0.26, 1]},
    "enemy_blast": {"shader": "unlit", "color": [1.0, 0.62, 0.18, 1]},
}


def write(relative, doc):
    path = os.path.join(CONTENT, relative)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")
    print(relative)


def mesh(name, position, scale, material, kind="box", rotation=None, children=(), **extra):
    o = {"name": name, "position": position, "scale": scale,
         "components": [{"type": "MeshRenderer", "fields": {"mesh": kind, "material": "@material:" + material}}]}
    if rotation:
        o["rotation"] = rotation
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


def node(name, position, children=(), **extra):
    o = {"name": name, "position": position}
    if children:
        o["children"] = list(children)
    o.update(extra)
    return o


# --- The figure -------------------------------------------------------------------------------

def leg(side):
    x = 0.12 * side
    return node("Leg" + ("L" if side < 0 else "R"), [x, HIP, 0], [
        mesh("Thigh", [0, -0.25, 0], [0.17, 0.5, 0.2], "enemy_uniform"),
        mesh("Shin", [0, -0.68, 0], [0.15, 0.44, 0.17], "enemy_uniform"),
        mesh("Boot", [0, -0.9, 0.05], [0.17, 0.1, 0.3], "enemy_boots"),
    ])


def body():
    rifle = node("Rifle", [0, 0, 0], [
        mesh("Stock", [0, 0, -0.12], [0.06, 0.1, 0.25], "enemy_gun"),
        mesh("Barrel", [0, 0.02, 0.35], [0.04, 0.04, 0.7], "enemy_gun"),
        node("Muzzle", [0, 0.02, 0.72]),
    ])
    arm_r = node("ArmR", [0.26, 0.5, 0.02], [
        mesh("Upper", [0, -0.15, 0.05], [0.12, 0.32, 0.12], "enemy_uniform", rotation=[-30, 0, 0]),
        mesh("Fore", [-0.06, -0.25, 0.25], [0.1, 0.1, 0.3], "enemy_uniform", rotation=[0, -20, 0]),
        node("Hold", [-0.14, -0.25, 0.25], [rifle]),
    ])
    arm_l = node("ArmL", [-0.26, 0.5, 0.02], [
        mesh("Upper", [0, -0.15, 0.08], [0.12, 0.32, 0.12], "enemy_uniform", rotation=[-40, 0, 0]),
        mesh("Fore", [0.1, -0.22, 0.36], [0.1, 0.1, 0.3], "enemy_uniform", rotation=[0, 30, 0]),
    ])
    return node("Body", [0, HIP, 0], [
        mesh("Torso", [0, 0.3, 0], [0.46, 0.62, 0.26], "enemy_uniform"),
        mesh("Vest", [0, 0.32, 0.02], [0.48, 0.4, 0.3], "enemy_vest"),
        mesh("Belt", [0, 0.02, 0], [0.47, 0.08, 0.27], "enemy_boots"),
        mesh("Head", [0, 0.78, 0.01], [0.22, 0.25, 0.23], "enemy_skin", kind="sphere"),
        mesh("Helmet", [0, 0.86, 0], [0.27, 0.15, 0.29], "enemy_helmet", kind="sphere"),
        arm_r, arm_l,
        node("BloodPos", [0, 0.4, 0.15]),
    ])


def health_bar():
    """A bar 3 units wide, scaled down: its strip shrinks from the right as health falls."""
    return node("HealthBar", [0, 2.25, 0], [
        mesh("Back", [0, 0, 0.01], [3.1, 0.32, 0.02], "enemy_bar_back"),
        node("Fg", [0, 0, 0], [mesh("Strip", [0, 0, 0], [3, 0.24, 0.03], "enemy_bar_health")]),
    ], scale=[0.3, 0.3, 0.3], components=[
        {"type": "health_bar_controller", "fields": {"fg_object": "@/Soldier/HealthBar/Fg"}}])


def marker():
    """An arrow over the soldier pointing down at it, shown in the early levels."""
    return node("Marker", [0, 2.75, 0], [
        mesh("Shaft", [0, 0.2, 0], [0.08, 0.3, 0.08], "enemy_marker"),
        mesh("Tip", [0, 0, 0], [0.22, 0.22, 0.08], "enemy_marker", rotation=[0, 0, 45]),
    ], active=False)


def parachute():
    return node("Parachute", [0, 2.2, 0], [
        mesh("Canopy", [0, 1.1, 0], [2.6, 0.7, 2.6], "enemy_parachute", kind="sphere"),
        mesh("LineL", [-0.6, 0.45, 0], [0.02, 1.3, 0.02], "enemy_gun", rotation=[0, 0, -25]),
        mesh("LineR", [0.6, 0.45, 0], [0.02, 1.3, 0.02], "enemy_gun", rotation=[0, 0, 25]),
    ])


def soldier(paratrooper):
    s = "@/Soldier/"
    fields = {
        "animations": SOLDIER_CLIPS,
        "anim": s[:-1],
        "bullet_prefab": "@template:enemy_bullet",
        "bullet_fire_pos": s + "Body/ArmR/Hold/Rifle/Muzzle",
        "blood_prefab": "@template:enemy_blood",
        "blood_ins_pos": s + "Body/BloodPos",
        "air_strike_explosion": "@template:rocket_blast",
        "arrow_ptr": s + "Marker",
        "health_dis_contrl": s + "HealthBar",
        "is_paratrooper": paratrooper,
    }
    children = [body(), leg(-1), leg(1), health_bar(), marker(),
                # Solid feet, so a body the blast sets free lands on the ground.
                node("Feet", [0, 0.12, 0], components=[
                    {"type": "BoxCollider", "fields": {"size": [0.4, 0.2, 0.4]}}])]
    if paratrooper:
        children.append(parachute())
        fields["parachute_obj"] = s + "Parachute"
    return {"root": {
        "name": "Soldier", "tag": "enemy_soldier",
        "components": [
            {"type": "enemy_controller", "fields": fields},
            {"type": "Animation", "fields": {"clips": ["@anim:" + c for c in SOLDIER_CLIPS],
                                             "play_automatically": False}},
            # Player projectiles tagged "Bullet" are caught by this trigger.
            {"type": "CapsuleCollider", "fields": {"is_trigger": True, "center": [0, 0.95, 0],
                                                   "radius": 0.35, "height": 1.9}},
            {"type": "RigidBody", "fields": {"is_kinematic": True, "use_gravity": False,
                                             "freeze_rotation": True, "mass": 80}},
        ],
        "children": children,
    }}


# --- Clips ------------------------------------------------------------------------------------

def key(t, v):
    return {"t": round(t, 3), "v": v}


def clip(length, tracks):
    # "once": the soldier restarts its current clip whenever it ends.
    return {"length": length, "wrap": "once", "tracks": tracks}


def rot(path, keys):
    return {"path": path, "rotation": [key(t, v) for t, v in keys]}


def pos(path, keys):
    return {"path": path, "position": [key(t, v) for t, v in keys]}


def soldier_clips():
    still = [(0, [0, 0, 0]), (1.0, [0, 0, 0])]
    stride = 0.6
    fire = FIRE_CYCLE
    return {
        "soldier_idle": clip(1.0, [rot("Body", still)]),
        "soldier_aim": clip(0.5, [rot("Body/ArmR", [(0, [0, 0, 0]), (0.5, [-10, 0, 0])])]),
        "soldier_crouch": clip(0.6, [pos("Body", [(0, [0, HIP, 0]), (0.6, [0, HIP - 0.35, 0])])]),
        "soldier_flinch": clip(0.4, [rot("Body", [(0, [0, 0, 0]), (0.15, [-12, 0, 0]), (0.4, [0, 0, 0])])]),
        "soldier_run": clip(stride, [
            rot("LegL", [(0, [30, 0, 0]), (stride / 2, [-30, 0, 0]), (stride, [30, 0, 0])]),
            rot("LegR", [(0, [-30, 0, 0]), (stride / 2, [30, 0, 0]), (stride, [-30, 0, 0])]),
            rot("Body", [(0, [8, 0, 0]), (stride / 2, [10, 0, 0]), (stride, [8, 0, 0])]),
        ]),
        # The shot kicks the rifle arm up at the start of each cycle, then the soldier re-aims.
        "soldier_fire": clip(fire, [
            rot("Body/ArmR", [(0, [-14, 0, 0]), (0.12, [0, 0, 0]), (fire, [0, 0, 0])]),
            rot("Body", [(0, [-4, 0, 0]), (0.2, [0, 0, 0]), (fire, [0, 0, 0])]),
            # Feet planted, whatever the run left them at.
            rot("LegL", [(0, [0, 0, 0]), (fire, [0, 0, 0])]),
            rot("LegR", [(0, [0, 0, 0]), (fire, [0, 0, 0])]),
        ]),
        # Falls on its back.
        "soldier_death": clip(0.9, [
            rot("Body", [(0, [0, 0, 0]), (0.6, [-80, 0, 0]), (0.9, [-90, 0, 0])]),
            pos("Body", [(0, [0, HIP, 0]), (0.6, [0, 0.45, -0.3]), (0.9, [0, 0.25, -0.4])]),
            rot("LegL", [(0, [0, 0, 0]), (0.9, [-70, 0, 0])]),
            rot("LegR", [(0, [0, 0, 0]), (0.9, [-80, 0, 0])]),
            pos("LegL", [(0, [-0.12, HIP, 0]), (0.9, [-0.12, 0.2, 0])]),
            pos("LegR", [(0, [0.12, HIP, 0]), (0.9, [0.12, 0.2, 0])]),
        ]),
        # Thrown up and over by a blast.
        "soldier_blast_death": clip(1.2, [
            rot("Body", [(0, [0, 0, 0]), (0.5, [-120, 0, 20]), (1.2, [-90, 0, 10])]),
            pos("Body", [(0, [0, HIP, 0]), (0.4, [0, 2.2, -1.0]), (1.2, [0, 0.25, -1.8])]),
            rot("LegL", [(0, [0, 0, 0]), (1.2, [-90, 0, 0])]),
            rot("LegR", [(0, [0, 0, 0]), (1.2, [-100, 0, 0])]),
            pos("LegL", [(0, [-0.12, HIP, 0]), (0.4, [-0.12, 2.0, -0.9]), (1.2, [-0.12, 0.2, -1.6])]),
            pos("LegR", [(0, [0.12, HIP, 0]), (0.4, [0.12, 2.0, -0.9]), (1.2, [0.12, 0.2, -1.6])]),
        ]),
    }


# --- Projectiles and effects ------------------------------------------------------------------

# The rifle's aim ray passes through this layer. Projectiles in flight carry their trigger on
# it, so a bullet crossing the line of sight never catches the player's shot; their meshes are
# children on the ordinary layer and are drawn as before.
PASS_THROUGH_LAYER = 9


def projectile_body():
    # A kinematic body, so the player's collider passing through the trigger is reported.
    return [{"type": "SphereCollider", "fields": {"is_trigger": True, "radius": 0.15}},
            {"type": "RigidBody", "fields": {"is_kinematic": True, "use_gravity": False}}]


def enemy_bullet():
    return {"root": {
        "name": "EnemyBullet", "tag": "enemy_bullet", "layer": PASS_THROUGH_LAYER,
        "components": [{"type": "enemy_bullet_mover"}, *projectile_body(),
                       # Each bullet carries its own report, heard as it leaves the muzzle. The sound
                       # setting comes first, so the source is muted before it starts on waking.
                       {"type": "AudioPause1"},
                       {"type": "AudioSource", "fields": {"clip": "@clip:enemy_fire", "volume": 0.35}}],
        "children": [mesh("Tracer", [0, 0, 0], [0.04, 0.04, 0.5], "enemy_tracer")],
    }}


def enemy_rocket():
    return {"root": {
        "name": "EnemyRocket", "tag": "enemy_rocket", "layer": PASS_THROUGH_LAYER,
        "components": [
            {"type": "enemy_bullet_mover", "fields": {"is_rocket": True, "damage": 10}},
            {"type": "Damage", "fields": {"Effect": "@template:rocket_blast", "Damage": 20, "is_rocket": True}},
            *projectile_body()],
        "children": [
            mesh("Tube", [0, 0, 0], [0.12, 0.12, 0.6], "enemy_rocket"),
            mesh("Nose", [0, 0, 0.32], [0.12, 0.12, 0.14], "enemy_rocket", kind="sphere"),
            mesh("Flame", [0, 0, -0.38], [0.1, 0.1, 0.18], "enemy_blast", kind="sphere"),
        ],
    }}


def enemy_blood():
    return {"root": {
        "name": "Blood",
        "components": [
            {"type": "ParticleEffect", "fields": {"playing": True, "color": [0.62, 0.04, 0.03, 0.9], "size": 0.35,
                                                  "duration": 0.35, "destroy_when_done": True}},
            # Muted before the source starts on waking, as with the bullet.
            {"type": "AudioPause1"},
            {"type": "AudioSource", "fields": {"clip": "@clip:enemy_hit", "volume": 0.6}},
        ],
    }}


def rocket_blast():
    return {"root": {
        "name": "RocketBlast",
        "components": [
            {"type": "Explosion", "fields": {"Force": 300, "Radius": 6, "Sounds": ["@clip:blast"]}},
            {"type": "ParticleEffect", "fields": {"playing": True, "color": [1.0, 0.6, 0.2, 0.95], "size": 2.5,
                                                  "duration": 0.6, "destroy_when_done": True}},
            {"type": "Light", "fields": {"color": [1.0, 0.7, 0.35, 1], "intensity": 1.2, "shadows": "none"}},
            {"type": "FlashLight", "fields": {"LightMult": 2.0}},
        ],
    }}


def gun_mount():
    """A mount for a larger enemy (a vehicle): bullet bursts and rockets at the player in range."""
    return {"root": {
        "name": "GunMount", "tag": "Enemy",
        "components": [{"type": "enemy_weapon_controller", "fields": {
            "min_distance": 90, "fire_rate": 0.12, "has_rocket": True,
            "bullet_prefab": "@template:enemy_bullet", "rocket_prefab": "@template:enemy_rocket",
            "bullet_pos": "@/GunMount/Barrel/Muzzle"}}],
        "children": [
            mesh("Base", [0, 0.15, 0], [0.6, 0.3, 0.6], "enemy_gun", kind="cylinder"),
            mesh("Barrel", [0, 0.4, 0.5], [0.1, 0.1, 1.0], "enemy_gun",
                 children=[node("Muzzle", [0, 0, 0.55])]),
        ],
    }}


def main():
    for name, doc in MATERIALS.items():
        write("materials/%s.json" % name, doc)
    for name, doc in soldier_clips().items():
        write("anims/%s.json" % name, doc)
    write("templates/enemy_soldier.json", soldier(False))
    write("templates/enemy_paratrooper.json", soldier(True))
    write("templates/enemy_bullet.json", enemy_bullet())
    write("templates/enemy_rocket.json", enemy_rocket())
    write("templates/enemy_blood.json", enemy_blood())
    write("templates/rocket_blast.json", rocket_blast())
    write("templates/gun_mount.json", gun_mount())


if __name__ == "__main__":
    main()
