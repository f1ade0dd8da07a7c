# Pixel-art drawing helpers: one palette, hard edges, the colour key, outlines.
from PIL import Image

KEY = (255, 0, 128)  # the colour the game treats as transparent

# The one palette every image draws from.
OUTLINE = (30, 22, 44)
WHITE = (250, 250, 246)
SHADOW = (58, 48, 76)

WALKER = (255, 180, 64)
WALKER_LIGHT = (255, 228, 132)
WALKER_DARK = (222, 120, 44)
WALKER_FEET = (150, 74, 46)
LEAF = (96, 196, 80)

GRASS = (112, 196, 74)
GRASS_LIGHT = (172, 228, 104)
GRASS_DARK = (62, 140, 60)
EARTH = (160, 104, 64)
EARTH_LIGHT = (194, 140, 88)
EARTH_DARK = (112, 70, 50)

BLOCK = (86, 124, 224)
BLOCK_LIGHT = (156, 186, 255)
BLOCK_DARK = (50, 72, 156)

STEEL = (168, 170, 192)
STEEL_LIGHT = (224, 226, 238)
STEEL_DARK = (100, 102, 128)

RED = (222, 64, 64)
RED_LIGHT = (255, 128, 110)
RED_DARK = (150, 36, 52)

PIG = (246, 162, 182)
PIG_LIGHT = (255, 210, 220)
PIG_DARK = (210, 108, 140)

ENEMY = (98, 200, 74)
ENEMY_LIGHT = (176, 240, 112)
ENEMY_DARK = (42, 122, 54)

GOLD = (255, 212, 62)
GOLD_LIGHT = (255, 248, 184)
GOLD_DARK = (208, 146, 32)

WOOD = (172, 112, 62)
WOOD_LIGHT = (210, 156, 96)
WOOD_DARK = (112, 68, 44)

BELT = (70, 68, 84)
BELT_LIGHT = (112, 110, 130)
YELLOW = (252, 206, 60)

GREEN_BTN = (72, 186, 92)
GREEN_BTN_LIGHT = (140, 230, 140)
GREEN_BTN_DARK = (36, 120, 64)
BLUE_BTN = (82, 132, 222)
BLUE_BTN_LIGHT = (150, 190, 255)
BLUE_BTN_DARK = (44, 74, 150)

NIGHT = (44, 50, 108)
NIGHT_LIGHT = (82, 96, 168)
NIGHT_DARK = (26, 28, 66)


class Canvas:
    """A small RGB image that starts fully transparent and is drawn pixel by pixel."""

    def __init__(self, width, height, fill=KEY):
        self.w = width
        self.h = height
        self.img = Image.new("RGB", (width, height), fill)
        self.pix = self.img.load()

    def get(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.pix[x, y]
        return KEY

    def put(self, x, y, colour):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.pix[x, y] = colour

    def rect(self, x, y, w, h, colour):
        for yy in range(y, y + h):
            for xx in range(x, x + w):
                self.put(xx, yy, colour)

    def frame(self, x, y, w, h, colour):
        self.rect(x, y, w, 1, colour)
        self.rect(x, y + h - 1, w, 1, colour)
        self.rect(x, y, 1, h, colour)
        self.rect(x + w - 1, y, 1, h, colour)

    def bevel(self, x, y, w, h, face, light, dark, edge=1):
        """A raised face: light along the top and left, dark along the bottom and right, outlined."""
        self.rect(x, y, w, h, face)
        self.rect(x + 1, y + 1, w - 2, edge, light)
        self.rect(x + 1, y + 1, edge, h - 2, light)
        self.rect(x + 1, y + h - 1 - edge, w - 2, edge, dark)
        self.rect(x + w - 1 - edge, y + 1, edge, h - 2, dark)
        self.frame(x, y, w, h, OUTLINE)

    def ellipse(self, cx, cy, rx, ry, colour):
        """Fills the pixels whose centres lie inside the ellipse: symmetric, no smoothing."""
        for yy in range(int(cy - ry) - 1, int(cy + ry) + 2):
            for xx in range(int(cx - rx) - 1, int(cx + rx) + 2):
                dx = (xx + 0.5 - cx) / rx
                dy = (yy + 0.5 - cy) / ry
                if dx * dx + dy * dy <= 1.0:
                    self.put(xx, yy, colour)

    def polygon(self, points, colour):
        """Fills pixels whose centres lie inside the polygon (even-odd rule)."""
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        for yy in range(int(min(ys)) - 1, int(max(ys)) + 2):
            py = yy + 0.5
            for xx in range(int(min(xs)) - 1, int(max(xs)) + 2):
                px = xx + 0.5
                inside = False
                j = len(points) - 1
                for i in range(len(points)):
                    xi, yi = points[i]
                    xj, yj = points[j]
                    if (yi > py) != (yj > py):
                        cross = (xj - xi) * (py - yi) / (yj - yi) + xi
                        if px < cross:
                            inside = not inside
                    j = i
                if inside:
                    self.put(xx, yy, colour)

    def line(self, x0, y0, x1, y1, colour):
        """Bresenham line, both ends included."""
        dx = abs(x1 - x0)
        dy = -abs(y1 - y0)
        sx = 1 if x0 < x1 else -1
        sy = 1 if y0 < y1 else -1
        err = dx + dy
        while True:
            self.put(x0, y0, colour)
            if x0 == x1 and y0 == y1:
                return
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def pattern(self, x, y, rows, colours):
        """Stamps a small picture given as text rows; each character names a colour, '.' is skipped."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch != ".":
                    self.put(x + i, y + j, colours[ch])

    def outline(self, colour=OUTLINE, diagonal=False, rows=None):
        """Rings every drawn shape with a one-pixel line in the transparent pixels around it
        (only in the first `rows` rows when given); the image's own edges get no line."""
        marks = []
        steps = [(1, 0), (-1, 0), (0, 1), (0, -1)]
        if diagonal:
            steps += [(1, 1), (1, -1), (-1, 1), (-1, -1)]
        for yy in range(self.h if rows is None else rows):
            for xx in range(self.w):
                if self.pix[xx, yy] != KEY:
                    continue
                for dx, dy in steps:
                    c = self.get(xx + dx, yy + dy)
                    if c != KEY and c != colour:
                        marks.append((xx, yy))
                        break
        for xx, yy in marks:
            self.pix[xx, yy] = colour

    def recolour_inside(self, colour, mask_fn):
        """Repaints drawn pixels for which mask_fn(x, y) holds: used for shading."""
        for yy in range(self.h):
            for xx in range(self.w):
                if self.pix[xx, yy] != KEY and mask_fn(xx, yy):
                    self.pix[xx, yy] = colour

    def paste(self, other, x, y):
        """Copies the drawn pixels of another canvas; its transparent pixels leave ours alone."""
        for yy in range(other.h):
            for xx in range(other.w):
                c = other.pix[xx, yy]
                if c != KEY:
                    self.put(x + xx, y + yy, c)

    def mirrored(self):
        out = Canvas(self.w, self.h)
        for yy in range(self.h):
            for xx in range(self.w):
                out.pix[self.w - 1 - xx, yy] = self.pix[xx, yy]
        return out

    def rotated(self, quarter_turns):
        out = Canvas(self.w, self.h)
        out.img = self.img.rotate(90 * quarter_turns)
        out.pix = out.img.load()
        return out


def strip(frames):
    """Lays frames of one size left to right in a single row."""
    w = frames[0].w
    out = Canvas(w * len(frames), frames[0].h)
    for i, f in enumerate(frames):
        out.paste(f, i * w, 0)
    return out


def check_key(canvas, name, opaque=False):
    """Every pixel is either exactly the key or a colour far from it."""
    for yy in range(canvas.h):
        for xx in range(canvas.w):
            c = canvas.pix[xx, yy]
            if c == KEY:
                if opaque:
                    raise ValueError(f"{name}: transparent pixel in an opaque image at {xx},{yy}")
                continue
            if abs(c[0] - 255) + c[1] + abs(c[2] - 128) < 40:
                raise ValueError(f"{name}: colour {c} at {xx},{yy} is too close to the key")
