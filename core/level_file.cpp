// Level files: reading a level into play, writing the editor's grid, and
// taking a level down again.
#include "core/level_file.h"

#include "core/cell_kinds.h"
#include "core/game.h"
#include "core/state.h"

#include <cmath>
#include <string>

namespace {

// The channels a level is read on and the editor's grid written on.
constexpr int read_channel = 0;
constexpr int write_channel = 1;

// The custom level of custom_slot: the one the editor writes and the PLAY
// page plays.
std::string custom_level_file_name()
{
    return "livelli/personali/custom" + number_to_text(custom_slot) + ".txt";
}

std::string level_file_name()
{
    if (custom_mode == 0) {
        return "livelli/livello" + number_to_text(level_number) + ".txt";
    }
    return custom_level_file_name();
}

void reset_level_counters()
{
    clock_minutes = 4;
    clock_ticks = 30;
    level_over = 0;
    walkers_alive = 0;
    blocks_placed = 0;
    blocks_total = 0;
    camera_x = 0;
    camera_y = 0;
    walking_sound_flag = 0;
    walkers_saved = 0;
    score = 0;
    clock_seconds = 0;
    level_started = 0;
    belt_direction = 1;
}

// A size line's value. A parser that knows "nan" must not hand the grid a
// size that no comparison can bound: such a line reads as no number, 0.
float size_value(const std::string& line)
{
    const float value = string_to_number(line);
    if (std::isnan(value)) {
        return 0;
    }
    return value;
}

// Sizes past the bound (plus infinity too) could never be read back whole,
// and could ask for more memory than the machine has. Minus infinity is a
// size below 1 like any other, a level without cells.
bool size_within_bound(float size)
{
    return to_int(size) <= level_size_limit;
}

// One call of file_read_line returns at most this many bytes of a line.
constexpr int read_piece = level_size_limit + 2;

// The next line of the level file, read to its line feed however long it is,
// so that a line too long for one read is still one line of the level and
// its tail does not turn up as the row below. Only the first piece is kept:
// it is already longer than the widest level, so such a row stays empty.
std::string read_level_line()
{
    const std::string line = file_read_line(read_channel);
    std::string piece = line;
    while (string_length(piece) >= read_piece && file_end(read_channel) == 0) {
        piece = file_read_line(read_channel);
    }
    return line;
}

void store_row(const std::string& line, int row)
{
    const int length = string_length(line);
    for (int column = 0; column < length; column++) {
        const char byte = line[static_cast<size_t>(column)];
        // A byte that names no kind leaves its cell empty.
        const CellKind* kind = kind_of_character(byte);
        if (kind == nullptr) {
            continue;
        }
        tile_grid.at(column, row) = static_cast<float>(kind->cell);
        if (kind->cell == cell_walker_start) {
            walkers_alive += 1;
        } else if (kind->cell == cell_toggle_block) {
            blocks_placed += 1;
            blocks_total += 1;
        }
    }
}

void read_rows()
{
    float row = 0;
    while (file_end(read_channel) == 0) {
        const std::string line = read_level_line();
        if (row > level_height - 1) {
            continue;
        }
        const float length = static_cast<float>(string_length(line));
        if (length > 0 && length <= level_width) {
            store_row(line, to_int(row));
        }
        row += 1;
    }
}

// Walks the level's cells column by column, each from the top down, the
// order in which the level's records are created. Whole-number counts cover
// the same cells as counting while column <= level_width - 1, and a count
// always ends.
template <typename Visit> void for_each_cell(Visit visit)
{
    const int columns = to_int(level_width);
    const int rows = to_int(level_height);
    for (int column = 0; column < columns; column++) {
        for (int row = 0; row < rows; row++) {
            visit(column, row);
        }
    }
}

template <typename Record> Record record_at(int column, int row)
{
    Record record;
    record.x = static_cast<float>(column) * tile_size;
    record.y = static_cast<float>(row) * tile_size;
    return record;
}

void spawn_level_objects()
{
    for_each_cell([](int column, int row) {
        float& cell = tile_grid.at(column, row);
        if (holds(cell, cell_walker_start)) {
            walkers.append(record_at<Walker>(column, row));
            cell = cell_empty;
        } else if (holds(cell, cell_coin_start)) {
            coins.append(record_at<Coin>(column, row));
            cell = cell_empty;
        } else if (holds(cell, cell_carrier_start)) {
            carriers.append(record_at<Carrier>(column, row));
        } else if (holds(cell, cell_enemy_start)) {
            enemies.append(record_at<Enemy>(column, row));
        } else if (holds(cell, cell_hammer_start)) {
            hammers.append(record_at<Hammer>(column, row));
        }
    });
}

// The character the editor writes for a tool: none for a tool without one,
// and a space for any value that names no tool, so that every row keeps its
// width and reads back with its cells in their columns.
std::string tool_character(float tool)
{
    const bool names_a_tool = tool >= 0 && tool < tool_count && tool == static_cast<float>(to_int(tool));
    if (!names_a_tool) {
        return " ";
    }
    const CellKind& kind = kind_of_tool(to_int(tool));
    if (kind.character == no_character) {
        return "";
    }
    return std::string(1, kind.character);
}

// A cell of the editor's grid, read as empty outside the grid: the editor
// always sizes the grid to editor_width x editor_height, and a save must not
// end the game should the two ever disagree.
float editor_cell(int column, int row)
{
    if (column >= editor_grid.size(0) || row >= editor_grid.size(1)) {
        return tool_eraser;
    }
    return editor_grid.at(column, row);
}

// Whether a level number names a built-in level. The loader asks it of
// level_number for custom levels too, and the level select sets no other.
bool is_builtin_level(float number)
{
    for (int level = 1; level <= builtin_level_count; level++) {
        if (number == static_cast<float>(level)) {
            return true;
        }
    }
    return false;
}

} // namespace

void load_level()
{
    const std::string name = level_file_name();
    if (is_builtin_level(level_number)) {
        background_load("sprites/sfondo1.bmp");
        music_play("music/music_mondo1.mp3", 1);
    }
    reset_level_counters();

    if (file_open(read_channel, name, file_for_reading) == 1) {
        const float old_width = level_width;
        const float old_height = level_height;
        // An ended file parses the text read last again: a one-line file
        // gives a height equal to its width.
        std::string line;
        if (file_end(read_channel) == 0) {
            line = read_level_line();
        }
        level_width = size_value(line);
        if (file_end(read_channel) == 0) {
            line = read_level_line();
        }
        level_height = size_value(line);

        if (size_within_bound(level_width) && size_within_bound(level_height)) {
            array_redim(tile_grid, 0, 0);
            const int columns = to_int(level_width);
            const int rows = to_int(level_height);
            // A width below 1 leaves the grid without columns, a height
            // below 1 its columns without rows. A height of -1 must not reach
            // the array as "no second dimension".
            if (columns >= 1) {
                array_redim(tile_grid, columns, rows < 0 ? 0 : rows);
            }
            read_rows();
        } else {
            // Too large to play: the level is treated as one whose file did
            // not open, over the grid the last level left behind.
            level_width = old_width;
            level_height = old_height;
        }
    }

    spawn_level_objects();
}

void save_level()
{
    if (file_open(write_channel, custom_level_file_name(), file_for_writing) != 1) {
        return;
    }
    file_write_string(write_channel, number_to_text(editor_width) + "\r\n");
    file_write_string(write_channel, number_to_text(editor_height) + "\r\n");
    const int columns = to_int(editor_width);
    const int rows = to_int(editor_height);
    for (int row = 0; row < rows; row++) {
        for (int column = 0; column < columns; column++) {
            const std::string character = tool_character(editor_cell(column, row));
            if (!character.empty()) {
                file_write_string(write_channel, character);
            }
        }
        file_write_string(write_channel, "\r\n");
    }
    file_close(write_channel);
}

void clear_level()
{
    for_each_cell([](int column, int row) { tile_grid.at(column, row) = cell_empty; });
    walkers.remove_all();
    coins.remove_all();
    carriers.remove_all();
    enemies.remove_all();
    hammers.remove_all();
}
