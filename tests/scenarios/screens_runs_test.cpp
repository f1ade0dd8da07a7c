// Whole runs through the screens: the score screen's OK after a built-in and
// after a custom level, the setup screen's tabs and value boxes, and the
// editor's tool keys, save and leave as the trace records them.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

bool starts_with(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

// The pass number that opens a trace line.
int pass_of(const std::string& line)
{
    return std::stoi(line.substr(0, line.find(' ')));
}

std::vector<std::string> lines_in_pass(const std::vector<std::string>& lines, int pass)
{
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (pass_of(line) == pass) {
            found.push_back(line);
        }
    }
    return found;
}

RunResult run_script(const std::string& script, int frames, const std::string& dir = "")
{
    RunOptions options;
    options.dir = dir;
    options.frames = frames;
    options.input = script;
    return run_headless(options);
}

// A level won by one walker sent right to a door four cells away.
std::string one_walker_level()
{
    std::string text = "16\r\n12\r\n";
    for (int r = 0; r < 9; r++) {
        text += std::string(16, ' ') + "\r\n";
    }
    text += "  P   D         \r\n";
    text += std::string(16, '1') + "\r\n";
    text += std::string(16, '1') + "\r\n";
    return text;
}

// Play, level 1, "Ready?", the walker sent right; after the win, OK.
const char* const builtin_win_script = R"(
1 64 192 1
2 64 192 0
3 100 120 1
4 100 120 0
6 160 120 1
7 160 120 0
9 70 190 1
10 70 190 0
400 150 190 1
402 150 190 0
)";

TEST(ScreenRuns, ScoreScreenOkAfterABuiltinLevelLeadsToTheLevelSelect)
{
    const std::string dir = make_game_dir();
    write_file(dir + "/livelli/livello1.txt", one_walker_level());

    const RunResult won = run_script(builtin_win_script, 400, dir);
    ASSERT_EQ(won.exit_status, 0) << won.output;
    EXPECT_EQ(won.dump["game_mode"].f(), 3);
    EXPECT_GE(won.dump["score"].f(), 1000);
    // The won level stopped its music once, in the pass of mode 2.
    EXPECT_EQ(trace_lines(won.trace, "music_stop").size(), 1u) << won.trace;

    const RunResult run = run_script(builtin_win_script, 404, dir);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["game_mode"].f(), -1);
    EXPECT_EQ(run.dump["custom_mode"].f(), 0);
    EXPECT_EQ(run.dump["level_number"].f(), 1);
    EXPECT_EQ(run.dump["click_latch"].f(), 0);
}

// Main menu's editor button; on the MAKE page the width raised to 17; the
// PLAY page, its slot raised to 2 and its OK; "Ready?"; the walker sent
// right; after the win, the score screen's OK.
const char* const custom_win_script = R"(
2 150 190 1
3 150 190 0
5 140 80 1
6 140 80 0
8 200 180 1
9 200 180 0
11 140 80 1
12 140 80 0
14 300 220 1
15 300 220 0
18 160 120 1
19 160 120 0
21 70 190 1
22 70 190 0
400 150 190 1
402 150 190 0
)";

TEST(ScreenRuns, ScoreScreenOkAfterACustomLevelLeadsBackToTheSetup)
{
    const std::string dir = make_game_dir();
    write_file(dir + "/livelli/personali/custom2.txt", one_walker_level());

    // Just before the OK: the custom level was won and the score screen shows.
    const RunResult won = run_script(custom_win_script, 400, dir);
    ASSERT_EQ(won.exit_status, 0) << won.output;
    EXPECT_EQ(won.dump["game_mode"].f(), 3);
    EXPECT_EQ(won.dump["custom_mode"].f(), 1);
    EXPECT_GE(won.dump["score"].f(), 1000);
    const std::vector<std::string> opens = trace_lines(won.trace, "file_open");
    ASSERT_EQ(opens.size(), 1u) << won.trace;
    EXPECT_TRUE(starts_with(opens[0], "15 file_open 0 livelli/personali/custom2.txt 1 1")) << opens[0];

    // OK goes through mode 6, which sets the setup values back; the page
    // chosen last stays.
    const RunResult run = run_script(custom_win_script, 404, dir);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["game_mode"].f(), 7);
    EXPECT_EQ(run.dump["custom_slot"].f(), 1);
    EXPECT_EQ(run.dump["editor_width"].f(), 16);
    EXPECT_EQ(run.dump["editor_height"].f(), 12);
    EXPECT_EQ(run.dump["setup_tab"].f(), 1);
    const std::vector<std::string> loads = trace_lines(run.trace, "background_load");
    ASSERT_FALSE(loads.empty());
    EXPECT_EQ(loads.back(), "401 background_load sprites/sfondo1.bmp");
}

// Setup from pass 4. Each row: the pass of a press (released two passes
// later), where, and the values the dump holds after the release.
struct SetupStep {
    int pass;
    int x;
    int y;
    float tab;
    float slot;
    float width;
    float height;
};

const SetupStep setup_steps[] = {
    { 5, 40, 80, 0, 2, 16, 12 }, // MAKE: slot raised
    { 8, 40, 150, 0, 1, 16, 12 }, // slot lowered
    { 11, 40, 150, 0, 1, 16, 12 }, // ... not below 1
    { 14, 130, 150, 0, 1, 16, 12 }, // width not below 16
    { 17, 159, 103, 0, 1, 17, 12 }, // width raised, at the box's far corner
    { 20, 230, 150, 0, 1, 17, 12 }, // height not below 12
    { 23, 255, 72, 0, 1, 17, 13 }, // height raised
    { 26, 255, 136, 0, 1, 17, 12 }, // height lowered
    { 29, 100, 150, 0, 1, 17, 12 }, // between the boxes: nothing
    { 32, 200, 180, 1, 1, 17, 12 }, // PLAY header
    { 35, 130, 150, 1, 0, 17, 12 }, // PLAY: slot lowered to 0
    { 38, 130, 150, 1, 0, 17, 12 }, // ... and no further
    { 41, 40, 80, 1, 0, 17, 12 }, // MAKE's slot box does nothing on PLAY
    { 44, 70, 190, 0, 0, 17, 12 }, // MAKE header: slot 0 carried over
    { 47, 40, 150, 0, 0, 17, 12 }, // its lower box leaves 0
    { 50, 40, 80, 0, 1, 17, 12 }, // its raise box makes it 1
};

std::string setup_script(int last_pass)
{
    std::string script = "2 150 190 1\n3 150 190 0\n";
    for (const SetupStep& step : setup_steps) {
        if (step.pass > last_pass) {
            break;
        }
        const std::string where = " " + std::to_string(step.x) + " " + std::to_string(step.y);
        script += std::to_string(step.pass) + where + " 1\n";
        script += std::to_string(step.pass + 2) + where + " 0\n";
    }
    return script;
}

TEST(ScreenRuns, SetupTabsAndValueBoxesStepOncePerPress)
{
    for (const SetupStep& step : setup_steps) {
        // The press is held two passes: it must act once.
        const RunResult run = run_script(setup_script(step.pass), step.pass + 3);
        ASSERT_EQ(run.exit_status, 0) << run.output;
        const Json& dump = run.dump;
        SCOPED_TRACE("press at pass " + std::to_string(step.pass));
        EXPECT_EQ(dump["game_mode"].f(), 7);
        EXPECT_EQ(dump["setup_tab"].f(), step.tab);
        EXPECT_EQ(dump["custom_slot"].f(), step.slot);
        EXPECT_EQ(dump["editor_width"].f(), step.width);
        EXPECT_EQ(dump["editor_height"].f(), step.height);
        EXPECT_EQ(dump["click_latch"].f(), 0);
        EXPECT_EQ(dump["selected_tool"].f(), 0);
    }
}

TEST(ScreenRuns, SetupPressAtALimitHoldsTheLatchWhileSlidingOn)
{
    // Width's lower box at 16 takes the press; slid onto the raise box while
    // held, it still changes nothing. A press beside the boxes slid onto the
    // raise box changes the width once.
    const std::string script = "2 150 190 1\n3 150 190 0\n"
                               "5 140 150 1\n6 140 80 1\n8 140 80 0\n"
                               "10 100 80 1\n11 140 80 1\n13 140 80 0\n";
    const RunResult held = run_script(script, 9);
    ASSERT_EQ(held.exit_status, 0) << held.output;
    EXPECT_EQ(held.dump["editor_width"].f(), 16);
    const RunResult slid = run_script(script, 14);
    ASSERT_EQ(slid.exit_status, 0) << slid.output;
    EXPECT_EQ(slid.dump["editor_width"].f(), 17);
}

// Setup from pass 4; OK on the MAKE page in pass 5 opens the editor from pass
// 6 on a 16 x 12 grid, slot 1. The OK press is held until pass 8.
const char* const editor_script = R"(
2 150 190 1
3 150 190 0
5 300 220 1
8 300 220 0
# next tool (walker), then held into the preview and together with the save:
# no save while the tool key is down
10 50 50 0 54
11 50 50 0 54 15
# released: the save runs in passes 12 and 13, the whole file each time
12 50 50 0 15
14 50 50 0
# paint the walker at cell (2, 2), then save and leave in one pass
16 50 50 1
17 50 50 0
20 50 50 0 15 1
21 50 50 0
)";

TEST(ScreenRuns, EditorToolKeysSaveAndLeaveThroughTheTrace)
{
    const RunResult run = run_script(editor_script, 23);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const Json& dump = run.dump;
    EXPECT_EQ(dump["game_mode"].f(), 7);
    EXPECT_EQ(dump["selected_tool"].f(), 0) << "the setup screen selects the eraser again";
    EXPECT_EQ(dump["editor_grid"][2][2].f(), 1);

    const std::vector<std::string> opens = trace_lines(run.trace, "file_open");
    const std::vector<std::string> writes = trace_lines(run.trace, "file_write_string");
    const std::vector<std::string> closes = trace_lines(run.trace, "file_close");
    ASSERT_EQ(opens.size(), 3u) << run.trace;
    EXPECT_EQ(opens[0], "12 file_open 1 livelli/personali/custom1.txt 0 1");
    EXPECT_EQ(opens[1], "13 file_open 1 livelli/personali/custom1.txt 0 1");
    EXPECT_EQ(opens[2], "20 file_open 1 livelli/personali/custom1.txt 0 1");
    ASSERT_EQ(closes.size(), 3u) << run.trace;
    for (int pass : { 12, 13, 20 }) {
        // Width line, height line, 16 x 12 cells and 12 row ends: each its
        // own write, and the file closed after them.
        const std::vector<std::string> in_pass = lines_in_pass(writes, pass);
        ASSERT_EQ(in_pass.size(), 206u) << "pass " << pass;
        EXPECT_EQ(lines_in_pass(closes, pass).size(), 1u);
        EXPECT_EQ(lines_in_pass(closes, pass)[0], std::to_string(pass) + " file_close 1");
    }
    EXPECT_EQ(read_file(run.dir + "/livelli/personali/custom1.txt").substr(0, 8 + 3 * 18),
        "16\r\n12\r\n" + std::string(16, ' ') + "\r\n" + std::string(16, ' ') + "\r\n  P"
            + std::string(13, ' ') + "\r\n");
}

std::string press_at(int pass, int x, int y)
{
    const std::string where = " " + std::to_string(x) + " " + std::to_string(y);
    return std::to_string(pass) + where + " 1\n" + std::to_string(pass + 1) + where + " 0\n";
}

TEST(ScreenRuns, SmallerGridAfterAScrolledLargerOneStaysInsideTheGrid)
{
    // A 20 x 14 grid scrolled to its far corner, then left for the setup
    // screen, made 16 x 12 and painted at the screen's far corner.
    std::string script = press_at(2, 150, 190);
    for (int pass : { 5, 8, 11, 14 }) {
        script += press_at(pass, 140, 80);
    }
    for (int pass : { 17, 20 }) {
        script += press_at(pass, 240, 80);
    }
    script += press_at(23, 300, 220);
    script += "26 0 0 0 205 208\n80 0 0 0\n82 0 0 0 1\n83 0 0 0\n";
    for (int pass : { 85, 88, 91, 94 }) {
        script += press_at(pass, 140, 150);
    }
    for (int pass : { 97, 100 }) {
        script += press_at(pass, 240, 150);
    }
    script += press_at(103, 300, 220);
    script += "106 319 239 0 54\n107 319 239 0\n108 319 239 1\n109 319 239 0\n";

    const RunResult scrolled = run_script(script, 82);
    ASSERT_EQ(scrolled.exit_status, 0) << scrolled.output;
    EXPECT_EQ(scrolled.dump["editor_width"].f(), 20);
    EXPECT_EQ(scrolled.dump["editor_height"].f(), 14);
    EXPECT_EQ(scrolled.dump["editor_camera_x"].f(), 80);
    EXPECT_EQ(scrolled.dump["editor_camera_y"].f(), 40);

    const RunResult run = run_script(script, 111);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const Json& dump = run.dump;
    EXPECT_EQ(dump["runtime_error"].f(), 0);
    EXPECT_EQ(dump["game_mode"].f(), 8);
    ASSERT_EQ(dump["editor_grid"].size(), 16u);
    ASSERT_EQ(dump["editor_grid"][15].size(), 12u);
    EXPECT_EQ(dump["editor_camera_x"].f(), 0);
    EXPECT_EQ(dump["editor_camera_y"].f(), 0);
    EXPECT_EQ(dump["editor_grid"][15][11].f(), 1);
}

// Presses and keys at random, most of them on the buttons of the screens,
// none on the main menu's quit button: no path the player can take ends in
// a fatal error.
std::string random_script(unsigned seed, int passes)
{
    const int spots[][2] = { { 150, 190 }, { 64, 192 }, { 300, 220 }, { 10, 220 }, { 40, 80 }, { 40, 150 },
        { 140, 80 }, { 140, 150 }, { 240, 80 }, { 240, 150 }, { 90, 190 }, { 220, 190 }, { 160, 120 },
        { 100, 120 }, { 160, 190 } };
    const int keys[] = { 1, 15, 42, 54, 200, 203, 205, 208, 201, 209 };
    unsigned state = seed;
    auto next = [&state](unsigned below) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % below;
    };
    std::string script;
    for (int pass = 1; pass < passes; pass += 1 + static_cast<int>(next(8))) {
        int x = 0;
        int y = 0;
        if (next(10) < 6) {
            const auto& spot = spots[next(sizeof spots / sizeof spots[0])];
            x = spot[0];
            y = spot[1];
        } else {
            x = static_cast<int>(next(320));
            y = static_cast<int>(next(240));
            if (x >= 224 && x <= 287 && y >= 160 && y <= 223) {
                x = 10;
            }
        }
        script += std::to_string(pass) + " " + std::to_string(x) + " " + std::to_string(y) + " "
            + std::to_string(next(2));
        for (int key : keys) {
            if (next(100) < (key == 1 ? 2u : 8u)) {
                script += " " + std::to_string(key);
            }
        }
        script += "\n";
    }
    return script;
}

TEST(ScreenRuns, RandomPlayerInputNeverEndsInAFatalError)
{
    for (unsigned seed : { 1u, 2u, 3u }) {
        const RunResult run = run_script(random_script(seed, 3000), 3000);
        ASSERT_EQ(run.exit_status, 0) << "seed " << seed << "\n" << run.output;
        EXPECT_EQ(run.dump["runtime_error"].f(), 0) << "seed " << seed;
        EXPECT_EQ(run.dump["ended"].text, "frames") << "seed " << seed;
    }
}

} // namespace
