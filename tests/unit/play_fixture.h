// A running level set up by hand for the play unit tests: globals set
// directly, keys through the in-process headless platform.
#pragma once

#include "core/state.h"
#include "platform/headless/headless.h"
#include "support/headless_session.h"

#include <vector>

// An empty width x height level as the loader leaves it, already started,
// with no walkers, creatures, coins, hammers or popups and nothing pressed.
inline void start_empty_level(int width, int height)
{
    headless_session();
    headless_set_keys({});
    headless_set_pointer(0, 0, 0);
    array_dim(tile_grid, width, height);
    level_width = static_cast<float>(width);
    level_height = static_cast<float>(height);
    walkers.items.clear();
    coins.items.clear();
    carriers.items.clear();
    enemies.items.clear();
    hammers.items.clear();
    score_popups.items.clear();
    game_mode = 1;
    custom_mode = 0;
    mouse_x = 0;
    mouse_y = 0;
    mouse_button1 = 0;
    click_latch = 0;
    block_click_latch = 0;
    volume_key_latch = 0;
    camera_x = 0;
    camera_y = 0;
    score = 0;
    walkers_alive = 1;
    walkers_saved = 0;
    level_over = 0;
    level_started = 1;
    clock_minutes = 4;
    clock_seconds = 0;
    clock_ticks = 30;
    belt_direction = 1;
    blocks_placed = 0;
    blocks_total = 0;
    walking_sound_flag = 0;
    footstep_timer = 0;
    music_volume = 1;
    sound_volume = 1;
}

inline void press_at(float x, float y)
{
    mouse_x = x;
    mouse_y = y;
    mouse_button1 = 1;
}

inline void release()
{
    mouse_button1 = 0;
}
