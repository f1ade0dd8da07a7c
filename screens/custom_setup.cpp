// The custom-level setup: MAKE a new grid or PLAY a saved custom level.
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "screens/screen_common.h"

namespace {

// A box acts on a fresh press only, and acting takes the latch, so one press
// changes at most one thing however long it is held.
bool box_fires(int x, int y, int w, int h)
{
    if (click_latch != 0 || !press_inside(x, y, w, h)) {
        return false;
    }
    click_latch = 1;
    return true;
}

// A value box pair: the raise box on top, the lower box 64 pixels below.
// A press at a limit still takes the latch, so sliding on to the other box
// while held does nothing.
void stepper(int x, float& value, float lowest, float highest)
{
    if (box_fires(x, 72, 32, 32) && value < highest) {
        value += 1;
    }
    if (box_fires(x, 136, 32, 32) && value > lowest) {
        value -= 1;
    }
}

// The rows of a saved level must stay readable by the loader, and the grid
// small enough to draw every frame.
constexpr float size_limit = static_cast<float>(level_size_limit);

void draw_make_page()
{
    text_print("Editor Settings:", 70, 10);
    text_print("Level:", 12, 60);
    text_print("Width:", 98, 60);
    text_print("Height:", 204, 60);
    sprite_draw(sprite_value_box, 32, 72);
    sprite_draw(sprite_value_box, 128, 72);
    sprite_draw(sprite_value_box, 224, 72);
    number_print(custom_slot, 42, 112);
    number_print(editor_width, 136, 112);
    number_print(editor_height, 232, 112);
}

void draw_play_page()
{
    text_print("Play a level you made", 60, 10);
    text_print("Level:", 98, 60);
    sprite_draw(sprite_value_box, 128, 72);
    number_print(custom_slot, 136, 112);
}

void draw_setup()
{
    draw_tile_background();
    rect_fill(8, 8, 304, 190, 255);
    if (setup_tab == 0) {
        draw_make_page();
    } else if (setup_tab == 1) {
        draw_play_page();
    }
    sprite_draw(sprite_ok_button, 288, 208);
    sprite_draw(sprite_back_button, 0, 208);
    rect_fill(64, 176, 64, 32, 0);
    text_print("MAKE", 80, 184);
    rect_fill(192, 176, 64, 32, 0);
    text_print("PLAY", 204, 184);
}

// Offsets scrolled on a larger grid would show the new one shifted and put
// cells under the pointer that do not exist: bring them into its range.
void fit_editor_camera()
{
    const float max_x = tile_size * editor_width - screen_width;
    const float max_y = tile_size * editor_height - screen_height;
    if (editor_camera_x > max_x) {
        editor_camera_x = max_x;
    }
    if (editor_camera_x < 0) {
        editor_camera_x = 0;
    }
    if (editor_camera_y > max_y) {
        editor_camera_y = max_y;
    }
    if (editor_camera_y < 0) {
        editor_camera_y = 0;
    }
}

} // namespace

void custom_setup_screen()
{
    draw_setup();

    if (box_fires(64, 176, 64, 32)) {
        setup_tab = 0;
    }
    if (box_fires(192, 176, 64, 32)) {
        setup_tab = 1;
    }
    if (setup_tab == 0) {
        stepper(32, custom_slot, 1, 6);
        stepper(128, editor_width, 16, size_limit);
        stepper(224, editor_height, 12, size_limit);
    } else if (setup_tab == 1) {
        stepper(128, custom_slot, 0, 6);
    }
    if (box_fires(288, 208, 32, 32)) {
        if (setup_tab == 0) {
            array_dim(editor_grid, to_int(editor_width), to_int(editor_height));
            fit_editor_camera();
            game_mode = mode_editor;
        } else if (setup_tab == 1) {
            game_mode = mode_level_load;
        }
    }
    if (box_fires(0, 208, 32, 32)) {
        game_mode = mode_menu_entry;
    }
    release_click_latch();
    selected_tool = 0;
}
