// The editor road through the whole game: from the main menu into the setup,
// paint a level, save it, leave, and play it from the PLAY page.
#include "support/runner.h"

#include <gtest/gtest.h>

namespace {

// Each line is a pass number, the pointer's x and y, the button state and, on some lines, a key;
// each key line is followed by one without it so the tool-key latch lets go, and tool presses
// stand more than 30 passes apart because the editor reads no tool key while the preview shows.
const char* const make_save_play_script = R"(
# main menu (from pass 1): the editor button
2 150 190 1
3 150 190 0
# setup (from pass 4): OK on the MAKE page opens a 16 x 12 grid
6 300 220 1
8 300 220 0
# editor (from pass 7): next tool -> walker
10 45 105 0 54
11 45 105 0
# paint the walker at cell (2, 5)
42 45 105 1
43 45 105 0
# next tool -> ground, then paint cells (2, 6) to (4, 6) in one stroke
45 45 125 0 54
46 45 125 0
77 45 125 1
78 65 125 1
79 85 125 1
80 85 125 0
# next tool -> toggle block, previous tool -> ground again
82 85 125 0 54
83 85 125 0
114 85 125 0 42
115 85 125 0
# paint ground at (5, 7); a door at (9, 6) after four more steps
146 105 145 1
147 105 145 0
149 185 125 0 54
150 185 125 0
181 185 125 0 54
182 185 125 0
213 185 125 0 54
214 185 125 0
245 185 125 0 54
246 185 125 0
277 185 125 0 54
278 185 125 0
309 185 125 0 54
310 185 125 0
341 185 125 0 54
342 185 125 0
343 185 125 1
344 185 125 0
# save, then leave for the setup screen
346 0 0 0 15
347 0 0 0
349 0 0 0 1
350 0 0 0
# the PLAY page and its OK: custom level 1 loads
352 200 180 1
353 200 180 0
355 300 220 1
356 300 220 0
)";

TEST(EditorRoad, MadeLevelIsSavedAndPlayed)
{
    RunOptions options;
    // 360 passes run past the OK press at 356, so the play grid is already loaded when the dump is
    // taken.
    options.frames = 360;
    options.input = make_save_play_script;
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const Json& dump = run.dump;

    // Tools 1 (walker), 3 (ground) and 10 (door) were painted.
    const Json& grid = dump["editor_grid"];
    // Cells are 20 pixels wide: the press at (45, 105) lands in column 45 / 20 = 2, row 105 / 20 =
    // 5.
    EXPECT_EQ(grid[2][5].f(), 1);
    for (int c : { 2, 3, 4 }) {
        EXPECT_EQ(grid[c][6].f(), 3) << "column " << c;
    }
    EXPECT_EQ(grid[5][7].f(), 3);
    EXPECT_EQ(grid[9][6].f(), 10);

    // The saved file holds the width and the height, then one row per grid row with a space for
    // each empty cell, every line ended by CR LF.
    std::string want = "16\r\n12\r\n";
    for (int r = 0; r < 12; r++) {
        std::string row(16, ' ');
        if (r == 5) {
            row[2] = 'P';
        } else if (r == 6) {
            row.replace(2, 3, "111");
            row[9] = 'D';
        } else if (r == 7) {
            row[5] = '1';
        }
        want += row + "\r\n";
    }
    EXPECT_EQ(read_file(run.dir + "/livelli/personali/custom1.txt"), want);

    // Played: the loader read the saved file into the play grid.
    EXPECT_EQ(dump["game_mode"].f(), 1);
    EXPECT_EQ(dump["custom_mode"].f(), 1);
    EXPECT_EQ(dump["level_width"].f(), 16);
    EXPECT_EQ(dump["level_height"].f(), 12);
    const Json& tiles = dump["tile_grid"];
    EXPECT_EQ(tiles[2][5].f(), 0) << "the walker start becomes a walker";
    EXPECT_EQ(tiles[2][6].f(), 1);
    EXPECT_EQ(tiles[4][6].f(), 1);
    EXPECT_EQ(tiles[5][7].f(), 1);
    EXPECT_EQ(tiles[9][6].f(), 50);
    ASSERT_EQ(dump["walkers"].size(), 1u);
    // The walker stands at its start cell's corner: column 2 and row 5, each times 20 pixels.
    EXPECT_EQ(dump["walkers"][0]["x"].f(), 40);
    EXPECT_EQ(dump["walkers"][0]["y"].f(), 100);
    EXPECT_EQ(dump["walkers_alive"].f(), 1);
}

} // namespace
