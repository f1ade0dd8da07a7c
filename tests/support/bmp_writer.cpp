// A bottom-up 24-bit BMP writer for test fixtures.
#include "support/bmp_writer.h"
#include "support/runner.h"

namespace {

// Appends the lowest `bytes` bytes of value, least significant first, the order BMP header fields
// are stored in: put_le(out, 54, 4) adds 36 00 00 00.
void put_le(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

} // namespace

std::string bmp_bytes(int width, int height, const std::vector<Rgb>& pixels)
{
    // Each row is padded to a multiple of four bytes. A width of 5 gives 15 bytes of colour,
    // rounded up to 16, so one zero byte follows each row.
    const int row_size = (width * 3 + 3) / 4 * 4;
    const uint32_t data_size = static_cast<uint32_t>(row_size * height);
    std::string out;
    out += "BM";
    // 54 is the 14-byte file header plus the 40-byte info header. The pixel data starts right
    // after them, and the file size is 54 plus the padded rows.
    put_le(out, 54 + data_size, 4);
    put_le(out, 0, 4);
    put_le(out, 54, 4);
    put_le(out, 40, 4);
    put_le(out, static_cast<uint32_t>(width), 4);
    put_le(out, static_cast<uint32_t>(height), 4);
    put_le(out, 1, 2);
    put_le(out, 24, 2);
    put_le(out, 0, 4);
    put_le(out, data_size, 4);
    put_le(out, 2835, 4);
    put_le(out, 2835, 4);
    put_le(out, 0, 4);
    put_le(out, 0, 4);
    // A positive height means bottom-up rows, so the last row of pixels goes out first, and each
    // pixel is written as blue, green, red.
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const Rgb& p = pixels[static_cast<size_t>(y * width + x)];
            out += static_cast<char>(p.b);
            out += static_cast<char>(p.g);
            out += static_cast<char>(p.r);
        }
        for (int pad = width * 3; pad < row_size; ++pad) {
            out += '\0';
        }
    }
    return out;
}

std::string bmp_solid(int width, int height, Rgb colour)
{
    return bmp_bytes(width, height, std::vector<Rgb>(static_cast<size_t>(width * height), colour));
}

void write_bmp(const std::string& path, int width, int height, const std::vector<Rgb>& pixels)
{
    write_file(path, bmp_bytes(width, height, pixels));
}

uint16_t rgb565(Rgb colour)
{
    // Keeps the top 5 bits of red, 6 of green and 5 of blue: white packs to 0xffff and the colour
    // key {255, 0, 128} to 0xf810.
    return static_cast<uint16_t>(((colour.r >> 3) << 11) | ((colour.g >> 2) << 5) | (colour.b >> 3));
}
