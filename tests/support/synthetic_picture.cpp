// Synthetic sprites, background and font written as BMPs into the in-process
// program folder, and the names of the colours read back.
#include "support/synthetic_picture.h"

#include "platform/common/internal.h"
#include "support/headless_session.h"

#include <vector>

namespace {

// Its RGB565 value is 0x1002, unlike every synthetic colour, whose blue is never below 160.
const Rgb background { 16, 0, 16 };
const Rgb black { 0, 0, 0 };
const Rgb white { 255, 255, 255 };

// The pattern that colours every pixel of a frame.
bool solid(int, int)
{
    return true;
}

// Answers the picture's full path: other tests may move the working folder
// by opening the platform on a folder of their own.
std::string write_picture(const std::string& name, int width, int height, const std::vector<Rgb>& pixels)
{
    const std::string path = headless_session() + "/" + name;
    write_bmp(path, width, height, pixels);
    return path;
}

} // namespace

Rgb synthetic_colour(int slot, int frame)
{
    // Red runs over multiples of 8 from 8 to 248, green goes up by 4 per slot and blue by 8 per
    // frame from 160. The RGB565 shifts keep all these values exactly, so distinct triples for
    // slots 0 to 63 and frames 0 to 3 stay distinct once packed. Slot 2, frame 1 gives {88, 8,
    // 168}.
    return Rgb { static_cast<uint8_t>(8 * ((slot * 5) % 31 + 1)), static_cast<uint8_t>(4 * slot),
        static_cast<uint8_t>(160 + 8 * frame) };
}

void load_synthetic_sprite(int slot, int frame_w, int frame_h, int frames, const SpritePattern& pattern)
{
    std::vector<Rgb> pixels;
    // Frames lie side by side in one strip: with frame_w 27, x 60 falls in frame 2 at column 6 of
    // that frame. Pixels the pattern leaves out get the colour key.
    for (int y = 0; y < frame_h; ++y) {
        for (int x = 0; x < frame_w * frames; ++x) {
            const int frame = x / frame_w;
            pixels.push_back(pattern(x % frame_w, y) ? synthetic_colour(slot, frame) : colour_key);
        }
    }
    const std::string path = write_picture(
        "sprites/synthetic_" + std::to_string(slot) + ".bmp", frame_w * frames, frame_h, pixels);
    // A strip with one frame goes to sprite_load; more frames go to sprite_load_frames along with
    // the frame size.
    if (frames > 1) {
        sprite_load_frames(path, slot, frame_w, frame_h);
    } else {
        sprite_load(path, slot);
    }
}

void load_synthetic_sprites()
{
    struct Entry {
        int slot;
        int frame_w;
        int frame_h;
        int frames;
    };
    // Each entry gives slot, frame width, frame height and frame count, and every one is coloured
    // in full.
    const Entry solid_ones[] = {
        { 0, 27, 27, 4 },
        { 1, 27, 27, 4 },
        { 2, 27, 27, 1 },
        { 3, 27, 27, 1 },
        { 4, 34, 27, 4 },
        { 5, 34, 27, 4 },
        { 10, 20, 20, 1 },
        { 11, 20, 20, 1 },
        { 12, 20, 20, 1 },
        { 13, 20, 20, 1 },
        { 14, 20, 20, 1 },
        { 20, 20, 20, 1 },
        { 21, 29, 27, 4 },
        { 22, 29, 27, 4 },
        { 23, 29, 29, 4 },
        { 24, 29, 29, 4 },
        { 30, 20, 20, 4 },
        { 31, 20, 20, 1 },
        { 40, 20, 20, 1 },
        { 41, 20, 20, 1 },
        { 44, 20, 20, 1 },
        { 45, 20, 20, 1 },
        { 46, 20, 20, 1 },
        { 60, 20, 20, 1 },
        { 62, 20, 20, 1 },
        { 50, 64, 64, 1 },
        { 51, 64, 64, 1 },
        { 61, 64, 64, 1 },
        { 52, 40, 40, 1 },
        { 53, 32, 40, 1 },
        { 55, 32, 32, 1 },
        { 56, 32, 32, 1 },
    };
    for (const Entry& e : solid_ones) {
        load_synthetic_sprite(e.slot, e.frame_w, e.frame_h, e.frames, solid);
    }
    // Belt ends overlap in their middle five columns, so a one-cell belt
    // shows which end lies on top.
    for (int slot : { 42, 47 }) {
        load_synthetic_sprite(slot, 20, 20, 1, [](int x, int) { return x >= 5; });
    }
    for (int slot : { 43, 48 }) {
        load_synthetic_sprite(slot, 20, 20, 1, [](int x, int) { return x < 15; });
    }
    // An arrow pointing right: only its right half is coloured.
    load_synthetic_sprite(54, 20, 20, 1, [](int x, int) { return x >= 10; });

    // One full-screen picture in the background colour, which begin_synthetic_frame loads at the
    // start of each frame.
    write_picture("sprites/synthetic_background.bmp", screen_width, screen_height,
        std::vector<Rgb>(screen_width * screen_height, background));
}

void use_synthetic_font()
{
    // A 16 by 16 grid of glyph cells makes 80 by 144 pixels, all white, so every glyph is a solid
    // box.
    const int width = 16 * synthetic_glyph_width;
    const int height = 16 * synthetic_glyph_height;
    font_load(
        write_picture("fonts/synthetic_font.bmp", width, height, std::vector<Rgb>(width * height, white)), 1);
    // Loaded as font 1 and selected; font 0 is left as it was.
    font_select(1);
}

void begin_synthetic_frame()
{
    // Read from the session's folder by full path, since the working folder may have moved.
    background_load(headless_session() + "/sprites/synthetic_background.bmp");
    renderer_begin_frame();
}

std::string seen(int x, int y)
{
    // Reads the renderer's RGB565 frame row by row; x and y must lie on the screen.
    const uint16_t value = renderer_pixels()[y * screen_width + x];
    // The fixed colours are tried first, then every slot from 0 to 63 with frames 0 to 3. A value
    // that matches none is reported as its number.
    if (value == rgb565(background)) {
        return "background";
    }
    if (value == rgb565(black)) {
        return "black";
    }
    if (value == rgb565(white)) {
        return "white";
    }
    for (int slot = 0; slot < 64; ++slot) {
        for (int frame = 0; frame < 4; ++frame) {
            if (value == rgb565(synthetic_colour(slot, frame))) {
                return slot_name(slot, frame);
            }
        }
    }
    return "other " + std::to_string(value);
}

std::string slot_name(int slot, int frame)
{
    // Builds the same text that seen returns, so tests can compare the two directly.
    return "slot " + std::to_string(slot) + " frame " + std::to_string(frame);
}
