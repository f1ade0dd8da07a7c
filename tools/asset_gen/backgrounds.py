# The two full-screen backgrounds: the title screen and the calm sky behind every level.
import math

from PIL import Image

from pixel import Canvas, KEY, OUTLINE, SHADOW, GOLD, GOLD_LIGHT, GOLD_DARK
import creatures

W, H = 320, 240

# 4 x 4 ordered dither, for soft steps between bands of colour
_BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]


def _mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def _banded_sky(c, top, bottom, bands, y0=0, y1=H):
    """A vertical gradient quantised to a few bands, dithered where two bands meet."""
    span = y1 - y0
    for y in range(y0, y1):
        t = (y - y0) / span * (bands - 1)
        lo = int(t)
        frac = t - lo
        for x in range(W):
            k = lo + (1 if frac * 16 > _BAYER[y % 4][x % 4] + 0.5 else 0)
            k = min(k, bands - 1)
            c.put(x, y, _mix(top, bottom, k / (bands - 1)))


def _hills(c, base_y, amp, waves, colour, top_colour=None):
    tops = []
    for x in range(W):
        h = base_y
        for (amp_k, period, phase) in waves:
            h -= amp * amp_k * math.sin(2 * math.pi * x / period + phase)
        h = int(round(h))
        for y in range(max(h, 0), H):
            c.put(x, y, colour)
        if top_colour is not None and 0 <= h < H:
            c.put(x, h, top_colour)
        tops.append(h)
    return tops


def _cloud(c, x, y, scale, colour, shade):
    puffs = [(0, 4, 6, 4), (7, 0, 7, 6), (15, 3, 6, 5), (6, 6, 10, 4)]
    for (dx, dy, rx, ry) in puffs:
        c.ellipse(x + dx * scale, y + dy * scale, rx * scale, ry * scale, colour)
    for xx in range(int(x - 8 * scale), int(x + 24 * scale)):
        for yy in range(int(y + 7 * scale), int(y + 11 * scale)):
            if c.get(xx, yy) == colour and c.get(xx, yy + 1) != colour:
                c.put(xx, yy, shade)


def level_background():
    c = Canvas(W, H)
    _banded_sky(c, (150, 182, 214), (204, 222, 232), 7)
    for (x, y, s) in ((30, 30, 1.0), (200, 52, 1.3), (120, 100, 0.8), (270, 130, 0.9)):
        _cloud(c, x, y, s, (214, 228, 238), (200, 216, 230))
    _hills(c, 178, 14, [(1.0, 240, 0.5), (0.5, 97, 1.7)], (178, 202, 214), (188, 210, 220))
    _hills(c, 206, 10, [(1.0, 170, 2.0), (0.6, 61, 0.3)], (166, 196, 198), (176, 204, 204))
    return c


# The title letters, drawn on a grid and enlarged to blocks.
_TITLE = {
    "Z": ["########", "########", ".....###", ".....##.", "....###.", "...###..", "..###...",
          ".###....", ".##.....", "########", "########"],
    "o": [".......", ".......", ".......", "..###..", ".#####.", "###.###", "##...##", "##...##",
          "###.###", ".#####.", "..###.."],
    "r": ["......", "......", "......", "##.###", "######", "###...", "##....", "##....",
          "##....", "##....", "##...."],
    "v": [".......", ".......", ".......", "##...##", "##...##", "##...##", "###.###", ".##.##.",
          ".#####.", "..###..", "...#..."],
    "i": ["##", "##", "..", "##", "##", "##", "##", "##", "##", "##", "##"],
    "n": [".......", ".......", ".......", "##.###.", "#######", "###.###", "##...##", "##...##",
          "##...##", "##...##", "##...##"],
    "a": ["........", "........", "........", "..###.##", ".#######", "###..###", "##....##",
          "##....##", "###..###", ".#######", "..###.##"],
}


def _title(text, block):
    widths = [len(_TITLE[ch][0]) for ch in text]
    cols = sum(widths) + len(text) - 1
    rows = 11
    c = Canvas(cols * block + 8, rows * block + 8)
    x = 3
    for ch, w in zip(text, widths):
        for j, row in enumerate(_TITLE[ch]):
            for i, mark in enumerate(row):
                if mark == "#":
                    c.rect(x + i * block, 3 + j * block, block, block, GOLD)
        x += (w + 1) * block
    height = rows * block
    c.recolour_inside(GOLD_LIGHT, lambda px, py: c.pix[px, py] == GOLD and py < 3 + height * 0.35)
    c.recolour_inside(GOLD_DARK, lambda px, py: c.pix[px, py] == GOLD and py > 3 + height * 0.8)
    c.outline()
    c.outline(OUTLINE, diagonal=True)
    return c


def _scaled(canvas, k):
    out = Canvas(canvas.w * k, canvas.h * k)
    out.img = canvas.img.resize((canvas.w * k, canvas.h * k), Image.NEAREST)
    out.pix = out.img.load()
    return out


def menu_background():
    c = Canvas(W, H)
    _banded_sky(c, (72, 118, 206), (164, 208, 240), 8, 0, 170)
    for (x, y, s) in ((18, 118, 1.2), (120, 130, 0.9), (230, 100, 1.0), (150, 6, 0.8), (290, 12, 1.0)):
        _cloud(c, x, y, s, (236, 244, 252), (206, 222, 242))
    _hills(c, 150, 12, [(1.0, 200, 0.2), (0.5, 83, 2.2)], (104, 170, 196), (128, 188, 210))
    meadow = _hills(c, 168, 6, [(1.0, 260, 1.1), (0.4, 110, 0.4)], (92, 168, 86), (132, 206, 100))
    # the buttons sit on this quiet meadow from y 160 to 223; the turf edge runs along the bottom
    c.rect(0, 226, W, 14, (160, 104, 64))
    c.rect(0, 224, W, 3, (112, 196, 74))
    c.rect(0, 224, W, 1, (172, 228, 104))
    for x in range(0, W, 7):
        c.put(x, 232 + (x * 5) % 5, (112, 70, 50))
    title = _title("Zorvina", 5)
    shadow = Canvas(title.w, title.h)
    for y in range(title.h):
        for x in range(title.w):
            if title.pix[x, y] != KEY:
                shadow.pix[x, y] = SHADOW
    tx = (W - title.w) // 2
    c.paste(shadow, tx + 4, 22 + 4)
    c.paste(title, tx, 22)
    # two walkers and a carrier look on from the hills
    walker = _scaled(creatures.walker_air(False), 2)
    c.paste(walker, 34, 92)
    other = _scaled(creatures.walker_strip(True), 2)
    frame = Canvas(54, 54)
    frame.paste(other, 0, 0)
    # standing on the meadow: the frame's bottom row is its feet
    c.paste(frame, 236, min(meadow[236 + 14:236 + 40]) - 53)
    return c
