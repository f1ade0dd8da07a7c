// Every kind of cell described once: the character a level file writes for
// it, the code the play grid holds, the editor tool that paints it, its
// picture and where that picture stands, how its neighbours change the
// picture, whether it is solid from the side and from above, and how the
// editor previews its tool. The loader, the editor's save, the tool-to-image
// table, the cell queries of play, both ways of drawing cells and the tool
// preview read this table, so a new kind is one new row here (and its own
// rules where it acts in play).
#pragma once

#include "core/codes.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/platform.h"

#include <array>
#include <cstddef>
#include <iterator>

constexpr char no_character = '\0';

// A picture's place from a corner, in whole pixels.
struct PixelOffset {
    int x = 0;
    int y = 0;
};

// How a grid cell's neighbours choose its picture.
enum class Joins {
    none, // always its own picture
    covered_below_same, // under a cell of its own kind, the covered picture
    run_along_row, // a run of its kind along a row: a left end, middles, a right end
};

struct CellKind {
    char character = no_character; // in a level file; no_character for none
    CellCode cell = cell_empty;
    EditorTool tool = tool_eraser;
    SpriteSlot sprite = sprite_empty_cell; // the editor's picture of the tool, play's of the cell
    // Where the picture's top-left corner stands from the cell's; play draws
    // the kinds that become records from the records, the same way.
    PixelOffset offset {};
    bool strip = false; // an animation strip, shown still as its frame 0
    bool drawn_from_grid = false; // play draws the cell itself
    Joins joins = Joins::none;
    bool solid_from_side = false; // a wall to what walks or moves into it
    bool solid_from_above = false; // a floor to a walker over it
    // The tool preview's picture in the editor's corner, from the screen's
    // top-left corner (centred in the preview's box of two cells by two
    // unless it says otherwise), and for a strip the frame shown.
    PixelOffset preview { tile_pixels / 2, tile_pixels / 2 };
    int preview_frame = 0;
};

// The loader tries the characters in this order. The space is what an empty
// editor cell writes, and reads back as the empty cell. The unselectable tool
// only gives the editor its picture of ground with ground above; it has no
// character, so a save leaves such a cell out of its row.
inline constexpr CellKind cell_kinds[] = {
    { .character = '1',
        .cell = cell_ground,
        .tool = tool_ground,
        .sprite = sprite_ground_top,
        .drawn_from_grid = true,
        .joins = Joins::covered_below_same,
        .solid_from_side = true,
        .solid_from_above = true },
    { .character = '=',
        .cell = cell_beam,
        .tool = tool_beam,
        .sprite = sprite_beam,
        .drawn_from_grid = true,
        .solid_from_above = true },
    { .character = 'P',
        .cell = cell_walker_start,
        .tool = tool_walker,
        .sprite = sprite_walker_air_right,
        .offset = { -3, -7 } },
    { .character = '3',
        .cell = cell_toggle_block,
        .tool = tool_toggle_block,
        .sprite = sprite_toggle_block,
        .drawn_from_grid = true,
        .solid_from_side = true,
        .solid_from_above = true },
    { .character = '4',
        .cell = cell_toggle_slot,
        .tool = tool_toggle_slot,
        .sprite = sprite_toggle_slot,
        .drawn_from_grid = true },
    { .character = '^',
        .cell = cell_spikes,
        .tool = tool_spikes,
        .sprite = sprite_spikes,
        .drawn_from_grid = true },
    // The preview shows the coin turned a step, its grid cell does not.
    { .character = 'o',
        .cell = cell_coin_start,
        .tool = tool_coin,
        .sprite = sprite_coin,
        .strip = true,
        .preview_frame = 1 },
    { .character = '-',
        .cell = cell_spring,
        .tool = tool_spring,
        .sprite = sprite_spring,
        .drawn_from_grid = true },
    // The door's picture is two cells wide and tall, standing on its cell.
    { .character = 'D',
        .cell = cell_door,
        .tool = tool_door,
        .sprite = sprite_door,
        .offset = { -tile_pixels, -tile_pixels },
        .drawn_from_grid = true,
        .preview = { 0, 0 } },
    { .character = 'M',
        .cell = cell_carrier_start,
        .tool = tool_carrier,
        .sprite = sprite_carrier_right,
        .offset = { -4, -7 },
        .strip = true,
        .preview = { 7, 10 } },
    { .character = 'G',
        .cell = cell_enemy_start,
        .tool = tool_enemy,
        .sprite = sprite_enemy_right,
        .offset = { -4, -9 },
        .strip = true,
        .preview = { 7, 10 } },
    { .character = 'H', .cell = cell_hammer_start, .tool = tool_hammer, .sprite = sprite_hammer },
    { .character = '>',
        .cell = cell_belt,
        .tool = tool_belt,
        .sprite = sprite_belt_middle,
        .drawn_from_grid = true,
        .joins = Joins::run_along_row },
    { .character = '#',
        .cell = cell_belt_switch,
        .tool = tool_belt_switch,
        .sprite = sprite_belt_switch_right,
        .drawn_from_grid = true,
        .solid_from_above = true },
    { .character = ' ', .cell = cell_empty, .tool = tool_eraser, .sprite = sprite_empty_cell },
    { .character = no_character,
        .cell = cell_ground,
        .tool = tool_unselectable,
        .sprite = sprite_ground_covered,
        .solid_from_side = true,
        .solid_from_above = true },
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

constexpr bool joined_kinds_are_single_images()
{
    for (const CellKind& kind : cell_kinds) {
        if (kind.joins != Joins::none && kind.strip) {
            return false;
        }
    }
    return true;
}
static_assert(joined_kinds_are_single_images(), "the pieces a cell's neighbours choose are single images");

} // namespace cell_kind_index

// The kind a tool paints; tool must lie in 0 .. tool_count - 1.
inline const CellKind& kind_of_tool(int tool)
{
    return cell_kinds[cell_kind_index::tool_rows[static_cast<std::size_t>(tool)]];
}

// The kind whose cell code a grid value is, or nullptr: the grid is read every
// frame for every cell the screen may show, so this is one look-up, not a
// search.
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

// ---------------------------------------------------------------- pictures

// A column of a grid and the columns beside it, as the grid is drawn cell by
// cell: the cells whose pictures may reach the screen are drawn every frame,
// tens of thousands of them where a player's images are large, so the
// columns are found once and their rows, which lie side by side, read
// directly. A column outside the grid is null.
struct GridColumns {
    const float* left = nullptr;
    const float* here = nullptr;
    const float* right = nullptr;
    int rows = 0;

    // Column `column` of a grid of columns x rows cells, rows at least 1.
    GridColumns(NumArray& grid, int column, int columns, int grid_rows)
        : left(column > 0 ? &grid.at(column - 1, 0) : nullptr)
        , here(&grid.at(column, 0))
        , right(column < columns - 1 ? &grid.at(column + 1, 0) : nullptr)
        , rows(grid_rows)
    {
    }

    // Whether the cell `across` columns (-1, 0 or 1) from this one, in `row`,
    // lies in the grid and holds the code.
    template <typename Code> bool holds_at(int across, int row, Code code) const
    {
        const float* column = across < 0 ? left : across > 0 ? right : here;
        return column != nullptr && row >= 0 && row < rows && holds(column[row], code);
    }
};

// What a grid cell shows.
enum class CellPicture {
    own, // its kind's picture
    covered, // ground with ground above it
    run_middle, // a belt between belts
    run_right_end,
    run_left_end,
};

// Hands show() each picture that the cell in `row` of `cells`, of the given
// kind, shows, bottom first, as its neighbours choose them; `code` is the
// kind's code in that grid. Play and the editor decide here alike, and each
// draws the pictures from its own source.
template <typename Code, typename Show>
void cell_pictures(const CellKind& kind, const GridColumns& cells, int row, Code code, Show show)
{
    switch (kind.joins) {
    case Joins::none:
        show(CellPicture::own);
        break;
    case Joins::covered_below_same:
        show(cells.holds_at(0, row - 1, code) ? CellPicture::covered : CellPicture::own);
        break;
    case Joins::run_along_row: {
        // A lone cell shows both ends, the left one on top.
        const bool left = cells.holds_at(-1, row, code);
        const bool right = cells.holds_at(1, row, code);
        if (left && right) {
            show(CellPicture::run_middle);
        }
        if (!right) {
            show(CellPicture::run_right_end);
        }
        if (!left) {
            show(CellPicture::run_left_end);
        }
        break;
    }
    }
}

// ------------------------------------------------- cells that meet the screen

// Every picture a cell can show; run_left_end stands last in CellPicture.
inline constexpr CellPicture every_cell_picture[] = {
    CellPicture::own,
    CellPicture::covered,
    CellPicture::run_middle,
    CellPicture::run_right_end,
    CellPicture::run_left_end,
};
static_assert(std::size(every_cell_picture) == static_cast<std::size_t>(CellPicture::run_left_end) + 1,
    "every picture a cell can show is listed");

// The furthest back (or ahead) of its cell that any kind's picture stands:
// back, the door's, a cell up and left; ahead, none.
constexpr PixelOffset furthest_offset(bool back)
{
    PixelOffset furthest {};
    for (const CellKind& kind : cell_kinds) {
        const bool x_further = back ? kind.offset.x < furthest.x : kind.offset.x > furthest.x;
        const bool y_further = back ? kind.offset.y < furthest.y : kind.offset.y > furthest.y;
        furthest.x = x_further ? kind.offset.x : furthest.x;
        furthest.y = y_further ? kind.offset.y : furthest.y;
    }
    return furthest;
}
inline constexpr PixelOffset picture_back = furthest_offset(true);
inline constexpr PixelOffset picture_ahead = furthest_offset(false);

struct PictureSize {
    int width = 0;
    int height = 0;
};

// The width of the widest and the height of the tallest picture that a
// grid's cells may show, `slot_of(kind, picture)` being the screen's image:
// every picture of every kind is asked, whether any cell shows it or not. A
// player may put images of any size in the slots.
template <typename SlotOf> PictureSize largest_cell_pictures(SlotOf slot_of)
{
    PictureSize largest;
    for (const CellKind& kind : cell_kinds) {
        for (const CellPicture picture : every_cell_picture) {
            SpriteInfo info {};
            if (sprite_info(slot_of(kind, picture), info)) {
                largest.width = info.width > largest.width ? info.width : largest.width;
                largest.height = info.height > largest.height ? info.height : largest.height;
            }
        }
    }
    return largest;
}

// Cells along one axis of a grid, from first up to but not including end.
struct CellSpan {
    int first = 0;
    int end = 0;
};

// The cells, of `count` along one axis, whose pictures may meet the stretch
// of `length` pixels from `near`: those before `first` all end at or before
// it, those from `end` on all start at or past its far end. `start(i,
// offset)` is where a picture standing `offset` from cell i starts, never
// less for a larger i or offset; `size` is the largest picture's size.
template <typename Start>
CellSpan cells_meeting(int count, int near, int length, int back, int ahead, int size, Start start)
{
    const long long far = static_cast<long long>(near) + length;
    CellSpan span;
    while (span.first < count && static_cast<long long>(start(span.first, ahead)) + size <= near) {
        ++span.first;
    }
    span.end = span.first;
    while (span.end < count && start(span.end, back) < far) {
        ++span.end;
    }
    return span;
}

struct GridSpan {
    CellSpan columns;
    CellSpan rows;
};

// The columns and rows of a grid of columns x rows cells whose pictures may
// meet the area. A grid may hold a million cells and the screen shows a few
// hundred; the platform turns away a picture wholly off the screen, so a
// frame that draws these cells of the screen's area draws the same pixels as
// one that draws them all. `slot_of` is as for largest_cell_pictures,
// `start_x` and `start_y` as `start` for cells_meeting along each axis.
template <typename SlotOf, typename StartX, typename StartY>
GridSpan cells_meeting(const Box& area, int columns, int rows, SlotOf slot_of, StartX start_x, StartY start_y)
{
    const PictureSize largest = largest_cell_pictures(slot_of);
    return GridSpan { cells_meeting(
                          columns, area.x, area.w, picture_back.x, picture_ahead.x, largest.width, start_x),
        cells_meeting(rows, area.y, area.h, picture_back.y, picture_ahead.y, largest.height, start_y) };
}

// One of the pictures of a cell of the kind, with its top-left corner at
// (x, y); a strip stands still at its frame 0.
inline void draw_cell_picture(int slot, const CellKind& kind, int x, int y)
{
    if (kind.strip) {
        sprite_draw_frame(slot, 0, x, y);
    } else {
        sprite_draw(slot, x, y);
    }
}
