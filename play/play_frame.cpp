// One frame of play logic, in its fixed order.
#include "core/game.h"
#include "core/state.h"
#include "play/play.h"

namespace {

const float volume_step = 0.1f;
// What the clock's and the footsteps' timers count down from: a clock second
// and the time from one footstep to the next each last one frame more.
const float second_ticks = 40;
const float footstep_ticks = 10;

bool pressed(KeyCode code)
{
    return key_state(code) != 0;
}

// Both volumes move together, one step per press. A volume stops a hair
// below 0 after ten steps down, which is silence everywhere it is used.
void volume_keys()
{
    if (pressed(key_volume_up)) {
        if (volume_key_latch == 0) {
            if (sound_volume < 1) {
                sound_volume += volume_step;
            }
            if (music_volume < 1) {
                music_volume += volume_step;
            }
            volume_key_latch = 1;
        }
    } else if (pressed(key_volume_down)) {
        if (volume_key_latch == 0) {
            if (sound_volume > 0) {
                sound_volume -= volume_step;
            }
            if (music_volume > 0) {
                music_volume -= volume_step;
            }
            volume_key_latch = 1;
        }
    }
    if (!pressed(key_volume_up) && !pressed(key_volume_down)) {
        volume_key_latch = 0;
    }
}

// No latch: the press acts at once.
void start_test()
{
    if (press_inside(start_box)) {
        level_started = 1;
    }
}

// Only a flip takes the shared latch, so a press that slides onto a switch
// flips it when it gets there.
void belt_switch()
{
    int column = 0;
    int row = 0;
    if (mouse_button1 == 0 || click_latch != 0 || !pointer_cell(column, row)) {
        return;
    }
    if (holds(tile_grid.at(column, row), cell_belt_switch)) {
        belt_direction = belt_direction == 1 ? -1 : 1;
        click_latch = 1;
    }
}

// One clock second per 41 frames; the first comes 31 frames after the start.
void clock_step()
{
    if (clock_ticks > 0) {
        clock_ticks -= 1;
    } else {
        clock_ticks = second_ticks;
        clock_seconds -= 1;
    }
    if (clock_seconds < 0) {
        if (clock_minutes > 0) {
            clock_minutes -= 1;
            clock_seconds = 59;
        } else {
            walkers_alive = 0;
        }
    }
}

void footsteps()
{
    if (walking_sound_flag != 1) {
        return;
    }
    if (footstep_timer > 0) {
        footstep_timer -= 1;
    } else {
        sound_play(sound_footsteps, 0, static_cast<float>(static_cast<double>(sound_volume) * 0.4));
        footstep_timer = footstep_ticks;
    }
}

// Won once every walker still alive is saved and the last popup has gone.
void win_test()
{
    if (walkers_alive > 0 && walkers_alive == walkers_saved && level_over == 0 && score_popups.count() == 0) {
        score = clock_minutes * 100 + clock_seconds + score;
        clear_level();
        level_over = 1;
        game_mode = mode_level_won;
    }
}

// The reload starts the music again, so it is not stopped here.
void loss_test()
{
    if (walkers_alive <= 0) {
        clear_level();
        level_over = 1;
        game_mode = mode_level_load;
    }
}

void leave_test()
{
    if (pressed(key_leave)) {
        clear_level();
        music_stop();
        game_mode = custom_mode != 0 ? mode_editor_entry : mode_level_select;
    }
}

} // namespace

void update_play()
{
    release_click_latch();
    volume_keys();
    music_volume_set(music_volume);
    scroll_with_stick(camera_x, camera_y, level_width, level_height);
    if (level_started == 0) {
        start_test();
        return;
    }
    belt_switch();
    clock_step();
    update_walkers();
    update_toggle_blocks();
    update_coins();
    update_score_popups();
    separate_walkers();
    footsteps();
    win_test();
    loss_test();
    leave_test();
    update_carriers();
    update_enemies();
}
