#!/usr/bin/env python3
"""Draws the bundled PNG textures of the level scene into content/textures/.

Standard library only; every picture is drawn from shapes with 3x3 supersampling so edges are
smooth. Run from anywhere:  python3 tools/gen_textures.py
The output is committed, so the build never needs Python.
"""
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "content", "textures")

# Ring face: ten rings of 0.1 world units each on a face 2.2 units across (the board template's
# face box), so ring i reaches (i + 1) / 11 of the half width.
RING_COUNT = 10
FACE_HALF_WIDTH = 1.1
RING_WIDTH = 0.1


def write_png(name, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples with 0..255 components."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for r, g, b, a in row:
            raw += bytes((r, g, b, a))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9))
    png += chunk(b"IEND", b"")
    with open(os.path.join(OUT, name + ".png"), "wb") as f:
        f.write(png)


def render(width, height, shade, samples=3):
    """shade(u, v) -> (r, g, b, a) floats 0..1 for u, v in 0..1 (v = 0 at the top row)."""
    rows = []
    n = samples * samples
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sy in range(samples):
                for sx in range(samples):
                    u = (x + (sx + 0.5) / samples) / width
                    v = (y + (sy + 0.5) / samples) / height
                    r, g, b, a = shade(u, v)
                    # Premultiplied while averaging, so transparent samples add no colour.
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            a = acc[3] / n
            if a > 0:
                px = (acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a)
            else:
                px = (0.0, 0.0, 0.0, 0.0)
            row.append(tuple(max(0, min(255, int(round(c * 255)))) for c in px))
        rows.append(row)
    return rows


def hex_color(text, alpha=1.0):
    text = text.lstrip("#")
    return (int(text[0:2], 16) / 255, int(text[2:4], 16) / 255, int(text[4:6], 16) / 255, alpha)


CLEAR = (0.0, 0.0, 0.0, 0.0)
WHITE = (1.0, 1.0, 1.0, 1.0)


def in_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i in range(len(points)):
        xi, yi = points[i]
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def segment_distance(px, py, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy)))
    return math.hypot(px - (ax + t * dx), py - (ay + t * dy))


def rounded_box(u, v, half_w, half_h, radius):
    """Signed distance to a rounded rectangle centred at 0.5, 0.5 (negative inside)."""
    qx = abs(u - 0.5) - half_w + radius
    qy = abs(v - 0.5) - half_h + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def ring_face(u, v):
    # Distance from the centre in world units on the face.
    d = math.hypot(u - 0.5, v - 0.5) * 2.0 * FACE_HALF_WIDTH
    line = 0.006  # dark line between rings, world units
    board = hex_color("#6b4f33")
    if d > RING_COUNT * RING_WIDTH + line:
        return board
    index = min(int(d / RING_WIDTH), RING_COUNT - 1)
    edge = abs(d - round(d / RING_WIDTH) * RING_WIDTH)
    if edge < line and d > 0.02:
        return hex_color("#1a1a1a")
    if index == 0:
        # The bullseye: red with a small white dot, impossible to miss at range.
        return WHITE if d < 0.022 else hex_color("#d7261e")
    if index == 1:
        return hex_color("#f2c230")
    return hex_color("#f4f1e8") if index % 2 == 1 else hex_color("#243447")


def scope_overlay(u, v):
    x, y = u - 0.5, v - 0.5
    r = math.hypot(x, y)
    lens = 0.5  # the circle touches the square's sides
    if r > lens:
        return hex_color("#000000")
    # A soft dark rim inside the tube.
    rim = max(0.0, (r - 0.445) / (lens - 0.445))
    base = (0.0, 0.0, 0.0, 0.55 * rim * rim)
    # Duplex reticle: thick posts outside, thin hair near the centre, open middle.
    ax, ay = abs(x), abs(y)
    thin, thick = 0.0022, 0.009
    on_hair = (ax < thin and ay < 0.30 and ay > 0.012) or (ay < thin and ax < 0.30 and ax > 0.012)
    on_post = (ax < thick and ay >= 0.30) or (ay < thick and ax >= 0.30)
    # Mil dots along both hairs.
    for k in range(1, 5):
        m = k * 0.055
        if math.hypot(ax - m, ay) < 0.0065 or math.hypot(ax, ay - m) < 0.0065:
            on_hair = True
    if on_hair or on_post:
        return (0.05, 0.05, 0.05, 1.0)
    if r < 0.0035:
        return hex_color("#e02020")
    return base


def star_points(cx, cy, outer, inner, spikes=5):
    pts = []
    for k in range(spikes * 2):
        ang = -math.pi / 2 + k * math.pi / spikes
        rad = outer if k % 2 == 0 else inner
        pts.append((cx + rad * math.cos(ang), cy + rad * math.sin(ang)))
    return pts


STAR = star_points(0.5, 0.53, 0.47, 0.2)
STAR_INNER = star_points(0.5, 0.53, 0.40, 0.17)


def star(u, v):
    if in_polygon(u, v, STAR_INNER):
        # Light from the top left.
        t = (u + v) * 0.5
        return (1.0, 0.86 - 0.18 * t, 0.22 - 0.15 * t, 1.0)
    if in_polygon(u, v, STAR):
        return hex_color("#b57b00")
    return CLEAR


def star_empty(u, v):
    if in_polygon(u, v, STAR_INNER):
        return hex_color("#3a3f47", 0.9)
    if in_polygon(u, v, STAR):
        return hex_color("#8a8f98")
    return CLEAR


def tick(u, v):
    a, b, c = (0.18, 0.52), (0.42, 0.76), (0.84, 0.24)
    d = min(segment_distance(u, v, *a, *b), segment_distance(u, v, *b, *c))
    if d < 0.075:
        return hex_color("#2fbf4a")
    if d < 0.105:
        return hex_color("#145a22")
    return CLEAR


def icon_medic(u, v):
    if math.hypot(u - 0.5, v - 0.5) > 0.47:
        return CLEAR
    if (abs(u - 0.5) < 0.11 and abs(v - 0.5) < 0.32) or (abs(v - 0.5) < 0.11 and abs(u - 0.5) < 0.32):
        return hex_color("#e3262b")
    return WHITE


PLANE = [(0.50, 0.06), (0.56, 0.20), (0.56, 0.40), (0.94, 0.62), (0.94, 0.70), (0.56, 0.58),
         (0.55, 0.80), (0.70, 0.90), (0.70, 0.95), (0.50, 0.90), (0.30, 0.95), (0.30, 0.90),
         (0.45, 0.80), (0.44, 0.58), (0.06, 0.70), (0.06, 0.62), (0.44, 0.40), (0.44, 0.20)]


def icon_air_strike(u, v):
    return WHITE if in_polygon(u, v, PLANE) else CLEAR


def icon_pause(u, v):
    if 0.24 < v < 0.76 and (0.26 < u < 0.42 or 0.58 < u < 0.74):
        return WHITE
    return CLEAR


def icon_bullet(u, v):
    # A cartridge standing up: pointed copper tip over a brass case.
    x = abs(u - 0.5)
    if 0.38 < v < 0.92 and x < 0.16:
        return hex_color("#d9a441") if x < 0.12 else hex_color("#9c6f1e")
    if 0.08 < v <= 0.38:
        width = 0.16 * math.sqrt(max(0.0, (v - 0.08) / 0.30))
        if x < width:
            return hex_color("#c46a2b")
    return CLEAR


def icon_coin(u, v):
    r = math.hypot(u - 0.5, v - 0.5)
    if r > 0.46:
        return CLEAR
    if r > 0.38:
        return hex_color("#c98a00")
    if abs(u - 0.5) < 0.05 and abs(v - 0.5) < 0.2:
        return hex_color("#c98a00")
    return hex_color("#ffd23a")


def icon_heart(u, v):
    x = (u - 0.5) * 2.6
    y = (0.45 - v) * 2.6
    f = (x * x + y * y - 1) ** 3 - x * x * y ** 3
    return hex_color("#e0303a") if f < 0 else CLEAR


SHIELD = [(0.50, 0.06), (0.86, 0.18), (0.84, 0.52), (0.72, 0.76), (0.50, 0.94), (0.28, 0.76),
          (0.16, 0.52), (0.14, 0.18)]


def icon_shield(u, v):
    # Armour: a steel-blue shield with a lighter left half.
    if not in_polygon(u, v, SHIELD):
        return CLEAR
    return hex_color("#9cc2ec") if u < 0.5 else hex_color("#5f8fc8")


def button(u, v):
    d = rounded_box(u, v, 0.49, 0.46, 0.2)
    if d > 0:
        return CLEAR
    shade = 1.0 - 0.18 * v  # lighter at the top
    if d > -0.035:
        return (0.75 * shade, 0.75 * shade, 0.75 * shade, 1.0)
    return (shade, shade, shade, 1.0)


def time_bar(u, v):
    return WHITE if rounded_box(u, v, 0.5, 0.4, 0.4) <= 0 else CLEAR


def damage_vignette(u, v):
    # White so the warning can tint it; opaque at the edges, clear in the middle.
    x, y = (u - 0.5) * 2.0, (v - 0.5) * 2.0
    r = math.sqrt((x * x + y * y) / 2.0)
    a = max(0.0, min(1.0, (r - 0.45) / 0.55))
    return (1.0, 1.0, 1.0, a * a)


# Blobs of the second weapon's woodland camouflage: (u, v, radius, colour), tiled seamlessly.
CAMO_BLOBS = [(0.15, 0.2, 0.18, 0), (0.55, 0.1, 0.15, 1), (0.8, 0.45, 0.2, 2), (0.35, 0.6, 0.17, 1),
              (0.65, 0.8, 0.16, 0), (0.1, 0.85, 0.14, 2), (0.45, 0.35, 0.1, 2), (0.9, 0.05, 0.12, 0)]
CAMO_COLOURS = [(0.23, 0.30, 0.16), (0.42, 0.34, 0.22), (0.12, 0.14, 0.10)]


def rifle_camo(u, v):
    r, g, b = 0.50, 0.48, 0.34
    for bu, bv, radius, colour in CAMO_BLOBS:
        du = min(abs(u - bu), 1 - abs(u - bu))
        dv = min(abs(v - bv), 1 - abs(v - bv))
        # A little wobble on the edge so the blobs are not circles.
        wobble = 0.03 * math.sin(7 * math.atan2(dv, du + 1e-9))
        if math.hypot(du, dv * 1.3) < radius + wobble:
            r, g, b = CAMO_COLOURS[colour]
    return r, g, b, 1.0


# --- Store pictures: item cards, tabs and the coin packs ------------------------------------

def store_card(u, v):
    """The back of an item card: a dark rounded panel with a lighter band at the top."""
    d = rounded_box(u, v, 0.49, 0.49, 0.08)
    if d > 0:
        return CLEAR
    if d > -0.012:
        return hex_color("#5b6b82")
    shade = 0.16 + 0.10 * max(0.0, 1.0 - v * 2.5)
    return (shade * 0.8, shade * 0.95, shade * 1.25, 1.0)


def store_highlight(u, v):
    """A gold frame with a soft glow outside, clear inside: the chosen card or tab."""
    d = rounded_box(u, v, 0.47, 0.47, 0.09)
    if abs(d) < 0.014:
        return hex_color("#ffd23a")
    if 0 < d < 0.03:
        return (1.0, 0.82, 0.25, 0.6 * (1.0 - d / 0.03))
    return CLEAR


def store_tab(u, v):
    """A category tab: rounded on the left, square where it meets the pages on the right."""
    qx = max(0.0, 0.24 - u)
    qy = max(0.0, abs(v - 0.5) - 0.26)
    left = math.hypot(qx, qy) > 0.22 and u < 0.24
    if left or u > 0.99 or v < 0.04 or v > 0.96:
        return CLEAR
    shade = 1.0 - 0.2 * v
    return (shade, shade, shade, 1.0)


def store_item_medic(u, v):
    """A medic case: red case with a handle, a white plate and a red cross."""
    if 0.30 < u < 0.70 and 0.14 < v < 0.30 and not (0.37 < u < 0.63 and 0.19 < v < 0.30):
        return hex_color("#8a1d1d")
    d = rounded_box(u, v * 1.0 + 0.06, 0.40, 0.30, 0.07)
    if d > 0:
        return CLEAR
    if d > -0.02:
        return hex_color("#8a1d1d")
    plate = rounded_box(u, v + 0.06, 0.20, 0.20, 0.04)
    if plate < 0:
        x, y = abs(u - 0.5), abs(v + 0.06 - 0.5)
        if (x < 0.055 and y < 0.15) or (y < 0.055 and x < 0.15):
            return hex_color("#e3262b")
        return WHITE
    return hex_color("#d23a3a") if v > 0.5 else hex_color("#e24a45")


def store_item_air_strike(u, v):
    """A jet diving over an orange sun, with a gun sight's cross."""
    x, y = (u - 0.5) / 0.8 + 0.5, (v - 0.5) / 0.8 + 0.5
    if in_polygon(x, y, PLANE):
        return hex_color("#eef2f6")
    r = math.hypot(u - 0.5, v - 0.5)
    if abs(r - 0.44) < 0.015 or (r < 0.44 and (abs(u - 0.5) < 0.008 or abs(v - 0.5) < 0.008)):
        return hex_color("#ffd23a")
    if r < 0.40:
        t = r / 0.40
        return (0.95, 0.55 - 0.25 * t, 0.15, 1.0)
    return CLEAR


VEST = [(0.22, 0.10), (0.38, 0.10), (0.50, 0.22), (0.62, 0.10), (0.78, 0.10), (0.90, 0.32),
        (0.86, 0.90), (0.14, 0.90), (0.10, 0.32)]


def store_item_armour(u, v):
    """A body-armour vest with two steel plates."""
    if not in_polygon(u, v, VEST):
        return CLEAR
    for cx in (0.33, 0.67):
        if rounded_box(u - cx + 0.5, v - 0.56 + 0.5, 0.13, 0.22, 0.04) < 0:
            return hex_color("#9cc2ec") if u < cx else hex_color("#6f9fd6")
    if abs(v - 0.84) < 0.02:
        return hex_color("#2d3a28")
    return hex_color("#4a5a3a") if u < 0.5 else hex_color("#3e4d31")


def store_coin_pack(u, v):
    """A stack of gold coins with one standing in front."""
    front = math.hypot(u - 0.62, v - 0.56)
    if front < 0.30:
        if front > 0.25:
            return hex_color("#c98a00")
        if abs(u - 0.62) < 0.035 and abs(v - 0.56) < 0.14:
            return hex_color("#c98a00")
        return hex_color("#ffd23a")
    for i in range(5):
        cy = 0.80 - 0.09 * i
        e = ((u - 0.32) / 0.24) ** 2 + ((v - cy) / 0.07) ** 2
        if e < 1.0:
            return hex_color("#ffd23a") if e < 0.6 else hex_color("#c98a00")
    return CLEAR


def store_textures():
    return [
        ("store_card", 192, 192, store_card),
        ("store_highlight", 192, 192, store_highlight),
        ("store_tab", 256, 96, store_tab),
        ("store_item_medic", 192, 192, store_item_medic),
        ("store_item_air_strike", 192, 192, store_item_air_strike),
        ("store_item_armour", 192, 192, store_item_armour),
        ("store_coin_pack", 192, 192, store_coin_pack),
    ]


TEXTURES = [
    ("ring_face", 512, 512, ring_face),
    ("scope_overlay", 512, 512, scope_overlay),
    ("star", 128, 128, star),
    ("star_empty", 128, 128, star_empty),
    ("tick", 128, 128, tick),
    ("icon_medic", 128, 128, icon_medic),
    ("icon_air_strike", 128, 128, icon_air_strike),
    ("icon_pause", 128, 128, icon_pause),
    ("icon_bullet", 64, 128, icon_bullet),
    ("icon_coin", 96, 96, icon_coin),
    ("icon_heart", 96, 96, icon_heart),
    ("icon_shield", 96, 96, icon_shield),
    ("button", 256, 96, button),
    ("time_bar", 256, 24, time_bar),
    ("damage_vignette", 320, 200, damage_vignette),
    ("rifle_camo", 64, 64, rifle_camo),
]


def main():
    import tex_selection  # the menu's mission and level buttons
    os.makedirs(OUT, exist_ok=True)
    for name, w, h, shade in TEXTURES + store_textures() + tex_selection.TEXTURES:
        write_png(name, w, h, render(w, h, shade))
        print("textures/%s.png %dx%d" % (name, w, h))


if __name__ == "__main__":
    main()
