// Test helpers shared by the setup screen and editor tests: the in-process
// platform's folder, the pointer copy, and images of our own to draw with.
#pragma once

#include "core/state.h"
#include "platform/common/internal.h"
#include "platform/headless/headless.h"
#include "support/bmp_writer.h"
#include "support/headless_session.h"
#include "support/runner.h"

#include <filesystem>
#include <string>
#include <vector>

// The folder the editor saves into, made again when a test took it away.
inline std::filesystem::path custom_folder()
{
    const auto folder = std::filesystem::path(headless_session()) / "livelli" / "personali";
    std::filesystem::create_directories(folder);
    return folder;
}

// The pointer copy the mode loop takes at the start of each pass.
inline void set_pointer(float x, float y, float button1)
{
    mouse_x = x;
    mouse_y = y;
    mouse_button1 = button1;
}

// The colour of a pixel of the frame being drawn.
inline uint16_t pixel(int x, int y)
{
    return renderer_pixels()[y * screen_width + x];
}

// An image of w x h whose pixel (x, y) is colour_at(x, y) (colour_key for a
// transparent one), loaded into a sprite slot; as a strip of fw x fh frames
// when fw is given.
template <typename ColourAt>
void load_test_sprite(int slot, int w, int h, ColourAt colour_at, int fw = 0, int fh = 0)
{
    std::vector<Rgb> pixels;
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            pixels.push_back(colour_at(x, y));
        }
    }
    const std::string name = "test_sprite_" + std::to_string(slot) + ".bmp";
    write_bmp(headless_session() + "/" + name, w, h, pixels);
    if (fw > 0) {
        sprite_load_frames(name, slot, fw, fh);
    } else {
        sprite_load(name, slot);
    }
}
