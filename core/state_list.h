// The one list of the game's globals and record fields. state.h declares them
// from it, state.cpp defines them with their start values, reset_game_state()
// restores those values and state_json.cpp dumps them in this order, so a new
// global or field is written here once and reaches all four.
#pragma once

// The constants: (name, value), defined where state.h declares the rest.
// Dumped before the scalars.
#define GAME_CONSTANTS(X)                                                                                    \
    X(tile_size, 20)                                                                                         \
    X(world_number, 1)

// The scalars: (name, start value).
#define GAME_SCALARS(X)                                                                                      \
    X(game_mode, mode_menu_entry)                                                                            \
    X(quit_requested, 0)                                                                                     \
    X(custom_mode, 0)                                                                                        \
    X(level_number, 1)                                                                                       \
    X(custom_slot, 0)                                                                                        \
    X(mouse_x, 0)                                                                                            \
    X(mouse_y, 0)                                                                                            \
    X(mouse_button1, 0)                                                                                      \
    X(mouse_button2, 0)                                                                                      \
    X(click_latch, 0)                                                                                        \
    X(level_width, 0)                                                                                        \
    X(level_height, 0)                                                                                       \
    X(camera_x, 0)                                                                                           \
    X(camera_y, 0)                                                                                           \
    X(score, 0)                                                                                              \
    X(walkers_alive, 0)                                                                                      \
    X(walkers_saved, 0)                                                                                      \
    X(level_over, 0)                                                                                         \
    X(level_started, 0)                                                                                      \
    X(clock_minutes, 0)                                                                                      \
    X(clock_seconds, 0)                                                                                      \
    X(clock_ticks, 0)                                                                                        \
    X(belt_direction, 0)                                                                                     \
    X(blocks_total, 0)                                                                                       \
    X(blocks_placed, 0)                                                                                      \
    X(walking_sound_flag, 0)                                                                                 \
    X(music_volume, 0)                                                                                       \
    X(sound_volume, 0)                                                                                       \
    X(editor_width, 0)                                                                                       \
    X(editor_height, 0)                                                                                      \
    X(selected_tool, 0)                                                                                      \
    X(last_tool, 0)                                                                                          \
    /* Scalars that one part of the game alone uses. */                                                      \
    X(volume_key_latch, 0) /* play frame */                                                                  \
    X(footstep_timer, 0) /* play frame */                                                                    \
    X(block_click_latch, 0) /* toggle blocks */                                                              \
    X(setup_tab, tab_make) /* custom-level setup: a SetupTab */                                              \
    X(editor_camera_x, 0) /* editor */                                                                       \
    X(editor_camera_y, 0) /* editor */                                                                       \
    X(tool_key_latch, 0) /* editor */                                                                        \
    X(tool_preview_timer, 0) /* editor */                                                                    \
    X(tool_preview_flag, 0) /* editor */

// The grids: (name). Each starts without elements.
#define GAME_GRIDS(X)                                                                                        \
    X(tile_grid) /* [column][row] of CellCode */                                                             \
    X(editor_grid) /* [column][row] of EditorTool */                                                         \
    X(palette_sprites) /* [tool] -> sprite slot */

// The record arrays: (record type, name, field list). Each starts empty.
#define GAME_RECORD_ARRAYS(X)                                                                                \
    X(Walker, walkers, WALKER_FIELDS)                                                                        \
    X(Coin, coins, COIN_FIELDS)                                                                              \
    X(Carrier, carriers, CARRIER_FIELDS)                                                                     \
    X(Enemy, enemies, ENEMY_FIELDS)                                                                          \
    X(Hammer, hammers, HAMMER_FIELDS)                                                                        \
    X(ScorePopup, score_popups, SCORE_POPUP_FIELDS)

// The number fields of each record: (name, start value).
#define WALKER_FIELDS(X)                                                                                     \
    X(x, 0)                                                                                                  \
    X(y, 0)                                                                                                  \
    X(vx, 0)                                                                                                 \
    X(vy, 0)                                                                                                 \
    X(fall_accel, 0)                                                                                         \
    X(command_latch, 0)                                                                                      \
    X(dir, 0)                                                                                                \
    X(reserved, 0)                                                                                           \
    X(facing, 1)                                                                                             \
    X(in_air, 0)                                                                                             \
    X(jump_speed, -6)                                                                                        \
    X(jumping, 0)                                                                                            \
    X(anim_timer, 7)                                                                                         \
    X(anim_frame, 0)                                                                                         \
    X(last_frame, 3)                                                                                         \
    X(dying, 0)                                                                                              \
    X(death_timer, 20)                                                                                       \
    X(bounced, 0)                                                                                            \
    X(carry_dir, 0)                                                                                          \
    X(on_carrier, 0)                                                                                         \
    X(on_belt, 0)                                                                                            \
    X(has_hammer, 0)

// A Coin gets these five members, each a float holding its listed start, so a Coin built without
// arguments has anim_timer 7, last_frame 3 and the rest 0. The order is both the member order and
// the key order in the dump, since put_fields expands the list once per record: a fresh coin is
// written with keys x, y, anim_frame, anim_timer, last_frame in that order. Renaming a field
// renames the member and its dump key together, so every use of it must follow.
#define COIN_FIELDS(X)                                                                                       \
    X(x, 0)                                                                                                  \
    X(y, 0)                                                                                                  \
    X(anim_frame, 0)                                                                                         \
    X(anim_timer, 7)                                                                                         \
    X(last_frame, 3)

// Carrier starts with next_dir 1 and pause_timer 40, besides the animation values that Coin, Enemy
// and Walker also start at 7 and 3. Names such as x or dir recur across these lists without
// clashing, since each list is expanded inside its own struct and its own put_fields overload.
// Within one list a name may appear only once, or the struct would declare the member twice and
// fail to compile. The list has no vy, so a carrier's dump has none either.
#define CARRIER_FIELDS(X)                                                                                    \
    X(x, 0)                                                                                                  \
    X(y, 0)                                                                                                  \
    X(vx, 0)                                                                                                 \
    X(dir, 0)                                                                                                \
    X(next_dir, 1)                                                                                           \
    X(pause_timer, 40)                                                                                       \
    X(anim_frame, 0)                                                                                         \
    X(anim_timer, 7)                                                                                         \
    X(last_frame, 3)

// Enemy starts with dir and facing both 1, while a Walker starts with dir 0 and facing 1. All
// eleven fields, reserved among them, are members of Enemy and are dumped. Start values are
// written as integers and become floats through the member initializer, so 1 is stored as 1.0f. A
// start written as a name, as with the scalars' mode_menu_entry, must likewise convert to float.
#define ENEMY_FIELDS(X)                                                                                      \
    X(x, 0)                                                                                                  \
    X(y, 0)                                                                                                  \
    X(vx, 0)                                                                                                 \
    X(vy, 0)                                                                                                 \
    X(dir, 1)                                                                                                \
    X(facing, 1)                                                                                             \
    X(anim_frame, 0)                                                                                         \
    X(anim_timer, 7)                                                                                         \
    X(last_frame, 3)                                                                                         \
    X(dying, 0)                                                                                              \
    X(reserved, 0)

// Hammer holds only its position, both starting at 0. A new record type needs more than a list
// here: state.h writes each record struct by hand around its list, and GAME_RECORD_ARRAYS must
// name the type, the array and the list. After that, state.cpp defines and resets the array and
// state_json.cpp dumps it. Fields beyond the numbers need a put_text overload, as ScorePopup has
// for its text. For Hammer the generic put_text adds nothing, so each hammer dumps as an object
// with keys x and y only.
#define HAMMER_FIELDS(X)                                                                                     \
    X(x, 0)                                                                                                  \
    X(y, 0)

// A popup's text follows these in the record and in the dump.
#define SCORE_POPUP_FIELDS(X)                                                                                \
    X(x, 0)                                                                                                  \
    X(y, 0)                                                                                                  \
    X(timer, 50)
