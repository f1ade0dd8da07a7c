// The steps of one play frame and the cell queries they ask.
#pragma once

#include "core/ui.h"

struct Walker;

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

// Walkers.
void update_walkers();
void separate_walkers();
// Reverses both the walking direction and the facing.
void turn_around(Walker& w);

// Creatures and level objects.
void update_toggle_blocks();
void update_coins();
void update_score_popups();
void update_carriers();
void update_enemies();
