# Bitmap fonts from the public-domain misc-fixed 6x10 face (Debian's xfonts-base), laid out
# as 16 x 16 glyph cells, glyph of byte b at row b / 16, column b % 16, on black.
import gzip
import io

from PIL import Image, PcfFontFile

FIXED_6X10 = "/usr/share/fonts/X11/misc/6x10.pcf.gz"
CELL_W = 8
CELL_H = 10
GLYPH_INK = (255, 255, 255)
GLYPH_EDGE = (16, 16, 16)   # dark but not black: black is the font's transparent colour
BLACK = (0, 0, 0)

_glyphs = None


def glyph_bits(code):
    """The 6 x 10 ink mask of one character as a set of (x, y)."""
    global _glyphs
    if _glyphs is None:
        data = gzip.open(FIXED_6X10).read()
        _glyphs = PcfFontFile.PcfFontFile(io.BytesIO(data), "iso8859-1").glyph
    g = _glyphs[code] if 0 <= code < len(_glyphs) else None
    if g is None:
        return set()
    im = g[3]
    # each glyph image is the whole 6 x 10 character cell, baseline on row 8
    pts = set()
    for y in range(min(im.size[1], 10)):
        for x in range(min(im.size[0], 6)):
            if im.getpixel((x, y)):
                pts.add((x, y))
    return pts


def _pointer_arrow():
    """The game's mouse pointer, drawn in the cell of '<': tip at the cell's top-left pixel."""
    rows = [
        "E.......",
        "EE......",
        "EWE.....",
        "EWWE....",
        "EWWWE...",
        "EWWWWE..",
        "EWWEEE..",
        "EWE.....",
        "EE......",
        "E.......",
    ]
    pts = {}
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch == "E":
                pts[(x, y)] = GLYPH_EDGE
            elif ch == "W":
                pts[(x, y)] = GLYPH_INK
    return pts


def _cell_pixels(code, outlined):
    ink = {(x + 1, y) for (x, y) in glyph_bits(code)}
    pixels = {}
    if outlined:
        for (x, y) in ink:
            for dx in (-1, 0, 1):
                for dy in (-1, 0, 1):
                    p = (x + dx, y + dy)
                    if 0 <= p[0] < CELL_W and 0 <= p[1] < CELL_H:
                        pixels[p] = GLYPH_EDGE
    for p in ink:
        pixels[p] = GLYPH_INK
    return pixels


def font_sheet(outlined, pointer):
    img = Image.new("RGB", (16 * CELL_W, 16 * CELL_H), BLACK)
    pix = img.load()
    for code in range(32, 127):
        cells = _pointer_arrow() if (pointer and code == ord("<")) else _cell_pixels(code, outlined)
        ox = (code % 16) * CELL_W
        oy = (code // 16) * CELL_H
        for (x, y), colour in cells.items():
            pix[ox + x, oy + y] = colour
    return img


def draw_text(canvas, x, y, text, colour, shadow=None):
    """Prints text on a sprite canvas in the plain 6 x 10 face, 6 pixels per character."""
    for i, ch in enumerate(text):
        for (gx, gy) in glyph_bits(ord(ch)):
            if shadow is not None:
                canvas.put(x + i * 6 + gx + 1, y + gy + 1, shadow)
        for (gx, gy) in glyph_bits(ord(ch)):
            canvas.put(x + i * 6 + gx, y + gy, colour)


def text_width(text):
    return 6 * len(text) - 1
