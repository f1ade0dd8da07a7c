// Start-up and the mode loop: one pass per displayed frame.
#include "core/cell_kinds.h"
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "core/ui.h"

namespace {

// Pairs an image file with the slot it loads into. game_start loads it as a strip cut into
// frame_width by frame_height frames when frame_width is above 0, and otherwise as one whole
// image.
struct ImageEntry {
    SpriteSlot slot;
    const char* file;
    int frame_width; // 0: a single image
    int frame_height;
};

// Loaded in this order.
const ImageEntry images[] = {
    { sprite_walker_right, "sprites/wugdx.bmp", 27, 27 },
    { sprite_walker_left, "sprites/wugsx.bmp", 27, 27 },
    { sprite_walker_air_right, "sprites/wugjumpdx.bmp", 0, 0 },
    { sprite_walker_air_left, "sprites/wugjumpsx.bmp", 0, 0 },
    { sprite_walker_hammer_right, "sprites/wugdxhammer.bmp", 34, 27 },
    { sprite_walker_hammer_left, "sprites/wugsxhammer.bmp", 34, 27 },
    { sprite_ground_covered, "sprites/block1.bmp", 0, 0 },
    { sprite_ground_top, "sprites/block2.bmp", 0, 0 },
    { sprite_toggle_block, "sprites/block3.bmp", 0, 0 },
    { sprite_toggle_slot, "sprites/block3inv.bmp", 0, 0 },
    { sprite_beam, "sprites/trave.bmp", 0, 0 },
    { sprite_spikes, "sprites/spine.bmp", 0, 0 },
    { sprite_carrier_right, "sprites/pigdx.bmp", 29, 27 },
    { sprite_carrier_left, "sprites/pigsx.bmp", 29, 27 },
    { sprite_enemy_right, "sprites/greenenemydx.bmp", 29, 29 },
    { sprite_enemy_left, "sprites/greenenemysx.bmp", 29, 29 },
    { sprite_coin, "sprites/moneta.bmp", 20, 20 },
    { sprite_hammer, "sprites/hammer.bmp", 0, 0 },
    { sprite_spring, "sprites/molla.bmp", 0, 0 },
    { sprite_belt_middle, "sprites/tapiroulancentro.bmp", 0, 0 },
    { sprite_belt_right_end, "sprites/tapiroulandx.bmp", 0, 0 },
    { sprite_belt_left_end, "sprites/tapiroulansx.bmp", 0, 0 },
    { sprite_belt_switch_right, "sprites/tvaiadx.bmp", 0, 0 },
    { sprite_belt_switch_left, "sprites/tvaiasx.bmp", 0, 0 },
    { sprite_belt_back_middle, "sprites/tapiroulancentro2.bmp", 0, 0 },
    { sprite_belt_back_right_end, "sprites/tapiroulandx2.bmp", 0, 0 },
    { sprite_belt_back_left_end, "sprites/tapiroulansx2.bmp", 0, 0 },
    { sprite_door, "sprites/porta.bmp", 0, 0 },
    { sprite_play_button, "sprites/play!.bmp", 0, 0 },
    { sprite_quit_button, "sprites/quit!.bmp", 0, 0 },
    { sprite_level_button, "sprites/bottone.bmp", 0, 0 },
    { sprite_background_tile, "sprites/sfondo_livelli.bmp", 0, 0 },
    { sprite_scroll_arrow, "sprites/freccia.bmp", 0, 0 },
    { sprite_back_button, "sprites/pulsante_indietro.bmp", 0, 0 },
    { sprite_ok_button, "sprites/pulsante_ok.bmp", 0, 0 },
    { sprite_rubber, "sprites/rubber.bmp", 0, 0 },
    { sprite_empty_cell, "sprites/void.bmp", 0, 0 },
    { sprite_value_box, "sprites/inserisci_valore.bmp", 0, 0 },
    { sprite_editor_button, "sprites/editor.bmp", 0, 0 },
    { sprite_clock, "sprites/clock.bmp", 0, 0 },
};

// In slot order.
const char* const sounds[sound_count] = {
    "music/jump.wav",
    "music/coin.wav",
    "music/movimento_pl.wav",
    "music/hihihi.wav",
};

// The mode is a float compared exactly with each GameMode, so a value matching none draws nothing
// that pass. Entry modes (menu entry, level load, level won, editor entry) do their one-off work
// and set the next mode, so each runs for a single pass per visit.
void run_mode_pass()
{
    // Read once: a mode set during the pass takes effect in the next one.
    const float mode = game_mode;
    const auto is = [mode](GameMode m) { return mode == static_cast<float>(m); };
    if (is(mode_menu_entry)) {
        background_load("sprites/menu.bmp");
        // Moving on at once means the menu background is loaded only once, not reloaded every
        // frame the menu shows.
        game_mode = mode_main_menu;
    } else if (is(mode_main_menu)) {
        main_menu_screen();
    } else if (is(mode_level_select)) {
        level_select_screen();
    } else if (is(mode_level_load)) {
        load_level();
        // The level loads in exactly one pass; from the next pass on, play updates and draws it.
        game_mode = mode_playing;
    } else if (is(mode_playing)) {
        update_play();
        draw_play();
    } else if (is(mode_level_won)) {
        music_stop();
        // The music stops once, before the score screen takes over from the following pass.
        game_mode = mode_score_screen;
    } else if (is(mode_score_screen)) {
        score_screen();
    } else if (is(mode_editor_entry)) {
        background_load("sprites/sfondo1.bmp");
        // The editor starts one screen in size and on the first made slot, and the custom setup
        // page is then shown with these values.
        editor_width = screen_columns;
        editor_height = screen_rows;
        custom_slot = first_made_slot;
        game_mode = mode_custom_setup;
    } else if (is(mode_custom_setup)) {
        custom_setup_screen();
    } else if (is(mode_editor)) {
        run_editor();
    }
}

} // namespace

void game_pass()
{
    // The pointer is sampled once per pass into the shared globals, so every screen and test in
    // this pass sees the same position and buttons.
    const MouseState pointer = mouse_state();
    mouse_x = static_cast<float>(pointer.x);
    mouse_y = static_cast<float>(pointer.y);
    mouse_button1 = static_cast<float>(pointer.button1);
    mouse_button2 = static_cast<float>(pointer.button2);

    run_mode_pass();

    // Last, so the pointer lies over everything the pass drew.
    text_print("<", mouse_x, mouse_y);
    // Shown last, after the pointer glyph, so a frame is presented only once it is complete.
    screen_show();
}

void game_start()
{
    // Play and the editor leave on the very combination the platform would
    // otherwise quit on.
    quit_combo_enable(0);
    screen_set_mode(screen_width, screen_height, 0);

    // Images load in the table's order; a strip needs its frame size, a single image does not.
    for (const ImageEntry& image : images) {
        if (image.frame_width > 0) {
            sprite_load_frames(image.file, image.slot, image.frame_width, image.frame_height);
        } else {
            sprite_load(image.file, image.slot);
        }
    }
    // Sound slot i gets sounds[i], matching the SoundSlot numbering.
    for (int slot = 0; slot < sound_count; ++slot) {
        sound_load(sounds[slot], slot, 1);
    }
    font_load("fonts/font1.png", 0);

    // The palette is indexed by tool code. The cell_kinds table holds one row per tool, so this
    // loop fills all tool_count entries, including tool_unselectable's covered-ground picture.
    // last_tool becomes 15, the highest tool.
    array_dim(palette_sprites, tool_count);
    last_tool = tool_count - 1;
    // The sprite slot the editor draws for each tool.
    for (const CellKind& kind : cell_kinds) {
        palette_sprites.at(kind.tool) = static_cast<float>(kind.sprite);
    }
    music_volume = 1;
    sound_volume = 1;
    font_select(0);
}

void game_main()
{
    game_start();
    // game_start runs first so that every image, sound and the font exist before the first pass
    // draws; passes repeat until quit_requested turns nonzero.
    while (quit_requested == 0) {
        game_pass();
    }
    // Reached only once the loop ends.
    program_quit();
}
