// PNG files through libpng, read from memory; any libpng error lands back
// here through setjmp and leaves the image empty.
#include "image_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace {

struct MemoryReader {
    const uint8_t* data;
    size_t size;
    size_t position;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t count)
{
    MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
    if (count > reader->size - reader->position) {
        png_error(png, "truncated");
    }
    std::memcpy(out, reader->data + reader->position, count);
    reader->position += count;
}

// Errors come back through longjmp; the caller prints its own one line.
void quiet_error(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void quiet_warning(png_structp, png_const_charp) { }

// Kept apart from decode_png so that nothing with a destructor lives in the
// frame that longjmp returns to; rows points into the caller's storage.
bool read_png(
    png_structp png, png_infop info, MemoryReader& reader, DecodedImage& image, std::vector<png_bytep>& rows)
{
    if (setjmp(png_jmpbuf(png))) {
        return false;
    }
    png_set_read_fn(png, &reader, read_from_memory);
    png_set_user_limits(png, max_image_side, max_image_side);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (width < 1 || height < 1 || width > max_image_side || height > max_image_side) {
        return false;
    }
    // Every colour type becomes 8-bit RGBA.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
        return false;
    }

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<size_t>(width) * height);
    rows.resize(height);
    for (png_uint_32 row = 0; row < height; ++row) {
        rows[row] = reinterpret_cast<png_bytep>(&image.pixels[static_cast<size_t>(row) * width]);
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace

bool decode_png(const uint8_t* data, size_t size, DecodedImage& image)
{
    image = DecodedImage();
    if (size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    MemoryReader reader { data, size, 0 };
    std::vector<png_bytep> rows;
    bool ok = read_png(png, info, reader, image, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!ok) {
        image = DecodedImage();
        return false;
    }
    // RGBA bytes in memory order read as a little-endian word give the
    // game's colour numbering; on a big-endian machine swap them.
    const uint16_t probe = 1;
    if (*reinterpret_cast<const uint8_t*>(&probe) != 1) {
        for (uint32_t& pixel : image.pixels) {
            pixel = __builtin_bswap32(pixel);
        }
    }
    return true;
}
