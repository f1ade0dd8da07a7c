// The one definition of every global of the game, with its start value.
#include "core/state.h"

#include <climits>
#include <cmath>

void fatal_error(int code)
{
    runtime_error_set(code);
    program_end();
}

const float tile_size = 20;
const float world_number = 1;

float game_mode = -3;
float quit_requested = 0;
float custom_mode = 0;
float level_number = 1;
float custom_slot = 0;
float mouse_x = 0;
float mouse_y = 0;
float mouse_button1 = 0;
float mouse_button2 = 0;
float click_latch = 0;
float level_width = 0;
float level_height = 0;
float camera_x = 0;
float camera_y = 0;
float score = 0;
float walkers_alive = 0;
float walkers_saved = 0;
float level_over = 0;
float level_started = 0;
float clock_minutes = 0;
float clock_seconds = 0;
float clock_ticks = 0;
float belt_direction = 0;
float blocks_total = 0;
float blocks_placed = 0;
float walking_sound_flag = 0;
float music_volume = 0;
float sound_volume = 0;
float editor_width = 0;
float editor_height = 0;
float selected_tool = 0;
float last_tool = 0;

float volume_key_latch = 0;
float footstep_timer = 0;
float block_click_latch = 0;
float setup_tab = 0;
float editor_camera_x = 0;
float editor_camera_y = 0;
float tool_key_latch = 0;
float tool_preview_timer = 0;
float tool_preview_flag = 0;

#define SCALAR(name)                                                                                         \
    {                                                                                                        \
#name, &name                                                                                         \
    }
const ScalarEntry game_scalars[] = {
    SCALAR(tile_size),
    SCALAR(world_number),
    SCALAR(game_mode),
    SCALAR(quit_requested),
    SCALAR(custom_mode),
    SCALAR(level_number),
    SCALAR(custom_slot),
    SCALAR(mouse_x),
    SCALAR(mouse_y),
    SCALAR(mouse_button1),
    SCALAR(mouse_button2),
    SCALAR(click_latch),
    SCALAR(level_width),
    SCALAR(level_height),
    SCALAR(camera_x),
    SCALAR(camera_y),
    SCALAR(score),
    SCALAR(walkers_alive),
    SCALAR(walkers_saved),
    SCALAR(level_over),
    SCALAR(level_started),
    SCALAR(clock_minutes),
    SCALAR(clock_seconds),
    SCALAR(clock_ticks),
    SCALAR(belt_direction),
    SCALAR(blocks_total),
    SCALAR(blocks_placed),
    SCALAR(walking_sound_flag),
    SCALAR(music_volume),
    SCALAR(sound_volume),
    SCALAR(editor_width),
    SCALAR(editor_height),
    SCALAR(selected_tool),
    SCALAR(last_tool),
    SCALAR(volume_key_latch),
    SCALAR(footstep_timer),
    SCALAR(block_click_latch),
    SCALAR(setup_tab),
    SCALAR(editor_camera_x),
    SCALAR(editor_camera_y),
    SCALAR(tool_key_latch),
    SCALAR(tool_preview_timer),
    SCALAR(tool_preview_flag),
};
#undef SCALAR
const int game_scalar_count = sizeof(game_scalars) / sizeof(game_scalars[0]);

NumArray tile_grid;
NumArray editor_grid;
NumArray palette_sprites;

RecordArray<Walker> walkers;
RecordArray<Coin> coins;
RecordArray<Carrier> carriers;
RecordArray<Enemy> enemies;
RecordArray<Hammer> hammers;
RecordArray<ScorePopup> score_popups;
