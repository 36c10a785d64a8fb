#!/usr/bin/python3
"""Draws Kantel's small pictures: launcher icons, desk decorations, the
click game's bar and the typing game's letters, and the program's icon for
the desktop's menus. Run from anywhere; output lands beside this script, the
desktop's icon in ../desktop/hicolor.
Needs only Pillow (Debian: python3-pil). Same bytes on every run."""

import math
import os
import sys

from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONTS = ("DejaVuSans-Bold.ttf", "DejaVuSansCondensed-Bold.ttf")

# Windows-98-like flat shades shared by the icons.
CLEAR = (0, 0, 0, 0)
BLACK = (0, 0, 0, 255)
WHITE = (255, 255, 255, 255)
SILVER = (192, 192, 192, 255)
GREY = (128, 128, 128, 255)
NAVY = (0, 0, 128, 255)
RED = (255, 0, 0, 255)
DARK_RED = (128, 0, 0, 255)
YELLOW = (255, 255, 0, 255)
GREEN = (0, 128, 0, 255)
LIME = (0, 192, 0, 255)
SKY = (128, 192, 255, 255)
BEIGE = (222, 214, 189, 255)
BEIGE_LIGHT = (248, 244, 230, 255)
BEIGE_DARK = (156, 148, 120, 255)
FOLDER = (166, 202, 240, 255)
FOLDER_LIGHT = (216, 234, 252, 255)
FOLDER_DARK = (96, 136, 192, 255)
FOLDER_LINE = (0, 32, 96, 255)
MAGENTA = (185, 0, 122, 255)

# Letter colours.
OUTLINE = (0, 48, 40)
KEY = (255, 0, 255)  # transparent; used by no drawn pixel
BODY_LOW = (49, 173, 156)
BODY_HIGH = (49, 189, 173)
RIM = (180, 255, 240)
SHINE = (120, 222, 206)
SHADOW = (24, 120, 108)
DEEP = (12, 72, 64)

LETTER_SIZES = {
    "a": (57, 58), "b": (44, 58), "c": (43, 58), "d": (49, 58),
    "e": (34, 58), "f": (34, 58), "g": (58, 58), "h": (53, 57),
    "i": (18, 57), "j": (35, 57), "k": (51, 57), "l": (33, 57),
    "m": (67, 57), "n": (56, 57), "o": (62, 60), "p": (43, 60),
    "q": (63, 60), "r": (48, 60), "s": (43, 60), "t": (41, 60),
    "u": (52, 60), "v": (57, 59), "w": (81, 59), "x": (57, 59),
    "y": (56, 57), "z": (52, 59),
}


def fail(msg):
    sys.exit("make_pictures: " + msg)


def out_path(*parts):
    path = os.path.join(HERE, *parts)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


# ---------------------------------------------------------------- helpers

def new_icon():
    img = Image.new("RGBA", (32, 32), CLEAR)
    return img, ImageDraw.Draw(img)


def box(d, x0, y0, x1, y1, fill, outline=BLACK):
    d.rectangle([x0, y0, x1, y1], fill=fill, outline=outline)


def raised(d, x0, y0, x1, y1, light, dark):
    """Inner 3D edge: light top-left, dark bottom-right."""
    d.line([(x0, y1), (x0, y0), (x1, y0)], fill=light)
    d.line([(x1, y0 + 1), (x1, y1), (x0 + 1, y1)], fill=dark)


def pixel_map(img, x, y, rows, colours):
    """Stamps an ASCII pixel map; characters missing from colours are skipped."""
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch in colours:
                img.putpixel((x + i, y + j), colours[ch])


def sheet(d, x0, y0, x1, y1, fold=5):
    """White paper with a folded top-right corner."""
    d.polygon([(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)],
              fill=WHITE, outline=BLACK)
    d.polygon([(x1 - fold, y0), (x1 - fold, y0 + fold), (x1, y0 + fold)],
              fill=SILVER, outline=BLACK)
    d.line([(x1 - 1, y0 + fold + 1), (x1 - 1, y1 - 1), (x0 + 1, y1 - 1)], fill=SILVER)


def landscape(img, x0, y0, x1, y1):
    """A tiny framed painting (sky, sun, hills), clipped to its frame."""
    w, h = x1 - x0, y1 - y0
    pic = Image.new("RGBA", (w + 1, h + 1), SKY)
    d = ImageDraw.Draw(pic)
    d.ellipse([w - 6, 2, w - 2, 6], fill=YELLOW, outline=(192, 128, 0, 255))
    d.ellipse([-w // 2, h // 2, w, h + h], fill=LIME)
    d.ellipse([w // 3, 2 * h // 3, w + w // 2, h + h], fill=GREEN)
    d.rectangle([0, 0, w, h], outline=BLACK)
    img.paste(pic, (x0, y0))


def folder(d, x0, y0, x1, y1):
    """Closed pale blue folder with a tab on the back panel."""
    d.polygon([(x0, y0 + 3), (x0 + 2, y0), (x0 + 10, y0), (x0 + 12, y0 + 3)],
              fill=FOLDER_DARK, outline=FOLDER_LINE)
    box(d, x0, y0 + 3, x1, y1, FOLDER_DARK, FOLDER_LINE)
    box(d, x0, y0 + 6, x1, y1, FOLDER, FOLDER_LINE)
    raised(d, x0 + 1, y0 + 7, x1 - 1, y1 - 1, FOLDER_LIGHT, FOLDER_DARK)


def radio(d, x, y, selected):
    """Nine-pixel option button, sunken like a Windows 98 one."""
    d.ellipse([x, y, x + 8, y + 8], fill=WHITE, outline=SILVER)
    d.arc([x, y, x + 8, y + 8], 135, 315, fill=GREY)
    d.arc([x + 1, y + 1, x + 7, y + 7], 135, 315, fill=BLACK)
    if selected:
        d.rectangle([x + 3, y + 3, x + 5, y + 5], fill=BLACK)


def bar_poly(p, q, half):
    """Quad of the given half-width along the segment p-q."""
    dx, dy = q[0] - p[0], q[1] - p[1]
    n = math.hypot(dx, dy)
    nx, ny = -dy / n * half, dx / n * half
    return [(p[0] + nx, p[1] + ny), (q[0] + nx, q[1] + ny),
            (q[0] - nx, q[1] - ny), (p[0] - nx, p[1] - ny)]


# ---------------------------------------------------------------- icons

def icon_start():
    img, d = new_icon()
    box(d, 16, 2, 29, 29, BEIGE)
    raised(d, 17, 3, 28, 28, BEIGE_LIGHT, BEIGE_DARK)
    for y in (6, 10):  # drive bays
        box(d, 19, y, 26, y + 2, BEIGE_LIGHT, BEIGE_DARK)
        d.line([(20, y + 1), (25, y + 1)], fill=BLACK)
    d.line([(21, 15), (25, 15)], fill=BLACK)  # floppy slot
    d.point((24, 25), fill=LIME)
    d.point((20, 25), fill=BEIGE_DARK)
    box(d, 2, 10, 20, 25, SILVER)
    raised(d, 3, 11, 19, 24, WHITE, GREY)
    d.rectangle([4, 12, 18, 14], fill=NAVY)
    d.rectangle([16, 12, 18, 14], fill=SILVER)
    box(d, 4, 16, 18, 23, WHITE, GREY)
    return img


def icon_paint():
    img, d = new_icon()
    sheet(d, 4, 1, 27, 30)
    landscape(img, 7, 9, 24, 24)
    return img


def icon_editor():
    img, d = new_icon()
    box(d, 3, 4, 22, 30, (255, 255, 208, 255))
    box(d, 3, 2, 22, 6, RED)
    for y in range(10, 29, 3):
        d.line([(5, y), (20, y)], fill=(96, 160, 255, 255))
    d.line([(7, 7), (7, 29)], fill=(255, 128, 128, 255))
    # Pencil at 45 degrees: eraser, painted body, bare wood, lead.
    tip = (11, 25)
    body = bar_poly((15, 21), (26, 10), 2.5)
    d.polygon(body, fill=(255, 200, 0, 255), outline=BLACK)
    d.polygon(bar_poly((25, 11), (28, 8), 2.5), fill=(255, 160, 176, 255), outline=BLACK)
    d.polygon([body[0], body[3], tip], fill=(240, 208, 160, 255), outline=BLACK)
    d.polygon([(12.5, 23.5), (13, 24), tip], fill=BLACK, outline=BLACK)
    d.line([(16, 21), (25, 12)], fill=(255, 240, 128, 255))
    return img


def icon_viewer():
    img, d = new_icon()
    folder(d, 1, 4, 26, 24)
    box(d, 12, 13, 30, 29, SILVER)
    raised(d, 13, 14, 29, 28, WHITE, GREY)
    landscape(img, 15, 16, 27, 26)
    return img


def icon_waveplayer():
    img, d = new_icon()
    folder(d, 1, 5, 30, 27)
    return img


def icon_clickgame():
    img, d = new_icon()
    sheet(d, 4, 1, 27, 30)
    radio(d, 7, 8, True)
    radio(d, 7, 19, False)
    for y in (11, 22):
        d.line([(18, y), (24, y)], fill=BLACK)
        d.line([(18, y + 2), (22, y + 2)], fill=GREY)
    return img


HAND = [
    "........##........",
    ".....###oo#.......",
    "....#oo#oo###.....",
    "....#oo#oo#oo#....",
    "..###oo#oo#oo#....",
    ".#oo#oo#oo#oo#....",
    ".#oo#oo#oo#oo#....",
    ".#oo#oo#oo#oo#.##.",
    ".#oo#oo#oo#oo##oo#",
    ".#oo#oo#oo#oo#oo#.",
    ".#ooooooooooo#oo#.",
    ".#ooooooooooooo#..",
    ".#oooooooooooo#...",
    ".#oooooooooooo#...",
    ".#ooooooooooo#....",
    "..#oooooooooo#....",
    "...#oooooooo#.....",
    "...#oooooooo#.....",
    "...##########.....",
]


def octagon(inset, cut=9):
    """Stop-sign outline in the 32 x 32 box, shrunk by inset pixels."""
    lo, hi, c = inset, 31 - inset, cut + inset // 2
    return [(c, lo), (31 - c, lo), (hi, c), (hi, 31 - c),
            (31 - c, hi), (c, hi), (lo, 31 - c), (lo, c)]


def icon_typegame():
    img, d = new_icon()
    d.polygon(octagon(0), fill=WHITE, outline=BLACK)
    d.polygon(octagon(2), fill=(208, 0, 0, 255), outline=DARK_RED)
    pixel_map(img, 7, 6, HAND, {"#": BLACK, "o": WHITE})
    return img


def icon_typing_t():
    img, d = new_icon()
    for off, colour in ((2, BLACK), (0, MAGENTA)):
        d.rectangle([4 + off, 3 + off, 25 + off, 9 + off], fill=colour)
        d.rectangle([11 + off, 3 + off, 18 + off, 27 + off], fill=colour)
    return img


# ---------------------------------------------------------------- editor buttons

def icon_note_new():
    """A blank sheet with a sparkle at its top left."""
    img, d = new_icon()
    sheet(d, 7, 2, 26, 29, fold=6)
    for x, y in ((4, 8), (9, 3)):
        d.line([(x - 3, y), (x + 3, y)], fill=(255, 200, 0, 255))
        d.line([(x, y - 3), (x, y + 3)], fill=(255, 200, 0, 255))
        d.point((x, y), fill=WHITE)
    return img


def icon_note_open():
    """A pale blue folder with its front flap opened toward the viewer."""
    img, d = new_icon()
    d.polygon([(2, 9), (4, 6), (11, 6), (13, 9)], fill=FOLDER_DARK, outline=FOLDER_LINE)
    box(d, 2, 9, 25, 27, FOLDER_DARK, FOLDER_LINE)
    sheet(d, 6, 4, 21, 20, fold=4)
    d.polygon([(2, 27), (7, 14), (30, 14), (25, 27)], fill=FOLDER, outline=FOLDER_LINE)
    d.line([(8, 15), (28, 15)], fill=FOLDER_LIGHT)
    return img


def icon_note_save():
    """A navy floppy disk with its metal shutter and a white label."""
    img, d = new_icon()
    d.polygon([(3, 3), (26, 3), (29, 6), (29, 29), (3, 29)], fill=NAVY, outline=BLACK)
    box(d, 9, 3, 23, 12, SILVER, BLACK)
    box(d, 18, 5, 21, 10, NAVY, NAVY)
    box(d, 7, 16, 25, 29, WHITE, BLACK)
    for y in (20, 23, 26):
        d.line([(9, y), (23, y)], fill=(255, 96, 96, 255) if y == 20 else GREY)
    return img


def icon_note_font():
    """A black serif capital A beside a small red italic a."""
    img, d = new_icon()
    for name, size, xy, colour in (("DejaVuSerif-Bold.ttf", 28, (1, -3), BLACK),
                                   ("DejaVuSerif-BoldItalic.ttf", 18, (18, 10), RED)):
        path = os.path.join(FONT_DIR, name)
        if not os.path.exists(path):
            fail(f"{path} missing (Debian: apt-get install fonts-dejavu-extra)")
        font = ImageFont.truetype(path, size)
        d.text(xy, "A" if colour == BLACK else "a", font=font, fill=colour)
    d.line([(2, 30), (29, 30)], fill=NAVY)
    return img


def icon_note_print():
    """A grey printer with a printed sheet coming out of it."""
    img, d = new_icon()
    box(d, 8, 2, 23, 12, WHITE)
    box(d, 2, 11, 29, 24, SILVER)
    raised(d, 3, 12, 28, 23, WHITE, GREY)
    box(d, 6, 14, 25, 16, GREY, BLACK)
    d.point((25, 20), fill=LIME)
    d.polygon([(7, 21), (24, 21), (26, 30), (5, 30)], fill=WHITE, outline=BLACK)
    for y in (24, 27):
        d.line([(9, y), (22, y)], fill=GREY)
    return img


def icon_note_end():
    """An open brown door with a green arrow leaving through it."""
    img, d = new_icon()
    box(d, 12, 2, 28, 30, (96, 64, 32, 255))
    box(d, 14, 4, 26, 30, BLACK, BLACK)
    d.polygon([(14, 4), (21, 7), (21, 30), (14, 30)], fill=(176, 112, 48, 255), outline=BLACK)
    d.point((19, 18), fill=YELLOW)
    d.polygon([(2, 14), (8, 14), (8, 10), (14, 17), (8, 24), (8, 20), (2, 20)],
              fill=LIME, outline=GREEN)
    return img


# ---------------------------------------------------------------- desk

FIGURE = [
    "...................",
    "........###........",
    ".......#ooo#.......",
    "......#ooooo#......",
    "......#ooooo#......",
    "......#ooooo#......",
    ".......#ooo#.......",
    "....###########....",
    "...#ooooooooooo#...",
    "..#oo#ooooooo#oo#..",
    "..#o##ooooooo##o#..",
    "..##.#ooooooo#.##..",
    ".....#ooooooo#.....",
    ".....#ooo#ooo#.....",
    ".....#ooo#ooo#.....",
    ".....#ooo#ooo#.....",
    ".....#ooo#ooo#.....",
    ".....#########.....",
    "...................",
]


def desk_bar():
    return Image.new("RGB", (738, 20), (128, 128, 255))


def desk_figure():
    img = Image.new("RGB", (19, 19), (255, 255, 255))
    pixel_map(img, 0, 0, FIGURE, {"#": (0, 0, 0), "o": (0, 0, 255)})
    return img


# ---------------------------------------------------------------- click game

SALMON = (255, 145, 164)
SALMON_LIGHT = (255, 206, 214)
SALMON_SHADE = (214, 104, 124)
SALMON_DARK = (128, 48, 64)


def clickgame_button():
    """The bar to click: a salmon-pink face, raised like a button, lit from
    the top left and shaded at the bottom right."""
    w, h = 100, 20
    img = Image.new("RGB", (w, h), SALMON)
    d = ImageDraw.Draw(img)
    raised(d, 0, 0, w - 1, h - 1, (255, 255, 255), SALMON_DARK)
    raised(d, 1, 1, w - 2, h - 2, SALMON_LIGHT, SALMON_SHADE)
    return img


# ---------------------------------------------------------------- typing game

def typing_marker():
    w, h = 23, 21
    img = Image.new("RGB", (w, h), (0, 0, 0))
    mid = w // 2
    for y in range(h):
        half = int(mid * (h - 1 - y) / (h - 1) + 0.5)
        for x in range(mid - half, mid + half + 1):
            edge = x < mid - half + 2 and x < mid
            img.putpixel((x, y), (255, 128, 64) if edge else (128, 64, 0))
    return img.quantize(colors=3, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)


def letter_palette():
    """Index 0 outline, index 1 transparent key, then a teal ramp."""
    anchors = [DEEP, SHADOW, BODY_LOW, BODY_HIGH, SHINE, RIM]
    spans = [max(abs(a - b) for a, b in zip(p, q)) for p, q in zip(anchors, anchors[1:])]
    steps = [253 * s // sum(spans) for s in spans]
    steps[spans.index(max(spans))] += 253 - sum(steps)
    ramp = []
    for (p, q), n in zip(zip(anchors, anchors[1:]), steps):
        ramp += [tuple(round(a + (b - a) * i / n) for a, b in zip(p, q)) for i in range(n)]
    ramp.append(anchors[-1])
    return [OUTLINE, KEY] + ramp


def glyph_mask(ch, w, h, margin=1):
    """Binary mask of the capital letter stretched to fill the box; picks
    whichever font's natural shape needs the least stretching."""
    want = (w - 2 * margin) / (h - 2 * margin)
    best = None
    for name in FONTS:
        path = os.path.join(FONT_DIR, name)
        if not os.path.exists(path):
            fail(f"{path} missing (Debian: apt-get install fonts-dejavu-core fonts-dejavu-extra)")
        font = ImageFont.truetype(path, 400)
        big = Image.new("L", (600, 600), 0)
        # A stroke fattens the strokes so the bevel has room to show.
        ImageDraw.Draw(big).text((100, 50), ch.upper(), font=font, fill=255,
                                 stroke_width=9, stroke_fill=255)
        ink = big.crop(big.getbbox())
        misfit = abs(math.log((ink.width / ink.height) / want))
        if best is None or misfit < best[0]:
            best = (misfit, ink)
    small = best[1].resize((w - 2 * margin, h - 2 * margin), Image.Resampling.LANCZOS)
    mask = [[False] * w for _ in range(h)]
    for y in range(small.height):
        for x in range(small.width):
            mask[y + margin][x + margin] = small.getpixel((x, y)) >= 128
    return mask


def edge_field(mask, reach=6):
    """Per inside pixel: distance to the nearest outside pixel and how much
    that edge faces the top-left light (-1..1)."""
    h, w = len(mask), len(mask[0])

    def outside(x, y):
        return not (0 <= x < w and 0 <= y < h and mask[y][x])

    offsets = sorted(((dx, dy) for dx in range(-reach, reach + 1)
                      for dy in range(-reach, reach + 1) if (dx, dy) != (0, 0)),
                     key=lambda o: (o[0] ** 2 + o[1] ** 2, o))
    field = {}
    for y in range(h):
        for x in range(w):
            if not mask[y][x]:
                continue
            dist, facing = reach + 1.0, 0.0
            for dx, dy in offsets:
                if outside(x + dx, y + dy):
                    dist = math.hypot(dx, dy)
                    facing = -(dx + dy) / (dist * math.sqrt(2))
                    break
            field[(x, y)] = (dist, facing)
    return field


def mix(a, b, t):
    return tuple(round(p + (q - p) * t) for p, q in zip(a, b))


def glass_colour(dist, facing, y, h):
    """Outline, light rim, bevel lit from the top left, then a glassy face:
    lighter upper half with a thin shine band, plainer lower half."""
    if dist <= 1.0:
        return OUTLINE
    if dist <= 2.0:
        return mix(BODY_HIGH, RIM, 0.35 + 0.65 * (facing + 1) / 2)
    base = BODY_HIGH if y < h * 0.5 else BODY_LOW
    band = abs(y - h * 0.25)
    if band < 2.5:
        base = mix(base, SHINE, 0.7 if band < 1 else 0.35)
    if dist <= 4.0:
        target = SHINE if facing > 0 else SHADOW
        strength = 0.5 + 0.5 * (4.0 - dist) / 2.0
        return mix(base, target, min(1.0, abs(facing) * strength * 1.4))
    return base


def typing_letter(ch):
    w, h = LETTER_SIZES[ch]
    mask = glyph_mask(ch, w, h)
    field = edge_field(mask)
    palette = letter_palette()
    nearest = {}

    def index_of(rgb):
        if rgb not in nearest:
            nearest[rgb] = min((i for i in range(len(palette)) if i != 1),
                               key=lambda i: sum((a - b) ** 2 for a, b in zip(rgb, palette[i])))
        return nearest[rgb]

    img = Image.new("P", (w, h), 1)
    img.putpalette([c for rgb in palette for c in rgb])
    for (x, y), (dist, facing) in field.items():
        img.putpixel((x, y), index_of(glass_colour(dist, facing, y, h)))
    return img


# The program's icon in the sizes of the desktop's icon theme is the
# splash's pixel art, scaled by whole steps where it grows and averaged
# from three times its size where it shrinks or grows by one half.
DESKTOP_ICON_SIZES = (16, 32, 48, 64, 128, 256)


def desktop_icon(size):
    art = icon_start()
    if size % 32 == 0:
        return art.resize((size, size), Image.NEAREST)
    return art.resize((96, 96), Image.NEAREST).resize((size, size), Image.BOX)


# ---------------------------------------------------------------- checks

def check_image(path, size, mode, fmt):
    with Image.open(path) as im:
        if im.size != size or im.mode != mode or im.format != fmt:
            fail(f"{path}: got {im.format} {im.mode} {im.size}, want {fmt} {mode} {size}")


def check_letter(path, size):
    with open(path, "rb") as f:
        raw = f.read()
    if not raw.startswith(b"GIF89a"):
        fail(f"{path}: not GIF89a")
    if raw[10] & 0x87 != 0x87:
        fail(f"{path}: global colour table is not 256 entries")
    gce = raw.find(b"\x21\xf9\x04")
    if gce < 0 or not raw[gce + 3] & 1 or raw[gce + 6] != 1:
        fail(f"{path}: transparency is not palette index 1")
    check_image(path, size, "P", "GIF")
    with Image.open(path) as im:
        if getattr(im, "n_frames", 1) != 1:
            fail(f"{path}: more than one frame")
        if im.info.get("transparency") != 1:
            fail(f"{path}: info transparency is {im.info.get('transparency')}")
        if len(im.getpalette()) != 768:
            fail(f"{path}: palette is not 768 bytes")
        if 1 not in {i for _, i in im.getcolors()}:
            fail(f"{path}: no transparent background")
        ink = im.point(lambda i: 0 if i == 1 else 255).convert("L").getbbox()
        if ink is None or ink[2] - ink[0] < size[0] - 4 or ink[3] - ink[1] < size[1] - 4:
            fail(f"{path}: letter does not fill its box ({ink})")


# ---------------------------------------------------------------- main

def main():
    icons = {
        "start": icon_start, "paint": icon_paint, "editor": icon_editor,
        "viewer": icon_viewer, "waveplayer": icon_waveplayer,
        "clickgame": icon_clickgame, "typegame": icon_typegame,
        "typing_t": icon_typing_t,
        "note_new": icon_note_new, "note_open": icon_note_open,
        "note_save": icon_note_save, "note_font": icon_note_font,
        "note_print": icon_note_print, "note_end": icon_note_end,
    }
    for name, draw in icons.items():
        path = out_path("icons", name + ".png")
        draw().save(path, "PNG", optimize=True)
        check_image(path, (32, 32), "RGBA", "PNG")

    for size in DESKTOP_ICON_SIZES:
        path = out_path("..", "desktop", "hicolor", f"{size}x{size}", "apps", "kantel.png")
        desktop_icon(size).save(path, "PNG", optimize=True)
        check_image(path, (size, size), "RGBA", "PNG")

    path = out_path("desk", "bar.png")
    desk_bar().save(path, "PNG", optimize=True)
    check_image(path, (738, 20), "RGB", "PNG")
    with Image.open(path) as im:
        if im.getcolors() != [(738 * 20, (128, 128, 255))]:
            fail(f"{path}: not a single flat colour")

    path = out_path("desk", "figure.png")
    desk_figure().save(path, "PNG", optimize=True)
    check_image(path, (19, 19), "RGB", "PNG")

    path = out_path("clickgame", "button.png")
    clickgame_button().save(path, "PNG", optimize=True)
    check_image(path, (100, 20), "RGB", "PNG")
    with Image.open(path) as im:
        if im.getpixel((50, 10)) != SALMON or im.getpixel((0, 0)) != (255, 255, 255):
            fail(f"{path}: not a raised salmon-pink bar")

    path = out_path("typing", "marker.gif")
    typing_marker().save(path, "GIF")
    check_image(path, (23, 21), "P", "GIF")
    with Image.open(path) as im:
        colours = {rgb for _, rgb in im.convert("RGB").getcolors()}
        if colours != {(0, 0, 0), (128, 64, 0), (255, 128, 64)}:
            fail(f"{path}: unexpected colours {sorted(colours)}")

    for ch in sorted(LETTER_SIZES):
        path = out_path("typing", ch + ".gif")
        typing_letter(ch).save(path, "GIF", transparency=1, optimize=False)
        check_letter(path, LETTER_SIZES[ch])

    print("make_pictures: all pictures written and checked")


if __name__ == "__main__":
    main()
