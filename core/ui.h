// What play and the screens share of the user interface: boxes the pointer
// presses, the press latch, centred text and scrolling with the stick.
#pragma once

#include "core/state.h"

#include <string>

// A screenful of level cells, 16 x 12: play scrolls only a larger level, and
// the editor's grid is never smaller.
constexpr int screen_columns = screen_width / tile_pixels;
constexpr int screen_rows = screen_height / tile_pixels;

// Colours as the platform takes them.
constexpr int colour(int red, int green, int blue)
{
    return red + green * 256 + blue * 65536;
}
constexpr int colour_black = colour(0, 0, 0);
constexpr int colour_red = colour(255, 0, 0);
constexpr int colour_yellow = colour(255, 255, 0);

// A box on the screen, in screen pixels: what a button is drawn at and what
// the pointer must press, so that the two never drift apart.
struct Box {
    int x;
    int y;
    int w;
    int h;
};

// 1 when button 1 is down and the pointer pixel lies inside the box.
bool press_inside(const Box& box);

// The last step of a menu screen's frame: a released button frees the latch.
void release_click_latch();

// Minus half the printed width of the text in the current font: added to a
// centre, it gives the left edge of the centred text.
float half_text_width_offset(const std::string& text);

// The stick moves a camera 2 pixels a frame and axis, tested right, left,
// down, up, each with the camera as the test before left it, and keeps it
// within a grid of columns x rows cells (no scrolling where the grid is no
// larger than the screen). Play and the editor scroll alike.
void scroll_with_stick(float& camera_x, float& camera_y, float columns, float rows);
