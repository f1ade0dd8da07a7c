// The custom-level setup screen: its steppers, latches, pages and exits.
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "setup_editor_support.h"

#include <gtest/gtest.h>

namespace {

// Points inside the boxes of the screen.
constexpr float make_header_x = 70, header_y = 180, play_header_x = 200;
// OK and BACK share one row. The step boxes further down are 32 x 32, so each point below sits
// well inside its box.
constexpr float ok_x = 300, back_x = 10, bottom_button_y = 220;
// Rows of the raise and lower boxes. The edge cases below put the raise boxes at y 72 to 103.
constexpr float raise_y = 80, lower_y = 150;
// Columns of the MAKE page's slot, width and height boxes. The PLAY page's one slot box sits where
// MAKE's width box does.
constexpr float slot_x = 40, width_x = 140, height_x = 230, play_slot_x = 140;

// Each test starts on screen mode 7 with the MAKE page, slot 1, a 16 x 12 grid, no tool, the
// scroll at the origin, the latch clear and the pointer up over a point of the panel that is on no
// box.
class CustomSetup : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_session();
        // As mode 6 leaves things on the first visit of a run.
        game_mode = 7;
        setup_tab = 0;
        custom_slot = 1;
        editor_width = 16;
        editor_height = 12;
        click_latch = 0;
        selected_tool = 0;
        editor_camera_x = 0;
        editor_camera_y = 0;
        // A press at (150, 30) falls on no box and leaves the latch clear, as
        // PressStartingOnThePanelActsWhenItReachesABox shows.
        set_pointer(150, 30, 0);
    }

    // One frame of the screen. Tests read its effect from the globals it reads and writes.
    static void frame() { custom_setup_screen(); }

    // One press and release at (x, y): a frame held, a frame up.
    static void click(float x, float y)
    {
        set_pointer(x, y, 1);
        frame();
        // The release frame clears the latch, so the next press acts again.
        set_pointer(x, y, 0);
        frame();
    }
};

// One press for the table below: the page and values before it, where it lands, and the values and
// latch after a single frame.
struct StepCase {
    const char* name;
    float tab;
    float slot, width, height; // before the press
    float x, y; // the press
    float want_slot, want_width, want_height;
    // 1 when the press fell on a box, even one already at its limit; 0 when it missed every box.
    float want_latch;
};

TEST_F(CustomSetup, ValueBoxesStepWithinTheirLimits)
{
    // The values are floats, so the cap is compared as a float too.
    const float top = static_cast<float>(level_size_limit);
    // MAKE's slot runs 1 to 6, but a carried 0 stays 0 when lowered and goes to 1 when raised.
    // Width has a floor of 16 and height a floor of 12, and both stop at level_size_limit. PLAY's
    // slot runs 0 to 6.
    const StepCase cases[] = {
        { "make slot up", 0, 1, 16, 12, slot_x, raise_y, 2, 16, 12, 1 },
        { "make slot up at 6", 0, 6, 16, 12, slot_x, raise_y, 6, 16, 12, 1 },
        { "make slot down", 0, 3, 16, 12, slot_x, lower_y, 2, 16, 12, 1 },
        { "make slot down at 1", 0, 1, 16, 12, slot_x, lower_y, 1, 16, 12, 1 },
        { "make slot down at carried 0", 0, 0, 16, 12, slot_x, lower_y, 0, 16, 12, 1 },
        { "make slot up from carried 0", 0, 0, 16, 12, slot_x, raise_y, 1, 16, 12, 1 },
        { "width up", 0, 1, 16, 12, width_x, raise_y, 1, 17, 12, 1 },
        { "width down", 0, 1, 17, 12, width_x, lower_y, 1, 16, 12, 1 },
        { "width down at 16", 0, 1, 16, 12, width_x, lower_y, 1, 16, 12, 1 },
        { "width up at the bound", 0, 1, top, 12, width_x, raise_y, 1, top, 12, 1 },
        { "width up below the bound", 0, 1, top - 1, 12, width_x, raise_y, 1, top, 12, 1 },
        { "height up", 0, 1, 16, 12, height_x, raise_y, 1, 16, 13, 1 },
        { "height down at 12", 0, 1, 16, 12, height_x, lower_y, 1, 16, 12, 1 },
        { "height up at the bound", 0, 1, 16, top, height_x, raise_y, 1, 16, top, 1 },
        { "play slot up", 1, 0, 16, 12, play_slot_x, raise_y, 1, 16, 12, 1 },
        { "play slot up at 6", 1, 6, 16, 12, play_slot_x, raise_y, 6, 16, 12, 1 },
        { "play slot down to 0", 1, 1, 16, 12, play_slot_x, lower_y, 0, 16, 12, 1 },
        { "play slot down at 0", 1, 0, 16, 12, play_slot_x, lower_y, 0, 16, 12, 1 },
        // The MAKE page's boxes are not there on the PLAY page.
        { "play page, where make's slot box is", 1, 3, 16, 12, slot_x, raise_y, 3, 16, 12, 0 },
        { "play page, where make's height box is", 1, 3, 16, 12, height_x, lower_y, 3, 16, 12, 0 },
        // Box edges: 32 x 32 from the corner, the pointer one pixel.
        { "raise box last pixel", 0, 1, 16, 12, 159, 103, 1, 17, 12, 1 },
        { "just below the raise box", 0, 1, 16, 12, 159, 104, 1, 16, 12, 0 },
        { "just right of the slot box", 0, 2, 16, 12, 64, 80, 2, 16, 12, 0 },
        { "fractional pointer truncated", 0, 1, 16, 12, 127.9f, 80, 1, 16, 12, 0 },
    };
    // Each case resets the values and the latch, so the pointer still held from the last case
    // counts as a fresh press.
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        setup_tab = c.tab;
        custom_slot = c.slot;
        editor_width = c.width;
        editor_height = c.height;
        click_latch = 0;
        set_pointer(c.x, c.y, 1);
        frame();
        EXPECT_EQ(custom_slot, c.want_slot);
        EXPECT_EQ(editor_width, c.want_width);
        EXPECT_EQ(editor_height, c.want_height);
        EXPECT_EQ(click_latch, c.want_latch);
        // No step press may leave the screen or switch the page.
        EXPECT_EQ(game_mode, 7);
        EXPECT_EQ(setup_tab, c.tab);
    }
}

TEST_F(CustomSetup, OnePressStepsOnceAndTheLatchClearsOnRelease)
{
    set_pointer(width_x, raise_y, 1);
    // Thirty held frames step the width once only, from 16 to 17, because the latch set on the
    // first frame blocks the rest.
    for (int i = 0; i < 30; i++) {
        frame();
    }
    EXPECT_EQ(editor_width, 17);
    EXPECT_EQ(click_latch, 1);
    set_pointer(width_x, raise_y, 0);
    frame();
    EXPECT_EQ(click_latch, 0);
    // After the release, a full click steps it again, from 17 to 18.
    click(width_x, raise_y);
    EXPECT_EQ(editor_width, 18);
}

TEST_F(CustomSetup, PressAtALimitHoldsTheLatchAgainstSliding)
{
    // Held on the lower box at 16, then slid on to the raise box: no change.
    set_pointer(width_x, lower_y, 1);
    // The latch is set here even though 16 is the floor and nothing changes.
    frame();
    set_pointer(width_x, raise_y, 1);
    // The latch is still set, so sliding onto the raise box does not act.
    frame();
    EXPECT_EQ(editor_width, 16);
}

TEST_F(CustomSetup, PressStartingOnThePanelActsWhenItReachesABox)
{
    set_pointer(150, 30, 1);
    frame();
    EXPECT_EQ(click_latch, 0);
    set_pointer(height_x, raise_y, 1);
    // The first of these two frames steps the height to 13 and sets the latch, so the second adds
    // nothing.
    frame();
    frame();
    EXPECT_EQ(editor_height, 13);
    EXPECT_EQ(click_latch, 1);
}

TEST_F(CustomSetup, HeaderPressSwitchesPageWithoutChangingValues)
{
    // A header press switches the page and sets the latch, but leaves the slot alone.
    set_pointer(play_header_x, header_y, 1);
    frame();
    EXPECT_EQ(setup_tab, 1);
    EXPECT_EQ(custom_slot, 1);
    EXPECT_EQ(click_latch, 1);
    set_pointer(play_header_x, header_y, 0);
    frame();
    click(make_header_x, header_y);
    EXPECT_EQ(setup_tab, 0);
    EXPECT_EQ(custom_slot, 1);
    EXPECT_EQ(editor_width, 16);
    EXPECT_EQ(editor_height, 12);
}

TEST_F(CustomSetup, SlotZeroChosenOnPlayIsCarriedToMake)
{
    click(play_header_x, header_y);
    click(play_slot_x, lower_y);
    EXPECT_EQ(custom_slot, 0);
    click(make_header_x, header_y);
    // Lowering at a carried 0 keeps 0 rather than lifting it to MAKE's floor of 1.
    click(slot_x, lower_y);
    EXPECT_EQ(custom_slot, 0);
    click(ok_x, bottom_button_y);
    EXPECT_EQ(game_mode, 8);
    EXPECT_EQ(custom_slot, 0);
}

TEST_F(CustomSetup, OkOnMakeGivesAFreshEmptyGridOfTheChosenSize)
{
    // An older grid of another size with one nonzero cell, to show that OK drops it.
    array_dim(editor_grid, 16, 12);
    editor_grid.at(3, 4) = 9;
    editor_width = 20;
    editor_height = 13;
    selected_tool = 7;
    set_pointer(ok_x, bottom_button_y, 1);
    frame();
    EXPECT_EQ(game_mode, 8);
    EXPECT_EQ(click_latch, 1); // the held press is not handed on as fresh
    EXPECT_EQ(selected_tool, 0);
    ASSERT_EQ(editor_grid.size(0), 20);
    ASSERT_EQ(editor_grid.size(1), 13);
    // Every cell of the new 20 x 13 grid is checked, so any cell kept from the old grid fails
    // here.
    for (int c = 0; c < 20; c++) {
        for (int r = 0; r < 13; r++) {
            ASSERT_EQ(editor_grid.at(c, r), 0) << c << "," << r;
        }
    }
}

// A grid size and the scroll before OK, with the scroll wanted after it.
struct CameraCase {
    float width, height;
    float camera_x, camera_y;
    float want_x, want_y;
};

TEST_F(CustomSetup, OkOnMakeBringsTheScrollIntoTheNewGrid)
{
    // The scroll is held within 0 to 20 x width - 320 and 0 to 20 x height - 240. For example, 30
    // x 20 gives 280 and 160, and 1022 x 1022 gives 20120 and 20200.
    const CameraCase cases[] = {
        { 16, 12, 400, 300, 0, 0 }, // a smaller grid than the last one
        { 30, 20, 1000, 1000, 280, 160 },
        { 30, 20, 100, 60, 100, 60 }, // already inside: kept
        { 30, 20, 280, 160, 280, 160 },
        { 1022, 1022, 30000, 30000, 20120, 20200 },
    };
    // OK leaves mode 8 and the latch set, so both are put back before each case.
    for (const CameraCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        game_mode = 7;
        setup_tab = 0;
        click_latch = 0;
        editor_width = c.width;
        editor_height = c.height;
        editor_camera_x = c.camera_x;
        editor_camera_y = c.camera_y;
        set_pointer(ok_x, bottom_button_y, 1);
        frame();
        EXPECT_EQ(game_mode, 8);
        EXPECT_EQ(editor_camera_x, c.want_x);
        EXPECT_EQ(editor_camera_y, c.want_y);
    }
}

TEST_F(CustomSetup, OkOnPlayLoadsAndBackLeaves)
{
    array_dim(editor_grid, 16, 12);
    editor_grid.at(1, 1) = 3;
    click(play_header_x, header_y);
    set_pointer(ok_x, bottom_button_y, 1);
    frame();
    // OK on PLAY moves to mode 0 and sets the latch, so the held press is not taken as a new one.
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(click_latch, 1);
    EXPECT_EQ(editor_grid.at(1, 1), 3); // PLAY makes no grid

    // Back on the setup screen with the latch clear, as on a fresh visit.
    game_mode = 7;
    click_latch = 0;
    set_pointer(back_x, bottom_button_y, 1);
    frame();
    // BACK leaves for mode -3.
    EXPECT_EQ(game_mode, -3);
    EXPECT_EQ(click_latch, 1);
}

TEST_F(CustomSetup, AHeldPressIsIgnoredUntilReleased)
{
    // The press that opened this screen is still down: OK does nothing.
    click_latch = 1;
    set_pointer(ok_x, bottom_button_y, 1);
    frame();
    EXPECT_EQ(game_mode, 7);
    // Only a release clears the latch. After it, the next press on OK acts.
    set_pointer(ok_x, bottom_button_y, 0);
    frame();
    set_pointer(ok_x, bottom_button_y, 1);
    frame();
    EXPECT_EQ(game_mode, 8);
}

TEST_F(CustomSetup, SelectedToolIsTheEraserEveryFrame)
{
    // A frame with no press still resets any tool to 0.
    selected_tool = 12;
    frame();
    EXPECT_EQ(selected_tool, 0);
}

} // namespace
