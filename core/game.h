// The game's frame functions: each does one frame's work of its mode and
// returns; only the mode loop ends a frame.
#pragma once

struct Box;

// The process entry's work: gathers the command line, starts the platform
// and runs the game. Never returns.
[[noreturn]] void game_entry(int argc, char** argv);
// Start-up, then the mode loop until the player quits.
void game_main();
// The start-up alone: every image, sound and the font loaded, the tool table
// filled, the volumes set. Tools that run passes themselves call it once.
void game_start();
// One pass of the mode loop: pointer, the current mode's work, pointer glyph,
// frame shown.
void game_pass();

// Level files.
void load_level();
void clear_level();
// Writes editor_grid as custom level custom_slot (the editor's save).
void save_level();

// Play.
void update_play();
void draw_play();
// The level's cells as play's frame draws them, left out as the editor's are.
void draw_level_cells(const Box& area);

// Screens.
void main_menu_screen();
void level_select_screen();
void score_screen();
void custom_setup_screen();
void run_editor();
// The editor's cells as its frame draws them, but only those whose pictures
// may meet the area: the frame passes the screen, beyond which every picture
// is turned away; a larger area draws more cells to the same effect.
void draw_editor_cells(const Box& area);
