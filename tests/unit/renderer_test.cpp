// Golden pixels of the software renderer: clipping at every edge and far off
// the screen, strip frames, quarter turns, the colour keys, text positions.
#include "platform/common/internal.h"
#include "platform/platform.h"
#include "support/bmp_writer.h"
#include "support/headless_session.h"
#include "support/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Pure blue, so any pixel a draw changes stands out from untouched ones.
constexpr Rgb background_colour { 0, 0, 255 };

// Every test starts from a known frame: a solid blue background.
void fresh_frame()
{
    // The background is written and loaded again for each frame, so no test can inherit another
    // test's frame.
    const std::string& dir = headless_session();
    write_file(dir + "/rtest/background.bmp", bmp_solid(320, 240, background_colour));
    background_load("rtest/background.bmp");
    renderer_begin_frame();
}

// The frame is 320 pixels wide, row by row, one RGB565 value per pixel.
uint16_t pixel_at(int x, int y)
{
    return renderer_pixels()[y * 320 + x];
}

// A picture whose every pixel has its own colour.
Rgb distinct_colour(int index)
{
    // Red rises and green falls by 8 per index, which moves their RGB565 fields by one step: index
    // 0 gives (40, 200, 16), index 1 gives (48, 192, 16), so neighbours stay distinct after
    // conversion.
    return Rgb { static_cast<uint8_t>(40 + index * 8), static_cast<uint8_t>(200 - index * 8), 16 };
}

std::vector<Rgb> distinct_pixels(int count)
{
    std::vector<Rgb> pixels;
    for (int i = 0; i < count; ++i) {
        pixels.push_back(distinct_colour(i));
    }
    return pixels;
}

void load_sprite(const std::string& name, int slot, int width, int height, const std::vector<Rgb>& pixels)
{
    write_bmp(headless_session() + "/rtest/" + name, width, height, pixels);
    sprite_load("rtest/" + name, slot);
}

// Compares the whole frame with what a picture of width x height drawn at
// (x, y) should leave: its pixels where they fall on the screen, blue
// elsewhere and where the picture holds the colour key.
void expect_frame_holds(int64_t x, int64_t y, int width, int height, const std::vector<Rgb>& pixels)
{
    int wrong = 0;
    for (int sy = 0; sy < 240; ++sy) {
        for (int sx = 0; sx < 320; ++sx) {
            const int64_t px = sx - x;
            const int64_t py = sy - y;
            Rgb expected = background_colour;
            if (px >= 0 && px < width && py >= 0 && py < height) {
                // Only reached when (px, py) lies inside the picture, so the index stays within
                // pixels.
                const Rgb pixel = pixels[static_cast<size_t>(py * width + px)];
                // The key is matched on the 24-bit source colour, not on the converted RGB565
                // value.
                const bool key
                    = pixel.r == colour_key.r && pixel.g == colour_key.g && pixel.b == colour_key.b;
                expected = key ? background_colour : pixel;
            }
            // Only the first three wrong pixels are reported; wrong still counts them all.
            if (pixel_at(sx, sy) != rgb565(expected) && ++wrong <= 3) {
                ADD_FAILURE() << "pixel (" << sx << ", " << sy << ") for a draw at (" << x << ", " << y
                              << ")";
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

TEST(Renderer, SpriteDrawClipsAtEveryEdgeAndFarAway)
{
    // An opaque picture, and one whose hidden pixels must stay hidden
    // wherever the clipping cuts it: what shows shifts with the pixels.
    const std::vector<Rgb> opaque = distinct_pixels(12);
    std::vector<Rgb> holed = opaque;
    for (const size_t hole : { 0u, 2u, 5u, 7u, 9u }) {
        holed[hole] = colour_key;
    }
    // Positions partly off each edge, just past each edge, and at the int extremes, where adding
    // the width would overflow an int.
    const std::vector<std::pair<int, int>> positions = {
        { 0, 0 },
        { 150, 100 },
        { -2, -1 },
        { -3, 50 },
        { 318, 20 },
        { 317, 237 },
        { 100, -2 },
        { 100, 238 },
        { -4, 0 },
        { 320, 0 },
        { 0, -3 },
        { 0, 240 },
        { INT_MIN, 0 },
        { INT_MAX, 0 },
        { 0, INT_MIN },
        { 0, INT_MAX },
        { INT_MIN, INT_MIN },
        { INT_MAX, INT_MAX },
        { INT_MAX - 2, 10 },
        { 10, INT_MAX - 1 },
    };
    for (const std::vector<Rgb>& pixels : { opaque, holed }) {
        load_sprite("clip.bmp", 70, 4, 3, pixels);
        // Each position is drawn whole and as frame 0 of a picture loaded without frames; both
        // must match the whole picture.
        for (const auto& [x, y] : positions) {
            fresh_frame();
            sprite_draw(70, x, y);
            expect_frame_holds(x, y, 4, 3, pixels);
            fresh_frame();
            sprite_draw_frame(70, 0, x, y);
            expect_frame_holds(x, y, 4, 3, pixels);
        }
    }
}

TEST(Renderer, SlotsOutsideTheRangeLoadAndDrawNothing)
{
    const std::vector<Rgb> pixels = distinct_pixels(4);
    // Slots 0..255 are valid: 255 still works below, while -1 and 256 are just outside.
    for (const int slot : { -1, 256, INT_MIN, INT_MAX }) {
        load_sprite("outside.bmp", slot, 2, 2, pixels);
        SpriteInfo info {};
        EXPECT_FALSE(sprite_info(slot, info));
        fresh_frame();
        sprite_draw(slot, 0, 0);
        sprite_draw_frame(slot, 0, 0, 0);
        sprite_draw_rotated(slot, 0, 0, 90);
        // A width of 0 means the frame must stay entirely blue.
        expect_frame_holds(0, 0, 0, 0, {});
    }
    // An empty slot inside the range draws nothing either.
    fresh_frame();
    sprite_draw(255, 0, 0);
    expect_frame_holds(0, 0, 0, 0, {});
}

TEST(Renderer, StripFramesRunLeftToRightThenDownAndOutsideFramesDrawNothing)
{
    // Three frames of 2 x 2 a row, two rows, and a column and a row left over
    // that belong to no frame.
    const int width = 7;
    const int height = 5;
    std::vector<Rgb> pixels(width * height, Rgb { 1, 2, 3 });
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // Frame index is (y / 2) * 3 + x / 2: pixel (5, 3) belongs to frame 1 * 3 + 2 = 5.
            pixels[y * width + x] = distinct_colour((y / 2) * 3 + x / 2);
        }
    }
    write_bmp(headless_session() + "/rtest/strip.bmp", width, height, pixels);
    // 7 / 2 = 3 frames across and 5 / 2 = 2 down give 6 frames; column 6 and row 4 belong to none.
    sprite_load_frames("rtest/strip.bmp", 71, 2, 2);
    SpriteInfo info {};
    ASSERT_TRUE(sprite_info(71, info));
    EXPECT_EQ(info.frames, 6);
    EXPECT_EQ(info.frame_width, 2);
    EXPECT_EQ(info.frame_height, 2);
    for (int frame = 0; frame < 6; ++frame) {
        fresh_frame();
        sprite_draw_frame(71, frame, 10, 20);
        expect_frame_holds(10, 20, 2, 2, std::vector<Rgb>(4, distinct_colour(frame)));
    }
    // -1 and the ends of int are out of range, as are 6 and 7, past the last frame.
    for (const int frame : { -1, 6, 7, INT_MAX, INT_MIN }) {
        fresh_frame();
        sprite_draw_frame(71, frame, 10, 20);
        expect_frame_holds(0, 0, 0, 0, {});
    }
    // Drawn whole, a strip shows every frame at once.
    fresh_frame();
    sprite_draw(71, 10, 20);
    expect_frame_holds(10, 20, width, height, pixels);
}

TEST(Renderer, FrameSizesThatDoNotFitGiveAStripWithoutFrames)
{
    const std::vector<Rgb> pixels = distinct_pixels(6);
    write_bmp(headless_session() + "/rtest/unfit.bmp", 3, 2, pixels);
    const std::vector<std::pair<int, int>> sizes
        = { { 0, 2 }, { 2, 0 }, { -1, 2 }, { 4, 2 }, { 3, 3 }, { INT_MIN, INT_MAX } };
    for (const auto& [w, h] : sizes) {
        sprite_load_frames("rtest/unfit.bmp", 77, w, h);
        SpriteInfo info {};
        ASSERT_TRUE(sprite_info(77, info));
        EXPECT_EQ(info.frames, 0) << w << " x " << h;
        fresh_frame();
        sprite_draw_frame(77, 0, 0, 0);
        expect_frame_holds(0, 0, 0, 0, {});
        // Drawn whole it still shows.
        sprite_draw(77, 0, 0);
        expect_frame_holds(0, 0, 3, 2, pixels);
    }
}

TEST(Renderer, QuarterTurnsAreExactAndKeepTheCentre)
{
    // a b c / d e f / g h i, turned counter-clockwise on the screen.
    const std::vector<Rgb> pixels = distinct_pixels(9);
    load_sprite("turn.bmp", 72, 3, 3, pixels);
    struct Case {
        float angle;
        const char* rows;
    };
    // Angles equal modulo 360 must give the same picture; 90 moves the right column c f i to the
    // top row.
    const Case cases[] = {
        { 0, "abcdefghi" },
        { 360, "abcdefghi" },
        { 90, "cfibehadg" },
        { -270, "cfibehadg" },
        { 450, "cfibehadg" },
        { 180, "ihgfedcba" },
        { -180, "ihgfedcba" },
        { -90, "gdahebifc" },
        { 270, "gdahebifc" },
    };
    for (const Case& c : cases) {
        std::vector<Rgb> expected;
        for (const char* p = c.rows; *p != '\0'; ++p) {
            expected.push_back(pixels[static_cast<size_t>(*p - 'a')]);
        }
        fresh_frame();
        sprite_draw_rotated(72, 100, 50, c.angle);
        SCOPED_TRACE(c.angle);
        expect_frame_holds(100, 50, 3, 3, expected);
    }
}

TEST(Renderer, QuarterTurnOfAnOblongSitsOnTheSameCentre)
{
    // 4 x 2 at (10, 10) covers 10..13 x 10..11, centre (12, 11); turned, it
    // is 2 x 4 around the same centre: 11..12 x 9..12. Its right end points up.
    const std::vector<Rgb> pixels = distinct_pixels(8);
    load_sprite("oblong.bmp", 73, 4, 2, pixels);
    fresh_frame();
    sprite_draw_rotated(73, 10, 10, 90);
    const std::vector<Rgb> expected
        = { pixels[3], pixels[7], pixels[2], pixels[6], pixels[1], pixels[5], pixels[0], pixels[4] };
    expect_frame_holds(11, 9, 2, 4, expected);
}

TEST(Renderer, TurnedDrawsClipAndSurviveFarPositions)
{
    const std::vector<Rgb> pixels = distinct_pixels(9);
    load_sprite("turnclip.bmp", 74, 3, 3, pixels);
    fresh_frame();
    // Turned by 180 at (-1, -1), the reversed picture loses its first row and column to the
    // clipping.
    sprite_draw_rotated(74, -1, -1, 180);
    expect_frame_holds(-1, -1, 3, 3,
        { pixels[8], pixels[7], pixels[6], pixels[5], pixels[4], pixels[3], pixels[2], pixels[1],
            pixels[0] });
    // Far positions must draw nothing whatever the angle, including 45 and the huge 1e30; (400,
    // 100) lies wholly past the right edge.
    for (const float angle : { 90.0f, 45.0f, 1e30f }) {
        for (const auto& [x, y] : std::vector<std::pair<int, int>> {
                 { INT_MIN, INT_MIN }, { INT_MAX, INT_MAX }, { INT_MAX, 0 }, { 0, INT_MIN }, { 400, 100 } }) {
            fresh_frame();
            sprite_draw_rotated(74, x, y, angle);
            expect_frame_holds(0, 0, 0, 0, {});
        }
    }
}

TEST(Renderer, AnyOtherAngleTurnsCounterClockwiseAroundTheCentre)
{
    // A horizontal bar of 9 pixels turned by 45 degrees lies on the rising
    // diagonal through its centre pixel (104, 100).
    load_sprite("bar.bmp", 75, 9, 1, std::vector<Rgb>(9, Rgb { 250, 250, 250 }));
    fresh_frame();
    sprite_draw_rotated(75, 100, 100, 45);
    const uint16_t bar = rgb565(Rgb { 250, 250, 250 });
    int drawn = 0;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (pixel_at(x, y) == bar) {
                ++drawn;
                // The centre (104, 100) has x + y = 204; every lit pixel must satisfy x + y within
                // 1 of that, which on a screen whose y grows downward is the rising diagonal.
                EXPECT_LE(std::abs((x - 104) + (y - 100)), 1) << x << ", " << y;
            }
        }
    }
    EXPECT_GE(drawn, 5);
    EXPECT_EQ(pixel_at(104, 100), bar);
    // (106, 98) is two pixels right of and two pixels above the centre.
    EXPECT_EQ(pixel_at(106, 98), bar);
    EXPECT_EQ(pixel_at(102, 102), bar);
}

TEST(Renderer, ColourKeyIsTestedOnTheSourceColour)
{
    // (255, 0, 129) and (254, 0, 128) become the same RGB565 as the key but
    // are not the key: they show.
    const std::vector<Rgb> pixels = { colour_key, Rgb { 255, 0, 129 }, Rgb { 254, 0, 128 }, Rgb { 0, 0, 0 } };
    load_sprite("key.bmp", 76, 4, 1, pixels);
    fresh_frame();
    sprite_draw(76, 5, 5);
    // Only the exact key is hidden, so the first pixel shows blue and the other three show
    // themselves.
    expect_frame_holds(5, 5, 4, 1, { background_colour, pixels[1], pixels[2], pixels[3] });
}

TEST(Renderer, RectanglesClipAndTakeTheGameColour)
{
    struct Case {
        int x, y, w, h;
    };
    const Case cases[] = {
        { 10, 10, 5, 3 },
        { -3, -2, 5, 4 },
        { 318, 238, 10, 10 },
        { -10, 100, 10, 5 },
        { 320, 0, 5, 5 },
        { 0, 240, 5, 5 },
        { 5, 5, 0, 5 },
        { 5, 5, 5, -1 },
        { INT_MIN, 0, INT_MAX, 5 },
        { INT_MAX - 1, 0, INT_MAX, 5 },
        { -5, -5, INT_MAX, INT_MAX },
        { INT_MIN, INT_MIN, INT_MAX, INT_MAX },
        { 0, 0, 320, 240 },
    };
    // The game colour packs red in the low byte and blue in the third: 255, 0, 128 gives red
    // 11111, green 0 and blue 128 >> 3 = 10000, so RGB565 0xF810.
    const int colour = 255 + 0 * 256 + 128 * 65536;
    for (const Case& c : cases) {
        fresh_frame();
        rect_fill(c.x, c.y, c.w, c.h, colour);
        // A zero or negative size fills nothing.
        const int w = c.w > 0 ? c.w : 0;
        const int h = c.h > 0 ? c.h : 0;
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << ", " << c.w << ", " << c.h);
        for (int y = 0; y < 240; y += 1) {
            for (int x = 0; x < 320; x += 1) {
                // The bounds are taken in int64_t, so x + w cannot overflow when x or w is near
                // INT_MAX.
                const bool inside = x >= int64_t { c.x } && x < int64_t { c.x } + w && y >= int64_t { c.y }
                    && y < int64_t { c.y } + h;
                if (pixel_at(x, y) != (inside ? 0xF810 : rgb565(background_colour))) {
                    ADD_FAILURE() << "pixel " << x << ", " << y;
                    // Stops at the first wrong pixel of a case, so one bad case gives one failure,
                    // not thousands.
                    return;
                }
            }
        }
    }
    fresh_frame();
    rect_fill(0, 0, 1, 1, 0x00ff00);
    // 0x00ff00 is pure green, which in RGB565 is 0x07E0.
    EXPECT_EQ(pixel_at(0, 0), 0x07E0);
}

std::set<std::pair<int, int>> drawn_pixels()
{
    std::set<std::pair<int, int>> drawn;
    for (int y = 0; y < 240; ++y) {
        for (int x = 0; x < 320; ++x) {
            if (pixel_at(x, y) != rgb565(background_colour)) {
                drawn.insert({ x, y });
            }
        }
    }
    return drawn;
}

TEST(Renderer, LinesIncludeBothEndsAndClip)
{
    struct Case {
        int x1, y1, x2, y2;
        std::set<std::pair<int, int>> pixels;
    };
    std::set<std::pair<int, int>> row0;
    std::set<std::pair<int, int>> diagonal;
    for (int x = 0; x < 320; ++x) {
        row0.insert({ x, 0 });
    }
    for (int k = 0; k < 240; ++k) {
        diagonal.insert({ k, k });
    }
    // Both end points are drawn, in either direction; lines clip to the screen, and lines wholly
    // off it, or crossing from one far corner to the other without touching it, draw nothing.
    const std::vector<Case> cases = {
        { 5, 5, 5, 5, { { 5, 5 } } },
        { 2, 3, 5, 3, { { 2, 3 }, { 3, 3 }, { 4, 3 }, { 5, 3 } } },
        { 5, 3, 2, 3, { { 2, 3 }, { 3, 3 }, { 4, 3 }, { 5, 3 } } },
        { 7, 1, 7, 3, { { 7, 1 }, { 7, 2 }, { 7, 3 } } },
        { 0, 0, 3, 3, { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 } } },
        { 3, 0, 0, 3, { { 3, 0 }, { 2, 1 }, { 1, 2 }, { 0, 3 } } },
        { 0, 0, 4, 2, { { 0, 0 }, { 1, 1 }, { 2, 1 }, { 3, 2 }, { 4, 2 } } },
        { -3, 1, 2, 1, { { 0, 1 }, { 1, 1 }, { 2, 1 } } },
        { 317, 239, 325, 239, { { 317, 239 }, { 318, 239 }, { 319, 239 } } },
        { 10, -5, 10, 1, { { 10, 0 }, { 10, 1 } } },
        { -5, -5, -1, -1, {} },
        { 320, 0, 400, 239, {} },
        { INT_MIN, 0, INT_MAX, 0, row0 },
        { INT_MIN, INT_MIN, INT_MAX, INT_MAX, diagonal },
        { -100, -100, 400, 400, diagonal },
        { INT_MIN, INT_MAX, INT_MAX, INT_MIN, {} },
    };
    for (const Case& c : cases) {
        fresh_frame();
        line_draw(c.x1, c.y1, c.x2, c.y2, 0xffffff);
        EXPECT_EQ(drawn_pixels(), c.pixels) << c.x1 << ", " << c.y1 << " to " << c.x2 << ", " << c.y2;
    }
}

// A font image of 16 x 16 cells of 3 x 4: each glyph filled with its own
// colour, its top-left pixel black.
Rgb glyph_colour(int byte)
{
    // Red comes from the low nibble and green from the high nibble: 'A' is 65, so (1 * 16 + 8, 4 *
    // 16 + 8, 200) = (24, 72, 200), distinct for each of the 256 bytes.
    return Rgb { static_cast<uint8_t>((byte & 15) * 16 + 8), static_cast<uint8_t>((byte >> 4) * 16 + 8),
        200 };
}

void load_test_font(int font)
{
    // 16 cells of 3 across and 16 cells of 4 down.
    const int width = 48;
    const int height = 64;
    std::vector<Rgb> pixels(width * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Byte number is cell row * 16 + cell column, so the cell at pixel (3, 4) holds byte
            // 17.
            const int byte = (y / 4) * 16 + x / 3;
            // Each cell's top-left pixel is black and must not show when printed.
            pixels[y * width + x] = (x % 3 == 0 && y % 4 == 0) ? Rgb { 0, 0, 0 } : glyph_colour(byte);
        }
    }
    write_bmp(headless_session() + "/rtest/font.bmp", width, height, pixels);
    font_load("rtest/font.bmp", font);
}

// What text of these bytes drawn at (x, y) in the test font should leave.
void expect_text_at(int64_t x, int64_t y, const std::string& text)
{
    // The expected picture is one row of glyphs, 3 pixels apart, each 4 high.
    std::vector<Rgb> pixels(text.size() * 3 * 4);
    const int width = static_cast<int>(text.size()) * 3;
    for (size_t i = 0; i < text.size(); ++i) {
        // Read as unsigned char, so 0xC8 is byte 200 and not a negative index.
        const int byte = static_cast<unsigned char>(text[i]);
        for (int gy = 0; gy < 4; ++gy) {
            for (int gx = 0; gx < 3; ++gx) {
                pixels[gy * width + static_cast<int>(i) * 3 + gx]
                    = (gx == 0 && gy == 0) ? background_colour : glyph_colour(byte);
            }
        }
    }
    expect_frame_holds(x, y, width, 4, pixels);
}

TEST(Renderer, FontCellsGlyphOrderAndBlackTransparency)
{
    load_test_font(3);
    CharSize size {};
    ASSERT_TRUE(font_info(3, size));
    EXPECT_EQ(size.width, 3);
    EXPECT_EQ(size.height, 4);
    font_select(3);
    EXPECT_EQ(font_char_size().width, 3);
    EXPECT_EQ(font_char_size().height, 4);

    // Includes byte 0xC8, a NUL and a space; all six bytes must print as glyphs, so a NUL does not
    // end the text.
    const std::string text = std::string("A<z") + '\xC8' + '\0' + ' ';
    fresh_frame();
    text_print(text, 50, 60);
    expect_text_at(50, 60, text);

    // An unloaded font is 0 x 0 and prints nothing.
    font_select(9);
    EXPECT_EQ(font_char_size().width, 0);
    EXPECT_EQ(font_char_size().height, 0);
    fresh_frame();
    text_print("AB", 10, 10);
    expect_frame_holds(0, 0, 0, 0, {});
}

TEST(Renderer, TextPositionsTruncateTowardZero)
{
    load_test_font(3);
    font_select(3);
    struct Case {
        float x, y;
        int64_t at_x, at_y;
    };
    // Truncation toward zero, so -3.5 prints at -3, not -4; for ±1e20 the expected frame is just
    // the empty one, since 2^40 lies off the screen.
    const Case cases[] = {
        { 3.5f, 10.0f, 3, 10 },
        { -3.5f, 10.0f, -3, 10 },
        { 0.99f, -0.99f, 0, 0 },
        { -1.5f, -2.5f, -1, -2 },
        { 318.9f, 237.9f, 318, 237 },
        { 1e20f, 5.0f, 1LL << 40, 5 },
        { -1e20f, 5.0f, -(1LL << 40), 5 },
        { 5.0f, -1e20f, 5, -(1LL << 40) },
    };
    for (const Case& c : cases) {
        fresh_frame();
        text_print("AB", c.x, c.y);
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        expect_text_at(c.at_x, c.at_y, "AB");
    }
    fresh_frame();
    number_print(2.5f, 7, 8);
    // 2.5 prints as the three glyphs of "2.5".
    expect_text_at(7, 8, "2.5");
}

TEST(Renderer, BackgroundOfAnotherSizeSitsTopLeftAndAMissingOneIsBlack)
{
    write_bmp(headless_session() + "/rtest/small.bmp", 2, 2, distinct_pixels(4));
    background_load("rtest/small.bmp");
    renderer_begin_frame();
    EXPECT_EQ(pixel_at(1, 1), rgb565(distinct_colour(3)));
    // (2, 0) is outside the 2 x 2 picture, which covers only the top-left corner; the rest of the
    // frame is black.
    EXPECT_EQ(pixel_at(2, 0), 0);
    EXPECT_EQ(pixel_at(319, 239), 0);
    // The colour key means nothing in a background.
    write_bmp(headless_session() + "/rtest/keyed.bmp", 1, 1, { colour_key });
    background_load("rtest/keyed.bmp");
    renderer_begin_frame();
    EXPECT_EQ(pixel_at(0, 0), rgb565(colour_key));

    testing::internal::CaptureStdout();
    background_load("rtest/no_such_background.bmp");
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("no_such_background.bmp"), std::string::npos);
    // A missing background prints one line naming the file.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
    renderer_begin_frame();
    expect_frame_holds(0, 0, 320, 240, std::vector<Rgb>(320 * 240, Rgb { 0, 0, 0 }));
}

} // namespace
