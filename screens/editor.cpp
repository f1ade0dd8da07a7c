// The grid editor that paints and saves custom levels.
#include "core/belt_pieces.h"
#include "core/cell_kinds.h"
#include "core/game.h"
#include "core/state.h"
#include "core/ui.h"

#include <vector>

namespace {

constexpr float preview_frames = 30;

int tool_slot(int tool)
{
    return to_int(palette_sprites.at(tool));
}

// The grid that OK on the MAKE page made, editor_width x editor_height.
int grid_columns()
{
    return editor_grid.size(0);
}

int grid_rows()
{
    return editor_grid.size(1);
}

// What drawing the cells of one column needs. The grid may be as large as
// the setup screen allows and is drawn whole every frame, so the image slots
// are read once per frame and the cells through their column: a column's
// rows lie side by side, and its neighbours are there only inside the grid.
struct ColumnView {
    int slots[tool_count];
    const float* left = nullptr;
    const float* here = nullptr;
    const float* right = nullptr;
};

void draw_belt(const ColumnView& view, int r, int x, int y)
{
    const bool belt_left = view.left != nullptr && holds(view.left[r], tool_belt);
    const bool belt_right = view.right != nullptr && holds(view.right[r], tool_belt);
    // The ends by their slots: the tool table names only the middle.
    draw_belt_pieces(
        belt_left, belt_right, view.slots[tool_belt], sprite_belt_right_end, sprite_belt_left_end, x, y);
}

void draw_cell(const ColumnView& view, int r, int tool, int x, int y)
{
    const int* slots = view.slots;
    if (tool < 0 || tool >= tool_count) {
        return;
    }
    switch (tool) {
    case tool_ground:
        if (r > 0 && holds(view.here[r - 1], tool_ground)) {
            sprite_draw(slots[tool_unselectable], x, y);
        } else {
            sprite_draw(slots[tool_ground], x, y);
        }
        break;
    case tool_belt:
        draw_belt(view, r, x, y);
        break;
    default: {
        const CellKind& kind = kind_of_tool(tool);
        if (kind.strip) {
            sprite_draw_frame(slots[tool], 0, x + kind.offset_x, y + kind.offset_y);
        } else {
            sprite_draw(slots[tool], x + kind.offset_x, y + kind.offset_y);
        }
        break;
    }
    }
}

// Every cell, on screen or not: the platform clips.
void draw_cells()
{
    const int columns = grid_columns();
    const int rows = grid_rows();
    if (columns == 0 || rows == 0) {
        return;
    }
    ColumnView view;
    for (int tool = 0; tool < tool_count; tool++) {
        view.slots[tool] = tool_slot(tool);
    }
    std::vector<int> row_y(static_cast<size_t>(rows));
    for (int r = 0; r < rows; r++) {
        row_y[static_cast<size_t>(r)] = to_int(tile_size * static_cast<float>(r) - editor_camera_y);
    }
    for (int c = 0; c < columns; c++) {
        view.left = c > 0 ? &editor_grid.at(c - 1, 0) : nullptr;
        view.here = &editor_grid.at(c, 0);
        view.right = c < columns - 1 ? &editor_grid.at(c + 1, 0) : nullptr;
        const int x = to_int(tile_size * static_cast<float>(c) - editor_camera_x);
        for (int r = 0; r < rows; r++) {
            const int y = row_y[static_cast<size_t>(r)];
            if (holds(view.here[r], tool_eraser)) {
                sprite_draw(view.slots[tool_eraser], x, y);
            } else {
                draw_cell(view, r, to_int(view.here[r]), x, y);
            }
        }
    }
}

// A line along each cell's left and top edge; none along the far edges.
void draw_grid_lines()
{
    const float ex = editor_camera_x;
    const float ey = editor_camera_y;
    const float right = tile_size * editor_width - ex;
    const float bottom = tile_size * editor_height - ey;
    for (int c = 0; c < to_int(editor_width); c++) {
        const int x = to_int(tile_size * static_cast<float>(c) - ex);
        line_draw(x, to_int(-ey), x, to_int(bottom), colour_black);
    }
    for (int r = 0; r < to_int(editor_height); r++) {
        const int y = to_int(tile_size * static_cast<float>(r) - ey);
        line_draw(to_int(-ex), y, to_int(right), y, colour_black);
    }
}

void start_preview()
{
    tool_key_latch = 1;
    tool_preview_timer = preview_frames;
    tool_preview_flag = 1;
}

// The cycle skips the unselectable tool both ways; at either end a press still counts as a
// change, so the player sees the preview and knows the end is reached.
void read_tool_keys()
{
    if (key_state(key_next_tool) == 1 && tool_key_latch == 0) {
        if (selected_tool < last_tool) {
            selected_tool += 1;
        }
        // That tool has no character in a level file: step over it.
        if (holds(selected_tool, tool_unselectable)) {
            selected_tool = tool_unselectable + 1;
        }
        start_preview();
    }
    if (key_state(key_previous_tool) == 1 && tool_key_latch == 0) {
        if (selected_tool > 0) {
            selected_tool -= 1;
        }
        if (holds(selected_tool, tool_unselectable)) {
            selected_tool = tool_unselectable - 1;
        }
        start_preview();
    }
}

void draw_tool_preview()
{
    rect_fill(0, 0, 40, 40, colour_black);
    const int tool = to_int(selected_tool);
    if (tool < 0 || tool >= tool_count) {
        return;
    }
    switch (tool) {
    case tool_door:
        sprite_draw(tool_slot(tool), 0, 0);
        break;
    case tool_coin:
        sprite_draw_frame(tool_slot(tool), 1, 10, 10);
        break;
    case tool_carrier:
    case tool_enemy:
        sprite_draw_frame(tool_slot(tool), 0, 7, 10);
        break;
    default:
        sprite_draw(tool_slot(tool), 10, 10);
        break;
    }
}

// No latch: a held press paints the cell under the pointer every frame. A
// cell outside the grid (offsets left from a larger one) is never written.
void paint()
{
    if (mouse_button1 == 0) {
        return;
    }
    const int c = to_int((mouse_x + editor_camera_x) / tile_size);
    const int r = to_int((mouse_y + editor_camera_y) / tile_size);
    if (c < 0 || r < 0 || c >= grid_columns() || r >= grid_rows()) {
        return;
    }
    editor_grid.at(c, r) = selected_tool;
}

void count_down_preview()
{
    if (tool_preview_timer > 0) {
        tool_preview_timer -= 1;
    } else {
        tool_preview_timer = 0;
        tool_preview_flag = 0;
    }
}

} // namespace

void run_editor()
{
    draw_cells();
    draw_grid_lines();
    // Leaving does not cut the frame short: a save held with it still runs.
    if (key_state(key_leave) == 1) {
        game_mode = mode_custom_setup;
    }
    if (tool_preview_flag == 0) {
        read_tool_keys();
    } else {
        draw_tool_preview();
    }
    paint();
    release_click_latch();
    // Right and left together cancel, except at the right limit.
    scroll_with_stick(editor_camera_x, editor_camera_y, editor_width, editor_height);
    if (key_state(key_next_tool) != 1 && key_state(key_previous_tool) != 1) {
        tool_key_latch = 0;
    }
    count_down_preview();
    // Held, the save writes the whole file again every frame; a tool key
    // just pressed holds it back.
    if (key_state(key_save) == 1 && tool_key_latch == 0) {
        save_level();
    }
}
