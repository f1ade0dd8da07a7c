// Screenshots of the headless run as PNG files.
#include "platform/common/internal.h"
#include "platform/headless/runner_config.h"

#include <png.h>

#include <cstdio>
#include <vector>

// Converts the screen-sized RGB565 frame to 8-bit RGB rows and writes them as a non-interlaced PNG
// through libpng, returning false if the file cannot be opened, libpng cannot start, libpng
// signals an error, or closing the file fails.
bool write_png(const std::string& file, const unsigned short* pixels)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // When the write struct cannot be made, info stays null too, so one check covers both.
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(out);
        return false;
    }
    // Rows are made before setjmp so that nothing needing a destructor is live across it.
    std::vector<png_byte> rgb(static_cast<size_t>(screen_width) * screen_height * 3);
    for (size_t i = 0; i < static_cast<size_t>(screen_width) * screen_height; ++i) {
        const unsigned p = pixels[i];
        const unsigned r = (p >> 11) & 31;
        const unsigned g = (p >> 5) & 63;
        const unsigned b = p & 31;
        // The top bits are copied into the low ones so the range spans 0 to 255: r = 31 gives 248
        // | 7 = 255.
        rgb[i * 3] = static_cast<png_byte>((r << 3) | (r >> 2));
        // Green has six bits: g = 63 gives 252 | 3 = 255.
        rgb[i * 3 + 1] = static_cast<png_byte>((g << 2) | (g >> 4));
        rgb[i * 3 + 2] = static_cast<png_byte>((b << 3) | (b >> 2));
    }
    std::vector<png_bytep> rows(static_cast<size_t>(screen_height));
    for (int y = 0; y < screen_height; ++y) {
        rows[static_cast<size_t>(y)] = rgb.data() + static_cast<size_t>(y) * screen_width * 3;
    }
    // libpng reports an error by jumping back here.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, screen_width, screen_height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A failed close can mean buffered bytes were lost, so it decides the result.
    return std::fclose(out) == 0;
}
