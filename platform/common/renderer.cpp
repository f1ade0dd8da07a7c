// The software renderer's frame: the background every frame starts from,
// loading pictures, clipped copies, filled rectangles and lines. No SDL here,
// so the window and the headless runner draw exactly the same pixels.
#include "image_decode.h"
#include "internal.h"
#include "surfaces.h"

#include <algorithm>
#include <cstdlib>

namespace {

uint16_t frame[screen_width * screen_height];
Surface background;

// Room for the largest image allowed plus generous headers.
constexpr size_t max_image_file_bytes = 80u * 1024u * 1024u;

} // namespace

uint16_t rgb565(uint32_t colour)
{
    const uint32_t red = colour & 0xff;
    const uint32_t green = (colour >> 8) & 0xff;
    const uint32_t blue = (colour >> 16) & 0xff;
    return static_cast<uint16_t>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

uint16_t* frame_pixels()
{
    return frame;
}

const uint16_t* renderer_pixels()
{
    return frame;
}

bool surface_load(const std::string& name, const char* what, bool use_key, uint32_t key, Surface& surface)
{
    surface = Surface();
    const std::string cannot = std::string(what) + " cannot be read";
    const OwnedFd file = plain_file_open(name, cannot);
    if (!file.valid()) {
        return false;
    }
    std::vector<uint8_t> bytes;
    DecodedImage image;
    if (!read_file_bytes(file.get(), max_image_file_bytes, bytes) || !decode_image(bytes, image)) {
        report_missing(cannot, name);
        return false;
    }
    const size_t count = image.pixels.size();
    surface.width = image.width;
    surface.height = image.height;
    surface.pixels.resize(count);
    surface.opaque.resize(count);
    for (size_t i = 0; i < count; ++i) {
        const uint32_t colour = image.pixels[i] & 0xffffff;
        const uint32_t alpha = image.pixels[i] >> 24;
        surface.pixels[i] = rgb565(colour);
        surface.opaque[i] = (alpha >= 128 && !(use_key && colour == key)) ? 1 : 0;
    }
    return true;
}

void renderer_forget()
{
    background = Surface();
    std::fill(std::begin(frame), std::end(frame), uint16_t { 0 });
}

void background_load(const std::string& file)
{
    backend_trace("background_load " + trace_word(file));
    // No transparency: every pixel of the picture is its own.
    surface_load(file, "background", false, 0, background);
    // The frame being drawn starts over from the new picture too: the pass
    // that loads it (the menu entry, the editor entry, a level load) draws
    // nothing before, and shows its pointer over the new picture, not the old.
    renderer_begin_frame();
}

void renderer_begin_frame()
{
    std::fill(std::begin(frame), std::end(frame), uint16_t { 0 });
    if (background.empty()) {
        return;
    }
    // A picture of another size sits at the top left; the rest stays black.
    const int w = std::min(background.width, screen_width);
    const int h = std::min(background.height, screen_height);
    for (int y = 0; y < h; ++y) {
        const uint16_t* source = &background.pixels[static_cast<size_t>(y) * background.width];
        std::copy(source, source + w, frame + y * screen_width);
    }
}

// Clips the span [start, start + length) to [0, limit); false when nothing is left.
// 64-bit positions keep far off-screen draws from overflowing.
static bool clip_span(int64_t& start, int64_t& length, int64_t& skipped, int64_t limit)
{
    skipped = 0;
    if (length <= 0 || start >= limit || start + length <= 0) {
        return false;
    }
    if (start < 0) {
        skipped = -start;
        length += start;
        start = 0;
    }
    length = std::min(length, limit - start);
    return length > 0;
}

void surface_blit(const Surface& surface, int sx, int sy, int w, int h, int64_t x, int64_t y)
{
    int64_t width = w;
    int64_t height = h;
    int64_t skip_x = 0;
    int64_t skip_y = 0;
    if (!clip_span(x, width, skip_x, screen_width) || !clip_span(y, height, skip_y, screen_height)) {
        return;
    }
    for (int64_t row = 0; row < height; ++row) {
        const size_t source = static_cast<size_t>(sy + skip_y + row) * surface.width + sx + skip_x;
        const uint16_t* pixels = surface.pixels.data() + source;
        const uint8_t* opaque = surface.opaque.data() + source;
        uint16_t* target = frame + (y + row) * screen_width + x;
        // Every pixel of the span is written, a hidden one with what it held,
        // chosen by a mask rather than a condition: a condition the compiler
        // turns back into a branch and a store skipped, one pixel at a time,
        // where the mask lets it do many pixels at once.
        for (int64_t col = 0; col < width; ++col) {
            const auto hidden = static_cast<uint16_t>(opaque[col] - 1); // all ones where hidden
            target[col] = static_cast<uint16_t>((pixels[col] & ~hidden) | (target[col] & hidden));
        }
    }
}

void rect_fill(int x, int y, int w, int h, int colour)
{
    int64_t left = x;
    int64_t top = y;
    int64_t width = w;
    int64_t height = h;
    int64_t unused = 0;
    if (!clip_span(left, width, unused, screen_width) || !clip_span(top, height, unused, screen_height)) {
        return;
    }
    const uint16_t pixel = rgb565(static_cast<uint32_t>(colour));
    for (int64_t row = top; row < top + height; ++row) {
        std::fill(frame + row * screen_width + left, frame + row * screen_width + left + width, pixel);
    }
}

// The minor coordinate of a line at step t of its major axis: the exact
// position rounded half up, so both ends land on their own pixels. 128-bit
// products keep lines between far-away ends exact.
static int64_t line_minor(int64_t minor_start, int64_t minor_delta, int64_t major_delta, int64_t t)
{
    // Across or down the screen, as the grid lines are: no division needed.
    if (major_delta == 0 || minor_delta == 0) {
        return minor_start;
    }
    const __int128 numerator = static_cast<__int128>(2) * t * minor_delta + major_delta;
    const __int128 denominator = static_cast<__int128>(2) * major_delta;
    __int128 quotient = numerator / denominator;
    if ((numerator % denominator != 0) && (numerator < 0)) {
        --quotient; // floor, not truncation
    }
    return minor_start + static_cast<int64_t>(quotient);
}

void line_draw(int x1, int y1, int x2, int y2, int colour)
{
    // A line whose bounding box misses the screen draws nothing: the editor
    // hands over a line per column and row of its grid, most of them off it.
    if (std::max(x1, x2) < 0 || std::min(x1, x2) >= screen_width || std::max(y1, y2) < 0
        || std::min(y1, y2) >= screen_height) {
        return;
    }
    const uint16_t pixel = rgb565(static_cast<uint32_t>(colour));
    int64_t ax = x1;
    int64_t ay = y1;
    int64_t bx = x2;
    int64_t by = y2;
    const bool x_major = std::llabs(bx - ax) >= std::llabs(by - ay);
    // Walk the major axis from its lower end, so a line and its reverse draw
    // the same pixels; only the steps that lie on the screen are visited.
    if (!x_major) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const int64_t major_limit = x_major ? screen_width : screen_height;
    const int64_t minor_limit = x_major ? screen_height : screen_width;
    const int64_t first = std::max<int64_t>(ax, 0);
    const int64_t last = std::min<int64_t>(bx, major_limit - 1);
    for (int64_t major = first; major <= last; ++major) {
        const int64_t minor = line_minor(ay, by - ay, bx - ax, major - ax);
        if (minor < 0 || minor >= minor_limit) {
            continue;
        }
        const int64_t px = x_major ? major : minor;
        const int64_t py = x_major ? minor : major;
        frame[py * screen_width + px] = pixel;
    }
}
