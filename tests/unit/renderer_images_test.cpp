// Image files the renderer reads: every BMP layout it accepts and PNG colour
// types decode to the same pixels; malformed, truncated and oversized files
// leave the slot empty without a crash.
#include "platform/common/image_decode.h"
#include "platform/common/internal.h"
#include "platform/platform.h"
#include "support/bmp_writer.h"
#include "support/headless_session.h"
#include "support/runner.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// 3 x 2, top row first; the last pixel is the colour key.
const std::vector<Rgb> sample
    = { { 10, 20, 30 }, { 200, 100, 50 }, { 0, 255, 0 }, { 255, 255, 255 }, { 90, 0, 180 }, colour_key };
// The sample holds sample_w * sample_h = 6 pixels row by row, and every builder below finds pixel
// (x, y) at index y * sample_w + x.
constexpr int sample_w = 3;
constexpr int sample_h = 2;

// Appends the low `bytes` bytes of value, least significant first, as BMP fields are stored:
// put(out, 0x0102, 2) appends 0x02 then 0x01, and any higher bytes of value are dropped.
void put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out += static_cast<char>((value >> (8 * i)) & 0xff);
    }
}

// Overwrites count bytes at offset with value in little-endian order. The offsets used below are
// the standard BMP ones: 10 pixel offset, 14 header size, 18 width, 22 height, 28 bit count, 30
// compression, 46 colours used.
void patch(std::string& bytes, size_t offset, uint32_t value, int count = 4)
{
    std::string little_endian;
    put(little_endian, value, count);
    bytes.replace(offset, static_cast<size_t>(count), little_endian);
}

// core24 uses the 12-byte header with 16-bit sizes, which has no top-down form; rgbx32_masks
// declares bit-field masks (compression 3) placed right after the 40-byte header.
enum class Layout { bgr24, bgr24_top_down, core24, bgrx32, rgbx32_masks, paletted8, paletted8_top_down };

// The sample in one of the BMP layouts the game's images may come in.
std::string sample_bmp(Layout layout)
{
    const bool core = layout == Layout::core24;
    const bool top_down = layout == Layout::bgr24_top_down || layout == Layout::paletted8_top_down;
    const bool paletted = layout == Layout::paletted8 || layout == Layout::paletted8_top_down;
    const int bits = paletted ? 8 : (layout == Layout::bgrx32 || layout == Layout::rgbx32_masks) ? 32 : 24;
    const bool masks = layout == Layout::rgbx32_masks;
    const int header = core ? 12 : 40;
    const int palette_bytes = paletted ? 256 * 4 : 0;
    // Pixel data starts after the 14-byte file header, the info header, any masks and the palette:
    // 54 for bgr24, 66 for rgbx32_masks, 14 + 40 + 1024 = 1078 for the paletted layouts.
    const int offset = 14 + header + (masks ? 12 : 0) + palette_bytes;
    // Rows are padded to a multiple of 4 bytes: 24-bit gives 9 bytes, rounded to 12; 8-bit gives
    // 3, rounded to 4; 32-bit gives exactly 12.
    const int stride = (sample_w * bits / 8 + 3) / 4 * 4;

    std::string out = "BM";
    put(out, static_cast<uint32_t>(offset + stride * sample_h), 4);
    put(out, 0, 4);
    put(out, static_cast<uint32_t>(offset), 4);
    // The header size is the field the decoder must use to tell the core header from the 40-byte
    // one.
    put(out, static_cast<uint32_t>(header), 4);
    if (core) {
        put(out, sample_w, 2);
        put(out, sample_h, 2);
        put(out, 1, 2);
        put(out, 24, 2);
    } else {
        put(out, sample_w, 4);
        // A negative height marks rows stored top row first; cast to uint32_t it is the
        // two's-complement word of -2.
        put(out, static_cast<uint32_t>(top_down ? -sample_h : sample_h), 4);
        put(out, 1, 2);
        put(out, static_cast<uint32_t>(bits), 2);
        // Compression 3 announces the masks that follow; 0 means plain uncompressed pixels.
        put(out, masks ? 3 : 0, 4);
        put(out, static_cast<uint32_t>(stride * sample_h), 4);
        put(out, 2835, 4);
        put(out, 2835, 4);
        // Colours used is 0, so the paletted layouts rely on the default of 2^8 = 256 palette
        // entries.
        put(out, 0, 4);
        put(out, 0, 4);
    }
    if (masks) {
        put(out, 0x000000ff, 4);
        put(out, 0x0000ff00, 4);
        put(out, 0x00ff0000, 4);
    }
    if (paletted) {
        // Entry i is sample pixel 5 - i; the rest are filler.
        for (int i = 0; i < 256; ++i) {
            // The palette is reversed so that a decoder which took indices for colours would fail:
            // pixel 0 (10, 20, 30) is stored as index 5, and entry 5 is sample[0].
            const Rgb c = i < 6 ? sample[5 - i] : Rgb { 1, 1, 1 };
            // Palette entries are stored as blue, green, red and a zero byte.
            put(out, c.b | (c.g << 8) | (c.r << 16), 4);
        }
    }
    for (int row = 0; row < sample_h; ++row) {
        // Bottom-up files store the last picture row first, so for the default layouts the first
        // row written is y = 1.
        const int y = top_down ? row : sample_h - 1 - row;
        std::string line;
        for (int x = 0; x < sample_w; ++x) {
            const Rgb& c = sample[y * sample_w + x];
            if (paletted) {
                line += static_cast<char>(5 - (y * sample_w + x));
            } else if (masks) {
                put(line, c.r | (c.g << 8) | (c.b << 16), 4);
            } else {
                line += static_cast<char>(c.b);
                line += static_cast<char>(c.g);
                line += static_cast<char>(c.r);
                if (bits == 32) {
                    line += '\0';
                }
            }
        }
        // Pads the row with zero bytes up to stride.
        line.resize(stride, '\0');
        out += line;
    }
    return out;
}

// A changed IHDR with its checksum made right again, so that only the
// change itself can fail the load.
std::string with_ihdr_word(std::string png, size_t offset, uint32_t big_endian_value)
{
    for (int i = 0; i < 4; ++i) {
        png[offset + i] = static_cast<char>((big_endian_value >> (24 - 8 * i)) & 0xff);
    }
    // The CRC covers the 4-byte chunk type at offset 12 and the 13 IHDR data bytes after it, 17 in
    // all; it is stored big-endian at 29..32, right after the data.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i) {
        png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    }
    return png;
}

// libpng's write callback: appends each block to the std::string handed over as the io pointer in
// png_set_write_fn.
void write_to_string(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

// Output goes to a string, so there is nothing to flush.
void flush_nothing(png_structp) { }

// The sample as a PNG of the given colour type, written by libpng.
std::string sample_png(int colour_type)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Any libpng error jumps back here; the structs are freed and an empty string is returned.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, write_to_string, flush_nothing);
    png_set_IHDR(png, info, sample_w, sample_h, 8, colour_type, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    std::vector<uint8_t> bytes;
    if (colour_type == PNG_COLOR_TYPE_PALETTE) {
        png_color palette[6];
        for (int i = 0; i < 6; ++i) {
            // Palette entry i is sample pixel i and each pixel stores its own index, so the rows
            // are 0 1 2 and 3 4 5.
            palette[i] = png_color { sample[i].r, sample[i].g, sample[i].b };
            bytes.push_back(static_cast<uint8_t>(i));
        }
        png_set_PLTE(png, info, palette, 6);
    } else {
        for (const Rgb& c : sample) {
            bytes.insert(bytes.end(), { c.r, c.g, c.b });
            if (colour_type == PNG_COLOR_TYPE_RGB_ALPHA) {
                // Fully opaque, so the only pixel that must stay hidden when drawn is the colour
                // key, as in the BMPs.
                bytes.push_back(255);
            }
        }
    }
    png_write_info(png, info);
    // Bytes per row: 18 / 2 = 9 for RGB, 24 / 2 = 12 for RGBA, 6 / 2 = 3 for the palette.
    const size_t stride = bytes.size() / sample_h;
    for (int y = 0; y < sample_h; ++y) {
        png_write_row(png, &bytes[y * stride]);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

uint16_t pixel_at(int x, int y)
{
    // The frame is 320 pixels wide, stored row by row, one 16-bit RGB565 value per pixel.
    return renderer_pixels()[y * 320 + x];
}

// Loads bytes into sprite slot 90 (first filled with something else, so a
// failed load must empty it). True when the slot holds an image afterwards.
bool load_as_sprite(const std::string& bytes, const std::string& name)
{
    const std::string& dir = headless_session();
    // The 5 x 5 filler makes a failing load show: sprite_info stays true if the slot was left as
    // it was.
    write_file(dir + "/itest/filler.bmp", bmp_solid(5, 5, Rgb { 1, 2, 3 }));
    sprite_load("itest/filler.bmp", 90);
    write_file(dir + "/itest/" + name, bytes);
    sprite_load("itest/" + name, 90);
    SpriteInfo info {};
    return sprite_info(90, info);
}

void expect_sample_drawn()
{
    // A black background makes the hidden key pixel read 0 and every other pixel its own RGB565
    // value.
    write_file(headless_session() + "/itest/black.bmp", bmp_solid(320, 240, Rgb { 0, 0, 0 }));
    background_load("itest/black.bmp");
    renderer_begin_frame();
    sprite_draw(90, 0, 0);
    for (int i = 0; i < 6; ++i) {
        // Drawn at the origin, sample pixel i lands at (i % 3, i / 3); pixel 5 is the key and must
        // leave the black background.
        const uint16_t expected = i == 5 ? 0 : rgb565(sample[i]);
        EXPECT_EQ(pixel_at(i % sample_w, i / sample_w), expected) << "pixel " << i;
    }
}

TEST(RendererImages, EveryAcceptedLayoutGivesTheSamePixels)
{
    const std::map<std::string, std::string> files = {
        { "bgr24.bmp", sample_bmp(Layout::bgr24) },
        { "bgr24_top_down.bmp", sample_bmp(Layout::bgr24_top_down) },
        { "core24.bmp", sample_bmp(Layout::core24) },
        { "bgrx32.bmp", sample_bmp(Layout::bgrx32) },
        { "rgbx32_masks.bmp", sample_bmp(Layout::rgbx32_masks) },
        { "paletted8.bmp", sample_bmp(Layout::paletted8) },
        { "paletted8_top_down.bmp", sample_bmp(Layout::paletted8_top_down) },
        { "writer.bmp", bmp_bytes(sample_w, sample_h, sample) },
        { "rgb.png", sample_png(PNG_COLOR_TYPE_RGB) },
        { "rgba.png", sample_png(PNG_COLOR_TYPE_RGB_ALPHA) },
        { "palette.png", sample_png(PNG_COLOR_TYPE_PALETTE) },
    };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        // Every layout must load; ASSERT stops at the first file that does not, so the pixel
        // checks never run on an empty slot.
        ASSERT_TRUE(load_as_sprite(bytes, name));
        SpriteInfo info {};
        sprite_info(90, info);
        EXPECT_EQ(info.width, sample_w);
        EXPECT_EQ(info.height, sample_h);
        expect_sample_drawn();
    }
}

TEST(RendererImages, MalformedTruncatedAndHugeFilesLeaveTheSlotEmpty)
{
    headless_session(); // its start-up line is not a load's
    const std::string bmp = sample_bmp(Layout::bgr24);
    const std::string paletted = sample_bmp(Layout::paletted8);
    const std::string png = sample_png(PNG_COLOR_TYPE_RGB);
    std::map<std::string, std::string> files;
    // Takes a copy, so each entry patches a fresh file and the originals stay untouched.
    auto with = [](std::string bytes, size_t offset, uint32_t value, int count = 4) {
        patch(bytes, offset, value, count);
        return bytes;
    };
    files["empty.bmp"] = "";
    files["signature_only.bmp"] = "BM";
    // 30 bytes end inside the 40-byte info header, which runs from 14 to 54.
    files["header_cut.bmp"] = bmp.substr(0, 30);
    // Drops the last 4 bytes of the final row of pixels.
    files["pixels_cut.bmp"] = bmp.substr(0, bmp.size() - 4);
    files["width_zero.bmp"] = with(bmp, 18, 0);
    files["width_negative.bmp"] = with(bmp, 18, static_cast<uint32_t>(-3));
    files["height_zero.bmp"] = with(bmp, 22, 0);
    // The height word becomes INT_MIN, which has no positive 32-bit counterpart when a bottom-up
    // or top-down sign is taken off.
    files["height_int_min.bmp"] = with(bmp, 22, 0x80000000u);
    files["width_huge.bmp"] = with(bmp, 18, 5000);
    files["both_huge.bmp"] = with(with(bmp, 18, 0x7fffffff), 22, 0x7fffffff);
    // The pixel offset points far past the end of the file.
    files["offset_past_end.bmp"] = with(bmp, 10, 0xfffffff0u);
    // A header size of 20 matches neither the 12-byte nor the 40-byte header.
    files["header_size_odd.bmp"] = with(bmp, 14, 20);
    files["bits_16.bmp"] = with(bmp, 28, 16, 2);
    files["bits_1.bmp"] = with(bmp, 28, 1, 2);
    // Compression 1 is 8-bit run-length coding.
    files["run_length.bmp"] = with(bmp, 30, 1);
    // Stops 100 bytes into the palette, after 25 of its 256 entries.
    files["palette_cut.bmp"] = paletted.substr(0, 14 + 40 + 100);
    // Colours used becomes 0xffffffff while the file ends after 128 palette entries.
    files["palette_count_huge.bmp"] = with(paletted, 46, 0xffffffffu).substr(0, 14 + 40 + 512);
    // Only the 8-byte PNG signature, with no chunks after it.
    files["empty.png"] = png.substr(0, 8);
    files["png_cut.png"] = png.substr(0, png.size() / 2);
    // Drops the final 12-byte IEND chunk, which carries no data.
    files["png_no_end.png"] = png.substr(0, png.size() - 12);
    files["png_width_huge.png"] = with_ihdr_word(png, 16, 5000);
    files["png_height_huge.png"] = with_ihdr_word(png, 20, 0x7fffffff);
    files["png_width_zero.png"] = with_ihdr_word(png, 16, 0);
    // Writes bytes 00 00 00 04 over the big-endian width, so the width becomes 4 while the IHDR
    // CRC still describes 3.
    files["png_checksum_wrong.png"] = with(png, 16, 0x04000000u);
    std::string bad_crc = png;
    // Size - 20 falls in the data of the chunk before the 12-byte IEND, 4 bytes ahead of its CRC,
    // so that CRC no longer matches.
    bad_crc[bad_crc.size() - 20] ^= 0x55;
    files["png_bad_data.png"] = bad_crc;
    files["garbage.png"] = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, '\x7f');
    files["not_an_image.bmp"] = "hello, this is text";

    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(load_as_sprite(bytes, name));
        const std::string output = testing::internal::GetCapturedStdout();
        // The filler load prints nothing, so exactly one message line must come from each failed
        // load.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    }
}

TEST(RendererImages, MalformedFontsAndBackgroundsFailTheSameWay)
{
    const std::string& dir = headless_session();
    write_file(dir + "/itest/broken.bmp", sample_bmp(Layout::bgr24).substr(0, 40));
    // A file cut at 40 bytes ends inside its info header, so the font slot must stay empty.
    font_load("itest/broken.bmp", 4);
    CharSize size {};
    EXPECT_FALSE(font_info(4, size));
    // A picture narrower or lower than 16 glyphs holds no glyph cell.
    write_file(dir + "/itest/tiny_font.bmp", bmp_solid(15, 32, Rgb { 9, 9, 9 }));
    font_load("itest/tiny_font.bmp", 4);
    EXPECT_FALSE(font_info(4, size));
    // Slots 32 and -1 are only called, and these calls must return without a crash.
    font_load("itest/tiny_font.bmp", 32);
    font_load("itest/tiny_font.bmp", -1);

    background_load("itest/broken.bmp");
    renderer_begin_frame();
    for (int i = 0; i < 320 * 240; ++i) {
        // The failed background leaves every pixel black; ASSERT stops at the first pixel that is
        // not.
        ASSERT_EQ(renderer_pixels()[i], 0);
    }
}

TEST(RendererImages, PngAlphaAndMissingFiles)
{
    // A fully transparent PNG pixel does not show, whatever its colour.
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_set_write_fn(png, &out, write_to_string, flush_nothing);
    png_set_IHDR(png, info, 2, 1, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
        PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Two RGBA pixels: red with alpha 0, then green with alpha 255.
    uint8_t row[8] = { 200, 10, 10, 0, 10, 200, 10, 255 };
    png_write_row(png, row);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    ASSERT_TRUE(load_as_sprite(out, "alpha.png"));
    write_file(headless_session() + "/itest/black.bmp", bmp_solid(320, 240, Rgb { 0, 0, 0 }));
    background_load("itest/black.bmp");
    renderer_begin_frame();
    sprite_draw(90, 0, 0);
    EXPECT_EQ(pixel_at(0, 0), 0);
    EXPECT_EQ(pixel_at(1, 0), rgb565(Rgb { 10, 200, 10 }));

    testing::internal::CaptureStdout();
    // Slot 90 holds alpha.png here; a missing file must both name itself in the message and empty
    // the slot.
    sprite_load("itest/no_such_file.bmp", 90);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("no_such_file.bmp"), std::string::npos);
    SpriteInfo sprite {};
    EXPECT_FALSE(sprite_info(90, sprite));
}

TEST(RendererImages, RandomlyDamagedFilesDecodeOrFailCleanly)
{
    // Seeded, so a failure repeats; run under the sanitizers it also proves
    // that no damaged header makes a decoder read or write outside its bytes.
    const std::vector<std::string> originals = {
        sample_bmp(Layout::bgr24),
        sample_bmp(Layout::bgr24_top_down),
        sample_bmp(Layout::core24),
        sample_bmp(Layout::bgrx32),
        sample_bmp(Layout::rgbx32_masks),
        sample_bmp(Layout::paletted8),
        sample_png(PNG_COLOR_TYPE_RGB),
        sample_png(PNG_COLOR_TYPE_RGB_ALPHA),
        sample_png(PNG_COLOR_TYPE_PALETTE),
    };
    std::mt19937 random(20261214);
    int decoded = 0;
    for (int round = 0; round < 20000; ++round) {
        // The damaged files take each original in turn.
        std::string bytes = originals[round % originals.size()];
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < changes; ++i) {
            // Truncation keeps at least at + 1 bytes, so bytes never becomes empty and the modulo
            // never divides by zero.
            const size_t at = random() % bytes.size();
            switch (random() % 4) {
            case 0:
                bytes[at] = static_cast<char>(random());
                break;
            case 1:
                bytes[at] = static_cast<char>(0xff);
                break;
            case 2:
                bytes[at] ^= static_cast<char>(1u << (random() % 8));
                break;
            default:
                bytes.resize(at + 1);
                break;
            }
        }
        const std::vector<uint8_t> data(bytes.begin(), bytes.end());
        DecodedImage image;
        // A decode either succeeds with a size from 1 to max_image_side on each side and exactly
        // width * height pixels, or fails with no pixels at all.
        if (decode_image(data, image)) {
            ++decoded;
            ASSERT_GE(image.width, 1);
            ASSERT_GE(image.height, 1);
            ASSERT_LE(image.width, max_image_side);
            ASSERT_LE(image.height, max_image_side);
            ASSERT_EQ(image.pixels.size(), static_cast<size_t>(image.width) * image.height);
        } else {
            ASSERT_TRUE(image.pixels.empty());
        }
    }
    // Many damages only touch colours: those files still decode.
    EXPECT_GT(decoded, 1000);
}

} // namespace
