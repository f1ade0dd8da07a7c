// Main menu, level select and the end-of-level score screen.
#include "core/game.h"
#include "core/state.h"
#include "screens/screen_common.h"

#include <string>

void main_menu_screen()
{
    sprite_draw(sprite_play_button, 32, 160);
    sprite_draw(sprite_editor_button, 128, 160);
    sprite_draw(sprite_quit_button, 224, 160);

    // Any press latches here, hit or miss: a press that starts beside the
    // buttons cannot slide onto one and fire.
    if (mouse_button1 != 0 && click_latch == 0) {
        click_latch = 1;
        if (press_inside(32, 160, 64, 64)) {
            custom_mode = 0;
            game_mode = mode_level_select;
        } else if (press_inside(128, 160, 64, 64)) {
            custom_mode = 1;
            game_mode = mode_editor_entry;
        } else if (press_inside(224, 160, 64, 64)) {
            quit_requested = 1;
        }
    }
    release_click_latch();
}

void level_select_screen()
{
    draw_tile_background();

    // Each button is tested right after it is drawn, so the order is levels
    // 1, 4, 2, 5, 3, 6; the latch set by a hit keeps the later ones quiet.
    for (int r = 1; r <= 3; ++r) {
        for (int y = 100; y <= 150; y += 50) {
            const int x = 60 * r + 20;
            sprite_draw(sprite_level_button, x, y);
            if (press_inside(x, y, 40, 40) && click_latch == 0) {
                level_number = static_cast<float>(y == 100 ? r : r + 3);
                click_latch = 1;
                game_mode = mode_level_load;
            }
        }
    }

    for (int n = 1; n <= 6; ++n) {
        const std::string label = number_to_text(world_number) + "-" + number_to_text(static_cast<float>(n));
        const int column = n <= 3 ? n : n - 3;
        const int y = n <= 3 ? 112 : 162;
        text_print(label, static_cast<float>(60 * column + 28), static_cast<float>(y));
    }

    sprite_draw(sprite_back_button, 0, 208);
    if (press_inside(0, 208, 32, 32) && click_latch == 0) {
        game_mode = mode_menu_entry;
        click_latch = 1;
    }
    release_click_latch();
}

void score_screen()
{
    const std::string text = "punteggio: " + number_to_text(score);
    const float text_x = 160 + half_text_width_offset(text);

    draw_tile_background();
    rect_fill(64, 64, 192, 112, 65535);
    rect_fill(66, 66, 188, 108, 255);
    text_print(text, text_x, 116);

    sprite_draw(sprite_ok_button, 144, 176);
    if (press_inside(144, 176, 32, 32) && click_latch == 0) {
        game_mode = custom_mode == 0 ? mode_level_select : mode_editor_entry;
        click_latch = 1;
    }
    release_click_latch();
}
