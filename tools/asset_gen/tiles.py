# The level's things: ground, toggle blocks, beam, spikes, spring, belts, belt switch, door, coin, hammer.
from pixel import (Canvas, strip, KEY, OUTLINE, WHITE, GRASS, GRASS_LIGHT, GRASS_DARK, EARTH,
                   EARTH_LIGHT, EARTH_DARK, BLOCK, BLOCK_LIGHT, BLOCK_DARK, STEEL, STEEL_LIGHT,
                   STEEL_DARK, RED, RED_LIGHT, RED_DARK, GOLD, GOLD_LIGHT, GOLD_DARK, WOOD,
                   WOOD_LIGHT, WOOD_DARK, BELT, BELT_LIGHT, YELLOW, GREEN_BTN, GREEN_BTN_LIGHT,
                   SHADOW, PIG, PIG_LIGHT, PIG_DARK, NIGHT_DARK)

# Specks of the earth, repeated in every ground cell so that cells tile without seams.
_EARTH_SPECKS = [
    (2, 3, EARTH_DARK), (3, 3, EARTH_DARK), (12, 1, EARTH_LIGHT), (8, 6, EARTH_DARK),
    (15, 8, EARTH_DARK), (16, 8, EARTH_DARK), (16, 9, EARTH_DARK), (4, 11, EARTH_LIGHT),
    (5, 11, EARTH_LIGHT), (10, 13, EARTH_DARK), (18, 14, EARTH_LIGHT), (1, 16, EARTH_DARK),
    (7, 17, EARTH_LIGHT), (13, 18, EARTH_DARK), (14, 18, EARTH_DARK), (11, 8, EARTH_LIGHT),
]


def _earth():
    c = Canvas(20, 20, EARTH)
    for x, y, col in _EARTH_SPECKS:
        c.put(x, y, col)
    # a pebble
    c.rect(5, 6, 3, 2, EARTH_LIGHT)
    c.rect(5, 8, 3, 1, EARTH_DARK)
    return c


def ground_under():
    return _earth()


def ground_top():
    c = _earth()
    c.rect(0, 0, 20, 5, GRASS)
    c.rect(0, 0, 20, 1, GRASS_LIGHT)
    # a ragged lower edge of the turf, same at both sides so neighbours join
    drips = [0, 1, 1, 2, 1, 0, 0, 1, 3, 2, 1, 0, 1, 2, 2, 1, 0, 0, 1, 1]
    for x, d in enumerate(drips):
        c.rect(x, 5, 1, d, GRASS)
        c.put(x, 5 + d, GRASS_DARK)
    for x in (3, 9, 14, 18):
        c.put(x, 1, GRASS_LIGHT)
        c.put(x, 2, GRASS_LIGHT)
    for x in (6, 12, 17):
        c.put(x, 3, GRASS_DARK)
    return c


def toggle_block():
    c = Canvas(20, 20)
    c.bevel(0, 0, 20, 20, BLOCK, BLOCK_LIGHT, BLOCK_DARK, edge=2)
    # a raised stud: the block can be taken away
    c.rect(7, 7, 6, 6, BLOCK_DARK)
    c.rect(7, 7, 5, 5, BLOCK_LIGHT)
    c.rect(8, 8, 4, 4, BLOCK)
    return c


def toggle_slot():
    c = Canvas(20, 20)
    for i in range(20):
        on = (i % 5) < 3
        if on:
            for x, y in ((i, 0), (i, 19), (0, i), (19, i)):
                c.put(x, y, BLOCK_DARK)
            for x, y in ((i, 1), (i, 18), (1, i), (18, i)):
                if 1 <= i <= 18:
                    c.put(x, y, BLOCK_LIGHT)
    c.rect(8, 8, 4, 4, BLOCK_LIGHT)
    c.rect(9, 9, 2, 2, KEY)
    return c


def beam():
    c = Canvas(20, 20)
    c.rect(0, 0, 20, 7, WOOD)
    c.rect(0, 1, 20, 1, WOOD_LIGHT)
    c.rect(0, 0, 20, 1, OUTLINE)
    c.rect(0, 7, 20, 1, OUTLINE)
    c.rect(0, 5, 20, 1, WOOD_DARK)
    for x, y, n in ((3, 3, 5), (12, 4, 4)):
        c.rect(x, y, n, 1, WOOD_DARK)
    for x in (2, 17):
        c.put(x, 3, STEEL_LIGHT)
    # brackets underneath, so it reads as something fixed to stand on
    for x in (4, 14):
        c.rect(x, 8, 2, 3, WOOD_DARK)
        c.rect(x, 11, 2, 1, OUTLINE)
        c.put(x - 1, 8, OUTLINE)
        c.put(x - 1, 9, OUTLINE)
        c.put(x - 1, 10, OUTLINE)
        c.put(x + 2, 8, OUTLINE)
        c.put(x + 2, 9, OUTLINE)
        c.put(x + 2, 10, OUTLINE)
    return c


def spikes():
    c = Canvas(20, 20)
    c.rect(0, 15, 20, 5, STEEL_DARK)
    c.rect(0, 15, 20, 1, STEEL)
    for i in range(4):
        x0 = i * 5
        # teeth a little wider than their spacing, so they stand shoulder to shoulder
        c.polygon([(x0 - 1.5, 15), (x0 + 2.5, 4), (x0 + 6.5, 15)], STEEL)
        c.polygon([(x0 + 2.5, 4), (x0 + 6.5, 15), (x0 + 2.5, 15)], STEEL_DARK)
        c.put(x0 + 2, 6, STEEL_LIGHT)
        c.put(x0 + 2, 7, STEEL_LIGHT)
        c.put(x0 + 2, 4, WHITE)
    # outline the teeth against the sky, not the plate's sides that meet the next cell
    c.outline(rows=17)
    c.rect(0, 19, 20, 1, OUTLINE)
    return c


def spring():
    c = Canvas(20, 20)
    c.rect(3, 17, 14, 3, STEEL_DARK)
    c.rect(3, 17, 14, 1, STEEL)
    for i, y in enumerate(range(9, 17, 2)):
        x0, x1 = (5, 14) if i % 2 == 0 else (6, 15)
        c.line(x0, y, x1, y + 1, STEEL_LIGHT)
        c.line(x0, y + 1, x1, y + 2, STEEL)
    c.rect(2, 6, 16, 3, RED)
    c.rect(2, 6, 16, 1, RED_LIGHT)
    c.outline()
    return c


def _belt(kind, direction):
    """kind: 'middle', 'right' or 'left' end piece; direction +1 or -1; band on rows 0..11."""
    c = Canvas(20, 20)
    x0 = 3 if kind == "left" else 0
    x1 = 16 if kind == "right" else 19
    c.rect(x0, 1, x1 - x0 + 1, 10, BELT)
    if kind == "left":
        c.ellipse(3.5, 6, 3.5, 5, BELT)
    if kind == "right":
        c.ellipse(16.5, 6, 3.5, 5, BELT)
    # tread on top and bottom, marked every four pixels, offset by direction
    for x in range(0, 20):
        if c.get(x, 1) == BELT:
            c.put(x, 1, BELT_LIGHT if (x + (0 if direction > 0 else 2)) % 4 < 2 else BELT)
    # the rollers inside
    for rx in ((4, 15) if kind == "middle" else ((4,) if kind == "left" else (15,))):
        c.ellipse(rx + 0.5, 6.5, 2.5, 2.5, STEEL)
        c.put(rx, 6, STEEL_DARK)
    # an arrow chevron pointing the way the belt runs
    cx = 10 if kind == "middle" else (11 if kind == "left" else 8)
    for k in range(4):
        dy = k
        if direction > 0:
            c.put(cx - 2 + k, 3 + dy, YELLOW)
            c.put(cx - 2 + k, 9 - dy, YELLOW)
            c.put(cx - 3 + k, 3 + dy, YELLOW)
            c.put(cx - 3 + k, 9 - dy, YELLOW)
        else:
            c.put(cx + 2 - k, 3 + dy, YELLOW)
            c.put(cx + 2 - k, 9 - dy, YELLOW)
            c.put(cx + 3 - k, 3 + dy, YELLOW)
            c.put(cx + 3 - k, 9 - dy, YELLOW)
    # outline top, bottom and the rounded ends: middles run on into their neighbours
    c.outline()
    for x in range(20):
        if c.get(x, 1) != KEY:
            c.put(x, 0, OUTLINE)
    return c


def belt_pieces(direction):
    """The middle, right end and left end pieces for one belt direction."""
    return [_belt("middle", direction), _belt("right", direction), _belt("left", direction)]


def belt_switch(direction):
    c = Canvas(20, 20)
    c.bevel(0, 0, 20, 20, STEEL, STEEL_LIGHT, STEEL_DARK)
    # the slot the lever swings in
    c.rect(4, 14, 12, 3, SHADOW)
    # the lever, leaning the way the belts run, and its lamp
    tip = 14 if direction > 0 else 5
    c.line(10, 15, tip, 7, OUTLINE)
    c.line(9, 15, tip - 1, 7, WOOD_DARK)
    c.rect(tip - 2, 5, 4, 3, RED)
    c.put(tip - 2, 5, RED_LIGHT)
    c.frame(tip - 3, 4, 6, 5, OUTLINE)
    # an arrow plate on top
    ax = 10
    pts = [(ax - 4, 2), (ax + 2, 2), (ax + 2, 1), (ax + 5, 3), (ax + 2, 5), (ax + 2, 4), (ax - 4, 4)]
    if direction < 0:
        pts = [(2 * ax - px, py) for px, py in pts]
    c.polygon(pts, GREEN_BTN if direction > 0 else YELLOW)
    return c


def door():
    """40 x 40: the doorway fills the bottom-right cell, the roof and a flag rise above and left."""
    c = Canvas(40, 40)
    # flag on its pole, left of the house
    c.rect(9, 6, 2, 34, WOOD)
    c.rect(11, 6, 8, 6, GREEN_BTN)
    c.rect(11, 6, 8, 1, GREEN_BTN_LIGHT)
    c.polygon([(15, 12), (19, 12), (19, 14)], GREEN_BTN)
    # the house: walls at columns 20..39, roof above
    c.rect(20, 18, 20, 22, STEEL)
    for y in range(20, 40, 5):
        c.rect(20, y, 20, 1, STEEL_DARK)
        off = 0 if (y // 5) % 2 == 0 else 5
        for x in range(20 + off, 40, 10):
            c.rect(x, y, 1, 5, STEEL_DARK)
    c.rect(20, 18, 20, 1, STEEL_LIGHT)
    c.polygon([(17, 19), (29.5, 6), (42, 19)], RED)
    c.polygon([(20, 19), (29.5, 9), (39, 19), (39, 17), (29.5, 7), (20, 17)], RED_DARK)
    c.rect(18, 17, 22, 2, RED_DARK)
    c.outline()
    # doorway: an arch, dark, with a warm light at its foot
    c.rect(24, 25, 12, 15, NIGHT_DARK)
    c.rect(25, 24, 10, 1, NIGHT_DARK)
    c.rect(27, 23, 6, 1, NIGHT_DARK)
    c.rect(26, 35, 8, 5, (92, 70, 80))
    c.rect(27, 37, 6, 3, GOLD_DARK)
    for x, y in ((23, 25), (23, 39), (36, 25), (36, 39), (24, 24), (35, 24), (26, 23), (33, 23),
                 (27, 22), (32, 22)):
        c.put(x, y, OUTLINE)
    c.rect(23, 26, 1, 14, OUTLINE)
    c.rect(36, 26, 1, 14, OUTLINE)
    c.rect(28, 22, 4, 1, OUTLINE)
    # a gold star over the door: the way out
    c.pattern(28, 12, [".G.", "GGG", ".G."], {"G": GOLD_LIGHT})
    return c


def _coin(rx, shade_left):
    c = Canvas(20, 20)
    c.ellipse(10, 10, max(rx, 1.0), 7, GOLD)
    if rx >= 3:
        c.recolour_inside(GOLD_DARK, lambda x, y: (x < 10) == shade_left and abs(x + 0.5 - 10) > rx - 2.2)
        c.recolour_inside(GOLD_LIGHT, lambda x, y: (x < 10) != shade_left and abs(x + 0.5 - 10) > rx - 1.6)
        if rx >= 5:
            c.rect(9, 6, 2, 8, GOLD_DARK)
            c.rect(9, 6, 1, 8, GOLD_LIGHT)
    else:
        c.recolour_inside(GOLD_LIGHT, lambda x, y: y < 9)
    c.outline()
    return c


def coin_strip():
    return strip([_coin(6, True), _coin(3.5, True), _coin(1, True), _coin(3.5, False)])


def hammer():
    c = Canvas(20, 20)
    c.rect(9, 8, 3, 10, WOOD)
    c.rect(9, 8, 1, 10, WOOD_LIGHT)
    c.rect(4, 3, 13, 6, STEEL)
    c.rect(4, 3, 13, 1, STEEL_LIGHT)
    c.rect(4, 8, 13, 1, STEEL_DARK)
    c.rect(4, 3, 2, 6, STEEL_DARK)
    c.outline()
    return c


def void_cell():
    # the editor's empty cell: only four faint marks, the grid lines do the rest
    c = Canvas(20, 20)
    for x, y in ((9, 9), (10, 10), (9, 10), (10, 9)):
        c.put(x, y, (150, 170, 196))
    return c


def rubber():
    c = Canvas(20, 20)
    c.polygon([(3, 12), (11, 4), (17, 10), (9, 18)], PIG)
    c.polygon([(3, 12), (7, 8), (13, 14), (9, 18)], PIG_DARK)
    c.line(4, 11, 10, 5, PIG_LIGHT)
    c.outline()
    return c
