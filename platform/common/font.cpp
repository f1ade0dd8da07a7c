// Bitmap fonts of 16 x 16 glyphs with black transparent, and the text drawn
// with the current one: fixed advance, one line, no wrapping.
#include "internal.h"
#include "surfaces.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

constexpr int font_slots = 32;

struct Font {
    Surface image;
    int cell_width = 0;
    int cell_height = 0;
};

Font fonts[font_slots];
int current_font = 0;

// A game number as a pixel position, truncated toward zero. Positions far
// beyond the screen are held at a distance no text of this game can bridge.
int64_t text_position(float value)
{
    constexpr double far_away = 1 << 30;
    const double position = std::trunc(static_cast<double>(value));
    if (std::isnan(position)) {
        return 0;
    }
    return static_cast<int64_t>(std::fmax(-far_away, std::fmin(far_away, position)));
}

} // namespace

void fonts_forget()
{
    std::fill(std::begin(fonts), std::end(fonts), Font {});
    current_font = 0;
}

void font_load(const std::string& file, int font)
{
    if (font < 0 || font >= font_slots) {
        return;
    }
    Font& target = fonts[font];
    target = Font();
    if (!surface_load(file, "font", true, 0, target.image)) {
        return;
    }
    // Glyph cells: the image holds 16 rows of 16 glyphs.
    target.cell_width = target.image.width / 16;
    target.cell_height = target.image.height / 16;
    if (target.cell_width < 1 || target.cell_height < 1) {
        target = Font();
    }
}

void font_select(int font)
{
    if (font >= 0 && font < font_slots) {
        current_font = font;
    }
}

CharSize font_char_size()
{
    const Font& font = fonts[current_font];
    return CharSize { font.cell_width, font.cell_height };
}

bool font_info(int font, CharSize& size)
{
    if (font < 0 || font >= font_slots || fonts[font].image.empty()) {
        return false;
    }
    size = CharSize { fonts[font].cell_width, fonts[font].cell_height };
    return true;
}

void text_print(const std::string& text, float x, float y)
{
    const Font& font = fonts[current_font];
    if (font.image.empty()) {
        return;
    }
    int64_t left = text_position(x);
    const int64_t top = text_position(y);
    for (const char character : text) {
        const unsigned byte = static_cast<unsigned char>(character);
        const int sx = static_cast<int>(byte % 16) * font.cell_width;
        const int sy = static_cast<int>(byte / 16) * font.cell_height;
        surface_blit(font.image, sx, sy, font.cell_width, font.cell_height, left, top);
        left += font.cell_width;
    }
}

void number_print(float number, float x, float y)
{
    text_print(number_to_text(number), x, y);
}
