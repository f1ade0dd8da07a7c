// What a WAV effect claims to hold. The mixer decodes an effect whole and
// converts it to its own rate, so a small file that claims a rate of 1 Hz,
// say, would have it allocate gigabytes; the claim is read first.
#include "platform/common/internal.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t read32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) | (static_cast<uint32_t>(bytes[at + 1]) << 8)
        | (static_cast<uint32_t>(bytes[at + 2]) << 16) | (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

uint16_t read16(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

bool named(const std::vector<uint8_t>& bytes, size_t at, const char* name)
{
    return std::memcmp(bytes.data() + at, name, 4) == 0;
}

// The encodings that keep at least a byte a sample: PCM, floating point,
// A-law and mu-law. Every other one the mixer reads (the ADPCMs, or any
// behind the extensible tag) keeps no fewer than four bits a sample.
bool byte_samples(uint16_t format)
{
    return format == 1 || format == 3 || format == 6 || format == 7;
}

} // namespace

std::optional<uint64_t> wav_decoded_bytes(
    const std::vector<uint8_t>& bytes, uint32_t rate, uint32_t frame_bytes)
{
    if (bytes.size() < 12 || !named(bytes, 0, "RIFF") || !named(bytes, 8, "WAVE")) {
        return std::nullopt;
    }
    uint16_t format = 0;
    uint16_t channels = 0;
    uint32_t claimed_rate = 0;
    for (uint64_t at = 12; at + 8 <= bytes.size();) {
        const uint32_t length = read32(bytes, static_cast<size_t>(at) + 4);
        const uint64_t body = at + 8;
        if (named(bytes, static_cast<size_t>(at), "fmt ") && length >= 16 && body + 16 <= bytes.size()) {
            format = read16(bytes, static_cast<size_t>(body));
            channels = read16(bytes, static_cast<size_t>(body) + 2);
            claimed_rate = read32(bytes, static_cast<size_t>(body) + 4);
        } else if (named(bytes, static_cast<size_t>(at), "data")) {
            if (channels == 0 || claimed_rate == 0) {
                return std::nullopt; // no format before the samples, as the mixer wants
            }
            // What the file holds of the data, whatever its length claims.
            const uint64_t data = std::min<uint64_t>(length, bytes.size() - body);
            const uint64_t frames = (byte_samples(format) ? data : data * 2) / channels;
            const unsigned __int128 converted
                = (static_cast<unsigned __int128>(frames) * rate / claimed_rate + 1) * frame_bytes;
            return converted > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(converted);
        }
        at = body + length + (length & 1);
    }
    return std::nullopt;
}
