// Main menu, level select and the end-of-level score screen.
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "screens/screen_common.h"

#include <string>

namespace {

constexpr Box play_button { 32, 160, 64, 64 };
constexpr Box editor_button { 128, 160, 64, 64 };
constexpr Box quit_button { 224, 160, 64, 64 };
constexpr Box score_ok_button { 144, 176, 32, 32 };

// Half the built-in levels on the upper row, the rest below them.
constexpr int levels_in_a_row = builtin_level_count / 2;
static_assert(levels_in_a_row * 2 == builtin_level_count, "the built-in levels fill both rows");

Box level_button(int level)
{
    const bool upper = level <= levels_in_a_row;
    const int column = upper ? level : level - levels_in_a_row;
    return Box { 60 * column + 20, upper ? 100 : 150, 40, 40 };
}

} // namespace

void main_menu_screen()
{
    draw_button(sprite_play_button, play_button);
    draw_button(sprite_editor_button, editor_button);
    draw_button(sprite_quit_button, quit_button);

    // Any press latches here, hit or miss: a press that starts beside the
    // buttons cannot slide onto one and fire.
    if (mouse_button1 != 0 && click_latch == 0) {
        click_latch = 1;
        if (press_inside(play_button)) {
            custom_mode = 0;
            game_mode = mode_level_select;
        } else if (press_inside(editor_button)) {
            custom_mode = 1;
            game_mode = mode_editor_entry;
        } else if (press_inside(quit_button)) {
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
    for (int column = 1; column <= levels_in_a_row; ++column) {
        for (const int level : { column, column + levels_in_a_row }) {
            const Box button = level_button(level);
            draw_button(sprite_level_button, button);
            if (press_inside(button) && click_latch == 0) {
                level_number = static_cast<float>(level);
                click_latch = 1;
                game_mode = mode_level_load;
            }
        }
    }

    for (int level = 1; level <= builtin_level_count; ++level) {
        const std::string label
            = number_to_text(world_number) + "-" + number_to_text(static_cast<float>(level));
        const Box button = level_button(level);
        text_print(label, static_cast<float>(button.x + 8), static_cast<float>(button.y + 12));
    }

    draw_button(sprite_back_button, back_button);
    if (press_inside(back_button) && click_latch == 0) {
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
    rect_fill(64, 64, 192, 112, colour_yellow);
    rect_fill(66, 66, 188, 108, colour_red);
    text_print(text, text_x, 116);

    draw_button(sprite_ok_button, score_ok_button);
    if (press_inside(score_ok_button) && click_latch == 0) {
        game_mode = custom_mode == 0 ? mode_level_select : mode_editor_entry;
        click_latch = 1;
    }
    release_click_latch();
}
