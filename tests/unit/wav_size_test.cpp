// What a WAV effect claims to hold once the mixer has decoded it: read from
// its header before the mixer is given it, so that a small file cannot ask
// for gigabytes.
#include "platform/common/internal.h"
#include "support/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void put(std::vector<uint8_t>& bytes, uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
    }
}

void put(std::vector<uint8_t>& bytes, const char* name)
{
    for (int i = 0; i < 4; ++i) {
        bytes.push_back(static_cast<uint8_t>(name[i]));
    }
}

// A WAV file: its format chunk (unless `format` is 0), then `data` bytes of
// samples under a data chunk whose length says `claimed` (the data's own
// length when 0).
std::vector<uint8_t> wav(
    uint16_t format, uint16_t channels, uint32_t rate, uint32_t data, uint32_t claimed = 0)
{
    std::vector<uint8_t> bytes;
    put(bytes, "RIFF");
    put(bytes, 36 + data, 4);
    put(bytes, "WAVE");
    if (format != 0) {
        put(bytes, "fmt ");
        put(bytes, 16, 4);
        put(bytes, format, 2);
        put(bytes, channels, 2);
        put(bytes, rate, 4);
        put(bytes, rate * channels * 2, 4);
        put(bytes, channels * 2u, 2);
        put(bytes, 16, 2);
    }
    put(bytes, "data");
    put(bytes, claimed != 0 ? claimed : data, 4);
    bytes.resize(bytes.size() + data, 0);
    return bytes;
}

} // namespace

TEST(WavSize, AnEffectIsWeighedByWhatItsHeaderClaimsOnceConverted)
{
    // The mixer's own format: 22050 Hz, 16-bit stereo.
    constexpr uint32_t rate = 22050;
    constexpr uint32_t frame = 4;
    std::vector<uint8_t> odd_chunk = wav(1, 1, 22050, 100);
    const std::vector<uint8_t> list_chunk = { 'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0 };
    odd_chunk.insert(odd_chunk.begin() + 12, list_chunk.begin(), list_chunk.end());
    std::vector<uint8_t> cut_short = wav(1, 1, 22050, 0);
    cut_short.resize(30);
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        std::optional<uint64_t> decoded;
    } cases[] = {
        // Counted as a byte a sample, whatever the bits say: 500 frames, halved.
        { "16-bit stereo at 44100 Hz", wav(1, 2, 44100, 1000), (500 * rate / 44100 + 1) * frame },
        // Four bits a sample at the least: 1000 frames at 8000 Hz.
        { "ADPCM in stereo at 8000 Hz", wav(2, 2, 8000, 1000), (1000 * rate / 8000 + 1) * frame },
        // 64 KiB that would take gigabytes.
        { "a rate of 1 Hz", wav(1, 1, 1, 65536), (uint64_t { 65536 } * rate + 1) * frame },
        { "a data chunk claiming more than the file holds", wav(1, 1, 22050, 100, 0x7fffffff), 101 * frame },
        { "a chunk of odd length before the format, padded", odd_chunk, 101 * frame },
        { "no WAV at all", std::vector<uint8_t>(64, 'x'), std::nullopt },
        { "no format before the data", wav(0, 1, 22050, 100), std::nullopt },
        { "no channels", wav(1, 0, 22050, 100), std::nullopt },
        { "no rate", wav(1, 1, 0, 100), std::nullopt },
        { "cut short in the header", cut_short, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wav_decoded_bytes(c.bytes, rate, frame), c.decoded);
    }
    // Every effect the game ships fits many times over.
    for (const char* name : { "coin.wav", "hihihi.wav", "jump.wav", "movimento_pl.wav" }) {
        const std::string text = read_file(std::string(ZORVINA_DATA_DIR) + "/music/" + name);
        const std::optional<uint64_t> decoded
            = wav_decoded_bytes(std::vector<uint8_t>(text.begin(), text.end()), rate, frame);
        ASSERT_TRUE(decoded.has_value()) << name;
        EXPECT_LT(*decoded * 100, max_sound_decoded_bytes) << name;
    }
}
