// Writes small 24-bit BMP images, so tests can draw with pictures whose every
// pixel they know.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

constexpr Rgb colour_key { 255, 0, 128 };

// pixels[y * width + x], top row first.
std::string bmp_bytes(int width, int height, const std::vector<Rgb>& pixels);
// A width x height image of one colour.
std::string bmp_solid(int width, int height, Rgb colour);
// Writes bytes to path, creating folders.
void write_bmp(const std::string& path, int width, int height, const std::vector<Rgb>& pixels);

// What the renderer stores for a colour: RGB565.
uint16_t rgb565(Rgb colour);
