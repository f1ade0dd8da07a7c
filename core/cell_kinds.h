// Every kind of cell described once: the character a level file writes for
// it, the code the play grid holds, the editor tool that paints it, its
// picture and where that picture stands. The loader, the editor's save, the
// tool-to-image table and both ways of drawing cells read this table, so a
// new kind is one new row here (and its own rules where it acts in play).
#pragma once

#include "core/codes.h"

#include <array>
#include <cstddef>

struct CellKind {
    char character; // in a level file; no_character for none
    CellCode cell;
    EditorTool tool;
    SpriteSlot sprite; // the editor's picture of the tool, play's of the cell
    // Where the picture's top-left corner stands from the cell's, in pixels;
    // play draws the kinds that become records from the records, the same way.
    int offset_x;
    int offset_y;
    bool strip; // an animation strip, shown still as its frame 0
    bool drawn_from_grid; // play draws the cell itself
};

constexpr char no_character = '\0';

// The loader tries the characters in this order. The space is what an empty
// editor cell writes, and reads back as the empty cell. The unselectable tool
// only gives the editor its picture of ground with ground above; it has no
// character, so a save leaves such a cell out of its row.
inline constexpr CellKind cell_kinds[] = {
    { '1', cell_ground, tool_ground, sprite_ground_top, 0, 0, false, true },
    { '=', cell_beam, tool_beam, sprite_beam, 0, 0, false, true },
    { 'P', cell_walker_start, tool_walker, sprite_walker_air_right, -3, -7, false, false },
    { '3', cell_toggle_block, tool_toggle_block, sprite_toggle_block, 0, 0, false, true },
    { '4', cell_toggle_slot, tool_toggle_slot, sprite_toggle_slot, 0, 0, false, true },
    { '^', cell_spikes, tool_spikes, sprite_spikes, 0, 0, false, true },
    { 'o', cell_coin_start, tool_coin, sprite_coin, 0, 0, true, false },
    { '-', cell_spring, tool_spring, sprite_spring, 0, 0, false, true },
    // The door's picture is two cells wide and tall, standing on its cell.
    { 'D', cell_door, tool_door, sprite_door, -20, -20, false, true },
    { 'M', cell_carrier_start, tool_carrier, sprite_carrier_right, -4, -7, true, false },
    { 'G', cell_enemy_start, tool_enemy, sprite_enemy_right, -4, -9, true, false },
    { 'H', cell_hammer_start, tool_hammer, sprite_hammer, 0, 0, false, false },
    { '>', cell_belt, tool_belt, sprite_belt_middle, 0, 0, false, true },
    { '#', cell_belt_switch, tool_belt_switch, sprite_belt_switch_right, 0, 0, false, true },
    { ' ', cell_empty, tool_eraser, sprite_empty_cell, 0, 0, false, false },
    { no_character, cell_ground, tool_unselectable, sprite_ground_covered, 0, 0, false, false },
};

namespace cell_kind_index {

constexpr int kind_count = static_cast<int>(sizeof(cell_kinds) / sizeof(cell_kinds[0]));
constexpr int highest_cell = cell_door;

// Row of each tool; every tool has exactly one.
constexpr std::array<int, tool_count> by_tool()
{
    std::array<int, tool_count> rows {};
    rows.fill(-1);
    for (int i = 0; i < kind_count; ++i) {
        rows[static_cast<std::size_t>(cell_kinds[i].tool)] = i;
    }
    return rows;
}

// First row of each cell code, -1 for a number that names no kind.
constexpr std::array<int, highest_cell + 1> by_cell()
{
    std::array<int, highest_cell + 1> rows {};
    rows.fill(-1);
    for (int i = 0; i < kind_count; ++i) {
        int& row = rows[static_cast<std::size_t>(cell_kinds[i].cell)];
        if (row < 0) {
            row = i;
        }
    }
    return rows;
}

inline constexpr std::array<int, tool_count> tool_rows = by_tool();
inline constexpr std::array<int, highest_cell + 1> cell_rows = by_cell();

constexpr bool every_tool_once()
{
    for (const int row : tool_rows) {
        if (row < 0) {
            return false;
        }
    }
    return kind_count == tool_count;
}
static_assert(every_tool_once(), "one row for every editor tool");

} // namespace cell_kind_index

// The kind a tool paints; tool must lie in 0 .. tool_count - 1.
inline const CellKind& kind_of_tool(int tool)
{
    return cell_kinds[cell_kind_index::tool_rows[static_cast<std::size_t>(tool)]];
}

// The kind whose cell code a grid value is, or nullptr: the grid is read every
// frame for every cell, so this is one look-up, not a search.
inline const CellKind* kind_of_cell(float value)
{
    if (!(value >= 0 && value <= cell_kind_index::highest_cell)) {
        return nullptr;
    }
    const int code = static_cast<int>(value);
    if (static_cast<float>(code) != value) {
        return nullptr;
    }
    const int row = cell_kind_index::cell_rows[static_cast<std::size_t>(code)];
    return row < 0 ? nullptr : &cell_kinds[row];
}

// The kind a level file's byte stands for, trying the rows in order, or nullptr.
inline const CellKind* kind_of_character(char byte)
{
    for (const CellKind& kind : cell_kinds) {
        if (kind.character != no_character && kind.character == byte) {
            return &kind;
        }
    }
    return nullptr;
}
