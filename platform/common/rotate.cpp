// Sprites drawn turned about their centre: quarter turns as exact pixel
// moves, any other angle by nearest sampling of the source.
#include "internal.h"
#include "surfaces.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Plots the source pixel (sx, sy) at screen (px, py) when it shows.
inline void plot_from(const Surface& image, int64_t sx, int64_t sy, int64_t px, int64_t py)
{
    // The caller keeps (sx, sy) inside the image and (px, py) on the screen; no bounds are checked
    // here.
    const size_t source = static_cast<size_t>(sy) * image.width + static_cast<size_t>(sx);
    if (image.opaque[source]) {
        frame_pixels()[py * screen_width + px] = image.pixels[source];
    }
}

void draw_quarter_turns(const Surface& image, int quarters, int x, int y)
{
    const int64_t w = image.width;
    const int64_t h = image.height;
    // An odd number of quarter turns swaps the width and the height of the box drawn.
    const int64_t out_w = (quarters % 2 == 0) ? w : h;
    const int64_t out_h = (quarters % 2 == 0) ? h : w;
    // Same centre as the unturned image; half pixels round toward the top left.
    const int64_t left = (2 * static_cast<int64_t>(x) + w - out_w) >> 1;
    const int64_t top = (2 * static_cast<int64_t>(y) + h - out_h) >> 1;
    // Only the part of the turned box that lies on the screen is walked, so a sprite far off the
    // screen costs no pixel visits.
    const int64_t x0 = std::max<int64_t>(left, 0);
    const int64_t x1 = std::min<int64_t>(left + out_w, screen_width);
    const int64_t y0 = std::max<int64_t>(top, 0);
    const int64_t y1 = std::min<int64_t>(top + out_h, screen_height);
    for (int64_t py = y0; py < y1; ++py) {
        for (int64_t px = x0; px < x1; ++px) {
            const int64_t dx = px - left;
            const int64_t dy = py - top;
            // Counter-clockwise on the screen, where y grows downward.
            switch (quarters) {
            case 0:
                plot_from(image, dx, dy, px, py);
                break;
            case 1:
                // The output's top row takes the source's rightmost column: with w = 4, the pixel
                // at (dx 2, dy 0) comes from source (3, 2).
                plot_from(image, w - 1 - dy, dx, px, py);
                break;
            case 2:
                plot_from(image, w - 1 - dx, h - 1 - dy, px, py);
                break;
            default:
                plot_from(image, dy, h - 1 - dx, px, py);
                break;
            }
        }
    }
}

void draw_turned(const Surface& image, double degrees, int x, int y)
{
    const double radians = degrees * (std::numbers::pi / 180.0);
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    const double w = image.width;
    const double h = image.height;
    const double centre_x = x + w / 2.0;
    const double centre_y = y + h / 2.0;
    // Half the size of the box that holds the turned rectangle: at 45 degrees a 10 x 10 image
    // gives about 7.07 each way.
    const double half_w = (std::fabs(w * c) + std::fabs(h * s)) / 2.0;
    const double half_h = (std::fabs(w * s) + std::fabs(h * c)) / 2.0;
    const int64_t x0 = std::max<int64_t>(static_cast<int64_t>(std::floor(centre_x - half_w)), 0);
    const int64_t x1 = std::min<int64_t>(static_cast<int64_t>(std::ceil(centre_x + half_w)), screen_width);
    const int64_t y0 = std::max<int64_t>(static_cast<int64_t>(std::floor(centre_y - half_h)), 0);
    const int64_t y1 = std::min<int64_t>(static_cast<int64_t>(std::ceil(centre_y + half_h)), screen_height);
    for (int64_t py = y0; py < y1; ++py) {
        for (int64_t px = x0; px < x1; ++px) {
            // Each screen pixel's centre, turned back into the source image.
            const double u = px + 0.5 - centre_x;
            const double v = py + 0.5 - centre_y;
            // The inverse turn, in the same sense as the quarter turns: at 90 degrees this gives
            // w/2 - v and h/2 + u, matching case 1 of draw_quarter_turns.
            const double sx = std::floor(u * c - v * s + w / 2.0);
            const double sy = std::floor(u * s + v * c + h / 2.0);
            // The corners of the bounding box map outside the image and draw nothing.
            if (sx >= 0 && sx < w && sy >= 0 && sy < h) {
                plot_from(image, static_cast<int64_t>(sx), static_cast<int64_t>(sy), px, py);
            }
        }
    }
}

} // namespace

void sprite_draw_rotated(int slot, int x, int y, float angle)
{
    const Sprite* sprite = sprite_slot(slot);
    // An infinite angle would make fmod give NaN.
    if (sprite == nullptr || !std::isfinite(angle)) {
        return;
    }
    double turn = std::fmod(static_cast<double>(angle), 360.0);
    // fmod keeps the sign of the angle: -90 gives -90, then 270, which is three quarter turns.
    if (turn < 0) {
        turn += 360.0;
    }
    // Multiples of 90 skip sin and cos, whose results at those angles are not exactly 0 or 1. The
    // % 4 is there because a tiny negative angle plus 360 rounds to exactly 360.
    if (std::fmod(turn, 90.0) == 0.0) {
        draw_quarter_turns(sprite->image, static_cast<int>(turn / 90.0) % 4, x, y);
        return;
    }
    draw_turned(sprite->image, turn, x, y);
}
