// The grid editor that paints and saves custom levels.
#include "core/cell_kinds.h"
#include "core/game.h"
#include "core/state.h"
#include "core/ui.h"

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

// The editor's pictures come from the tool-to-image table, but for a belt's
// ends, which it draws by their slots.
int picture_slot(CellPicture picture, int tool, const int* slots)
{
    switch (picture) {
    case CellPicture::own:
    case CellPicture::run_middle:
        break;
    case CellPicture::covered:
        return slots[tool_unselectable];
    case CellPicture::run_right_end:
        return sprite_belt_right_end;
    case CellPicture::run_left_end:
        return sprite_belt_left_end;
    }
    return slots[tool];
}

int column_x(int c)
{
    return to_int(tile_size * static_cast<float>(c) - editor_camera_x);
}

int row_y(int r)
{
    return to_int(tile_size * static_cast<float>(r) - editor_camera_y);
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

// A black box of two cells by two in the screen's corner, and the tool's
// picture on it where the table places it.
void draw_tool_preview()
{
    rect_fill(0, 0, 2 * tile_pixels, 2 * tile_pixels, colour_black);
    const int tool = to_int(selected_tool);
    if (tool < 0 || tool >= tool_count) {
        return;
    }
    const CellKind& kind = kind_of_tool(tool);
    if (kind.strip) {
        sprite_draw_frame(tool_slot(tool), kind.preview_frame, kind.preview.x, kind.preview.y);
    } else {
        sprite_draw(tool_slot(tool), kind.preview.x, kind.preview.y);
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

// The image slots are read once a frame.
void draw_editor_cells(const Box& area)
{
    if (grid_columns() == 0 || grid_rows() == 0) {
        return;
    }
    int slots[tool_count];
    for (int tool = 0; tool < tool_count; tool++) {
        slots[tool] = tool_slot(tool);
    }
    const GridSpan shown = cells_meeting(
        area, grid_columns(), grid_rows(),
        [&](const CellKind& kind, CellPicture picture) { return picture_slot(picture, kind.tool, slots); },
        [](int c, int offset) { return column_x(c) + offset; },
        [](int r, int offset) { return row_y(r) + offset; });
    for (int c = shown.columns.first; c < shown.columns.end; c++) {
        // The neighbours come from the whole grid, drawn or not.
        const GridColumns cells(editor_grid, c, grid_columns(), grid_rows());
        const int x = column_x(c);
        for (int r = shown.rows.first; r < shown.rows.end; r++) {
            const int tool = to_int(cells.here[r]);
            if (tool < 0 || tool >= tool_count) {
                continue;
            }
            const CellKind& kind = kind_of_tool(tool);
            const int y = row_y(r);
            cell_pictures(kind, cells, r, kind.tool, [&](CellPicture picture) {
                draw_cell_picture(
                    picture_slot(picture, tool, slots), kind, x + kind.offset.x, y + kind.offset.y);
            });
        }
    }
}

void run_editor()
{
    draw_editor_cells({ 0, 0, screen_width, screen_height });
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
