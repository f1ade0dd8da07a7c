// One play frame: its gates, the clock, the volume keys, scrolling, the belt
// switch, the footsteps and the three ways a level ends.
#include "core/game.h"
#include "core/state.h"
#include "play/play.h"
#include "unit/play_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Each update_play call is one frame; all frame counts in these tests are counts of these calls.
void run_frames(int frames)
{
    for (int i = 0; i < frames; ++i) {
        update_play();
    }
}

// Holds the key for exactly one frame and then releases it for one, so latched keys see a fresh
// press on every tap; each tap costs two frames.
void tap_key(int code)
{
    headless_set_keys({ code });
    update_play();
    headless_set_keys({});
    update_play();
}

// The last argument of each traced call of op since the last take.
std::vector<float> traced_values(const std::string& op)
{
    std::vector<float> values;
    for (const std::string& line : headless_take_trace()) {
        std::istringstream words(line);
        std::string pass;
        std::string name;
        std::string word;
        std::string last;
        // A trace line is a pass word, the op name, then its arguments; only the final word is
        // kept, so this suits ops whose value of interest is their last argument.
        words >> pass >> name;
        while (words >> word) {
            last = word;
        }
        if (name == op) {
            // strtof reads the kept word; a non-numeric word yields 0.
            values.push_back(std::strtof(last.c_str(), nullptr));
        }
    }
    return values;
}

TEST(PlayFrame, MusicVolumeIsAppliedEveryFrame)
{
    start_empty_level(16, 12);
    level_started = 0;
    music_stop(); // whatever an earlier test applied is forgotten
    headless_keep_trace(true);
    music_volume = 0.5f;
    update_play();
    // The volume is applied in the first frame even though the level has not started.
    EXPECT_EQ(traced_values("music_volume_set"), (std::vector<float> { 0.5f }));
    // Unchanged, the platform does not apply it again...
    run_frames(3);
    EXPECT_TRUE(traced_values("music_volume_set").empty());
    // ...but a music start forgets it, and the next frame applies it anew.
    music_play("music/music_mondo1.mp3", 1);
    update_play();
    EXPECT_EQ(traced_values("music_volume_set"), (std::vector<float> { 0.5f }));
    // A volume key applies the new value in the frame of the press.
    tap_key(key_volume_down);
    // The expected value is computed in float, matching one single-precision step of 0.1.
    EXPECT_EQ(traced_values("music_volume_set"), (std::vector<float> { 0.5f - 0.1f }));
    headless_keep_trace(false);
}

TEST(PlayFrame, FootstepVolumeIsNarrowedFromDoublePrecision)
{
    start_empty_level(16, 12);
    // Five steps down leave a volume whose product with 0.4 rounds
    // differently in single precision.
    float volume = 1;
    for (int i = 0; i < 5; ++i) {
        volume -= 0.1f;
    }
    // The expected footstep volume is the product taken in double and then narrowed. The assertion
    // proves this volume separates the two roundings, so a float multiply would fail the test.
    const float narrowed = static_cast<float>(static_cast<double>(volume) * 0.4);
    ASSERT_NE(narrowed, volume * 0.4f);
    sound_volume = volume;
    walking_sound_flag = 1;
    headless_keep_trace(true);
    run_frames(12);
    // With footsteps every eleven frames starting at the first, twelve frames play exactly two
    // steps.
    EXPECT_EQ(traced_values("sound_play"), (std::vector<float> { narrowed, narrowed }));
    headless_keep_trace(false);
}

// From 30 ticks the first second takes 30 frames. After that the ticks reload to 40 and count to
// 0, so each later second takes 41 frames. Frame 31 turns 4:00 into 3:59. After 240 seconds, at
// frame 31 + 41*240 - 1, the clock reads 0:00 with no ticks left, and the game is still running.
TEST(PlayFrame, ClockCountsFromTheStartToTheFrame)
{
    start_empty_level(16, 12);
    struct Row {
        int frame;
        float ticks;
        float seconds;
        float minutes;
    };
    const std::vector<Row> rows = {
        { 1, 29, 0, 4 },
        { 30, 0, 0, 4 },
        { 31, 40, 59, 3 },
        { 71, 0, 59, 3 },
        { 72, 40, 58, 3 },
        { 31 + 41 * 59, 40, 0, 3 },
        { 31 + 41 * 60, 40, 59, 2 },
        { 31 + 41 * 239 - 1, 0, 1, 0 },
        { 31 + 41 * 239, 40, 0, 0 },
        { 31 + 41 * 240 - 1, 0, 0, 0 },
    };
    // Counts the frames already run, so each row runs only the difference.
    int frame = 0;
    for (const Row& row : rows) {
        run_frames(row.frame - frame);
        frame = row.frame;
        EXPECT_EQ(clock_ticks, row.ticks) << "frame " << frame;
        EXPECT_EQ(clock_seconds, row.seconds) << "frame " << frame;
        EXPECT_EQ(clock_minutes, row.minutes) << "frame " << frame;
        EXPECT_EQ(game_mode, 1) << "frame " << frame;
    }
    // The 241st clock second runs out the time: the level is lost at once.
    update_play();
    // Seconds fall to -1 with no borrow from zero minutes. The time running out zeroes
    // walkers_alive, and the loss follows in the same frame.
    EXPECT_EQ(clock_seconds, -1);
    EXPECT_EQ(clock_minutes, 0);
    EXPECT_EQ(walkers_alive, 0);
    EXPECT_EQ(level_over, 1);
    EXPECT_EQ(game_mode, 0);
}

// Before the start, only scrolling and the volume keys act: clock, popups, footsteps and the leave
// combination wait.
TEST(PlayFrame, NothingButScrollingAndVolumesBeforeTheStart)
{
    start_empty_level(20, 15);
    level_started = 0;
    walking_sound_flag = 1;
    ScorePopup popup;
    popup.timer = 7;
    score_popups.append(popup);
    headless_set_keys({ key_stick_right, key_stick_down, key_leave, key_volume_up, key_volume_down });
    run_frames(100);
    EXPECT_EQ(clock_ticks, 30);
    EXPECT_EQ(clock_seconds, 0);
    EXPECT_EQ(clock_minutes, 4);
    EXPECT_EQ(score_popups[0].timer, 7);
    EXPECT_EQ(footstep_timer, 0);
    EXPECT_EQ(game_mode, 1); // the leave buttons wait for the start too
    // With 20-pixel cells and a 320x240 view, the limits are 20*20 - 320 = 80 and 15*20 - 240 =
    // 60.
    EXPECT_EQ(camera_x, 80);
    EXPECT_EQ(camera_y, 60);
    EXPECT_EQ(sound_volume, 1); // up wins, and 1 grows no further
}

// The accepted box runs x from 96 up to but not including 224 and y from 88 up to but not
// including 152, which is 128x64 around 160,120. The button must be down.
TEST(PlayFrame, StartBoxTakesAPressInsideItAndEndsThatFrame)
{
    struct Case {
        float x;
        float y;
        float button;
        float started;
    };
    const std::vector<Case> cases = {
        { 96, 88, 1, 1 },
        { 223, 151, 1, 1 },
        { 223.9f, 151.9f, 1, 1 },
        { 160, 120, 1, 1 },
        { 95.9f, 120, 1, 0 },
        { 224, 120, 1, 0 },
        { 160, 87.9f, 1, 0 },
        { 160, 152, 1, 0 },
        { 160, 120, 0, 0 },
    };
    for (const Case& c : cases) {
        start_empty_level(16, 12);
        level_started = 0;
        walkers_alive = 0; // would be lost in any started frame
        mouse_x = c.x;
        mouse_y = c.y;
        mouse_button1 = c.button;
        update_play();
        EXPECT_EQ(level_started, c.started) << c.x << "," << c.y;
        EXPECT_EQ(clock_ticks, 30) << "the start frame is not counted";
        EXPECT_EQ(game_mode, 1);
        EXPECT_EQ(click_latch, 0) << "the start press takes no latch";
    }
}

TEST(PlayFrame, VolumeKeysStepOncePerPress)
{
    start_empty_level(16, 12);
    level_started = 0;
    for (int i = 0; i < 10; ++i) {
        tap_key(key_volume_down);
    }
    // Ten single-precision steps of 0.1 from 1 end a hair below 0.
    EXPECT_EQ(sound_volume, std::ldexp(-1.25f, -24));
    EXPECT_EQ(music_volume, std::ldexp(-1.25f, -24));
    // A further down press at this floor changes nothing, and the ten up presses below return
    // exactly to 1.
    tap_key(key_volume_down);
    EXPECT_EQ(sound_volume, std::ldexp(-1.25f, -24));
    for (int i = 0; i < 10; ++i) {
        tap_key(key_volume_up);
    }
    EXPECT_EQ(sound_volume, 1);
    EXPECT_EQ(music_volume, 1);

    // Held, a key moves the volumes once; with both held, up wins.
    headless_set_keys({ key_volume_down });
    run_frames(5);
    EXPECT_EQ(sound_volume, 1 - 0.1f);
    // The latch stays set while any volume key stays down, which blocks repeats.
    EXPECT_EQ(volume_key_latch, 1);
    headless_set_keys({ key_volume_up, key_volume_down });
    run_frames(5);
    EXPECT_EQ(sound_volume, 1 - 0.1f) << "no new press while a key stays down";
    headless_set_keys({});
    update_play();
    // The latch clears in the first frame with no volume key down.
    EXPECT_EQ(volume_key_latch, 0);
    headless_set_keys({ key_volume_up, key_volume_down });
    update_play();
    // The expected value is computed in float; up wins when both are pressed fresh.
    EXPECT_EQ(sound_volume, 1 - 0.1f + 0.1f);
    EXPECT_EQ(music_volume, sound_volume);
}

// The camera moves 2 pixels a frame (5 frames give 10) and stops at width*20 - 320 and height*20 -
// 240, never below 0. For example, 40 columns stop at 800 - 320 = 480, a 10x5 level never scrolls,
// and right with left held together leaves the camera where it was.
TEST(PlayFrame, ScrollingStopsExactlyOnTheLevelsEdges)
{
    struct Case {
        int width;
        int height;
        std::vector<int> keys;
        int frames;
        float start_x;
        float start_y;
        float camera_x;
        float camera_y;
    };
    const std::vector<Case> cases = {
        { 17, 12, { key_stick_right }, 100, 0, 0, 20, 0 },
        { 16, 12, { key_stick_right }, 100, 0, 0, 0, 0 },
        { 10, 5, { key_stick_right, key_stick_down }, 100, 0, 0, 0, 0 },
        { 17, 13, { key_stick_right, key_stick_down }, 5, 0, 0, 10, 10 },
        { 16, 13, { key_stick_down }, 100, 0, 0, 0, 20 },
        { 40, 30, { key_stick_left, key_stick_up }, 100, 60, 40, 0, 0 },
        { 40, 30, { key_stick_right, key_stick_left }, 7, 10, 0, 10, 0 },
        { 40, 30, { key_stick_right }, 1000, 0, 0, 480, 0 },
        { 40, 30, { key_stick_down }, 1000, 0, 0, 0, 360 },
    };
    for (const Case& c : cases) {
        start_empty_level(c.width, c.height);
        level_started = 0;
        camera_x = c.start_x;
        camera_y = c.start_y;
        headless_set_keys(c.keys);
        run_frames(c.frames);
        EXPECT_EQ(camera_x, c.camera_x) << c.width << "x" << c.height;
        EXPECT_EQ(camera_y, c.camera_y) << c.width << "x" << c.height;
    }
}

TEST(PlayFrame, BeltSwitchFlipsOncePerPress)
{
    start_empty_level(20, 15);
    camera_x = 40;
    camera_y = 20;
    tile_grid.at(5, 3) = 25; // screen pixels 60..79, 40..59 with this camera
    struct Step {
        float x;
        float y;
        float button;
        float belt;
        float latch;
    };
    // The latch is taken only by a press that lands on the switch and lasts until release. A press
    // that starts elsewhere takes none, so sliding onto the switch still flips it. Moving off
    // while held keeps the latch.
    const std::vector<Step> steps = {
        { 65, 45, 1, -1, 1 }, // a press on the switch flips it
        { 65, 45, 1, -1, 1 }, // held: no second flip
        { 65, 45, 0, -1, 0 }, // released
        { 65, 45, 1, 1, 1 }, // pressed again: flips back
        { 5, 5, 0, 1, 0 }, { 5, 5, 1, 1, 0 }, // a press elsewhere takes no latch
        { 79, 59, 1, -1, 1 }, // sliding onto the switch flips it on arrival
        { 80, 59, 1, -1, 1 }, { 80, 59, 0, -1, 0 }, { 59.9f, 45, 1, -1, 0 }, // the cell to its left
    };
    int index = 0;
    for (const Step& step : steps) {
        mouse_x = step.x;
        mouse_y = step.y;
        mouse_button1 = step.button;
        update_play();
        EXPECT_EQ(belt_direction, step.belt) << "step " << index;
        EXPECT_EQ(click_latch, step.latch) << "step " << index;
        ++index;
    }
}

TEST(PlayFrame, PressOutsideASmallGridFindsNoSwitch)
{
    start_empty_level(3, 2);
    tile_grid.at(2, 1) = 25;
    // This point maps past the 3x2 grid, so it must hit no cell and flip nothing.
    press_at(300, 230);
    update_play();
    EXPECT_EQ(belt_direction, 1);
    EXPECT_EQ(click_latch, 0);
    press_at(45, 25);
    release();
    // The frame sees the button already released, so only the following press flips the switch at
    // 40..59, 20..39.
    update_play();
    press_at(45, 25);
    update_play();
    EXPECT_EQ(belt_direction, -1);

    // A width line of 16.9 gives 16 columns, yet the camera scrolls by 18
    // pixels: the right edge of the screen shows column 16, past the grid.
    start_empty_level(16, 12);
    level_width = 16.9f;
    headless_set_keys({ key_stick_right });
    run_frames(20);
    headless_set_keys({});
    // 16.9*20 - 320 = 18 pixels.
    EXPECT_EQ(camera_x, 18);
    // Screen x 319 plus the camera's 18 is world x 337, column 16, one past the last column; the
    // press must find no switch.
    press_at(319, 100);
    update_play();
    EXPECT_EQ(belt_direction, 1);

    // No level ever read: no grid at all.
    start_empty_level(16, 12);
    // Dimensioning to 0 leaves no cells, so the press must find no switch.
    array_dim(tile_grid, 0);
    press_at(100, 100);
    update_play();
    EXPECT_EQ(belt_direction, 1);
}

TEST(PlayFrame, StartPressHeldActsInTheNextFrame)
{
    start_empty_level(16, 12);
    level_started = 0;
    // Cell 8,6 covers 160..179, 120..139, inside the start box.
    tile_grid.at(8, 6) = 25; // under the start box
    press_at(165, 125);
    update_play();
    // The start frame ends at once, so the switch is not flipped in it; having taken no latch, the
    // held press flips it in the next frame.
    EXPECT_EQ(level_started, 1);
    EXPECT_EQ(belt_direction, 1);
    update_play();
    EXPECT_EQ(belt_direction, -1);
}

TEST(PlayFrame, FootstepsEveryElevenFramesWhileWalking)
{
    start_empty_level(16, 12);
    walking_sound_flag = 1;
    std::vector<int> played;
    for (int frame = 1; frame <= 40; ++frame) {
        const float before = footstep_timer;
        update_play();
        if (before == 0) {
            // A step plays when the timer is 0 and reloads it to 10, and the timer counts down one
            // per frame, so steps fall eleven frames apart.
            EXPECT_EQ(footstep_timer, 10);
            played.push_back(frame);
        }
    }
    EXPECT_EQ(played, (std::vector<int> { 1, 12, 23, 34 }));
    // The timer waits while nobody walks.
    walking_sound_flag = 0;
    const float kept = footstep_timer;
    run_frames(20);
    // The timer neither counts nor plays while nobody walks.
    EXPECT_EQ(footstep_timer, kept);
}

TEST(PlayFrame, WinWaitsForTheLastPopupAndAddsTheTimeLeft)
{
    start_empty_level(16, 12);
    walkers_alive = 2;
    walkers_saved = 2;
    score = 2000;
    clock_minutes = 2;
    clock_seconds = 35;
    clock_ticks = 1000; // the clock second does not pass in this test
    ScorePopup popup;
    popup.text = "1000";
    score_popups.append(popup); // timer 50
    // A new popup's timer is 50, so after 50 frames it reads 0 but the popup remains; the next
    // frame removes it, and only then is the level won.
    run_frames(50);
    EXPECT_EQ(game_mode, 1);
    EXPECT_EQ(score_popups.count(), 1);
    EXPECT_EQ(score_popups[0].timer, 0);
    update_play();
    EXPECT_EQ(score_popups.count(), 0);
    EXPECT_EQ(game_mode, 2);
    EXPECT_EQ(level_over, 1);
    // The bonus is minutes*100 plus seconds: 2*100 + 35 = 235 on top of 2000.
    EXPECT_EQ(score, 2235);
    EXPECT_EQ(tile_grid.at(0, 0), 0);
}

TEST(PlayFrame, EndTestsInOrder)
{
    struct Case {
        std::string name;
        float alive;
        float saved;
        float minutes;
        float seconds;
        float custom;
        std::vector<int> keys;
        float mode;
        float level_over;
        float score;
    };
    // A win needs every living walker saved, and at least one alive. Zero alive is lost whatever
    // was saved. Both volume keys together leave the level: mode -1 from a built-in level, 6 from
    // a custom one. The mode from leaving replaces a win's mode, but the win's level_over and
    // bonus (1*100 + 10 = 110) stay.
    const std::vector<Case> cases = {
        { "win at 0:0 adds nothing", 1, 1, 0, 0, 0, {}, 2, 1, 500 },
        { "win at 4:0", 3, 3, 4, 0, 0, {}, 2, 1, 900 },
        { "some walkers still out", 3, 2, 4, 0, 0, {}, 1, 0, 500 },
        { "no walkers left: lost", 0, 2, 4, 0, 0, {}, 0, 1, 500 },
        { "none saved and none left: lost", 0, 0, 4, 0, 0, {}, 0, 1, 500 },
        { "leave a built-in level", 2, 0, 4, 0, 0, { key_volume_up, key_volume_down }, -1, 0, 500 },
        { "leave a custom level", 2, 0, 4, 0, 1, { key_volume_up, key_volume_down }, 6, 0, 500 },
        { "leave in the frame of a win", 1, 1, 1, 10, 0, { key_volume_up, key_volume_down }, -1, 1, 610 },
        { "leave in the frame of a custom win", 1, 1, 1, 10, 1, { key_volume_up, key_volume_down }, 6, 1,
            610 },
        { "leave in the frame of a loss", 0, 0, 1, 10, 1, { key_volume_up, key_volume_down }, 6, 1, 500 },
        { "one volume key is no leave", 2, 0, 4, 0, 0, { key_volume_up }, 1, 0, 500 },
    };
    for (const Case& c : cases) {
        start_empty_level(16, 12);
        walkers_alive = c.alive;
        walkers_saved = c.saved;
        clock_minutes = c.minutes;
        clock_seconds = c.seconds;
        // Ten ticks keep a clock second from passing in this frame.
        clock_ticks = 10;
        custom_mode = c.custom;
        score = 500;
        headless_set_keys(c.keys);
        update_play();
        EXPECT_EQ(game_mode, c.mode) << c.name;
        EXPECT_EQ(level_over, c.level_over) << c.name;
        EXPECT_EQ(score, c.score) << c.name;
    }
}

TEST(PlayFrame, LevelEndEmptiesCreaturesBeforeTheyMove)
{
    start_empty_level(16, 12);
    walkers_alive = 0;
    Carrier carrier;
    carrier.x = 40;
    carriers.append(carrier);
    Enemy enemy;
    enemy.x = 80;
    enemies.append(enemy);
    // The loss empties carriers and enemies in the same frame.
    update_play();
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(carriers.count(), 0);
    EXPECT_EQ(enemies.count(), 0);
}

TEST(PlayFrame, PopupsOfALostLevelMakeTheNextWinWait)
{
    start_empty_level(16, 12);
    walkers_alive = 1;
    walkers_saved = 1;
    // With level_over already set, all walkers being saved is not a win.
    level_over = 1; // a level already ended is not won again
    update_play();
    EXPECT_EQ(game_mode, 1);

    start_empty_level(16, 12);
    walkers_alive = 1;
    walkers_saved = 1;
    ScorePopup left_over;
    left_over.timer = 3;
    score_popups.append(left_over);
    // A leftover popup with 3 ticks delays the win: it reaches 0 after three frames and is removed
    // in the fourth, when the win comes.
    run_frames(3);
    EXPECT_EQ(game_mode, 1);
    update_play();
    EXPECT_EQ(game_mode, 2);
}

} // namespace
