// The main menu, level select and score screen: which press does what, to the
// pixel, and how the shared latch carries a held press between screens.
#include "core/game.h"
#include "core/state.h"
#include "support/headless_session.h"
#include "support/synthetic_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Moves the pointer to (x, y) and holds button 1 down, through the same globals the screens read
// each frame, so each later screen call sees this press until release().
void press(float x, float y)
{
    mouse_x = x;
    mouse_y = y;
    mouse_button1 = 1;
}

// Lifts only the button and leaves mouse_x and mouse_y where they were, so the next frame sees the
// old position with the button up.
void release()
{
    mouse_button1 = 0;
}

class Menus : public ::testing::Test {
protected:
    // Every global a screen reads or writes is reset before each test, so no press or latch
    // carries over between tests; level_number starts at 99 so a test can tell whether a screen
    // wrote a level.
    void SetUp() override
    {
        headless_session();
        click_latch = 0;
        quit_requested = 0;
        custom_mode = 0;
        level_number = 99;
        score = 0;
        release();
    }
};

// What one main_menu_screen call should leave behind when it starts from game_mode -2, custom_mode
// 7, quit_requested 0 and a clear latch.
struct MenuCase {
    float x;
    float y;
    float mode; // game_mode afterwards
    float custom; // custom_mode afterwards
    float quit; // quit_requested afterwards
};

TEST_F(Menus, MainMenuButtonsToThePixel)
{
    // Each button is tested at its first and last pixel and one pixel past its edges: x 32..95 by
    // y 160..223 gives mode -1 and custom 0, x 128..191 gives mode 6 and custom 1, and x 224..287
    // sets quit and leaves the mode. At (60.9, 159.9) nothing is hit, so a position just under an
    // edge is not rounded onto the button.
    const std::vector<MenuCase> cases = {
        { 32, 160, -1, 0, 0 },
        { 95, 223, -1, 0, 0 },
        { 31, 200, -2, 7, 0 },
        { 95, 224, -2, 7, 0 },
        { 96, 160, -2, 7, 0 },
        { 128, 160, 6, 1, 0 },
        { 191, 223, 6, 1, 0 },
        { 192, 200, -2, 7, 0 },
        { 224, 160, -2, 7, 1 },
        { 287, 223, -2, 7, 1 },
        { 288, 223, -2, 7, 0 },
        { 250, 159, -2, 7, 0 },
        { 60.9f, 159.9f, -2, 7, 0 },
    };
    for (const MenuCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x << "," << c.y);
        // The state is reset for each case so that the latch set by the previous case cannot block
        // this press.
        game_mode = -2;
        custom_mode = 7;
        quit_requested = 0;
        click_latch = 0;
        press(c.x, c.y);
        main_menu_screen();
        EXPECT_EQ(game_mode, c.mode);
        EXPECT_EQ(custom_mode, c.custom);
        EXPECT_EQ(quit_requested, c.quit);
        // Hit or miss, the main menu latches every press.
        EXPECT_EQ(click_latch, 1);
    }
}

// Here the first press lands between two buttons, at (96, 160). The main menu still latches it, so
// sliding onto play at (60, 190) does nothing until a frame with the button up clears the latch.
TEST_F(Menus, MainMenuPressBesideButtonsCannotSlideOntoOne)
{
    game_mode = -2;
    press(96, 160);
    main_menu_screen();
    EXPECT_EQ(click_latch, 1);
    press(60, 190);
    main_menu_screen();
    EXPECT_EQ(game_mode, -2);

    release();
    main_menu_screen();
    EXPECT_EQ(click_latch, 0);
    press(60, 190);
    main_menu_screen();
    EXPECT_EQ(game_mode, -1);
}

struct SelectCase {
    float x;
    float y;
    float mode;
    float level; // 99: unchanged
};

TEST_F(Menus, LevelSelectButtonsToThePixel)
{
    // Level squares are 40 by 40. Level 1 spans x 80..119 and y 100..139, the columns are 60 apart
    // and the rows 50 apart, so levels 1 to 3 sit on the top row and 4 to 6 below them. The back
    // button, x 0..31 and y 208..239, gives mode -3.
    std::vector<SelectCase> cases = {
        { 80, 100, 0, 1 },
        { 119, 139, 0, 1 },
        { 79, 100, -1, 99 },
        { 80, 99, -1, 99 },
        { 120, 139, -1, 99 },
        { 80, 150, 0, 4 },
        { 140, 100, 0, 2 },
        { 200, 100, 0, 3 },
        { 140, 150, 0, 5 },
        { 200, 150, 0, 6 },
        { 239, 189, 0, 6 },
        { 240, 189, -1, 99 },
        { 239, 190, -1, 99 },
        { 130, 120, -1, 99 },
        { 31, 239, -3, 99 },
        { 0, 208, -3, 99 },
        { 32, 239, -1, 99 },
        { 31, 207, -1, 99 },
        { 119.9f, 139.9f, 0, 1 },
    };
    // All ten rows of the gap between the two button rows, at y 140..149, must miss.
    for (int y = 140; y <= 149; ++y) {
        cases.push_back({ 80, static_cast<float>(y), -1, 99 });
    }
    for (const SelectCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "press at " << c.x << "," << c.y);
        game_mode = -1;
        level_number = 99;
        click_latch = 0;
        press(c.x, c.y);
        level_select_screen();
        EXPECT_EQ(game_mode, c.mode);
        EXPECT_EQ(level_number, c.level);
        // Only a hit latches here.
        EXPECT_EQ(click_latch, c.mode == -1 ? 0 : 1);
    }
}

// The level select does not latch a miss, so a press that starts on the background and is dragged
// into level 2's square (x 140..179, y 100..139) acts while still held.
TEST_F(Menus, LevelSelectPressFromBackgroundSlidesOntoAButton)
{
    game_mode = -1;
    press(130, 120);
    level_select_screen();
    EXPECT_EQ(game_mode, -1);
    press(150, 110);
    level_select_screen();
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(level_number, 2);
}

TEST_F(Menus, HeldPressNeverActsOnTheNextScreen)
{
    // The play button overlaps the place of the level 4 button.
    game_mode = -2;
    // (85, 170) lies on play and also inside level 4's square (x 80..119, y 150..189).
    press(85, 170);
    main_menu_screen();
    ASSERT_EQ(game_mode, -1);
    // For three frames the button stays down, and the latch left by the main menu keeps the level
    // select from taking the press.
    for (int frame = 0; frame < 3; ++frame) {
        level_select_screen();
    }
    EXPECT_EQ(game_mode, -1);
    EXPECT_EQ(level_number, 99);

    release();
    level_select_screen();
    EXPECT_EQ(click_latch, 0);
    press(85, 170);
    level_select_screen();
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(level_number, 4);

    // Back to the main menu: that held press, slid onto play, does nothing.
    game_mode = -1;
    // The latch is cleared by hand so the press on back acts. That press latches again, and the
    // latch is what must stop the drag onto play.
    click_latch = 0;
    press(31, 239);
    level_select_screen();
    ASSERT_EQ(game_mode, -3);
    game_mode = -2;
    press(40, 200);
    main_menu_screen();
    EXPECT_EQ(game_mode, -2);
}

TEST_F(Menus, LatchClearsOnlyWithTheButtonUp)
{
    using Screen = void (*)();
    // (300, 10) is off every button on all three screens. game_mode staying at 5 shows that no
    // screen acted, and the latch goes to 0 only on the frame with the button up.
    const Screen screens[] = { main_menu_screen, level_select_screen, score_screen };
    for (Screen screen : screens) {
        game_mode = 5;
        click_latch = 1;
        press(300, 10);
        screen();
        EXPECT_EQ(click_latch, 1);
        release();
        screen();
        EXPECT_EQ(click_latch, 0);
        EXPECT_EQ(game_mode, 5);
    }
}

struct ScoreCase {
    float custom;
    float x;
    float y;
    float latch;
    float mode;
};

TEST_F(Menus, ScoreScreenOk)
{
    // OK spans x 144..175 and y 176..207. It gives mode -1 when custom_mode is 0 and mode 6
    // otherwise. A miss, or a press that is already latched, leaves mode 3.
    const std::vector<ScoreCase> cases = {
        { 0, 144, 176, 0, -1 },
        { 0, 175, 207, 0, -1 },
        { 1, 160, 190, 0, 6 },
        { 2, 144, 176, 0, 6 },
        { 0, 176, 207, 0, 3 },
        { 0, 143, 190, 0, 3 },
        { 0, 160, 175, 0, 3 },
        { 0, 160, 190, 1, 3 },
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "custom " << c.custom << " press at " << c.x << "," << c.y);
        game_mode = 3;
        custom_mode = c.custom;
        click_latch = c.latch;
        press(c.x, c.y);
        score_screen();
        EXPECT_EQ(game_mode, c.mode);
        // A hit sets the latch, and a miss leaves it as it was.
        EXPECT_EQ(click_latch, c.mode == 3 ? c.latch : 1);
    }
}

struct PixelCase {
    int x;
    int y;
    std::string expected;
};

// The synthetic sprites, font and frame let seen() report which slot or colour drew each pixel.
// TearDown selects font 0 again after use_synthetic_font.
class MenuPictures : public Menus {
protected:
    void SetUp() override
    {
        Menus::SetUp();
        load_synthetic_sprites();
        use_synthetic_font();
        begin_synthetic_frame();
    }

    void TearDown() override { font_select(0); }

    // Each mismatch is reported with its position, and the loop goes on, so a single run shows
    // every wrong pixel.
    static void expect_pixels(const std::vector<PixelCase>& cases)
    {
        for (const PixelCase& c : cases) {
            EXPECT_EQ(seen(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
        }
    }
};

TEST_F(MenuPictures, MainMenuButtonsOverTheBackground)
{
    main_menu_screen();
    // Slot 50 covers the play area, slot 61 the middle button and slot 51 the quit area. Just past
    // each edge the background shows.
    expect_pixels({ { 32, 160, slot_name(50) }, { 95, 223, slot_name(50) }, { 96, 160, "background" },
        { 128, 160, slot_name(61) }, { 224, 160, slot_name(51) }, { 287, 223, slot_name(51) },
        { 31, 160, "background" }, { 32, 159, "background" } });
}

TEST_F(MenuPictures, LevelSelectTilesButtonsAndLabels)
{
    level_select_screen();
    // Slot 53 fills the screen from (0, 0) to (319, 239). Each level square is slot 52, back is
    // slot 55, and the labels are white.
    expect_pixels({
        { 0, 0, slot_name(53) },
        { 319, 0, slot_name(53) },
        { 319, 239, slot_name(53) },
        { 80, 100, slot_name(52) },
        { 119, 139, slot_name(52) },
        { 239, 189, slot_name(52) },
        { 120, 100, slot_name(53) },
        { 80, 140, slot_name(53) },
        // "1-1" at (88, 112), three 5-pixel glyphs; "1-6" at (208, 162).
        { 88, 112, "white" },
        { 102, 120, "white" },
        { 87, 112, slot_name(52) },
        { 103, 112, slot_name(52) },
        { 208, 162, "white" },
        { 222, 170, "white" },
        { 223, 162, slot_name(52) },
        { 0, 208, slot_name(55) },
        { 31, 239, slot_name(55) },
        { 32, 239, slot_name(53) },
    });
}

TEST_F(MenuPictures, ScoreScreenFrameTextAndOk)
{
    // seen() names colours that belong to no slot by their rgb565 value, so yellow and red are
    // built the same way. The yellow frame is two pixels wide, from (64, 64) to (255, 175), and it
    // is filled red inside.
    const std::string yellow = "other " + std::to_string(rgb565(Rgb { 255, 255, 0 }));
    const std::string red = "other " + std::to_string(rgb565(Rgb { 255, 0, 0 }));
    score = 25;
    score_screen();
    expect_pixels({
        { 0, 0, slot_name(53) },
        { 63, 64, slot_name(53) },
        { 64, 64, yellow },
        { 65, 65, yellow },
        { 255, 175, yellow },
        { 254, 173, yellow },
        { 66, 66, red },
        { 253, 173, red },
        // "punteggio: 25": 65 wide, centred on 160 from 127.5, printed from 127.
        { 127, 116, "white" },
        { 191, 124, "white" },
        { 126, 116, red },
        { 192, 116, red },
        { 127, 125, red },
        { 144, 176, slot_name(56) },
        { 175, 207, slot_name(56) },
        { 176, 207, slot_name(53) },
    });

    // With score 0 the text is "punteggio: 0", 60 wide from 130.
    score = 0;
    // A fresh frame keeps the first draw's pixels from showing through the second.
    begin_synthetic_frame();
    score_screen();
    expect_pixels({ { 130, 116, "white" }, { 189, 116, "white" }, { 129, 116, red }, { 190, 116, red } });
}

} // namespace
