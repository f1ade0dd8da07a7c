// All game state: global, plain, alive for the whole run. Every value is a
// 32-bit float compared exactly; a float becomes a whole number by truncation
// toward zero.
#pragma once

#include "platform/platform.h"

#include <climits>
#include <new>
#include <string>
#include <vector>

// ---------------------------------------------------------------- fatal end

// Ends the program as every fatal error does: the kind is recorded, then the
// platform shuts down. Codes: 9 index out of range or array without
// elements, 8 delete outside a record array, 7 no memory.
[[noreturn]] void fatal_error(int code);

// ---------------------------------------------------------------- records

struct Walker {
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    float fall_accel = 0;
    float command_latch = 0;
    float dir = 0;
    float reserved = 0;
    float facing = 1;
    float in_air = 0;
    float jump_speed = -6;
    float jumping = 0;
    float anim_timer = 7;
    float anim_frame = 0;
    float last_frame = 3;
    float dying = 0;
    float death_timer = 20;
    float bounced = 0;
    float carry_dir = 0;
    float on_carrier = 0;
    float on_belt = 0;
    float has_hammer = 0;
};

struct Coin {
    float x = 0;
    float y = 0;
    float anim_frame = 0;
    float anim_timer = 7;
    float last_frame = 3;
};

struct Carrier {
    float x = 0;
    float y = 0;
    float vx = 0;
    float dir = 0;
    float next_dir = 1;
    float pause_timer = 40;
    float anim_frame = 0;
    float anim_timer = 7;
    float last_frame = 3;
};

struct Enemy {
    float x = 0;
    float y = 0;
    float vx = 0;
    float vy = 0;
    float dir = 1;
    float facing = 1;
    float anim_frame = 0;
    float anim_timer = 7;
    float last_frame = 3;
    float dying = 0;
    float reserved = 0;
};

struct Hammer {
    float x = 0;
    float y = 0;
};

struct ScorePopup {
    float x = 0;
    float y = 0;
    float timer = 50;
    std::string text;
};

// Records are values: a copy owns its own text.
inline void copy_walker(Walker& to, const Walker& from)
{
    to = from;
}
inline void copy_coin(Coin& to, const Coin& from)
{
    to = from;
}
inline void copy_carrier(Carrier& to, const Carrier& from)
{
    to = from;
}
inline void copy_enemy(Enemy& to, const Enemy& from)
{
    to = from;
}
inline void copy_hammer(Hammer& to, const Hammer& from)
{
    to = from;
}
inline void copy_score_popup(ScorePopup& to, const ScorePopup& from)
{
    to = from;
}

// An ordered, growable array of records with the game's index rule: an index
// from 0 to count - 1 is valid, anything else ends the program.
template <typename Record> struct RecordArray {
    std::vector<Record> items;

    int count() const { return static_cast<int>(items.size()); }

    Record& operator[](int i)
    {
        if (i < 0 || i >= count()) {
            fatal_error(9);
        }
        return items[static_cast<size_t>(i)];
    }

    void append(const Record& record)
    {
        try {
            items.push_back(record);
        } catch (const std::bad_alloc&) {
            fatal_error(7);
        }
    }

    // Later elements move down one place, keeping their order.
    void remove(int i)
    {
        if (i < 0 || i >= count()) {
            fatal_error(8);
        }
        items.erase(items.begin() + i);
    }
};

// ---------------------------------------------------------------- codes

enum CellCode {
    cell_empty = 0,
    cell_ground = 1,
    cell_walker_start = 2,
    cell_toggle_block = 3,
    cell_toggle_slot = 4,
    cell_beam = 5,
    cell_spikes = 20,
    cell_carrier_start = 21,
    cell_enemy_start = 22,
    cell_hammer_start = 23,
    cell_belt = 24,
    cell_belt_switch = 25,
    cell_coin_start = 30,
    cell_spring = 40,
    cell_door = 50,
};

enum EditorTool {
    tool_eraser = 0,
    tool_walker = 1,
    tool_unselectable = 2,
    tool_ground = 3,
    tool_toggle_block = 4,
    tool_toggle_slot = 5,
    tool_beam = 6,
    tool_spikes = 7,
    tool_spring = 8,
    tool_coin = 9,
    tool_door = 10,
    tool_carrier = 11,
    tool_enemy = 12,
    tool_hammer = 13,
    tool_belt = 14,
    tool_belt_switch = 15,
};

enum GameMode {
    mode_menu_entry = -3,
    mode_main_menu = -2,
    mode_level_select = -1,
    mode_level_load = 0,
    mode_playing = 1,
    mode_level_won = 2,
    mode_score_screen = 3,
    mode_editor_entry = 6,
    mode_custom_setup = 7,
    mode_editor = 8,
};

// ---------------------------------------------------------------- constants

extern const float tile_size; // 20
extern const float world_number; // 1

// ---------------------------------------------------------------- scalars

extern float game_mode;
extern float quit_requested;
extern float custom_mode;
extern float level_number;
extern float custom_slot;
extern float mouse_x;
extern float mouse_y;
extern float mouse_button1;
extern float mouse_button2;
extern float click_latch;
extern float level_width;
extern float level_height;
extern float camera_x;
extern float camera_y;
extern float score;
extern float walkers_alive;
extern float walkers_saved;
extern float level_over;
extern float level_started;
extern float clock_minutes;
extern float clock_seconds;
extern float clock_ticks;
extern float belt_direction;
extern float blocks_total;
extern float blocks_placed;
extern float walking_sound_flag;
extern float music_volume;
extern float sound_volume;
extern float editor_width;
extern float editor_height;
extern float selected_tool;
extern float last_tool;

// Scalars that one part of the game alone uses.
extern float volume_key_latch; // play frame
extern float footstep_timer; // play frame
extern float block_click_latch; // toggle blocks
extern float setup_tab; // custom-level setup: 0 MAKE, 1 PLAY
extern float editor_camera_x; // editor
extern float editor_camera_y; // editor
extern float tool_key_latch; // editor
extern float tool_preview_timer; // editor
extern float tool_preview_flag; // editor

// Every scalar above with its name, for the runner's state dump.
struct ScalarEntry {
    const char* name;
    const float* value;
};
extern const ScalarEntry game_scalars[];
extern const int game_scalar_count;

// ---------------------------------------------------------------- grids

extern NumArray tile_grid; // [column][row] of CellCode
extern NumArray editor_grid; // [column][row] of EditorTool
extern NumArray palette_sprites; // [tool] -> sprite slot

// ---------------------------------------------------------------- arrays

extern RecordArray<Walker> walkers;
extern RecordArray<Coin> coins;
extern RecordArray<Carrier> carriers;
extern RecordArray<Enemy> enemies;
extern RecordArray<Hammer> hammers;
extern RecordArray<ScorePopup> score_popups;

// ---------------------------------------------------------------- numbers

// Truncation toward zero, the only way a game number becomes a whole one.
// Values beyond the int range saturate instead of being undefined. Inline:
// the editor and the play screen call it for every cell of the grid.
inline int to_int(float value)
{
    if (value != value) { // NaN
        return 0;
    }
    if (value >= 2147483520.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
