// Start-up and the mode loop: one pass per displayed frame.
#include "core/game.h"
#include "core/state.h"

namespace {

struct ImageEntry {
    int slot;
    const char* file;
    int frame_width; // 0: a single image
    int frame_height;
};

// Loaded in this order.
const ImageEntry images[] = {
    { 0, "sprites/wugdx.bmp", 27, 27 },
    { 1, "sprites/wugsx.bmp", 27, 27 },
    { 2, "sprites/wugjumpdx.bmp", 0, 0 },
    { 3, "sprites/wugjumpsx.bmp", 0, 0 },
    { 4, "sprites/wugdxhammer.bmp", 34, 27 },
    { 5, "sprites/wugsxhammer.bmp", 34, 27 },
    { 10, "sprites/block1.bmp", 0, 0 },
    { 11, "sprites/block2.bmp", 0, 0 },
    { 12, "sprites/block3.bmp", 0, 0 },
    { 13, "sprites/block3inv.bmp", 0, 0 },
    { 14, "sprites/trave.bmp", 0, 0 },
    { 20, "sprites/spine.bmp", 0, 0 },
    { 21, "sprites/pigdx.bmp", 29, 27 },
    { 22, "sprites/pigsx.bmp", 29, 27 },
    { 23, "sprites/greenenemydx.bmp", 29, 29 },
    { 24, "sprites/greenenemysx.bmp", 29, 29 },
    { 30, "sprites/moneta.bmp", 20, 20 },
    { 31, "sprites/hammer.bmp", 0, 0 },
    { 40, "sprites/molla.bmp", 0, 0 },
    { 41, "sprites/tapiroulancentro.bmp", 0, 0 },
    { 42, "sprites/tapiroulandx.bmp", 0, 0 },
    { 43, "sprites/tapiroulansx.bmp", 0, 0 },
    { 44, "sprites/tvaiadx.bmp", 0, 0 },
    { 45, "sprites/tvaiasx.bmp", 0, 0 },
    { 46, "sprites/tapiroulancentro2.bmp", 0, 0 },
    { 47, "sprites/tapiroulandx2.bmp", 0, 0 },
    { 48, "sprites/tapiroulansx2.bmp", 0, 0 },
    { 60, "sprites/porta.bmp", 0, 0 },
    { 50, "sprites/play!.bmp", 0, 0 },
    { 51, "sprites/quit!.bmp", 0, 0 },
    { 52, "sprites/bottone.bmp", 0, 0 },
    { 53, "sprites/sfondo_livelli.bmp", 0, 0 },
    { 54, "sprites/freccia.bmp", 0, 0 },
    { 55, "sprites/pulsante_indietro.bmp", 0, 0 },
    { 56, "sprites/pulsante_ok.bmp", 0, 0 },
    { 57, "sprites/rubber.bmp", 0, 0 },
    { 58, "sprites/void.bmp", 0, 0 },
    { 59, "sprites/inserisci_valore.bmp", 0, 0 },
    { 61, "sprites/editor.bmp", 0, 0 },
    { 62, "sprites/clock.bmp", 0, 0 },
};

const char* const sounds[] = {
    "music/jump.wav",
    "music/coin.wav",
    "music/movimento_pl.wav",
    "music/hihihi.wav",
};

// The sprite slot the editor draws for each tool.
const float tool_images[16] = { 58, 2, 10, 11, 12, 13, 14, 20, 40, 30, 60, 21, 23, 31, 41, 44 };

void run_mode_pass()
{
    // Read once: a mode set during the pass takes effect in the next one.
    const float mode = game_mode;
    if (mode == -3) {
        background_load("sprites/menu.bmp");
        game_mode = -2;
    } else if (mode == -2) {
        main_menu_screen();
    } else if (mode == -1) {
        level_select_screen();
    } else if (mode == 0) {
        load_level();
        game_mode = 1;
    } else if (mode == 1) {
        update_play();
        draw_play();
    } else if (mode == 2) {
        music_stop();
        game_mode = 3;
    } else if (mode == 3) {
        score_screen();
    } else if (mode == 6) {
        background_load("sprites/sfondo1.bmp");
        editor_width = 16;
        editor_height = 12;
        custom_slot = 1;
        game_mode = 7;
    } else if (mode == 7) {
        custom_setup_screen();
    } else if (mode == 8) {
        run_editor();
    }
}

} // namespace

void game_pass()
{
    const MouseState pointer = mouse_state();
    mouse_x = static_cast<float>(pointer.x);
    mouse_y = static_cast<float>(pointer.y);
    mouse_button1 = static_cast<float>(pointer.button1);
    mouse_button2 = static_cast<float>(pointer.button2);

    run_mode_pass();

    // Last, so the pointer lies over everything the pass drew.
    text_print("<", mouse_x, mouse_y);
    screen_show();
}

void game_start()
{
    // Play and the editor leave on the very combination the platform would
    // otherwise quit on.
    quit_combo_enable(0);
    screen_set_mode(320, 240, 0);

    for (const ImageEntry& image : images) {
        if (image.frame_width > 0) {
            sprite_load_frames(image.file, image.slot, image.frame_width, image.frame_height);
        } else {
            sprite_load(image.file, image.slot);
        }
    }
    for (int slot = 0; slot < 4; ++slot) {
        sound_load(sounds[slot], slot, 1);
    }
    font_load("fonts/font1.png", 0);

    array_dim(palette_sprites, 16);
    last_tool = 15;
    for (int tool = 0; tool < 16; ++tool) {
        palette_sprites.at(tool) = tool_images[tool];
    }
    music_volume = 1;
    sound_volume = 1;
    font_select(0);
}

void game_main()
{
    game_start();
    while (quit_requested == 0) {
        game_pass();
    }
    program_quit();
}
