// Decoding image files (BMP by hand, PNG through libpng) into plain pixels.
// The bytes come from files players may swap, so every decoder fails cleanly
// on malformed, truncated or oversized input instead of trusting a header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Larger images are refused before any allocation: nothing the game draws is
// near this size, and it bounds the memory a hostile header can ask for.
constexpr int max_image_side = 4096;

struct DecodedImage {
    int width = 0;
    int height = 0;
    // Row by row from the top: red + green * 256 + blue * 65536 + alpha * 2^24,
    // the same colour numbering as the game's, with alpha 255 when opaque.
    std::vector<uint32_t> pixels;
};

bool decode_bmp(const uint8_t* data, size_t size, DecodedImage& image);
bool decode_png(const uint8_t* data, size_t size, DecodedImage& image);
// Chooses the decoder by the file's signature; false for anything else.
bool decode_image(const std::vector<uint8_t>& bytes, DecodedImage& image);

inline uint32_t pack_colour(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha)
{
    return red | (green << 8) | (blue << 16) | (alpha << 24);
}
