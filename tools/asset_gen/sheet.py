# The contact sheet docs/sprites.png: every image at 3x on a checker, with its slot number.
from PIL import Image

from pixel import KEY
from font import glyph_bits

SCALE = 3
SHEET_W = 1000
PAD = 12
LABEL_H = 24
PAPER = (40, 40, 52)
CHECK_A = (120, 120, 136)
CHECK_B = (150, 150, 166)
INK = (240, 240, 240)


def _label(img, x, y, text):
    pix = img.load()
    for i, ch in enumerate(text):
        for (gx, gy) in glyph_bits(ord(ch)):
            for sx in range(2):
                for sy in range(2):
                    px, py = x + (i * 6 + gx) * 2 + sx, y + gy * 2 + sy
                    if 0 <= px < img.width and 0 <= py < img.height:
                        pix[px, py] = INK


def _tile(canvas):
    """The image enlarged, its transparent pixels shown as a checker."""
    w, h = canvas.w * SCALE, canvas.h * SCALE
    out = Image.new("RGB", (w, h))
    big = canvas.img.resize((w, h), Image.NEAREST)
    src = big.load()
    dst = out.load()
    for y in range(h):
        for x in range(w):
            c = src[x, y]
            if c == KEY:
                c = CHECK_A if ((x // 6) + (y // 6)) % 2 == 0 else CHECK_B
            dst[x, y] = c
    return out


def contact_sheet(images, backgrounds):
    tiles = [(str(slot), _tile(c)) for slot, _, c in images]
    tiles += [(name.split("/")[-1], _tile(c)) for name, c in backgrounds]
    # flow layout, left to right, wrapping at the sheet width
    placed = []
    x, y, row_h = PAD, PAD, 0
    for label, t in tiles:
        w = max(t.width, len(label) * 12)
        if x + w + PAD > SHEET_W and x > PAD:
            x, y = PAD, y + row_h + PAD
            row_h = 0
        placed.append((label, t, x, y))
        x += w + PAD
        row_h = max(row_h, t.height + LABEL_H)
    total_h = y + row_h + PAD
    width = max(SHEET_W, max(px + t.width + PAD for _, t, px, _ in placed))
    img = Image.new("RGB", (width, total_h), PAPER)
    for label, t, px, py in placed:
        _label(img, px, py, label)
        img.paste(t, (px, py + LABEL_H))
    return img
