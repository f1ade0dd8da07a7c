// The game's own data files load through the platform with the sizes its drawing assumes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/internal.h"
#include "support/bmp_writer.h"
#include "support/headless_session.h"

namespace {

// The session's program folder is a fresh copy of ZORVINA_DATA_DIR. The files
// go into spare slots so that the slots the game and other tests use stay as
// they were.
constexpr int spare_sprite_base = 150;
constexpr int spare_sound_base = 120;
constexpr int spare_font = 29;
constexpr int spare_small_font = 28;

struct ImageCase {
    int slot;
    const char* file;
    int frame_w; // 0: a single image
    int frame_h;
    int width; // whole image
    int height;
};

// Strips hold four frames in one row; single images keep the size the game's
// drawing offsets were made for.
const std::vector<ImageCase> image_cases = {
    { 0, "sprites/wugdx.bmp", 27, 27, 108, 27 },
    { 1, "sprites/wugsx.bmp", 27, 27, 108, 27 },
    { 2, "sprites/wugjumpdx.bmp", 0, 0, 27, 27 },
    { 3, "sprites/wugjumpsx.bmp", 0, 0, 27, 27 },
    { 4, "sprites/wugdxhammer.bmp", 34, 27, 136, 27 },
    { 5, "sprites/wugsxhammer.bmp", 34, 27, 136, 27 },
    { 10, "sprites/block1.bmp", 0, 0, 20, 20 },
    { 11, "sprites/block2.bmp", 0, 0, 20, 20 },
    { 12, "sprites/block3.bmp", 0, 0, 20, 20 },
    { 13, "sprites/block3inv.bmp", 0, 0, 20, 20 },
    { 14, "sprites/trave.bmp", 0, 0, 20, 20 },
    { 20, "sprites/spine.bmp", 0, 0, 20, 20 },
    { 21, "sprites/pigdx.bmp", 29, 27, 116, 27 },
    { 22, "sprites/pigsx.bmp", 29, 27, 116, 27 },
    { 23, "sprites/greenenemydx.bmp", 29, 29, 116, 29 },
    { 24, "sprites/greenenemysx.bmp", 29, 29, 116, 29 },
    { 30, "sprites/moneta.bmp", 20, 20, 80, 20 },
    { 31, "sprites/hammer.bmp", 0, 0, 20, 20 },
    { 40, "sprites/molla.bmp", 0, 0, 20, 20 },
    { 41, "sprites/tapiroulancentro.bmp", 0, 0, 20, 20 },
    { 42, "sprites/tapiroulandx.bmp", 0, 0, 20, 20 },
    { 43, "sprites/tapiroulansx.bmp", 0, 0, 20, 20 },
    { 44, "sprites/tvaiadx.bmp", 0, 0, 20, 20 },
    { 45, "sprites/tvaiasx.bmp", 0, 0, 20, 20 },
    { 46, "sprites/tapiroulancentro2.bmp", 0, 0, 20, 20 },
    { 47, "sprites/tapiroulandx2.bmp", 0, 0, 20, 20 },
    { 48, "sprites/tapiroulansx2.bmp", 0, 0, 20, 20 },
    { 60, "sprites/porta.bmp", 0, 0, 40, 40 },
    { 50, "sprites/play!.bmp", 0, 0, 64, 64 },
    { 51, "sprites/quit!.bmp", 0, 0, 64, 64 },
    { 52, "sprites/bottone.bmp", 0, 0, 40, 40 },
    { 53, "sprites/sfondo_livelli.bmp", 0, 0, 32, 40 },
    { 54, "sprites/freccia.bmp", 0, 0, 20, 20 },
    { 55, "sprites/pulsante_indietro.bmp", 0, 0, 32, 32 },
    { 56, "sprites/pulsante_ok.bmp", 0, 0, 32, 32 },
    { 57, "sprites/rubber.bmp", 0, 0, 20, 20 },
    { 58, "sprites/void.bmp", 0, 0, 20, 20 },
    { 59, "sprites/inserisci_valore.bmp", 0, 0, 32, 96 },
    { 61, "sprites/editor.bmp", 0, 0, 64, 64 },
    { 62, "sprites/clock.bmp", 0, 0, 32, 24 },
};

// Loads one file as the game does, into its spare slot, and answers the slot.
int load_case(const ImageCase& c)
{
    const int slot = spare_sprite_base + c.slot;
    if (c.frame_w > 0) {
        sprite_load_frames(c.file, slot, c.frame_w, c.frame_h);
    } else {
        sprite_load(c.file, slot);
    }
    return slot;
}

TEST(Assets, EveryImageLoadsWithItsSizeAndFrames)
{
    headless_session();
    for (const ImageCase& c : image_cases) {
        SCOPED_TRACE(c.file);
        const int slot = load_case(c);
        SpriteInfo info {};
        ASSERT_TRUE(sprite_info(slot, info));
        EXPECT_EQ(info.width, c.width);
        EXPECT_EQ(info.height, c.height);
        if (c.frame_w > 0) {
            EXPECT_EQ(info.frame_width, c.frame_w);
            EXPECT_EQ(info.frame_height, c.frame_h);
            EXPECT_EQ(info.frames, 4);
        } else {
            EXPECT_EQ(info.frames, 1);
        }
    }
}

// Counts the pixels of a frame that change the plain colour under them.
int drawn_pixels(int slot, int frame, int frame_w, int frame_h)
{
    const Rgb under { 0, 64, 0 };
    rect_fill(0, 0, frame_w, frame_h, under.r + under.g * 256 + under.b * 65536);
    sprite_draw_frame(slot, frame, 0, 0);
    const uint16_t* pixels = renderer_pixels();
    int changed = 0;
    for (int y = 0; y < frame_h; ++y) {
        for (int x = 0; x < frame_w; ++x) {
            changed += pixels[y * screen_width + x] != rgb565(under) ? 1 : 0;
        }
    }
    return changed;
}

TEST(Assets, EveryFrameShowsSomethingAndLeavesItsKeyClear)
{
    headless_session();
    for (const ImageCase& c : image_cases) {
        SCOPED_TRACE(c.file);
        const int slot = load_case(c);
        const int frames = c.frame_w > 0 ? 4 : 1;
        const int w = c.frame_w > 0 ? c.frame_w : c.width;
        const int h = c.frame_w > 0 ? c.frame_h : c.height;
        for (int frame = 0; frame < frames; ++frame) {
            const int drawn = drawn_pixels(slot, frame, w, h);
            EXPECT_GT(drawn, 0) << "frame " << frame;
            // only the ground, the toggle block, the belt switch and the level
            // tile fill their cell; everything else lets the picture behind show
            const bool fills_cell = c.slot == 10 || c.slot == 11 || c.slot == 12 || c.slot == 44
                || c.slot == 45 || c.slot == 53;
            if (!fills_cell) {
                EXPECT_LT(drawn, w * h) << "frame " << frame;
            }
        }
    }
}

TEST(Assets, BackgroundsFillTheScreen)
{
    headless_session();
    for (const char* file : { "sprites/menu.bmp", "sprites/sfondo1.bmp" }) {
        SCOPED_TRACE(file);
        const int slot = spare_sprite_base + 99;
        sprite_load(file, slot);
        SpriteInfo info {};
        ASSERT_TRUE(sprite_info(slot, info));
        EXPECT_EQ(info.width, screen_width);
        EXPECT_EQ(info.height, screen_height);
    }
}

TEST(Assets, EverySoundEffectLoads)
{
    headless_session();
    const std::vector<std::string> files
        = { "music/jump.wav", "music/coin.wav", "music/movimento_pl.wav", "music/hihihi.wav" };
    for (size_t i = 0; i < files.size(); ++i) {
        SCOPED_TRACE(files[i]);
        const int slot = spare_sound_base + static_cast<int>(i);
        sound_load(files[i], slot, 1);
        EXPECT_TRUE(sound_loaded(slot));
    }
}

TEST(Assets, FontsHaveNarrowFixedCells)
{
    headless_session();
    font_load("fonts/font1.png", spare_font);
    font_load("smalfont.png", spare_small_font);
    for (int font : { spare_font, spare_small_font }) {
        SCOPED_TRACE(font);
        CharSize size {};
        ASSERT_TRUE(font_info(font, size));
        // the menus place their texts at about 8 pixels a character
        EXPECT_EQ(size.width, 8);
        EXPECT_EQ(size.height, 10);
    }
}

TEST(Assets, PointerGlyphHasItsTipAtTheTopLeftAndShowsOnWhite)
{
    headless_session();
    font_load("fonts/font1.png", spare_font);
    rect_fill(0, 0, 16, 16, 0xFFFFFF);
    font_select(spare_font);
    text_print("<", 0, 0);
    font_select(0);
    const uint16_t* pixels = renderer_pixels();
    const uint16_t white = rgb565(Rgb { 255, 255, 255 });
    // the tip is a dark edge pixel, and the arrow's edge runs down its left side
    EXPECT_NE(pixels[0], white);
    EXPECT_NE(pixels[screen_width * 5], white);
    // inside the edge the arrow is light, so it shows on dark backgrounds too
    EXPECT_EQ(pixels[screen_width * 4 + 1], white);
}

} // namespace
