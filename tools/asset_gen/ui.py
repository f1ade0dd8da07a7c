# Buttons and screen furniture: menu buttons, level button, OK and back, value box, tiles, arrow, clock.
from pixel import (Canvas, KEY, OUTLINE, WHITE, RED, RED_LIGHT, RED_DARK, GREEN_BTN, GREEN_BTN_LIGHT,
                   GREEN_BTN_DARK, BLUE_BTN, BLUE_BTN_LIGHT, BLUE_BTN_DARK, NIGHT, NIGHT_LIGHT,
                   NIGHT_DARK, YELLOW, GOLD, GOLD_LIGHT, GOLD_DARK, STEEL_DARK, GRASS, BLOCK)
from font import draw_text, text_width


def _bevel_box(c, x, y, w, h, face, light, dark, corner=2):
    """A rounded, raised button face with a dark rim."""
    c.bevel(x, y, w, h, face, light, dark, edge=2)
    for i in range(corner):
        for j in range(corner - i):
            for px, py in ((x + i, y + j), (x + w - 1 - i, y + j), (x + i, y + h - 1 - j),
                           (x + w - 1 - i, y + h - 1 - j)):
                c.put(px, py, KEY)
    for px, py in ((x + corner, y + 1), (x + 1, y + corner), (x + w - 1 - corner, y + 1),
                   (x + w - 2, y + corner), (x + corner, y + h - 2), (x + 1, y + h - 1 - corner),
                   (x + w - 1 - corner, y + h - 2), (x + w - 2, y + h - 1 - corner)):
        c.put(px, py, OUTLINE)


def _label(c, text, y, colour=WHITE):
    draw_text(c, (c.w - text_width(text)) // 2, y, text, colour, shadow=OUTLINE)


def play_button():
    c = Canvas(64, 64)
    _bevel_box(c, 0, 0, 64, 64, GREEN_BTN, GREEN_BTN_LIGHT, GREEN_BTN_DARK, corner=4)
    c.polygon([(23, 9), (45, 24), (23, 39)], OUTLINE)
    c.polygon([(24, 11), (42, 24), (24, 37)], WHITE)
    _label(c, "PLAY", 45)
    return c


def editor_button():
    c = Canvas(64, 64)
    _bevel_box(c, 0, 0, 64, 64, BLUE_BTN, BLUE_BTN_LIGHT, BLUE_BTN_DARK, corner=4)
    # a little grid of cells being painted
    c.rect(12, 12, 31, 25, WHITE)
    for i in range(0, 31, 6):
        c.rect(12 + i, 12, 1, 25, BLUE_BTN_LIGHT)
    for j in range(0, 25, 6):
        c.rect(12, 12 + j, 31, 1, BLUE_BTN_LIGHT)
    c.rect(13, 31, 5, 5, GRASS)
    c.rect(19, 31, 5, 5, GRASS)
    c.rect(25, 25, 5, 5, BLOCK)
    c.frame(11, 11, 33, 27, OUTLINE)
    # the pencil
    for k in range(12):
        c.rect(33 + k - 1, 31 - k, 1, 1, OUTLINE)
        c.rect(34 + k - 1, 31 - k, 3, 1, YELLOW)
        c.rect(36 + k, 32 - k, 1, 1, OUTLINE)
    c.rect(31, 32, 2, 2, OUTLINE)
    c.rect(44, 17, 3, 3, RED)
    _label(c, "EDIT", 45)
    return c


def quit_button():
    c = Canvas(64, 64)
    _bevel_box(c, 0, 0, 64, 64, RED, RED_LIGHT, RED_DARK, corner=4)
    for d in range(-2, 3):
        c.line(21 + d, 11, 41 + d, 35, OUTLINE)
        c.line(41 + d, 11, 21 + d, 35, OUTLINE)
    for d in range(-1, 2):
        c.line(21 + d, 11, 41 + d, 35, WHITE)
        c.line(41 + d, 11, 21 + d, 35, WHITE)
    _label(c, "QUIT", 45)
    return c


def level_button():
    # plain and dark where the label "1-1" goes (from 8, 12 to about 32, 22)
    c = Canvas(40, 40)
    _bevel_box(c, 0, 0, 40, 40, NIGHT, NIGHT_LIGHT, NIGHT_DARK, corner=3)
    c.pattern(17, 28, ["..G..", ".GGG.", "GGGGG", ".G.G."], {"G": GOLD})
    return c


def ok_button():
    c = Canvas(32, 32)
    _bevel_box(c, 0, 0, 32, 32, GREEN_BTN, GREEN_BTN_LIGHT, GREEN_BTN_DARK, corner=3)
    pts = [(7, 16), (13, 22), (24, 9)]
    for d in (-2, -1, 0, 1, 2):
        c.line(pts[0][0], pts[0][1] + d, pts[1][0], pts[1][1] + d, OUTLINE)
        c.line(pts[1][0], pts[1][1] + d, pts[2][0], pts[2][1] + d, OUTLINE)
    for d in (-1, 0, 1):
        c.line(pts[0][0] + 1, pts[0][1] + d, pts[1][0], pts[1][1] + d, WHITE)
        c.line(pts[1][0], pts[1][1] + d, pts[2][0] - 1, pts[2][1] + d, WHITE)
    return c


def back_button():
    c = Canvas(32, 32)
    _bevel_box(c, 0, 0, 32, 32, RED, RED_LIGHT, RED_DARK, corner=3)
    c.polygon([(5, 16), (15, 6), (15, 12), (26, 12), (26, 20), (15, 20), (15, 26)], OUTLINE)
    c.polygon([(7, 16), (14, 9), (14, 13), (25, 13), (25, 19), (14, 19), (14, 23)], WHITE)
    return c


def value_box():
    """32 x 96: raise box on top, the number's plain field in the middle, lower box below."""
    c = Canvas(32, 96)
    _bevel_box(c, 0, 0, 32, 32, BLUE_BTN, BLUE_BTN_LIGHT, BLUE_BTN_DARK, corner=3)
    c.polygon([(16, 7), (25, 21), (7, 21)], OUTLINE)
    c.polygon([(16, 9), (23, 20), (9, 20)], WHITE)
    c.rect(2, 32, 28, 32, NIGHT_DARK)
    c.frame(2, 32, 28, 32, OUTLINE)
    c.rect(3, 33, 26, 1, NIGHT)
    _bevel_box(c, 0, 64, 32, 32, BLUE_BTN, BLUE_BTN_LIGHT, BLUE_BTN_DARK, corner=3)
    c.polygon([(7, 74), (25, 74), (16, 88)], OUTLINE)
    c.polygon([(9, 75), (23, 75), (16, 86)], WHITE)
    return c


def level_tile():
    """32 x 40, repeats without a seam: a soft diamond lattice with a star in each diamond."""
    base = (92, 82, 156)
    line = (112, 102, 180)
    dot = (150, 140, 210)
    c = Canvas(32, 40, base)
    for y in range(40):
        for x in range(32):
            # diamond edges through the tile corners and centre, period 32 x 40
            u = abs(((x + 0.5) / 32.0) % 1.0 - 0.5) * 2
            v = abs(((y + 0.5) / 40.0) % 1.0 - 0.5) * 2
            if abs(u + v - 1.0) < 0.045:
                c.put(x, y, line)
    c.pattern(14, 18, [".d.", "ddd", ".d."], {"d": dot})
    c.put(0, 0, dot)
    c.put(31, 0, dot)
    c.put(0, 39, dot)
    c.put(31, 39, dot)
    return c


def scroll_arrow():
    # points right; rows 0..19 mirror about the middle so it turns cleanly
    c = Canvas(20, 20)
    c.polygon([(2, 7), (10, 7), (10, 2), (18, 10), (10, 18), (10, 13), (2, 13)], YELLOW)
    c.recolour_inside(GOLD_DARK, lambda x, y: y >= 11)
    c.outline()
    return c


def clock():
    """About 32 x 24: an alarm clock; the time is printed just right of it."""
    c = Canvas(32, 24)
    c.ellipse(8, 4, 4, 3.5, GOLD)
    c.ellipse(24, 4, 4, 3.5, GOLD)
    c.rect(9, 19, 3, 4, STEEL_DARK)
    c.rect(20, 19, 3, 4, STEEL_DARK)
    c.ellipse(16, 13, 10, 10, RED)
    c.ellipse(16, 13, 7.5, 7.5, WHITE)
    c.outline()
    for a, b in ((16, 6), (16, 19), (9, 13), (22, 13)):
        c.put(a - 0, b, STEEL_DARK)
    c.rect(15, 8, 2, 6, OUTLINE)
    c.rect(15, 12, 5, 2, OUTLINE)
    c.put(6, 3, GOLD_LIGHT)
    c.put(22, 3, GOLD_LIGHT)
    return c
