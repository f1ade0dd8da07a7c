// The play screen, drawn over the level background every frame.
#include "core/belt_pieces.h"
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

// A run that reaches the grid's edge ends there.
void draw_belt(int col, int row, int columns, float x, float y)
{
    const bool right_way = belt_direction == 1;
    const bool left_is_belt = col > 0 && holds(tile_grid.at(col - 1, row), cell_belt);
    const bool right_is_belt = col < columns - 1 && holds(tile_grid.at(col + 1, row), cell_belt);
    draw_belt_pieces(left_is_belt, right_is_belt, right_way ? sprite_belt_middle : sprite_belt_back_middle,
        right_way ? sprite_belt_right_end : sprite_belt_back_right_end,
        right_way ? sprite_belt_left_end : sprite_belt_back_left_end, to_int(x), to_int(y));
}

void draw_cells()
{
    const int columns = grid_extent(0, level_width);
    const int rows = grid_extent(1, level_height);
    if (rows == 0) {
        return;
    }
    // Every cell is visited every frame, and a level may hold a million: a
    // column's cells lie side by side, and an empty cell draws nothing.
    for (int col = 0; col < columns; ++col) {
        const float* column = &tile_grid.at(col, 0);
        for (int row = 0; row < rows; ++row) {
            const CellKind* kind = kind_of_cell(column[row]);
            if (kind == nullptr || !kind->drawn_from_grid) {
                continue;
            }
            const float x = static_cast<float>(col) * tile_size - camera_x;
            const float y = static_cast<float>(row) * tile_size - camera_y;
            switch (kind->cell) {
            case cell_ground: {
                const bool ground_above = row > 0 && holds(column[row - 1], cell_ground);
                draw_at(ground_above ? sprite_ground_covered : sprite_ground_top, x, y);
                break;
            }
            case cell_belt:
                draw_belt(col, row, columns, x, y);
                break;
            case cell_belt_switch:
                draw_at(belt_direction == 1 ? sprite_belt_switch_right : sprite_belt_switch_left, x, y);
                break;
            default:
                draw_at(kind->sprite,
                    static_cast<float>(col) * tile_size + static_cast<float>(kind->offset_x) - camera_x,
                    static_cast<float>(row) * tile_size + static_cast<float>(kind->offset_y) - camera_y);
                break;
            }
        }
    }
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
    draw_frame_at(slot, frame, x - camera_x + static_cast<float>(kind.offset_x),
        y - camera_y + static_cast<float>(kind.offset_y));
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

void draw_play()
{
    draw_cells();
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
