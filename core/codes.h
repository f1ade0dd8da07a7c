// The game's codes, each named once: what a cell holds, what the editor
// paints, the modes of the loop, and the slots of images and sounds.
#pragma once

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

// A cell or a tool is a game number, compared with its code exactly. The two
// grids number their kinds differently (cell_toggle_block and tool_ground are
// both 3), so each kind of code has its own overload and a bare number has
// none: every test names the code it means, and a number or a code of another
// kind (a mode, a slot) does not compile.
inline bool holds(float cell, CellCode code)
{
    return cell == static_cast<float>(code);
}
inline bool holds(float tool_cell, EditorTool tool)
{
    return tool_cell == static_cast<float>(tool);
}
// Tools run from 0 to tool_count - 1 without gaps.
constexpr int tool_count = tool_belt_switch + 1;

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

// The pages of the custom-level setup, as setup_tab holds them.
enum SetupTab {
    tab_make = 0,
    tab_play = 1,
};

// Slots 6 to 9, 15 to 19, 25 to 29, 32 to 39 and 49 stay empty.
enum SpriteSlot {
    sprite_walker_right = 0,
    sprite_walker_left = 1,
    sprite_walker_air_right = 2,
    sprite_walker_air_left = 3,
    sprite_walker_hammer_right = 4,
    sprite_walker_hammer_left = 5,
    sprite_ground_covered = 10, // ground with ground above it
    sprite_ground_top = 11,
    sprite_toggle_block = 12,
    sprite_toggle_slot = 13,
    sprite_beam = 14,
    sprite_spikes = 20,
    sprite_carrier_right = 21,
    sprite_carrier_left = 22,
    sprite_enemy_right = 23,
    sprite_enemy_left = 24,
    sprite_coin = 30,
    sprite_hammer = 31,
    sprite_spring = 40,
    // A belt running right, then the same pieces of a belt running left.
    sprite_belt_middle = 41,
    sprite_belt_right_end = 42,
    sprite_belt_left_end = 43,
    sprite_belt_switch_right = 44,
    sprite_belt_switch_left = 45,
    sprite_belt_back_middle = 46,
    sprite_belt_back_right_end = 47,
    sprite_belt_back_left_end = 48,
    sprite_play_button = 50,
    sprite_quit_button = 51,
    sprite_level_button = 52,
    sprite_background_tile = 53,
    sprite_scroll_arrow = 54,
    sprite_back_button = 55,
    sprite_ok_button = 56,
    sprite_rubber = 57, // loaded, never drawn
    sprite_empty_cell = 58,
    sprite_value_box = 59,
    sprite_door = 60,
    sprite_editor_button = 61,
    sprite_clock = 62,
};

enum SoundSlot {
    sound_jump = 0, // loaded, never played
    sound_coin = 1,
    sound_footsteps = 2,
    sound_command = 3,
};
constexpr int sound_count = 4;
