// The level editor: tool cycle and preview timing, painting, scrolling,
// drawing of the cells and saving.
#include "core/game.h"
#include "core/state.h"
#include "platform/sanitizers.h"
#include "setup_editor_support.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <initializer_list>

namespace {

namespace fs = std::filesystem;

const float tool_slots[16] = { 58, 2, 10, 11, 12, 13, 14, 20, 40, 30, 60, 21, 23, 31, 41, 44 };

class Editor : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_session();
        array_dim(palette_sprites, 16);
        for (int t = 0; t < 16; t++) {
            palette_sprites.at(t) = tool_slots[t];
        }
        last_tool = 15;
        make_grid(16, 12);
        game_mode = 8;
        custom_slot = 1;
        selected_tool = 0;
        tool_key_latch = 0;
        tool_preview_timer = 0;
        tool_preview_flag = 0;
        click_latch = 0;
        set_pointer(100, 100, 0);
        headless_set_keys({});
    }

    void TearDown() override { headless_set_keys({}); }

    static void make_grid(int w, int h)
    {
        editor_width = static_cast<float>(w);
        editor_height = static_cast<float>(h);
        array_dim(editor_grid, w, h);
        editor_camera_x = 0;
        editor_camera_y = 0;
    }

    static void frame(std::initializer_list<int> keys = {})
    {
        headless_set_keys(std::vector<int>(keys));
        run_editor();
    }

    static int cell(int c, int r) { return to_int(editor_grid.at(c, r)); }
};

// ------------------------------------------------------------ tools

struct ToolCase {
    float from;
    int key;
    float to;
};

TEST_F(Editor, ToolKeysStepThroughTheCycleSkippingTwo)
{
    const ToolCase cases[] = {
        { 0, key_next_tool, 1 },
        { 1, key_next_tool, 3 },
        { 3, key_next_tool, 4 },
        { 14, key_next_tool, 15 },
        { 15, key_next_tool, 15 }, // the end still counts as a change
        { 3, key_previous_tool, 1 },
        { 1, key_previous_tool, 0 },
        { 15, key_previous_tool, 14 },
        { 0, key_previous_tool, 0 },
    };
    for (const ToolCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " key " << c.key);
        selected_tool = c.from;
        tool_key_latch = 0;
        tool_preview_flag = 0;
        tool_preview_timer = 0;
        frame({ c.key });
        EXPECT_EQ(selected_tool, c.to);
        EXPECT_EQ(tool_key_latch, 1);
        EXPECT_EQ(tool_preview_flag, 1);
        EXPECT_EQ(tool_preview_timer, 29);
    }
}

// Press a key for one frame, release it and wait out the preview.
void tap(int key)
{
    headless_set_keys({ key });
    run_editor();
    headless_set_keys({});
    for (int i = 0; i < 30; i++) {
        run_editor();
    }
}

TEST_F(Editor, WholeCycleBothWays)
{
    std::vector<float> seen;
    for (int i = 0; i < 15; i++) {
        tap(key_next_tool);
        seen.push_back(selected_tool);
    }
    const std::vector<float> forward = { 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15 };
    EXPECT_EQ(seen, forward);
    seen.clear();
    for (int i = 0; i < 15; i++) {
        tap(key_previous_tool);
        seen.push_back(selected_tool);
    }
    const std::vector<float> backward = { 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 1, 0, 0 };
    EXPECT_EQ(seen, backward);
}

TEST_F(Editor, BothToolKeysInOneFrameOnlyNextActs)
{
    selected_tool = 5;
    frame({ key_next_tool, key_previous_tool });
    EXPECT_EQ(selected_tool, 6);
}

TEST_F(Editor, HeldToolKeyChangesOnce)
{
    for (int i = 0; i < 120; i++) {
        frame({ key_next_tool });
    }
    EXPECT_EQ(selected_tool, 1);
    EXPECT_EQ(tool_key_latch, 1);
}

// The preview box covers (0, 0) to (39, 39) in black over the cells.
bool preview_drawn()
{
    return pixel(5, 5) == 0;
}

// One frame on a red screen, so that a black box shows.
void frame_on_red(std::initializer_list<int> keys = {})
{
    screen_show();
    rect_fill(0, 0, 320, 240, 255);
    headless_set_keys(std::vector<int>(keys));
    run_editor();
}

TEST_F(Editor, PreviewShowsInTheThirtyFramesAfterTheChange)
{
    // Frames counted from the change, frame 0. No image in the empty cell.
    palette_sprites.at(0) = 9;
    frame_on_red({ key_next_tool });
    EXPECT_FALSE(preview_drawn()) << "frame of the change";
    for (int n = 1; n <= 30; n++) {
        // A tool key pressed and released while the preview shows is ignored.
        frame_on_red(n == 5 ? std::initializer_list<int> { key_next_tool } : std::initializer_list<int> {});
        EXPECT_TRUE(preview_drawn()) << "frame " << n;
        EXPECT_EQ(selected_tool, 1) << "frame " << n;
    }
    EXPECT_EQ(tool_preview_flag, 0);
    frame_on_red({ key_next_tool });
    EXPECT_FALSE(preview_drawn()) << "frame 31";
    EXPECT_EQ(selected_tool, 3) << "tool keys read again from frame 31";
}

TEST_F(Editor, ToolKeyHeldBlocksTheSave)
{
    const fs::path file = custom_folder() / "custom1.txt";
    fs::remove(file);
    frame({ key_next_tool, key_save });
    frame({ key_next_tool, key_save });
    EXPECT_FALSE(fs::exists(file));
}

// ------------------------------------------------------------ painting

TEST_F(Editor, PaintsEveryFrameWithoutLatch)
{
    click_latch = 1; // the press that opened the editor: painting ignores it
    selected_tool = 3;
    set_pointer(25, 45, 1);
    frame();
    EXPECT_EQ(cell(1, 2), 3);
    EXPECT_EQ(click_latch, 1);
    // Held and moved: each frame paints the cell under the pointer.
    set_pointer(65, 45, 1);
    frame();
    EXPECT_EQ(cell(3, 2), 3);
    EXPECT_EQ(cell(2, 2), 0) << "cells skipped between frames stay";
    selected_tool = 0;
    frame();
    EXPECT_EQ(cell(3, 2), 0) << "the eraser empties";
    set_pointer(65, 45, 0);
    selected_tool = 4;
    frame();
    EXPECT_EQ(cell(3, 2), 0);
    EXPECT_EQ(click_latch, 0);
}

TEST_F(Editor, ToolChangeAndPaintInOneFramePaintWithTheNewTool)
{
    selected_tool = 1;
    set_pointer(0, 0, 1);
    frame({ key_next_tool });
    EXPECT_EQ(cell(0, 0), 3);
}

TEST_F(Editor, PaintUsesTheScrollOffsets)
{
    make_grid(30, 20);
    editor_camera_x = 100;
    editor_camera_y = 40;
    selected_tool = 6;
    set_pointer(319, 239, 1);
    frame();
    EXPECT_EQ(cell(20, 13), 6);
}

TEST_F(Editor, PaintOutsideTheGridIsIgnored)
{
    // Offsets scrolled on a larger grid, then a 16 x 12 one made without the
    // setup screen bringing them back.
    editor_camera_x = 400;
    editor_camera_y = 300;
    selected_tool = 3;
    for (float x : { 0.0f, 160.0f, 319.0f }) {
        for (float y : { 0.0f, 120.0f, 239.0f }) {
            set_pointer(x, y, 1);
            frame();
        }
    }
    editor_camera_x = 100;
    editor_camera_y = 0;
    set_pointer(300, 10, 1); // column 20 of 16
    frame();
    for (int c = 0; c < 16; c++) {
        for (int r = 0; r < 12; r++) {
            ASSERT_EQ(cell(c, r), 0) << c << "," << r;
        }
    }
    set_pointer(10, 10, 1); // column 5: inside
    frame();
    EXPECT_EQ(cell(5, 0), 3);
}

// ------------------------------------------------------------ scrolling

TEST_F(Editor, SmallestGridDoesNotScroll)
{
    for (int i = 0; i < 10; i++) {
        frame({ key_stick_right, key_stick_down });
    }
    EXPECT_EQ(editor_camera_x, 0);
    EXPECT_EQ(editor_camera_y, 0);
    frame({ key_stick_left, key_stick_up });
    EXPECT_EQ(editor_camera_x, 0);
    EXPECT_EQ(editor_camera_y, 0);
}

TEST_F(Editor, ScrollsToTheGridEdgeAndNoFurther)
{
    make_grid(20, 12);
    for (int i = 0; i < 39; i++) {
        frame({ key_stick_right });
    }
    EXPECT_EQ(editor_camera_x, 78);
    frame({ key_stick_right });
    EXPECT_EQ(editor_camera_x, 80);
    for (int i = 0; i < 10; i++) {
        frame({ key_stick_right });
    }
    EXPECT_EQ(editor_camera_x, 80);
    EXPECT_EQ(editor_camera_y, 0);
    for (int i = 0; i < 50; i++) {
        frame({ key_stick_left });
    }
    EXPECT_EQ(editor_camera_x, 0);
}

TEST_F(Editor, OppositeKeysCancelExceptAtTheFarLimit)
{
    make_grid(20, 15);
    frame({ key_stick_right, key_stick_left, key_stick_down, key_stick_up });
    EXPECT_EQ(editor_camera_x, 0);
    EXPECT_EQ(editor_camera_y, 0);
    editor_camera_x = 40;
    editor_camera_y = 30;
    frame({ key_stick_right, key_stick_left, key_stick_down, key_stick_up });
    EXPECT_EQ(editor_camera_x, 40);
    EXPECT_EQ(editor_camera_y, 30);
    editor_camera_x = 80;
    editor_camera_y = 60;
    frame({ key_stick_right, key_stick_left, key_stick_down, key_stick_up });
    EXPECT_EQ(editor_camera_x, 78);
    EXPECT_EQ(editor_camera_y, 58);
    frame({ key_stick_right, key_stick_left, key_stick_down, key_stick_up });
    EXPECT_EQ(editor_camera_x, 78);
    EXPECT_EQ(editor_camera_y, 58);
}

// ------------------------------------------------------------ leaving

TEST_F(Editor, LeaveKeepsTheFrameGoing)
{
    selected_tool = 3;
    set_pointer(30, 30, 1);
    make_grid(20, 12);
    frame({ key_leave, key_stick_right });
    EXPECT_EQ(game_mode, 7);
    EXPECT_EQ(cell(1, 1), 3);
    EXPECT_EQ(editor_camera_x, 2);
}

TEST_F(Editor, LeavingWithAFreshPressHandsItToTheSetupScreen)
{
    click_latch = 1; // the OK press that opened the editor
    set_pointer(140, 80, 0);
    frame();
    EXPECT_EQ(click_latch, 0);
    set_pointer(140, 80, 1); // on the setup screen's width raise box
    frame({ key_leave });
    EXPECT_EQ(game_mode, 7);
    EXPECT_EQ(click_latch, 0) << "the editor never sets the latch";
    setup_tab = 0;
    custom_setup_screen();
    EXPECT_EQ(editor_width, 17);
}

// ------------------------------------------------------------ drawing

const Rgb red { 255, 0, 0 }, green { 0, 255, 0 }, blue { 0, 0, 255 }, yellow { 255, 255, 0 };
const Rgb white { 255, 255, 255 }, cyan { 0, 255, 255 };

// One editor frame drawn on black; answers the pixel colours asked.
void draw_frame()
{
    screen_show();
    rect_fill(0, 0, 320, 240, 0);
    headless_set_keys({});
    run_editor();
}

TEST_F(Editor, BeltRunsShowTheirEndPieces)
{
    auto full = [](Rgb colour) { return [colour](int, int) { return colour; }; };
    // Middle full, right end on the right half, left end on the left half.
    load_test_sprite(41, 20, 20, full(green));
    load_test_sprite(42, 20, 20, [](int x, int) { return x >= 10 ? red : colour_key; });
    load_test_sprite(43, 20, 20, [](int x, int) { return x < 10 ? blue : colour_key; });
    palette_sprites.at(0) = 9; // empty cells draw nothing here

    // Row 1: a lone belt at column 2; row 3: two at 2-3; row 5: three at 2-4;
    // row 7: columns 0-1 and 14-15.
    for (auto [c, r] : { std::pair { 2, 1 }, { 2, 3 }, { 3, 3 }, { 2, 5 }, { 3, 5 }, { 4, 5 }, { 0, 7 },
             { 1, 7 }, { 14, 7 }, { 15, 7 } }) {
        editor_grid.at(c, r) = 14;
    }
    draw_frame();
    // Sample away from the grid lines: the left half at x + 5, the right at x + 15.
    auto left = [](int c, int r) { return pixel(20 * c + 5, 20 * r + 10); };
    auto right = [](int c, int r) { return pixel(20 * c + 15, 20 * r + 10); };
    struct Want {
        int c, r;
        Rgb l, rt;
        bool l_drawn, r_drawn;
    };
    const Want wants[] = {
        { 2, 1, blue, red, true, true }, // lone: both ends
        { 2, 3, blue, blue, true, false }, // pair: left end ...
        { 3, 3, red, red, false, true }, // ... and right end
        { 2, 5, blue, blue, true, false }, { 3, 5, green, green, true, true }, // middle
        { 4, 5, red, red, false, true }, { 0, 7, blue, blue, true, false }, // column 0 next to another
        { 15, 7, red, red, false, true }, // last column next to another
    };
    for (const Want& w : wants) {
        SCOPED_TRACE(testing::Message() << "cell " << w.c << "," << w.r);
        EXPECT_EQ(left(w.c, w.r), w.l_drawn ? rgb565(w.l) : 0);
        EXPECT_EQ(right(w.c, w.r), w.r_drawn ? rgb565(w.rt) : 0);
    }
}

TEST_F(Editor, GroundUnderGroundShowsTheInnerBlock)
{
    load_test_sprite(10, 20, 20, [](int, int) { return yellow; });
    load_test_sprite(11, 20, 20, [](int, int) { return cyan; });
    palette_sprites.at(0) = 9;
    for (auto [c, r] : { std::pair { 1, 0 }, { 1, 1 }, { 1, 2 }, { 3, 3 } }) {
        editor_grid.at(c, r) = 3;
    }
    editor_grid.at(3, 2) = 6; // beam above the ground at (3, 3)
    draw_frame();
    EXPECT_EQ(pixel(25, 5), rgb565(cyan)) << "row 0";
    EXPECT_EQ(pixel(25, 25), rgb565(yellow)) << "under ground";
    EXPECT_EQ(pixel(25, 45), rgb565(yellow));
    EXPECT_EQ(pixel(65, 65), rgb565(cyan)) << "under a beam";
}

TEST_F(Editor, DoorCoinAndPreviewPositions)
{
    load_test_sprite(60, 20, 20, [](int, int) { return white; });
    // The coin strip: frame 0 green, frame 1 red.
    load_test_sprite(
        30, 40, 20, [](int x, int) { return x < 20 ? green : red; }, 20, 20);
    palette_sprites.at(0) = 9;
    editor_grid.at(3, 3) = 10;
    editor_grid.at(0, 0) = 10; // partly off the top-left edge
    editor_grid.at(6, 6) = 9;
    draw_frame();
    EXPECT_EQ(pixel(45, 45), rgb565(white)) << "door one cell up and left";
    EXPECT_EQ(pixel(65, 65), 0);
    EXPECT_EQ(pixel(5, 5), 0) << "door of cell 0,0 lies off the screen";
    EXPECT_EQ(pixel(125, 125), rgb565(green)) << "coin frame 0 in the grid";

    selected_tool = 8;
    frame({ key_next_tool }); // to the coin; the preview shows from the next frame
    draw_frame();
    EXPECT_EQ(pixel(15, 15), rgb565(red)) << "coin frame 1 in the preview";
    EXPECT_EQ(pixel(5, 5), 0);
}

TEST_F(Editor, EachToolsPreviewStandsWhereItsPictureBelongs)
{
    struct PreviewCase {
        int tool;
        int slot;
        bool strip; // frame 0 green, frame 1 red; a single image is white
        int x, y; // the picture's top-left corner on the screen
        Rgb seen;
    };
    const PreviewCase cases[] = {
        { 0, 58, false, 10, 10, white },
        { 1, 2, false, 10, 10, white },
        { 3, 11, false, 10, 10, white },
        { 9, 30, true, 10, 10, red }, // the coin a step on
        { 10, 60, false, 0, 0, white },
        { 11, 21, true, 7, 10, green },
        { 12, 23, true, 7, 10, green },
        { 13, 31, false, 10, 10, white },
        { 15, 44, false, 10, 10, white },
    };
    for (const PreviewCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "tool " << c.tool);
        if (c.strip) {
            load_test_sprite(
                c.slot, 4, 2, [](int x, int) { return x < 2 ? green : red; }, 2, 2);
        } else {
            load_test_sprite(c.slot, 2, 2, [](int, int) { return white; });
        }
        selected_tool = static_cast<float>(c.tool);
        tool_preview_flag = 1;
        tool_preview_timer = 10;
        frame_on_red();
        EXPECT_EQ(pixel(c.x, c.y), rgb565(c.seen));
        EXPECT_EQ(pixel(c.x + 2, c.y + 2), 0) << "the black box beyond the picture";
        if (c.x > 0) {
            EXPECT_EQ(pixel(c.x - 1, c.y), 0);
        }
    }
}

TEST_F(Editor, GridLinesAlongEachCellsLeftAndTopEdge)
{
    load_test_sprite(58, 20, 20, [](int, int) { return white; });
    make_grid(20, 12);
    editor_camera_x = 6;
    draw_frame();
    EXPECT_EQ(pixel(14, 5), 0) << "line of column 1 at 20 - 6";
    EXPECT_EQ(pixel(10, 20), 0) << "line of row 1";
    EXPECT_EQ(pixel(10, 5), rgb565(white));
    EXPECT_EQ(pixel(15, 5), rgb565(white));
}

// ------------------------------------------------------------ saving

TEST_F(Editor, SaveWritesTheEmptyGridByteForByte)
{
    const fs::path file = custom_folder() / "custom1.txt";
    fs::remove(file);
    frame({ key_save });
    std::string want = "16\r\n12\r\n";
    for (int r = 0; r < 12; r++) {
        want += std::string(16, ' ') + "\r\n";
    }
    ASSERT_EQ(want.size(), 224u);
    EXPECT_EQ(read_file(file), want);
    EXPECT_EQ(game_mode, 8) << "saving does not end the editor";
}

TEST_F(Editor, SaveWritesTheSlotChosenAndEachToolsCharacter)
{
    custom_slot = 0; // carried over from the PLAY page
    const fs::path file = custom_folder() / "custom0.txt";
    fs::remove(file);
    for (int t = 0; t < 16; t++) {
        if (t != 2) {
            editor_grid.at(t, 0) = static_cast<float>(t);
        }
    }
    frame({ key_save, key_leave }); // saves, then leaves
    EXPECT_EQ(game_mode, 7);
    const std::string bytes = read_file(file);
    ASSERT_EQ(bytes.size(), 224u);
    EXPECT_EQ(bytes.substr(8, 18), " P 134=^-oDMGH>#\r\n");
}

TEST_F(Editor, SaveWithoutItsFolderChangesNothingAndGoesOn)
{
    const fs::path folder = custom_folder();
    const fs::path aside = folder.parent_path() / "personali-aside";
    fs::remove_all(aside);
    fs::rename(folder, aside);
    editor_grid.at(2, 2) = 3;
    for (int i = 0; i < 3; i++) {
        frame({ key_save });
    }
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(game_mode, 8);
    EXPECT_EQ(cell(2, 2), 3);
    fs::rename(aside, folder);
}

// Files may not grow past 100 bytes: a 224-byte level cannot land. Held, the
// save tries again. Ends with 0 when the editor is still at work on its grid.
void save_on_a_full_disk()
{
    // This is a forked copy of the test process: its exit must not take the
    // shared game folder away with it.
    setenv("ZORVINA_KEEP_TEST_DIRS", "1", 1);
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit {};
    limit.rlim_cur = 100;
    limit.rlim_max = 100;
    setrlimit(RLIMIT_FSIZE, &limit);
    headless_set_keys({ key_save });
    run_editor();
    run_editor();
    std::exit(game_mode == 8 && editor_grid.at(0, 0) == 3 ? 0 : 1);
}

// A disk that fills up while the level is written: the save fails, the level
// saved before is still there, whole, and the player goes on editing.
TEST_F(Editor, FailedWriteLeavesTheOldLevelWholeAndTheEditorAtWork)
{
    const fs::path file = custom_folder() / "custom1.txt";
    const std::string old_level = "16\r\n12\r\n" + std::string(16, '1') + "\r\n";
    write_file(file, old_level);
    editor_grid.at(0, 0) = 3;
    EXPECT_EXIT(save_on_a_full_disk(), testing::ExitedWithCode(0), "");
    EXPECT_EQ(read_file(file), old_level);
    for (const auto& entry : fs::directory_iterator(file.parent_path())) {
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// ------------------------------------------------------------ cost

// Processor time of this thread, so that other work on the machine does not
// count.
double thread_ms()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The largest grid the setup screen allows must still leave the frame in
// time. Only an optimised build without sanitizers says anything about that;
// the best of several frames is taken.
TEST_F(Editor, LargestGridFrameFitsInOneSixtieth)
{
    // The most work a frame can hold: every cell filled, ground under ground
    // and belts that look at their neighbours.
    make_grid(1022, 1022);
    for (int c = 0; c < 1022; c++) {
        for (int r = 0; r < 1022; r++) {
            editor_grid.at(c, r) = c % 3 == 0 ? 14 : 3;
        }
    }
    double best_ms = 1e9;
    for (int i = 0; i < 30; i++) {
        const double start = thread_ms();
        draw_frame();
        best_ms = std::min(best_ms, thread_ms() - start);
    }
    RecordProperty("largest_grid_frame_ms", std::to_string(best_ms));
    std::printf("largest grid (1022 x 1022) editor frame: %.2f ms\n", best_ms);
#if defined(NDEBUG) && !ZORVINA_ADDRESS_SANITIZER
    EXPECT_LT(best_ms, 1000.0 / 60.0);
#endif
}

} // namespace
