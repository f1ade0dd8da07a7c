#!/usr/bin/python3
# Makes every image, font, sound effect and the music of the game, byte for byte the same each run.
# Usage: /usr/bin/python3 tools/make_assets.py [--no-sound] [--out DIR]   (DIR defaults to the repo)
import os
import sys

sys.dont_write_bytecode = True  # keep the tree clean of caches
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "asset_gen"))

import backgrounds  # noqa: E402
import creatures  # noqa: E402
import font  # noqa: E402
import sheet  # noqa: E402
import tiles  # noqa: E402
import ui  # noqa: E402
from pixel import check_key  # noqa: E402

# slot, file under data/, frame size (None for single images), maker
IMAGES = [
    (0, "sprites/wugdx.bmp", (27, 27), lambda: creatures.walker_strip(False)),
    (1, "sprites/wugsx.bmp", (27, 27), lambda: creatures.walker_strip(True)),
    (2, "sprites/wugjumpdx.bmp", None, lambda: creatures.walker_air(False)),
    (3, "sprites/wugjumpsx.bmp", None, lambda: creatures.walker_air(True)),
    (4, "sprites/wugdxhammer.bmp", (34, 27), lambda: creatures.hammer_walker_strip(False)),
    (5, "sprites/wugsxhammer.bmp", (34, 27), lambda: creatures.hammer_walker_strip(True)),
    (10, "sprites/block1.bmp", None, tiles.ground_under),
    (11, "sprites/block2.bmp", None, tiles.ground_top),
    (12, "sprites/block3.bmp", None, tiles.toggle_block),
    (13, "sprites/block3inv.bmp", None, tiles.toggle_slot),
    (14, "sprites/trave.bmp", None, tiles.beam),
    (20, "sprites/spine.bmp", None, tiles.spikes),
    (21, "sprites/pigdx.bmp", (29, 27), lambda: creatures.pig_strip(False)),
    (22, "sprites/pigsx.bmp", (29, 27), lambda: creatures.pig_strip(True)),
    (23, "sprites/greenenemydx.bmp", (29, 29), lambda: creatures.enemy_strip(False)),
    (24, "sprites/greenenemysx.bmp", (29, 29), lambda: creatures.enemy_strip(True)),
    (30, "sprites/moneta.bmp", (20, 20), tiles.coin_strip),
    (31, "sprites/hammer.bmp", None, tiles.hammer),
    (40, "sprites/molla.bmp", None, tiles.spring),
    (41, "sprites/tapiroulancentro.bmp", None, lambda: tiles.belt_pieces(1)[0]),
    (42, "sprites/tapiroulandx.bmp", None, lambda: tiles.belt_pieces(1)[1]),
    (43, "sprites/tapiroulansx.bmp", None, lambda: tiles.belt_pieces(1)[2]),
    (44, "sprites/tvaiadx.bmp", None, lambda: tiles.belt_switch(1)),
    (45, "sprites/tvaiasx.bmp", None, lambda: tiles.belt_switch(-1)),
    (46, "sprites/tapiroulancentro2.bmp", None, lambda: tiles.belt_pieces(-1)[0]),
    (47, "sprites/tapiroulandx2.bmp", None, lambda: tiles.belt_pieces(-1)[1]),
    (48, "sprites/tapiroulansx2.bmp", None, lambda: tiles.belt_pieces(-1)[2]),
    (60, "sprites/porta.bmp", None, tiles.door),
    (50, "sprites/play!.bmp", None, ui.play_button),
    (51, "sprites/quit!.bmp", None, ui.quit_button),
    (52, "sprites/bottone.bmp", None, ui.level_button),
    (53, "sprites/sfondo_livelli.bmp", None, ui.level_tile),
    (54, "sprites/freccia.bmp", None, ui.scroll_arrow),
    (55, "sprites/pulsante_indietro.bmp", None, ui.back_button),
    (56, "sprites/pulsante_ok.bmp", None, ui.ok_button),
    (57, "sprites/rubber.bmp", None, tiles.rubber),
    (58, "sprites/void.bmp", None, tiles.void_cell),
    (59, "sprites/inserisci_valore.bmp", None, ui.value_box),
    (61, "sprites/editor.bmp", None, ui.editor_button),
    (62, "sprites/clock.bmp", None, ui.clock),
]

BACKGROUNDS = [
    ("sprites/menu.bmp", backgrounds.menu_background),
    ("sprites/sfondo1.bmp", backgrounds.level_background),
]

# Sizes the game's drawing offsets were made for.
EXPECTED_SIZES = {
    2: (27, 27), 3: (27, 27), 31: (20, 20), 60: (40, 40), 50: (64, 64), 51: (64, 64),
    61: (64, 64), 52: (40, 40), 55: (32, 32), 56: (32, 32), 59: (32, 96), 53: (32, 40),
    54: (20, 20), 62: (32, 24),
}


def _save_bmp(canvas, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    canvas.img.save(path, "BMP")


def make_images(data):
    made = []
    for slot, name, frame, maker in IMAGES:
        c = maker()
        check_key(c, name)
        if frame is not None:
            assert (c.w, c.h) == (frame[0] * 4, frame[1]), (name, c.w, c.h)
        else:
            assert (c.w, c.h) == EXPECTED_SIZES.get(slot, (20, 20)), (name, c.w, c.h)
        _save_bmp(c, os.path.join(data, name))
        made.append((slot, name, c))
    bgs = []
    for name, maker in BACKGROUNDS:
        c = maker()
        assert (c.w, c.h) == (320, 240)
        check_key(c, name, opaque=True)
        _save_bmp(c, os.path.join(data, name))
        bgs.append((name, c))
    return made, bgs


def make_fonts(root, data):
    os.makedirs(os.path.join(data, "fonts"), exist_ok=True)
    font.font_sheet(outlined=True, pointer=True).save(os.path.join(data, "fonts", "font1.png"))
    font.font_sheet(outlined=False, pointer=False).save(os.path.join(data, "smalfont.png"))


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    with_sound = "--no-sound" not in argv
    if "--out" in argv:
        root = argv[argv.index("--out") + 1]
    data = os.path.join(root, "data")
    made, bgs = make_images(data)
    make_fonts(root, data)
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    sheet.contact_sheet(made, bgs).save(os.path.join(root, "docs", "sprites.png"))
    if with_sound:
        import sounds
        import music
        sounds.make_all(os.path.join(data, "music"))
        music.make(os.path.join(data, "music", "music_mondo1.mp3"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
