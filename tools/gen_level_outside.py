#!/usr/bin/env python3
"""Draws the ground beyond each level's outer wall: two band pictures per level, one across the top
and the bottom (Sprites/Map/LevelN_Outside_H), one down the sides (_V), reaching from the floor's edge
to the level's boundary markers, so the camera can show past the walls when it centres the Daru.
Run it after moving a level's markers (it reads them from the scenes) and place the bands as the
scene's object "Outside" does (the positions are printed). Deterministic: the same pictures every run.

  tools/gen_level_outside.py
"""
import json
import os
import random

PPU = 20
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Resources', 'Sprites', 'Map') + os.sep

def sprite(w, h, bg, shapes):
    # dimmed as a whole: out of bounds reads darker than the floor
    shapes = shapes + [{"kind": "rect", "center": [w / 2, h / 2], "size": [w, h], "color": "@shadow"}]
    return {"type": "Sprite", "size": [w, h], "pixelsPerUnit": PPU, "filter": "point", "background": bg,
            "shapes": shapes}

def r2(v): return round(v, 1)

def forest(w, h, seed):
    # canopy seen from above: overlapping crowns, darker gaps
    rnd = random.Random(seed); s = []
    for _ in range(int(w * h / 1500)):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h); r = rnd.uniform(22, 40)
        s.append({"kind": "ellipse", "center": [r2(x), r2(y - r * 0.25)], "radius": [r2(r), r2(r * 0.8)], "color": "@shadow"})
    for _ in range(int(w * h / 1300)):
        x, y = rnd.uniform(-10, w + 10), rnd.uniform(-10, h + 10); r = rnd.uniform(20, 34)
        s.append({"kind": "ellipse", "center": [r2(x), r2(y)], "radius": [r2(r), r2(r * 0.9)], "color": "@greenDark",
                  "outline": "@ink", "outlineWidth": 2})
        s.append({"kind": "ellipse", "center": [r2(x - r * 0.25), r2(y + r * 0.25)], "radius": [r2(r * 0.45), r2(r * 0.38)],
                  "color": "@green"})
    return sprite(w, h, "@greenDark", s)

def rooftops(w, h, seed):
    # blocks of roofs between dark alleys, with vents and water tanks
    rnd = random.Random(seed); s = []
    roofs = ["@purple", "@blue", "@inkSoft", "@brown"]
    y = 6
    while y < h - 20:
        bh = rnd.uniform(90, 160); bh = min(bh, h - 6 - y)
        x = 6
        while x < w - 20:
            bw = min(rnd.uniform(90, 180), w - 6 - x)
            c = rnd.choice(roofs)
            s.append({"kind": "rect", "center": [r2(x + bw / 2), r2(y + bh / 2)], "size": [r2(bw), r2(bh)], "color": "@greyLight"})
            s.append({"kind": "rect", "center": [r2(x + bw / 2), r2(y + bh / 2)], "size": [r2(bw - 8), r2(bh - 8)], "color": c})
            for _ in range(rnd.randint(1, 3)):
                vx, vy = rnd.uniform(x + 16, x + bw - 16), rnd.uniform(y + 16, y + bh - 16)
                if rnd.random() < 0.5:
                    s.append({"kind": "rect", "center": [r2(vx), r2(vy)], "size": [18, 14], "color": "@grey", "outline": "@ink", "outlineWidth": 2})
                else:
                    s.append({"kind": "ellipse", "center": [r2(vx), r2(vy)], "radius": [10, 10], "color": "@greyLight", "outline": "@grey", "outlineWidth": 2})
            x += bw + rnd.uniform(10, 18)
        y += bh + rnd.uniform(10, 18)
    return sprite(w, h, "@ink", s)

def backstage(w, h, seed):
    # the dark building around the hall: wall panels and a few warm bulbs
    rnd = random.Random(seed); s = []
    for x in range(0, w, 40):
        s.append({"kind": "rect", "center": [x + 20, h / 2], "size": [34, h], "color": "@purple"})
        s.append({"kind": "line", "from": [x + 20, 0], "to": [x + 20, h], "width": 2, "color": "@inkSoft"})
    for y in range(0, h, 24):
        s.append({"kind": "line", "from": [0, y], "to": [w, y], "width": 2, "color": "@shadow"})
    for _ in range(int(w * h / 9000)):
        x, y = rnd.uniform(10, w - 10), rnd.uniform(10, h - 10)
        s.append({"kind": "ellipse", "center": [r2(x), r2(y)], "radius": [9, 9], "color": "@shadow"})
        s.append({"kind": "ellipse", "center": [r2(x), r2(y)], "radius": [3, 3], "color": "@gold"})
    return sprite(w, h, "@ink", s)

SCENES = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'assets', 'Scenes') + os.sep


def markers(n):
    """The level's boundary markers: half width (the wider side), top y and bottom y."""
    scene = json.load(open(SCENES + f'Level{n}.json', encoding='utf-8'))
    bound = next(o for o in scene['objects'] if o.get('tag') == 'C_显示同步边界')
    at = {c['name']: c['transform']['position'] for c in bound['children']}
    return max(-at['左'][0], at['右'][0]), at['上'][1], at['下'][1]


# level: (floor half width, floor half height, style); the markers come from the scene
floors = {1: (15, 30, forest), 2: (16, 32, rooftops), 3: (17, 28, backstage)}
levels = {n: (fw, fh, *markers(n), style) for n, (fw, fh, style) in floors.items()}
placements = {}
for n, (fw, fh, bw, top, bottom, style) in levels.items():
    band_h = max(top - fh, -bottom - fh) + 0.5       # units
    band_w = 2 * bw + 1
    side_w = bw - fw + 0.5
    h_px, w_px, sw_px, sh_px = int(band_h * PPU), int(band_w * PPU), int(side_w * PPU), int(2 * fh * PPU)
    with open(OUT + f'Level{n}_Outside_H.json', 'w') as f:
        json.dump(style(w_px, h_px, 10 * n + 1), f, ensure_ascii=False)
    with open(OUT + f'Level{n}_Outside_V.json', 'w') as f:
        json.dump(style(sw_px, sh_px, 10 * n + 2), f, ensure_ascii=False)
    placements[n] = {"top": [0, fh + band_h / 2], "bottom": [0, -fh - band_h / 2],
                     "left": [-fw - side_w / 2, 0], "right": [fw + side_w / 2, 0]}
print(json.dumps(placements))
