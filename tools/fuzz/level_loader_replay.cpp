// A bounded, repeatable run of the level loader fuzz target for the test
// suite: the seed files as they are, then seeded random mutations of them.
//   level_loader_replay SEED_FOLDER [INPUTS [SEED]]
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

// Defined by the fuzz target linked into this program; each call hands it one input's bytes and
// their count.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

using Bytes = std::string;

// Size lines a hand-written or damaged level may hold, the bound's edges
// among them.
const char* const size_texts[] = {
    "16",
    "12",
    "0",
    "1",
    "-5",
    "0.5",
    "-0.5",
    "16.9",
    " 16",
    "16abc",
    "abc",
    "",
    "1022",
    "1023",
    "1022.9",
    "1e3",
    "1e10",
    "-1e10",
    "1e999",
    "-1e999",
    "inf",
    "-inf",
    "nan",
    "+7",
    "2e",
    "0x10",
    ".5",
    "1e-40",
};

// Bytes that mean something to the loader, and some that do not.
const char level_bytes[] = "1=P34^o-DMGH># \r\n\r\n\t0pO.e+-";

// Holds the one random engine that every choice draws from, so a given seed and seed set give the
// same inputs in the same order; the seeds vector must outlive the Mutator.
struct Mutator {
    std::mt19937 random;
    const std::vector<Bytes>& seeds;

    // An n of 0 answers 0 instead of building a distribution over 0..n-1, which would wrap to the
    // whole size_t range.
    size_t below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(random); }

    // The minus one leaves out the string's closing NUL, so it is never picked.
    char level_byte() { return level_bytes[below(sizeof(level_bytes) - 1)]; }

    // Replaces line 0 or 1 (the sizes) with a size text.
    void replace_size_line(Bytes& bytes)
    {
        const size_t line = below(2);
        size_t start = 0;
        if (line == 1) {
            const size_t end = bytes.find('\n');
            start = end == Bytes::npos ? bytes.size() : end + 1;
        }
        size_t end = bytes.find('\n', start);
        if (end == Bytes::npos) {
            end = bytes.size();
        } else if (end > start && bytes[end - 1] == '\r') {
            end--;
        }
        bytes.replace(start, end - start, size_texts[below(std::size(size_texts))]);
    }

    void mutate_once(Bytes& bytes)
    {
        // at may equal the size, so inserts and splices can land at the very end, and an erase
        // there removes nothing.
        const size_t at = below(bytes.size() + 1);
        // Eight equally likely kinds; the default takes roll 7 and inserts a CR LF.
        switch (below(8)) {
        case 0:
            if (!bytes.empty()) {
                bytes[below(bytes.size())] = static_cast<char>(below(256));
            }
            break;
        case 1:
            if (!bytes.empty()) {
                bytes[below(bytes.size())] = level_byte();
            }
            break;
        case 2:
            bytes.insert(at, 1 + below(4), level_byte());
            break;
        case 3:
            bytes.erase(at, 1 + below(40));
            break;
        // On empty bytes from is 0 and the piece is empty; otherwise up to 39 copies of up to 64
        // bytes, as many as 2496 bytes, go in at one point.
        case 4: { // a long stretch: lines near and past the read limit
            const size_t from = below(bytes.size());
            const Bytes piece = bytes.substr(from, 1 + below(64));
            for (size_t n = below(40); n > 0; n--) {
                bytes.insert(at, piece);
            }
            break;
        }
        case 5:
            replace_size_line(bytes);
            break;
        case 6: { // splice with another seed
            const Bytes& other = seeds[below(seeds.size())];
            // Keeps this input's bytes before at and another seed's bytes from a random point on;
            // either part may be empty.
            bytes = bytes.substr(0, at) + other.substr(below(other.size() + 1));
            break;
        }
        default:
            bytes.insert(at, "\r\n");
            break;
        }
    }

    // Two size texts as the first two lines, each ended by CR LF, then up to 299 level bytes.
    Bytes random_level()
    {
        Bytes bytes = Bytes(size_texts[below(std::size(size_texts))]) + "\r\n"
            + size_texts[below(std::size(size_texts))] + "\r\n";
        for (size_t n = below(300); n > 0; n--) {
            bytes += level_byte();
        }
        return bytes;
    }
};

std::vector<Bytes> read_seeds(const std::string& folder)
{
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            paths.push_back(entry.path());
        }
    }
    // Sorting fixes the seed order, which directory iteration does not, so one SEED number replays
    // the same run.
    std::sort(paths.begin(), paths.end());
    std::vector<Bytes> seeds;
    for (const auto& path : paths) {
        std::ifstream in(path, std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return seeds;
}

void run(const Bytes& bytes)
{
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s SEED_FOLDER [INPUTS [SEED]]\n", argv[0]);
        return 2;
    }
    // The count includes the seed files; when it is smaller than their number, or not a number at
    // all (atol gives 0), every seed still runs once and nothing more.
    const long inputs = argc > 2 ? std::atol(argv[2]) : 20000;
    const unsigned seed = argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1u;
    const std::vector<Bytes> seeds = read_seeds(argv[1]);
    if (seeds.empty()) {
        std::fprintf(stderr, "no seed files in %s\n", argv[1]);
        return 2;
    }

    const auto start = std::chrono::steady_clock::now();
    Mutator mutator { std::mt19937(seed), seeds };
    long done = 0;
    for (const Bytes& bytes : seeds) {
        run(bytes);
        done++;
    }
    while (done < inputs) {
        Bytes bytes;
        // One input in ten is a fresh random level; the rest are a seed changed by one to six
        // mutations.
        if (mutator.below(10) == 0) {
            bytes = mutator.random_level();
        } else {
            bytes = seeds[mutator.below(seeds.size())];
            for (size_t n = 1 + mutator.below(6); n > 0; n--) {
                mutator.mutate_once(bytes);
            }
        }
        run(bytes);
        done++;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf(
        "%ld level files loaded and cleared in %.1f s (seed %u), every promise held\n", done, seconds, seed);
    return 0;
}
