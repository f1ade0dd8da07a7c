// Reading an image file whole and handing it to the decoder its signature names.
#include "image_decode.h"

#include <cstdio>

bool decode_image(const std::vector<uint8_t>& bytes, DecodedImage& image)
{
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return decode_bmp(bytes.data(), bytes.size(), image);
    }
    return decode_png(bytes.data(), bytes.size(), image);
}

bool read_file_bytes(const std::string& path, size_t max_bytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    bool ok = true;
    uint8_t buffer[65536];
    size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        if (bytes.size() + count > max_bytes) {
            ok = false;
            break;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    if (std::ferror(file)) {
        ok = false;
    }
    std::fclose(file);
    if (!ok) {
        bytes.clear();
    }
    return ok;
}
