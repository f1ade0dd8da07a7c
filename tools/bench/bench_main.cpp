// zorvina-bench: the cost of one pass of the mode loop, in-process on the
// headless platform with no pacing, for the scenes that matter; and the time
// from start to the first frame shown.
//   zorvina-bench [--data DIR] [--runner FILE] [--quick]
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "platform/headless/headless.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using bench_clock = std::chrono::steady_clock;

namespace {

// One screen of level holding every kind of cell and creature: 20 walkers
// standing on ground, coins, a door, beams, toggle blocks and their slots, a
// carrier, an enemy, a hammer, a belt with its switch, spikes and a spring.
const char* const block_rows[12] = {
    "                ",
    "  o o o o o o   ",
    " PPPPPPPPPP  D  ",
    "1111111111111111",
    "                ",
    " PPPPPPPPPP     ",
    "1111=====3344111",
    "   M      H  G  ",
    "  >>>># ^ -     ",
    "1111111111111111",
    "                ",
    "1111111111111111",
};

bool is_creature(char c)
{
    return c == 'P' || c == 'o' || c == 'M' || c == 'G' || c == 'H';
}

// A level of the block repeated, with creatures in the top-left `screens` x
// `screens` blocks only: the large level has the cells of a full level and
// the crowd of one screen, or of many.
std::string level_text(int width, int height, int screens = 1)
{
    std::string text = std::to_string(width) + "\r\n" + std::to_string(height) + "\r\n";
    for (int r = 0; r < height; ++r) {
        for (int c = 0; c < width; ++c) {
            const char cell = block_rows[r % 12][c % 16];
            text += (is_creature(cell) && (c >= 16 * screens || r >= 12 * screens)) ? ' ' : cell;
        }
        text += "\r\n";
    }
    return text;
}

struct Figures {
    double median_us = 0;
    double p99_us = 0; // less at the mercy of other work on the machine than the worst
    double worst_us = 0;
    int passes = 0;
};

Figures time_passes(int passes)
{
    std::vector<double> costs;
    costs.reserve(static_cast<size_t>(passes));
    for (int i = 0; i < passes; ++i) {
        const auto start = bench_clock::now();
        game_pass();
        costs.push_back(std::chrono::duration<double, std::micro>(bench_clock::now() - start).count());
    }
    std::sort(costs.begin(), costs.end());
    return Figures { costs[costs.size() / 2], costs[costs.size() * 99 / 100], costs.back(), passes };
}

void report(const char* scene, const Figures& figures)
{
    std::printf("%-48s %10.1f %10.1f %10.1f %7d\n", scene, figures.median_us, figures.p99_us,
        figures.worst_us, figures.passes);
}

// Loads custom slot `slot` into play and clicks "Ready?".
void start_custom_level(int slot)
{
    // As winning, losing or leaving would: the load adds to the records.
    clear_level();
    custom_mode = 1;
    custom_slot = static_cast<float>(slot);
    game_mode = mode_level_load;
    headless_set_pointer(160, 120, 0);
    game_pass();
    headless_set_pointer(160, 120, 1);
    game_pass();
    headless_set_pointer(300, 20, 0);
    game_pass();
}

void describe_level()
{
    std::printf("  (%g x %g level: %d walkers, %d coins, %d carriers, %d enemies, %d hammers)\n", level_width,
        level_height, walkers.count(), coins.count(), carriers.count(), enemies.count(), hammers.count());
}

void open_editor(int width, int height, bool painted)
{
    editor_width = static_cast<float>(width);
    editor_height = static_cast<float>(height);
    array_dim(editor_grid, width, height);
    if (painted) {
        // Every tool, spread so that runs of belts and columns of ground occur.
        for (int c = 0; c < width; ++c) {
            for (int r = 0; r < height; ++r) {
                const int tool = (c + 7 * r) % 16;
                editor_grid.at(c, r) = static_cast<float>(tool == tool_unselectable ? tool_ground : tool);
            }
        }
    }
    editor_camera_x = 0;
    editor_camera_y = 0;
    game_mode = mode_editor;
    headless_set_pointer(300, 20, 0);
    headless_set_keys({});
}

// Start of zorvina-headless to its exit after the first frame shown.
double runner_first_frame_ms(const std::string& runner, const std::string& dir)
{
    std::vector<double> times;
    std::fflush(stdout);
    for (int i = 0; i < 7; ++i) {
        const auto start = bench_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            std::freopen("/dev/null", "w", stdout);
            ::execl(runner.c_str(), runner.c_str(), "--dir", dir.c_str(), "--frames", "1",
                static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            return -1;
        }
        times.push_back(std::chrono::duration<double, std::milli>(bench_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    std::string data = fs::path(argv[0]).parent_path().string();
    std::string runner;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--data" && i + 1 < argc) {
            data = argv[++i];
        } else if (option == "--runner" && i + 1 < argc) {
            runner = fs::absolute(argv[++i]).string();
        } else if (option == "--quick") {
            quick = true;
        } else {
            std::fprintf(stderr, "usage: zorvina-bench [--data DIR] [--runner FILE] [--quick]\n");
            return 2;
        }
    }
    const int scale = quick ? 20 : 1;

    // A copy of the game's folder, where the bench's levels are written.
    char pattern[] = "/tmp/zorvina-bench-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) {
        std::perror("zorvina-bench");
        return 1;
    }
    const fs::path dir = pattern;
    for (const char* part : { "sprites", "music", "fonts", "livelli", "smalfont.png" }) {
        if (fs::exists(fs::path(data) / part)) {
            fs::copy(fs::path(data) / part, dir / part, fs::copy_options::recursive);
        }
    }
    fs::create_directories(dir / "livelli" / "personali");
    std::ofstream(dir / "livelli/personali/custom5.txt", std::ios::binary) << level_text(16, 12);
    std::ofstream(dir / "livelli/personali/custom6.txt", std::ios::binary)
        << level_text(level_size_limit, level_size_limit);
    std::ofstream(dir / "livelli/personali/custom4.txt", std::ios::binary)
        << level_text(level_size_limit, level_size_limit, 8);
    std::ofstream(dir / "livelli/personali/custom3.txt", std::ios::binary)
        << level_text(level_size_limit, level_size_limit, 24);

    // Start-up in-process: every image, sound and the font, then the first
    // pass (the menu background) shown.
    std::fflush(stdout);
    const auto start = bench_clock::now();
    headless_open(dir.string());
    game_start();
    game_pass();
    const double startup_ms = std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();

    std::printf("%-48s %10s %10s %10s %7s\n", "scene (one pass of the mode loop)", "median us", "99% us",
        "worst us", "passes");
    headless_set_pointer(300, 20, 0);
    game_pass();
    report("main menu", time_passes(4000 / scale));

    start_custom_level(5);
    describe_level();
    report("16 x 12 level in play, 20 walkers", time_passes(4000 / scale));
    start_custom_level(6);
    describe_level();
    report("1022 x 1022 level in play, every kind of cell", time_passes(400 / scale));
    start_custom_level(4);
    describe_level();
    report("the same, creatures on 8 x 8 screens", time_passes(200 / scale));
    start_custom_level(3);
    describe_level();
    report("the same, creatures on 24 x 24 screens", time_passes(quick ? 2 : 20));

    open_editor(16, 12, true);
    report("editor 16 x 12, every cell painted", time_passes(4000 / scale));
    open_editor(level_size_limit, level_size_limit, false);
    report("editor 1022 x 1022, empty", time_passes(400 / scale));
    open_editor(level_size_limit, level_size_limit, true);
    report("editor 1022 x 1022, every cell painted", time_passes(400 / scale));
    custom_slot = 4;
    headless_set_keys({ key_save });
    report("editor 1022 x 1022, painted, saving every pass", time_passes(quick ? 2 : 10));
    headless_set_keys({});

    std::printf("\nstart-up to the first frame shown, in-process: %.1f ms\n", startup_ms);
    if (!runner.empty()) {
        std::printf("zorvina-headless --frames 1, start to exit (median of 7): %.1f ms\n",
            runner_first_frame_ms(runner, dir.string()));
    }
    std::fflush(stdout);
    fs::remove_all(dir);
    return 0;
}
