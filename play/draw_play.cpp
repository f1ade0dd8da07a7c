// The play screen, drawn over the level background every frame.
#include "core/cell_kinds.h"
#include "core/game.h"
#include "core/state.h"
#include "play/play.h"

#include <string>

namespace {

// A walker's animation runs faster than a creature's, and only as it is drawn.
const float walker_anim_delay = 4;

// Cells the grid really holds in one dimension. The loops run over the level
// size, but a fractional size (a width line of 16.9) must not lead the
// neighbour reads one column past the grid.
int grid_extent(int dimension, float level_size)
{
    const int cells = tile_grid.size(dimension);
    int count = 0;
    while (count < cells && static_cast<float>(count) <= level_size - 1) {
        ++count;
    }
    return count;
}

void draw_at(int slot, float x, float y)
{
    sprite_draw(slot, to_int(x), to_int(y));
}

void draw_frame_at(int slot, float frame, float x, float y)
{
    sprite_draw_frame(slot, to_int(frame), to_int(x), to_int(y));
}

// Play's pictures are the table's, except where the belts' direction
// chooses: the belts and their switch show the way the belts run.
int picture_slot(CellPicture picture, const CellKind& kind)
{
    const bool right_way = belt_direction == 1;
    switch (picture) {
    case CellPicture::own:
        break;
    case CellPicture::covered:
        return sprite_ground_covered;
    case CellPicture::run_middle:
        return right_way ? sprite_belt_middle : sprite_belt_back_middle;
    case CellPicture::run_right_end:
        return right_way ? sprite_belt_right_end : sprite_belt_back_right_end;
    case CellPicture::run_left_end:
        return right_way ? sprite_belt_left_end : sprite_belt_back_left_end;
    }
    if (kind.cell == cell_belt_switch) {
        return right_way ? sprite_belt_switch_right : sprite_belt_switch_left;
    }
    return kind.sprite;
}

// Where a picture standing `offset` pixels from the start of cell `cell`
// starts on the screen, along one axis.
int picture_start(int cell, int offset, float camera)
{
    return to_int(static_cast<float>(cell) * tile_size + static_cast<float>(offset) - camera);
}

void draw_walker(const Walker& walker)
{
    const bool right = walker.facing == 1;
    const float walk_frame = walker.dir == 0 ? 0 : walker.anim_frame;
    SpriteSlot slot = sprite_walker_right;
    float frame = 0;
    float offset = -7;
    bool strip = true;
    if (walker.in_air == 0 && walker.on_belt == 0 && walker.has_hammer == 0) {
        slot = right ? sprite_walker_right : sprite_walker_left;
        frame = walk_frame;
    } else if (walker.in_air == 0 && walker.on_belt == 0) {
        slot = right ? sprite_walker_hammer_right : sprite_walker_hammer_left;
        frame = walk_frame;
        // The left-facing hammer strip is wider on its left, where the hammer
        // swings.
        offset = right ? -7 : -10;
    } else if (walker.in_air == 1 || walker.dying == 1) {
        slot = right ? sprite_walker_air_right : sprite_walker_air_left;
        strip = false;
    } else if (walker.on_belt == 1) {
        slot = right ? sprite_walker_right : sprite_walker_left;
    } else {
        return;
    }
    const float x = walker.x + offset - camera_x;
    const float y = walker.y - 7 - camera_y;
    if (strip) {
        draw_frame_at(slot, frame, x, y);
    } else {
        draw_at(slot, x, y);
    }
}

void draw_walkers()
{
    for (int i = 0; i < walkers.count(); ++i) {
        step_animation(walkers[i], walker_anim_delay);
        draw_walker(walkers[i]);
    }
}

// A creature's picture stands where its cell's does in the editor.
void draw_creature(int slot, float frame, float x, float y, const CellKind& kind)
{
    draw_frame_at(slot, frame, x - camera_x + static_cast<float>(kind.offset.x),
        y - camera_y + static_cast<float>(kind.offset.y));
}

void draw_creatures()
{
    const CellKind& carrier_kind = kind_of_tool(tool_carrier);
    for (int i = 0; i < carriers.count(); ++i) {
        const Carrier& carrier = carriers[i];
        const float frame = carrier.pause_timer == 0 ? carrier.anim_frame : 0;
        draw_creature(carrier.next_dir == 1 ? sprite_carrier_right : sprite_carrier_left, frame, carrier.x,
            carrier.y, carrier_kind);
    }
    const CellKind& enemy_kind = kind_of_tool(tool_enemy);
    for (int i = 0; i < enemies.count(); ++i) {
        const Enemy& enemy = enemies[i];
        draw_creature(enemy.facing == 1 ? sprite_enemy_right : sprite_enemy_left, enemy.anim_frame, enemy.x,
            enemy.y, enemy_kind);
    }
    for (int i = 0; i < hammers.count(); ++i) {
        draw_at(sprite_hammer, hammers[i].x - camera_x, hammers[i].y - camera_y);
    }
}

void draw_scroll_arrows()
{
    if (level_height > screen_rows) {
        sprite_draw_rotated(sprite_scroll_arrow, 140, 0, 90);
        sprite_draw_rotated(sprite_scroll_arrow, 140, 220, -90);
    }
    if (level_width > screen_columns) {
        sprite_draw_rotated(sprite_scroll_arrow, 0, 110, 180);
        sprite_draw_rotated(sprite_scroll_arrow, 300, 110, 0);
    }
}

void draw_start_box()
{
    rect_fill(start_box.x, start_box.y, start_box.w, start_box.h, colour_black);
    // Centred on the box, which is centred on the screen.
    const std::string text = "Ready?";
    const float height = static_cast<float>(font_char_size().height);
    const int centre_x = start_box.x + start_box.w / 2;
    const int centre_y = start_box.y + start_box.h / 2;
    text_print(text, half_text_width_offset(text) + centre_x, height * -0.5f + centre_y);
}

} // namespace

// An empty cell draws nothing, and a belt's run ends at the grid's edge.
void draw_level_cells(const Box& area)
{
    const int columns = grid_extent(0, level_width);
    const int rows = grid_extent(1, level_height);
    if (rows == 0) {
        return;
    }
    const GridSpan shown = cells_meeting(
        area, columns, rows,
        [](const CellKind& kind, CellPicture picture) { return picture_slot(picture, kind); },
        [](int col, int offset) { return picture_start(col, offset, camera_x); },
        [](int row, int offset) { return picture_start(row, offset, camera_y); });
    for (int col = shown.columns.first; col < shown.columns.end; ++col) {
        // The neighbours come from the whole grid, drawn or not.
        const GridColumns cells(tile_grid, col, columns, rows);
        for (int row = shown.rows.first; row < shown.rows.end; ++row) {
            const CellKind* found = kind_of_cell(cells.here[row]);
            if (found == nullptr || !found->drawn_from_grid) {
                continue;
            }
            const CellKind& kind = *found;
            const int x = picture_start(col, kind.offset.x, camera_x);
            const int y = picture_start(row, kind.offset.y, camera_y);
            cell_pictures(kind, cells, row, kind.cell,
                [&](CellPicture picture) { draw_cell_picture(picture_slot(picture, kind), kind, x, y); });
        }
    }
}

void draw_play()
{
    draw_level_cells({ 0, 0, screen_width, screen_height });
    draw_walkers();

    for (int i = 0; i < coins.count(); ++i) {
        draw_frame_at(sprite_coin, coins[i].anim_frame, coins[i].x - camera_x, coins[i].y - camera_y);
    }

    const std::string score_line = "score: " + number_to_text(score);
    text_print(score_line, half_text_width_offset(score_line) + 80, 16);

    draw_creatures();
    draw_scroll_arrows();

    sprite_draw(sprite_clock, 180, 10);
    text_print(number_to_text(clock_minutes) + ":" + number_to_text(clock_seconds), 220, 16);

    for (int i = 0; i < score_popups.count(); ++i) {
        const ScorePopup& popup = score_popups[i];
        text_print(popup.text, popup.x + half_text_width_offset(popup.text) - camera_x, popup.y - camera_y);
    }

    if (level_started == 0) {
        draw_start_box();
    }
}
