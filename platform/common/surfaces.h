// Pictures as the software renderer keeps them, shared by its files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A picture converted to the screen's RGB565, with the pixels that show.
struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> opaque; // 1 where the picture shows

    bool empty() const { return width == 0; }
};

// What a sprite slot holds: one image, cut into frames when it is a strip.
struct Sprite {
    Surface image;
    int frame_width = 0;
    int frame_height = 0;
    int frames = 0;
};

// A colour of the game (red + green * 256 + blue * 65536) as RGB565.
uint16_t rgb565(uint32_t colour);

// Loads a picture by its game name. Pixels whose 24-bit source colour equals
// key (when use_key), or that are mostly transparent in a PNG, do not show.
// On failure the surface is left empty and one line is printed, naming what
// could not be read ("image", "font", "background").
bool surface_load(const std::string& name, const char* what, bool use_key, uint32_t key, Surface& surface);

// Draws the w x h part at (sx, sy) of the surface with its top-left corner at
// (x, y) on the frame, skipping transparent pixels, clipped at every edge.
void surface_blit(const Surface& surface, int sx, int sy, int w, int h, int64_t x, int64_t y);

// The frame being drawn, 320 x 240 RGB565.
uint16_t* frame_pixels();

// The slot's sprite, or null when the slot is empty or outside the slots.
const Sprite* sprite_slot(int slot);
