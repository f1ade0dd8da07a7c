// The custom-level setup: MAKE a new grid or PLAY a saved custom level.
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "screens/screen_common.h"

namespace {

constexpr Box make_tab { 64, 176, 64, 32 };
constexpr Box play_tab { 192, 176, 64, 32 };
constexpr Box setup_ok_button { 288, 208, 32, 32 };

// Whether setup_tab shows that page.
bool on_page(SetupTab tab)
{
    return setup_tab == static_cast<float>(tab);
}

// The value boxes' columns: the MAKE page has the level slot, the width and
// the height from left to right, the PLAY page its slot in the middle.
constexpr int left_column = 32;
constexpr int middle_column = 128;
constexpr int right_column = 224;

// A value box's image holds a raise box on top and a lower box 64 pixels
// below it.
Box raise_box(int column)
{
    return Box { column, 72, 32, 32 };
}

Box lower_box(int column)
{
    return Box { column, 136, 32, 32 };
}

void draw_value_box(int column)
{
    draw_button(sprite_value_box, raise_box(column));
}

// A box acts on a fresh press only, and acting takes the latch, so one press
// changes at most one thing however long it is held.
bool box_fires(const Box& box)
{
    if (click_latch != 0 || !press_inside(box)) {
        return false;
    }
    click_latch = 1;
    return true;
}

// A press at a limit still takes the latch, so sliding on to the other box
// while held does nothing.
void stepper(int column, float& value, float lowest, float highest)
{
    if (box_fires(raise_box(column)) && value < highest) {
        value += 1;
    }
    if (box_fires(lower_box(column)) && value > lowest) {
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
    draw_value_box(left_column);
    draw_value_box(middle_column);
    draw_value_box(right_column);
    number_print(custom_slot, left_column + 10, 112);
    number_print(editor_width, middle_column + 8, 112);
    number_print(editor_height, right_column + 8, 112);
}

void draw_play_page()
{
    text_print("Play a level you made", 60, 10);
    text_print("Level:", 98, 60);
    draw_value_box(middle_column);
    number_print(custom_slot, middle_column + 8, 112);
}

void draw_setup()
{
    draw_tile_background();
    rect_fill(8, 8, 304, 190, colour_red);
    if (on_page(tab_make)) {
        draw_make_page();
    } else if (on_page(tab_play)) {
        draw_play_page();
    }
    draw_button(sprite_ok_button, setup_ok_button);
    draw_button(sprite_back_button, back_button);
    rect_fill(make_tab.x, make_tab.y, make_tab.w, make_tab.h, colour_black);
    text_print("MAKE", static_cast<float>(make_tab.x + 16), static_cast<float>(make_tab.y + 8));
    rect_fill(play_tab.x, play_tab.y, play_tab.w, play_tab.h, colour_black);
    text_print("PLAY", static_cast<float>(play_tab.x + 12), static_cast<float>(play_tab.y + 8));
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

    if (box_fires(make_tab)) {
        setup_tab = tab_make;
    }
    if (box_fires(play_tab)) {
        setup_tab = tab_play;
    }
    if (on_page(tab_make)) {
        stepper(left_column, custom_slot, first_made_slot, last_custom_slot);
        stepper(middle_column, editor_width, screen_columns, size_limit);
        stepper(right_column, editor_height, screen_rows, size_limit);
    } else if (on_page(tab_play)) {
        stepper(middle_column, custom_slot, first_custom_slot, last_custom_slot);
    }
    if (box_fires(setup_ok_button)) {
        if (on_page(tab_make)) {
            array_dim(editor_grid, to_int(editor_width), to_int(editor_height));
            fit_editor_camera();
            game_mode = mode_editor;
        } else if (on_page(tab_play)) {
            game_mode = mode_level_load;
        }
    }
    if (box_fires(back_button)) {
        game_mode = mode_menu_entry;
    }
    release_click_latch();
    selected_tool = tool_eraser;
}
