// The user-interface helpers that play and the screens share.
#include "core/ui.h"

#include "core/state.h"

bool press_inside(const Box& box)
{
    return mouse_button1 != 0
        && box_collision(to_int(mouse_x), to_int(mouse_y), 1, 1, box.x, box.y, box.w, box.h) == 1;
}

void release_click_latch()
{
    if (mouse_button1 == 0) {
        click_latch = 0;
    }
}

float half_text_width_offset(const std::string& text)
{
    const float length = static_cast<float>(string_length(text));
    const float width = static_cast<float>(font_char_size().width);
    return (length * width) * -0.5f;
}

void scroll_with_stick(float& camera_x, float& camera_y, float columns, float rows)
{
    // The limits are multiples of the step, so the camera stops exactly on them.
    if (key_state(key_stick_right) == 1 && columns * tile_size - screen_width > camera_x) {
        camera_x += 2;
    }
    if (key_state(key_stick_left) == 1 && camera_x > 0) {
        camera_x -= 2;
    }
    if (key_state(key_stick_down) == 1 && rows * tile_size - screen_height > camera_y) {
        camera_y += 2;
    }
    if (key_state(key_stick_up) == 1 && camera_y > 0) {
        camera_y -= 2;
    }
}
