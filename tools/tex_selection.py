"""Pictures of the mission and level buttons of the menu, drawn by tools/gen_textures.py:
one card per mission (a landscape of its range under its sky), the locked card, and the open and
locked level buttons. Each is a shade(u, v) function, v = 0 at the top row.
Standard library only.
"""
import math

from gen_textures import CLEAR, hex_color, in_polygon, rounded_box


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def padlock(u, v, cx, cy, size, body, shackle):
    """A padlock centred at cx, cy, `size` high; None outside it."""
    x, y = (u - cx) / size, (v - cy) / size
    if abs(x) < 0.34 and -0.05 < y < 0.45:
        # The keyhole.
        if math.hypot(x, y - 0.15) < 0.07 or (abs(x) < 0.03 and 0.15 < y < 0.32):
            return hex_color("#1b1e23")
        return body
    r = math.hypot(x, y + 0.05)
    if y < -0.03 and 0.17 < r < 0.27:
        return shackle
    return None


# Each range: sky top, sky bottom, far hills, near ground, the line of the far hills and of the
# near ground as sums of waves (amplitude, frequency, phase), the sun's place.
RANGES = [
    # Desert: a hot pale sky over dunes.
    {"sky": ("#f0a14a", "#fbe3a8"), "far": "#c98c4f", "near": "#e0b071",
     "far_line": (0.52, [(0.05, 1.3, 0.4), (0.02, 3.1, 1.0)]),
     "near_line": (0.70, [(0.04, 1.9, 2.0), (0.015, 4.3, 0.2)]), "sun": (0.74, 0.36, 0.08, "#fff4d6")},
    # Forest: green hills with dark tree tops.
    {"sky": ("#6aa9dc", "#d3ecf7"), "far": "#3f6f48", "near": "#2f5a36",
     "far_line": (0.50, [(0.06, 2.2, 0.8), (0.03, 9.0, 0.3)]),
     "near_line": (0.68, [(0.03, 2.7, 1.4), (0.025, 17.0, 0.0)]), "sun": (0.24, 0.34, 0.06, "#fffbe8")},
    # Mountains: snowy peaks at dusk.
    {"sky": ("#39406f", "#b7a3c9"), "far": "#d9e2ee", "near": "#8b9bb0",
     "far_line": (0.46, [(0.14, 2.0, 0.3), (0.05, 5.3, 1.7)]),
     "near_line": (0.72, [(0.05, 3.0, 0.9), (0.02, 7.0, 0.4)]), "sun": (0.78, 0.30, 0.045, "#f4ecff")},
]


def wave(u, line):
    base, waves = line
    return base - sum(a * math.sin(2 * math.pi * f * u + p) for a, f, p in waves)


# Height over width of a card, so round things stay round.
ASPECT = 240 / 192


def card_edge(u, v):
    """Signed distance to the card's rounded outline (negative inside)."""
    return rounded_box(u, v, 0.48, 0.485, 0.08)


def range_card(k):
    r = RANGES[k]

    def shade(u, v):
        d = card_edge(u, v)
        if d > 0:
            return CLEAR
        if d > -0.02:
            return hex_color("#f2c230")  # a gold frame
        sx, sy, radius, sun = r["sun"]
        if v > wave(u, r["near_line"]):
            # A target board standing on the near ground.
            board = math.hypot(u - 0.5, (v - 0.80) * ASPECT)
            if board < 0.07:
                ring = int(board / 0.0175)
                return hex_color("#d7261e") if ring == 0 else (hex_color("#f4f1e8") if ring % 2 else hex_color("#243447"))
            return mix(hex_color(r["near"]), hex_color("#000000"), (v - 0.7) * 0.8)
        if v > wave(u, r["far_line"]):
            return hex_color(r["far"])
        if math.hypot(u - sx, (v - sy) * ASPECT) < radius:
            return hex_color(sun)
        return mix(hex_color(r["sky"][0]), hex_color(r["sky"][1]), v / 0.7)

    return shade


def mission_locked(u, v):
    d = card_edge(u, v)
    if d > 0:
        return CLEAR
    if d > -0.02:
        return hex_color("#5d636d")
    lock = padlock(u, v, 0.5, 0.40, 0.36, hex_color("#9aa1ab"), hex_color("#c3c8cf"))
    if lock:
        return lock
    return mix(hex_color("#2a3038"), hex_color("#1a1e24"), v)


def level_open(u, v):
    d = rounded_box(u, v, 0.49, 0.47, 0.16)
    if d > 0:
        return CLEAR
    if d > -0.04:
        return hex_color("#f2c230")
    return mix(hex_color("#3b78c8"), hex_color("#1d447d"), v)


def level_locked(u, v):
    d = rounded_box(u, v, 0.49, 0.47, 0.16)
    if d > 0:
        return CLEAR
    if d > -0.04:
        return hex_color("#5d636d")
    lock = padlock(u, v, 0.5, 0.33, 0.34, hex_color("#8a9099"), hex_color("#aab0b8"))
    if lock:
        return lock
    return mix(hex_color("#363c45"), hex_color("#23272e"), v)


TEXTURES = [
    ("mission_1", 192, 240, range_card(0)),
    ("mission_2", 192, 240, range_card(1)),
    ("mission_3", 192, 240, range_card(2)),
    ("mission_locked", 192, 240, mission_locked),
    ("level_open", 150, 100, level_open),
    ("level_locked", 150, 100, level_locked),
]
