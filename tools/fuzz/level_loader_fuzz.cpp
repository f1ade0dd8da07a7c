// Fuzz target: any bytes as a level file, loaded and cleared again, with the
// loader's promises checked after each step. Built for libFuzzer by run.sh,
// and linked to level_loader_replay.cpp for a bounded run in the test suite.
#include "core/cell_kinds.h"
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "platform/headless/headless.h"

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

std::string program_folder;
std::string level_path;

void remove_program_folder()
{
    std::error_code ignored;
    std::filesystem::remove_all(program_folder, ignored);
}

// A fatal end must die of a signal, or libFuzzer writes no reproducer.
void abort_on_fatal_end(int status)
{
    if (status == 3) {
        std::fflush(nullptr);
        std::abort();
    }
}

// The program folder lives in memory where it can: every input is a file
// written and read again.
void start_once()
{
    if (!level_path.empty()) {
        return;
    }
    std::string pattern = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    pattern += "/zorvina-fuzz-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        std::perror("mkdtemp");
        std::abort();
    }
    const std::string dir = pattern;
    program_folder = dir;
    std::atexit(remove_program_folder);
    mkdir((dir + "/livelli").c_str(), 0755);
    mkdir((dir + "/livelli/personali").c_str(), 0755);
    headless_open(dir);
    headless_on_end(abort_on_fatal_end);
    level_path = dir + "/livelli/personali/custom0.txt";
}

void check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "level loader broke a promise: %s\n", what);
        std::abort();
    }
}

int grid_cells()
{
    if (tile_grid.sizes.empty()) {
        return 0;
    }
    return static_cast<int>(tile_grid.cells.size());
}

// How many cells hold each code from 0 to the highest cell code, and how
// many hold anything else (last entry); one pass, so that the widest grids
// stay quick.
std::vector<int> code_counts()
{
    constexpr int highest = cell_kind_index::highest_cell;
    std::vector<int> counts(highest + 2, 0);
    for (float cell : tile_grid.cells) {
        const bool whole_code = cell >= 0 && cell <= highest && cell == std::trunc(cell);
        counts[whole_code ? static_cast<size_t>(cell) : highest + 1]++;
    }
    return counts;
}

// The grid is exactly int(level_width) x int(level_height), or has no cells
// when either is below 1.
void check_grid_matches_sizes()
{
    check(!std::isnan(level_width) && !std::isnan(level_height), "sizes are numbers");
    const int columns = to_int(level_width);
    const int rows = to_int(level_height);
    check(columns <= level_size_limit && rows <= level_size_limit, "sizes within the bound");
    if (columns >= 1 && rows >= 1) {
        check(tile_grid.sizes.size() == 2, "grid has two dimensions");
        check(tile_grid.size(0) == columns && tile_grid.size(1) == rows, "grid sized by the level");
        check(grid_cells() == columns * rows, "grid cell count");
    } else {
        check(grid_cells() == 0, "no cells for a size below 1");
    }
}

void check_loaded_level()
{
    check_grid_matches_sizes();
    const std::vector<int> counts = code_counts();
    check(counts[cell_walker_start] == 0, "no walker start left in the grid");
    check(counts[cell_coin_start] == 0, "no coin start left in the grid");
    check(static_cast<float>(walkers.count()) == walkers_alive, "one walker per P");
    check(carriers.count() == counts[cell_carrier_start], "one carrier per M");
    check(enemies.count() == counts[cell_enemy_start], "one enemy per G");
    check(hammers.count() == counts[cell_hammer_start], "one hammer per H");
    check(blocks_placed == blocks_total, "every block placed");
    check(static_cast<float>(counts[cell_toggle_block]) == blocks_total, "one block per 3");
    // Every kind a level file can name; the starts that leave the grid
    // count nothing here, as checked above.
    int known_cells = 0;
    for (const CellKind& kind : cell_kinds) {
        if (kind.character != no_character) {
            known_cells += counts[static_cast<size_t>(kind.cell)];
        }
    }
    check(known_cells == grid_cells(), "only codes a level may hold");
}

void check_cleared_level(float width, float height)
{
    check(level_width == width && level_height == height, "clearing keeps the sizes");
    check_grid_matches_sizes();
    check(code_counts()[0] == grid_cells(), "clearing empties every cell");
    check(walkers.count() == 0 && coins.count() == 0 && carriers.count() == 0 && enemies.count() == 0
            && hammers.count() == 0,
        "clearing empties the records");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    start_once();
    FILE* file = std::fopen(level_path.c_str(), "wb");
    check(file != nullptr, "level file written");
    if (size > 0) {
        check(std::fwrite(data, 1, size, file) == size, "level file written whole");
    }
    std::fclose(file);

    // A custom level; a level number outside 1..6 leaves out the background
    // and the music, which would only print their missing files every run.
    custom_mode = 1;
    custom_slot = 0;
    level_number = 0;
    load_level();
    check_loaded_level();
    const float width = level_width;
    const float height = level_height;
    clear_level();
    check_cleared_level(width, height);
    return 0;
}
