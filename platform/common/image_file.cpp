// Handing an image file's bytes to the decoder its signature names.
#include "image_decode.h"

bool decode_image(const std::vector<uint8_t>& bytes, DecodedImage& image)
{
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return decode_bmp(bytes.data(), bytes.size(), image);
    }
    return decode_png(bytes.data(), bytes.size(), image);
}
