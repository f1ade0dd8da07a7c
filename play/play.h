// The steps of one play frame and the cell queries they ask.
#pragma once

#include "core/state.h"
#include "core/ui.h"

// The "Ready?" box, drawn until a press inside it starts the level.
constexpr Box start_box { 96, 88, 128, 64 };

// Cell queries: 1 when the cell next to the point (level pixels) holds one of
// the query's codes, else 0; callers test an answer against 0. A column
// outside the grid holds nothing.
float solid_beside(float x, float y, float dir);
float spikes_beside(float x, float y, float dir);
float solid_below(float x, float y);
float spring_here(float x, float y);
float spring_below(float x, float y);
float spikes_below(float x, float y);
float door_here(float x, float y);
float on_conveyor(float x, float y);
// The cell under the pointer, in level cells; false when it lies outside
// the grid (a level smaller than the screen, or none read yet).
bool pointer_cell(int& column, int& row);
// The left or top edge of the cell a coordinate (level pixels) lies in.
float cell_edge(float v);

// A walker, carrier, enemy, coin or hammer stands in a box of one cell, its
// position the box's top-left corner.
constexpr float body_size = tile_size;
// From the position to the box's last column (or row) of pixels, x + 19.
constexpr float body_last_pixel = body_size - 1;
// From the position to the box's middle column, x + 10.
constexpr float body_middle = body_size / 2;

// 1 when the two boxes, in level pixels, share a pixel.
inline int boxes_meet(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2)
{
    return box_collision(
        to_int(x1), to_int(y1), to_int(w1), to_int(h1), to_int(x2), to_int(y2), to_int(w2), to_int(h2));
}

// The lowest x (or y) of a creature's box in the level, one pixel clear of
// its near edge.
constexpr float near_bound = 1;

// The highest x (or y) at which a creature's box stays in a level of that
// many cells across (or down): one pixel clear of its far edge.
inline float far_bound(float cells)
{
    return cells * tile_size - (body_size + near_bound);
}

// Reverses both the walking direction and the facing, of a walker or an
// enemy. Subtracting from zero keeps a standing walker's 0 a plain 0 rather
// than -0, so the state dump never shows a signed zero.
template <typename Creature> void turn_around(Creature& creature)
{
    creature.dir = 0.0f - creature.dir;
    creature.facing = 0.0f - creature.facing;
}

// The animation of a walker, a carrier or an enemy: the frame grows once the
// timer has run down from delay to 0, and wraps after last_frame.
template <typename Animated> void step_animation(Animated& record, float delay)
{
    if (record.anim_timer > 0) {
        record.anim_timer -= 1;
    } else {
        record.anim_frame += 1;
        record.anim_timer = delay;
    }
    if (record.anim_frame > record.last_frame) {
        record.anim_frame = 0;
    }
}

// Walkers.
void update_walkers();
void separate_walkers();

// Creatures and level objects.
void update_toggle_blocks();
void update_coins();
void update_score_popups();
void update_carriers();
void update_enemies();
