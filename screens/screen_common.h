// What the screens share: the pointer's press test, the latch release, the
// tiled background, centring of a line of text and scrolling with the stick.
#pragma once

#include <string>

// 1 when button 1 is down and the pointer pixel lies inside the box.
bool press_inside(int x, int y, int w, int h);

// The last step of a menu screen's frame: a released button frees the latch.
void release_click_latch();

// Sprite 53 tiled over the whole screen, 11 columns by 6 rows.
void draw_tile_background();

// Minus half the printed width of the text in the current font: added to a
// centre, it gives the left edge of the centred text.
float half_text_width_offset(const std::string& text);

// The stick moves a camera 2 pixels a frame and axis, tested right, left,
// down, up, each with the camera as the test before left it, and keeps it
// within a grid of columns x rows cells (no scrolling where the grid is no
// larger than the screen). Play and the editor scroll alike.
void scroll_with_stick(float& camera_x, float& camera_y, float columns, float rows);
