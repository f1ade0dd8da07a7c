// Reading an image file whole and handing it to the decoder its signature names.
#include "image_decode.h"

#include <unistd.h>

#include <cerrno>

bool decode_image(const std::vector<uint8_t>& bytes, DecodedImage& image)
{
    if (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M') {
        return decode_bmp(bytes.data(), bytes.size(), image);
    }
    return decode_png(bytes.data(), bytes.size(), image);
}

bool read_file_bytes(int fd, size_t max_bytes, std::vector<uint8_t>& bytes)
{
    bytes.clear();
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count == 0) {
            return true;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0 || bytes.size() + static_cast<size_t>(count) > max_bytes) {
            bytes.clear();
            return false;
        }
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
}
