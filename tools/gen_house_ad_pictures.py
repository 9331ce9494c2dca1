#!/usr/bin/env python3
"""Draws the house ads' fallback pictures into content/textures/: the interstitial's built-in
picture (house_inst_fallback) and the icons of the maker's five other apps (house_icon_1..5),
shown until the promotion feed has delivered its own.

Standard library only; drawn with gen_textures' renderer. Run:  python3 tools/gen_house_ad_pictures.py
"""
import math

import gen_textures as tx

# (background top, background bottom, emblem colour) per icon.
ICON_COLOURS = [
    ((0.95, 0.55, 0.15), (0.75, 0.25, 0.10), (1.0, 0.95, 0.8)),
    ((0.30, 0.60, 0.95), (0.10, 0.25, 0.60), (1.0, 1.0, 1.0)),
    ((0.20, 0.75, 0.65), (0.05, 0.35, 0.40), (0.95, 0.95, 0.6)),
    ((0.60, 0.55, 0.50), (0.30, 0.25, 0.25), (1.0, 0.85, 0.3)),
    ((0.25, 0.20, 0.45), (0.05, 0.05, 0.15), (0.7, 0.9, 1.0)),
]


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def emblem(n, u, v):
    """True inside icon n's emblem (u, v centred on 0)."""
    r = math.hypot(u, v)
    if n == 0:  # a target
        return r < 0.32 and int(r / 0.08) % 2 == 0
    if n == 1:  # a plane's arrow
        return abs(u) < 0.32 - (v + 0.3) * 0.5 and -0.3 < v < 0.32 or (abs(u) < 0.06 and -0.35 < v < 0.3)
    if n == 2:  # waves
        return -0.3 < v < 0.3 and abs(v - 0.1 * math.sin(u * 14)) % 0.2 < 0.07 and abs(u) < 0.32
    if n == 3:  # a tower
        return abs(u) < 0.16 and -0.32 < v < 0.32 or (abs(u) < 0.26 and -0.34 < v < -0.2 and int((u + 1) * 12.5) % 2)
    return r < 0.3 and math.hypot(u + 0.12, v + 0.08) > 0.26  # a crescent moon


def icon(n):
    top, bottom, mark = ICON_COLOURS[n]

    def shade(u, v):
        if tx.rounded_box(u, v, 0.48, 0.48, 0.14) > 0:
            return (0, 0, 0, 0)
        if emblem(n, u - 0.5, v - 0.5):
            return (*mark, 1.0)
        return (*mix(top, bottom, v), 1.0)
    return shade


def interstitial(u, v):
    """A range at dusk: sky, hills, a target board and a framed band for the title area."""
    sky = mix((0.98, 0.62, 0.30), (0.20, 0.22, 0.45), 1 - v)
    hill = 0.72 + 0.05 * math.sin(u * 9.0) + 0.03 * math.sin(u * 23.0)
    if v > hill:
        col = mix((0.20, 0.32, 0.18), (0.08, 0.14, 0.08), (v - hill) / (1 - hill))
    else:
        col = sky
    # The board stands on the hill, left of centre.
    du, dv = (u - 0.34) * 1.6, v - 0.50
    r = math.hypot(du, dv)
    if r < 0.2:
        ring = int(r / 0.02)
        col = (0.95, 0.85, 0.2) if ring < 2 else ((0.9, 0.15, 0.12) if ring % 2 else (0.97, 0.97, 0.95))
    # A band on the right that frames the slogan area.
    if 0.58 < u < 0.94 and 0.28 < v < 0.52:
        edge = min(u - 0.58, 0.94 - u, v - 0.28, 0.52 - v)
        col = (1.0, 0.82, 0.25) if edge < 0.008 else mix(col, (0.05, 0.07, 0.10), 0.75)
        # Three stars in the band.
        for k in range(3):
            cu, cv = 0.66 + 0.1 * k, 0.40
            a = math.atan2(v - cv, (u - cu) * 1.6)
            rr = math.hypot((u - cu) * 1.6, v - cv)
            if rr < 0.035 * (0.6 + 0.4 * math.cos(5 * a)):
                col = (1.0, 0.85, 0.3)
    return (*col, 1.0)


PICTURES = [("house_inst_fallback", 320, 200, interstitial, 2)] + [
    ("house_icon_%d" % (n + 1), 96, 96, icon(n), 3) for n in range(5)]


def main():
    for name, w, h, shade, samples in PICTURES:
        tx.write_png(name, w, h, tx.render(w, h, shade, samples))
        print("textures/%s.png %dx%d" % (name, w, h))


if __name__ == "__main__":
    main()
