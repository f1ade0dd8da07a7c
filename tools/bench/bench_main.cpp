// zorvina-bench: the cost of one pass of the mode loop, in-process on the
// headless platform with no pacing, for the scenes that matter; and the time
// from start to the first frame shown.
//   zorvina-bench [--data DIR] [--runner FILE] [--quick]
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "platform/headless/headless.h"

#include <sys/resource.h>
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

// `bands` rows of `columns` walkers, each row of walkers the first of the
// band's rows, in a level with an empty top row and an empty column each
// side: P over ground stand, P over a door over ground fall into the door.
std::string crowd_text(int columns, int bands, const std::vector<char>& band_rows)
{
    const int width = columns + 2;
    const int height = 1 + bands * static_cast<int>(band_rows.size());
    std::string text = std::to_string(width) + "\r\n" + std::to_string(height) + "\r\n";
    text += std::string(static_cast<size_t>(width), ' ') + "\r\n";
    for (int band = 0; band < bands; ++band) {
        for (const char cell : band_rows) {
            const char edge = cell == '1' ? '1' : ' ';
            text += edge + std::string(static_cast<size_t>(columns), cell) + edge + "\r\n";
        }
    }
    return text;
}

struct Figures {
    double min_us = 0; // the pass least disturbed by other work: what two builds compare by
    double median_us = 0;
    double p99_us = 0; // less at the mercy of other work on the machine than the worst
    double worst_us = 0;
    int passes = 0;
};

Figures figures_of(std::vector<double> costs)
{
    std::sort(costs.begin(), costs.end());
    return Figures { costs.front(), costs[costs.size() / 2], costs[costs.size() * 99 / 100], costs.back(),
        static_cast<int>(costs.size()) };
}

double timed_pass_us()
{
    const auto start = bench_clock::now();
    game_pass();
    return std::chrono::duration<double, std::micro>(bench_clock::now() - start).count();
}

Figures time_passes(int passes)
{
    std::vector<double> costs;
    for (int i = 0; i < passes; ++i) {
        costs.push_back(timed_pass_us());
    }
    return figures_of(costs);
}

// The largest resident set of the process so far, in MB.
double peak_mb()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void report(const char* scene, const Figures& figures)
{
    std::printf("%-48s %10.1f %10.1f %10.1f %10.1f %7d %8.0f\n", scene, figures.min_us, figures.median_us,
        figures.p99_us, figures.worst_us, figures.passes, peak_mb());
}

// Loads custom slot `slot` into play and clicks "Ready?"; the cost of the
// pass that loaded it.
double start_custom_level(int slot)
{
    // As winning, losing or leaving would: the load adds to the records.
    clear_level();
    custom_mode = 1;
    custom_slot = static_cast<float>(slot);
    game_mode = mode_level_load;
    headless_set_pointer(160, 120, 0);
    const double load_us = timed_pass_us();
    headless_set_pointer(160, 120, 1);
    game_pass();
    headless_set_pointer(300, 20, 0);
    game_pass();
    return load_us;
}

void describe_level()
{
    std::printf("  (%g x %g level: %d walkers, %d coins, %d carriers, %d enemies, %d hammers)\n", level_width,
        level_height, walkers.count(), coins.count(), carriers.count(), enemies.count(), hammers.count());
}

// Passes until `happened` holds after one (a few hundred at most): the cost
// of each pass before it goes to `before`, that of the pass itself to `then`.
template <typename Happened>
void passes_until(Happened happened, std::vector<double>& before, std::vector<double>& then)
{
    double us = timed_pass_us();
    for (int pass = 0; pass < 500 && !happened(); ++pass) {
        before.push_back(us);
        us = timed_pass_us();
    }
    then.push_back(us);
}

// The crowd scenes are played through three times, each from its load: a
// pass that happens once a level is timed three times, and the first time a
// process's arrays grow that large costs more than the later ones.
const int crowd_runs = 3;

// Walkers standing on ground: the level loaded, played and left with Escape,
// which deletes them all in that pass; and the deletion alone.
void leaving_a_crowd(int passes)
{
    std::vector<double> loads, play, leave, clear;
    for (int run = 0; run < crowd_runs; ++run) {
        loads.push_back(start_custom_level(2));
        if (run == 0) {
            std::printf("%d walkers standing on ground\n", walkers.count());
            describe_level();
        }
        for (int i = 0; i < passes; ++i) {
            play.push_back(timed_pass_us());
        }
        headless_set_keys({ key_leave });
        leave.push_back(timed_pass_us());
        headless_set_keys({});
        start_custom_level(2);
        const auto start = bench_clock::now();
        clear_level();
        clear.push_back(std::chrono::duration<double, std::micro>(bench_clock::now() - start).count());
    }
    report("  loading the level", figures_of(loads));
    report("  in play", figures_of(play));
    report("  leaving it with Escape", figures_of(leave));
    report("  clear_level alone", figures_of(clear));
}

// Walkers falling into the doors below them, all saved in the same pass;
// their score popups then all go in one pass, which wins the level.
void a_crowd_saved()
{
    std::vector<double> loads, falling, saved, popups, won;
    for (int run = 0; run < crowd_runs; ++run) {
        loads.push_back(start_custom_level(1));
        if (run == 0) {
            std::printf("%d walkers falling into the doors below them\n", walkers.count());
            describe_level();
        }
        passes_until([] { return walkers.count() == 0; }, falling, saved);
        passes_until([] { return score_popups.count() == 0; }, popups, won);
    }
    report("  loading the level", figures_of(loads));
    report("  in play, falling", figures_of(falling));
    report("  the pass in which all are saved at doors", figures_of(saved));
    report("  in play, a score popup for each", figures_of(popups));
    report("  the pass the popups go in, the level won", figures_of(won));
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

// The view as far right and down as the stick takes it: the grid's cells
// then lie left of and above the screen, where the pictures of some may
// still reach it.
void scroll_to_far_corner(float& camera_x, float& camera_y, float columns, float rows)
{
    camera_x = columns * tile_size - screen_width;
    camera_y = rows * tile_size - screen_height;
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
    // 100 rows of 1000 walkers, or of 100 for a quick run.
    const int crowd_columns = quick ? 100 : 1000;
    std::ofstream(dir / "livelli/personali/custom2.txt", std::ios::binary)
        << crowd_text(crowd_columns, 100, { 'P', '1' });
    std::ofstream(dir / "livelli/personali/custom1.txt", std::ios::binary)
        << crowd_text(crowd_columns, 100, { 'P', 'D', '1' });

    // Start-up in-process: every image, sound and the font, then the first
    // pass (the menu background) shown.
    std::fflush(stdout);
    const auto start = bench_clock::now();
    headless_open(dir.string());
    game_start();
    game_pass();
    const double startup_ms = std::chrono::duration<double, std::milli>(bench_clock::now() - start).count();

    std::printf("%-48s %10s %10s %10s %10s %7s %8s\n", "scene (one pass of the mode loop)", "min us",
        "median us", "99% us", "worst us", "passes", "peak MB");
    headless_set_pointer(300, 20, 0);
    game_pass();
    report("main menu", time_passes(4000 / scale));

    start_custom_level(5);
    describe_level();
    report("16 x 12 level in play, 20 walkers", time_passes(4000 / scale));
    start_custom_level(6);
    describe_level();
    report("1022 x 1022 level in play, every kind of cell", time_passes(400 / scale));
    scroll_to_far_corner(camera_x, camera_y, level_width, level_height);
    report("the same, scrolled to the far corner", time_passes(400 / scale));
    start_custom_level(4);
    describe_level();
    report("the same, creatures on 8 x 8 screens", time_passes(200 / scale));
    start_custom_level(3);
    describe_level();
    report("the same, creatures on 24 x 24 screens", time_passes(quick ? 2 : 20));

    leaving_a_crowd(quick ? 2 : 20);
    a_crowd_saved();

    open_editor(16, 12, true);
    report("editor 16 x 12, every cell painted", time_passes(4000 / scale));
    open_editor(level_size_limit, level_size_limit, false);
    report("editor 1022 x 1022, empty", time_passes(400 / scale));
    scroll_to_far_corner(editor_camera_x, editor_camera_y, editor_width, editor_height);
    report("the same, scrolled to the far corner", time_passes(400 / scale));
    open_editor(level_size_limit, level_size_limit, true);
    report("editor 1022 x 1022, every cell painted", time_passes(400 / scale));
    scroll_to_far_corner(editor_camera_x, editor_camera_y, editor_width, editor_height);
    report("the same, scrolled to the far corner", time_passes(400 / scale));
    open_editor(level_size_limit, level_size_limit, true);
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
