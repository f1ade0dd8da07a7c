# The living things: walkers (plain, in the air, with a hammer), the carrier beast and the enemy.
from pixel import (Canvas, strip, OUTLINE, WHITE, WALKER, WALKER_LIGHT, WALKER_DARK, WALKER_FEET,
                   LEAF, PIG, PIG_LIGHT, PIG_DARK, ENEMY, ENEMY_LIGHT, ENEMY_DARK, RED, RED_DARK,
                   WOOD, WOOD_DARK, STEEL, STEEL_LIGHT, STEEL_DARK, BLOCK, BLOCK_LIGHT)

# A walker is drawn facing right on a 24 x 27 canvas whose columns 2..21 are its 20-pixel box;
# the game draws the frame 7 pixels left of the box, so that canvas goes to frame column 5.
WALKER_W = 24
BOX_LEFT_IN_FRAME = 5

# Walking cycle: (body lift, back foot (dx, lift), front foot (dx, lift)).
WALK_STEPS = [
    (0, (0, 0), (0, 0)),
    (1, (-1, 0), (2, 1)),
    (0, (0, 0), (0, 0)),
    (1, (1, 1), (-1, 0)),
]


def _walker_body(c, lift, air=False):
    cy = 17.5 - lift
    if air:
        c.ellipse(12, cy - 1, 6.5, 7.0, WALKER)
    else:
        c.ellipse(12, cy, 7.0, 6.5, WALKER)
    top = int(cy - (8 if air else 6.5))
    # a sprout on the head: the walkers' mark
    c.rect(11, top - 2, 1, 3, LEAF)
    c.rect(12, top - 3, 3, 2, LEAF)


def _walker_shade(c, lift):
    cy = 17.5 - lift
    c.recolour_inside(WALKER_DARK, lambda x, y: c.pix[x, y] == WALKER and
                      ((x - 12) * 0.35 + (y - cy)) > 4.2)
    c.recolour_inside(WALKER_LIGHT, lambda x, y: c.pix[x, y] == WALKER and
                      ((x - 8) ** 2 + (y - (cy - 3)) ** 2) < 3.5)


def _walker_face(c, lift, air=False):
    y = int(14 - lift) - (1 if air else 0)
    for ex in (11, 15):
        c.rect(ex, y, 3, 4, WHITE)
        c.rect(ex + 1, y + 1, 2, 2, OUTLINE)
    if air:
        c.rect(14, y + 6, 2, 2, OUTLINE)  # a surprised "o"
    else:
        c.rect(14, y + 6, 3, 1, WALKER_FEET)


def _walker_feet(c, back, front):
    for (x, (dx, up)) in ((7, back), (13, front)):
        c.rect(x + dx, 23 - up, 4, 2, WALKER_FEET)
        c.rect(x + dx + 1, 25 - up, 3, 1, WALKER_FEET)


def walker_canvas(step):
    lift, back, front = WALK_STEPS[step]
    c = Canvas(WALKER_W, 27)
    _walker_feet(c, back, front)
    _walker_body(c, lift)
    _walker_shade(c, lift)
    _walker_face(c, lift)
    c.outline()
    return c


def walker_air_canvas():
    c = Canvas(WALKER_W, 27)
    # feet dangle apart, body stretched, eyes wide
    c.rect(6, 23, 3, 3, WALKER_FEET)
    c.rect(15, 23, 3, 3, WALKER_FEET)
    _walker_body(c, 0, air=True)
    _walker_shade(c, 0)
    _walker_face(c, 0, air=True)
    c.outline()
    return c


def _place(body, width, x, facing_left):
    frame = Canvas(width, 27)
    frame.paste(body.mirrored() if facing_left else body, x, 0)
    return frame


def walker_strip(facing_left):
    return strip([_place(walker_canvas(i), 27, BOX_LEFT_IN_FRAME, facing_left) for i in range(4)])


def walker_air(facing_left):
    return _place(walker_air_canvas(), 27, BOX_LEFT_IN_FRAME, facing_left)


def _held_hammer(step):
    """A hammer held up, 9 wide, swaying with the steps; drawn for a walker facing right."""
    c = Canvas(10, 27)
    lift = WALK_STEPS[step][0]
    tilt = (0, 1, 0, -1)[step]
    hx = 3
    c.rect(hx, 9 - lift, 2, 11, WOOD)
    c.rect(hx, 19 - lift, 2, 1, WOOD_DARK)
    c.rect(hx - 3 + tilt, 5 - lift, 8, 5, STEEL)
    c.rect(hx - 3 + tilt, 5 - lift, 8, 1, STEEL_LIGHT)
    c.rect(hx - 3 + tilt, 9 - lift, 8, 1, STEEL_DARK)
    c.outline()
    return c


def hammer_walker_strip(facing_left):
    """34 wide: facing right the box is at 7..26 with the hammer beyond; facing left at 10..29."""
    frames = []
    for i in range(4):
        f = Canvas(34, 27)
        body = walker_canvas(i)
        hammer = _held_hammer(i)
        if facing_left:
            f.paste(hammer.mirrored(), 5, 0)
            f.paste(body.mirrored(), 8, 0)
        else:
            f.paste(hammer, 22, 0)
            f.paste(body, BOX_LEFT_IN_FRAME, 0)
        frames.append(f)
    return strip(frames)


def _pig(step):
    """Carrier heading right on 29 x 27: its box is columns 4..23, its flat back on row 7."""
    c = Canvas(29, 27)
    swing = (0, 1, 0, -1)[step]
    for n, lx in enumerate((5, 9, 15, 19)):
        dx = swing if n % 2 == 0 else -swing
        c.rect(lx + dx, 19, 3, 5, PIG_DARK)
        c.rect(lx + dx, 24, 3, 2, WOOD_DARK)  # hooves
    c.rect(4, 8, 18, 6, PIG)                 # a broad flat back to ride on
    c.ellipse(13, 15, 11, 7, PIG)             # round belly and rump
    c.ellipse(21, 13, 4, 5.5, PIG)            # head
    c.recolour_inside(PIG_DARK, lambda x, y: c.pix[x, y] == PIG and y >= 18)
    # the snout stops a column short of the edge, so the turned frame keeps all of it
    c.rect(24, 12, 3, 5, PIG_LIGHT)
    c.put(25, 13, PIG_DARK)
    c.put(25, 15, PIG_DARK)
    c.polygon([(18, 9), (19, 4), (23, 8)], PIG_DARK)  # ear
    c.rect(6, 8, 13, 3, BLOCK)                # a saddle cloth: something to ride on
    c.rect(6, 10, 13, 1, BLOCK_LIGHT)
    c.rect(2, 10, 2, 1, PIG_DARK)             # curly tail
    c.put(1, 9, PIG_DARK)
    c.put(2, 8, PIG_DARK)
    c.outline()
    c.rect(21, 11, 1, 2, OUTLINE)             # eye
    c.put(20, 11, WHITE)
    c.put(22, 15, PIG_LIGHT)                  # a blush
    return c


def pig_strip(facing_left):
    frames = [_pig(i) for i in range(4)]
    if facing_left:
        # turned about its box (4..23 becomes 5..24), so shift one pixel back
        frames = [_shift(f.mirrored(), -1) for f in frames]
    return strip(frames)


def _shift(c, dx):
    out = Canvas(c.w, c.h)
    out.paste(c, dx, 0)
    return out


def _enemy(step):
    """Enemy facing right on 29 x 29: box at columns 4..23, rows 9..28."""
    c = Canvas(29, 29)
    squash = (0, 1, 0, -1)[step]  # +1 taller, -1 flatter
    feet = (0, 1, 0, -1)[step]
    c.rect(6 + feet, 25, 5, 3, ENEMY_DARK)
    c.rect(17 - feet, 25, 5, 3, ENEMY_DARK)
    ry = 8 + squash
    cy = 27 - 2 - ry
    c.ellipse(14, cy, 10 - squash * 0.5, ry, ENEMY)
    top = int(cy - ry)
    # horns
    c.polygon([(7, top + 3), (5, top - 4), (11, top + 1)], ENEMY_LIGHT)
    c.polygon([(17, top + 1), (23, top - 4), (21, top + 3)], ENEMY_LIGHT)
    # spikes along the back
    for sx in (2, 4):
        c.put(sx + 2, int(cy) - 2 + sx, ENEMY)
    c.recolour_inside(ENEMY_DARK, lambda x, y: c.pix[x, y] == ENEMY and y > cy + ry * 0.45)
    c.recolour_inside(ENEMY_LIGHT, lambda x, y: c.pix[x, y] == ENEMY and
                      (x - 9) ** 2 + (y - (cy - ry * 0.5)) ** 2 < 5)
    c.outline()
    # angry eyes looking ahead, brows slanting down to the middle
    ey = int(cy) - 3
    for ex in (12, 18):
        c.rect(ex, ey, 4, 3, WHITE)
        c.rect(ex + 2, ey + 1, 2, 2, RED)
    c.line(11, ey - 2, 15, ey, OUTLINE)
    c.line(22, ey - 2, 18, ey, OUTLINE)
    # a wide mouth of fangs
    my = ey + 5
    c.rect(10, my, 12, 4, RED_DARK)
    for tx in range(10, 22, 3):
        c.put(tx, my, WHITE)
        c.put(tx + 1, my, WHITE)
        c.put(tx, my + 1, WHITE)
        c.put(tx + 1, my + 3, WHITE)
    c.frame(9, my - 1, 14, 6, OUTLINE)
    return c


def enemy_strip(facing_left):
    frames = [_enemy(i) for i in range(4)]
    if facing_left:
        frames = [_shift(f.mirrored(), -1) for f in frames]
    return strip(frames)
