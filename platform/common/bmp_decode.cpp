// BMP files by hand: uncompressed 24 and 32 bit (plain or with bit masks) and
// 8-bit paletted, stored bottom-up or top-down.
#include "image_decode.h"

#include <cstdint>

namespace {

// Reads a little-endian field, low byte first, as BMP stores them: bytes 0x34 then 0x12 give
// 0x1234.
uint32_t read_u16(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8);
}

uint32_t read_u32(const uint8_t* p)
{
    return read_u16(p) | (read_u16(p + 2) << 16);
}

// One channel of a bit-mask pixel, scaled to 0..255.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;

    // The shift counts the zero bits below the mask's lowest set bit, and max is the mask shifted
    // down by that much: 0x0000ff00 gives shift 8 and max 255, while 0x7c00 gives shift 10 and max
    // 31.
    explicit Channel(uint32_t bits)
        : mask(bits)
    {
        // A zero mask would make the shift search below run without end, so it keeps max 0 and
        // value answers 0.
        if (mask == 0) {
            return;
        }
        while (((mask >> shift) & 1) == 0) {
            ++shift;
        }
        max = mask >> shift;
    }

    uint32_t value(uint32_t pixel) const
    {
        if (max == 0) {
            return 0;
        }
        // Scales the field to the range 0 to 255; with the 0x7c00 mask, a field of 16 gives 16 *
        // 255 / 31 = 131.
        return static_cast<uint32_t>(((pixel & mask) >> shift) * 255 / max);
    }
};

} // namespace

bool decode_bmp(const uint8_t* data, size_t size, DecodedImage& image)
{
    // Reset first, so that every false return leaves an empty image.
    image = DecodedImage();
    // 26 bytes is enough for the 14-byte file header and a 12-byte core header up to its bit count
    // at offset 24.
    if (size < 26 || data[0] != 'B' || data[1] != 'M') {
        return false;
    }
    const uint64_t pixel_offset = read_u32(data + 10);
    const uint64_t header_size = read_u32(data + 14);
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = 0;
    uint64_t palette_entries = 0;
    uint64_t palette_entry_size = 4;
    // A 12-byte core header has 16-bit sizes and 3-byte palette entries; a header of 40 bytes or
    // more has signed 32-bit sizes.
    if (header_size == 12) {
        width = read_u16(data + 18);
        height = read_u16(data + 20);
        bits = read_u16(data + 24);
        palette_entry_size = 3;
    } else if (header_size >= 40 && size >= 54) {
        width = static_cast<int32_t>(read_u32(data + 18));
        height = static_cast<int32_t>(read_u32(data + 22));
        bits = read_u16(data + 28);
        compression = read_u32(data + 30);
        palette_entries = read_u32(data + 46);
    } else {
        return false;
    }

    // A negative height marks rows that are stored top to bottom.
    const bool top_down = height < 0;
    if (top_down) {
        height = -height;
    }
    // Bounding both sides here keeps the later width * height and stride products within range.
    if (width < 1 || height < 1 || width > max_image_side || height > max_image_side) {
        return false;
    }

    // Bit masks of a 32-bit image; the usual BGRX layout when there are none.
    uint32_t masks[3] = { 0x00ff0000u, 0x0000ff00u, 0x000000ffu };
    // Only a 32-bit image takes masks, which are read at bytes 54 to 65, right after a 40-byte
    // header; any other image must be uncompressed 8, 24 or 32 bit.
    if (bits == 32 && (compression == 3 || compression == 6)) {
        if (size < 66) {
            return false;
        }
        for (int i = 0; i < 3; ++i) {
            masks[i] = read_u32(data + 54 + 4 * i);
        }
    } else if (!((bits == 24 || bits == 32 || bits == 8) && compression == 0)) {
        return false;
    }
    const Channel red(masks[0]);
    const Channel green(masks[1]);
    const Channel blue(masks[2]);

    uint32_t palette[256] = {};
    if (bits == 8) {
        // A count of 0, or one above 256, is read as a full palette of 256 entries.
        if (palette_entries == 0 || palette_entries > 256) {
            palette_entries = 256;
        }
        // The palette follows the 14-byte file header and the header of header_size bytes.
        const uint64_t palette_offset = 14 + header_size;
        if (palette_offset + palette_entries * palette_entry_size > size) {
            return false;
        }
        for (uint64_t i = 0; i < palette_entries; ++i) {
            const uint8_t* entry = data + palette_offset + i * palette_entry_size;
            palette[i] = pack_colour(entry[2], entry[1], entry[0], 255);
        }
    }

    const uint64_t bytes_per_pixel = bits / 8;
    const uint64_t row_bytes = static_cast<uint64_t>(width) * bytes_per_pixel;
    // Rows are padded to a multiple of 4 bytes: width 3 at 24 bits gives row_bytes 9 and stride
    // 12.
    const uint64_t stride = (row_bytes + 3) / 4 * 4;
    // The last row may lack its padding; every byte that is read must exist.
    if (pixel_offset > size
        || (size - pixel_offset) < stride * static_cast<uint64_t>(height - 1) + row_bytes) {
        return false;
    }

    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.pixels.resize(static_cast<size_t>(width * height));
    for (int64_t row = 0; row < height; ++row) {
        // A bottom-up file stores its last row first, so output row 0 comes from stored row height
        // - 1.
        const int64_t stored_row = top_down ? row : height - 1 - row;
        const uint8_t* source = data + pixel_offset + static_cast<uint64_t>(stored_row) * stride;
        uint32_t* target = &image.pixels[static_cast<size_t>(row * width)];
        for (int64_t col = 0; col < width; ++col) {
            const uint8_t* p = source + col * bytes_per_pixel;
            if (bits == 8) {
                // An index past the palette shows black rather than stray memory.
                target[col] = p[0] < palette_entries ? palette[p[0]] : pack_colour(0, 0, 0, 255);
            } else if (bits == 24) {
                target[col] = pack_colour(p[2], p[1], p[0], 255);
            } else {
                // The fourth byte is often left 0 by writers: ignore it, the
                // colour key is what makes pixels transparent.
                const uint32_t pixel = read_u32(p);
                target[col] = pack_colour(red.value(pixel), green.value(pixel), blue.value(pixel), 255);
            }
        }
    }
    return true;
}
