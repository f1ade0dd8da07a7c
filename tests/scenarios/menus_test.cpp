// Whole runs through the menus: choosing a level, going back, quitting, and a
// held press that never reaches the next screen.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

bool starts_with(const std::string& text, const std::string& start)
{
    return text.rfind(start, 0) == 0;
}

TEST(MenuRuns, ChooseALevelWithTheHeldPressIgnored)
{
    RunOptions options;
    options.frames = 6;
    // Pass 1: play, pressed where the level 4 button will be and held into
    // pass 2; then released, and level 1 pressed in pass 4.
    options.input = "1 80 170 1\n"
                    "3 80 170 0\n"
                    "4 100 120 1\n"
                    "5 100 120 0\n";
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["game_mode"].f(), 1);
    EXPECT_EQ(run.dump["level_number"].f(), 1);
    EXPECT_EQ(run.dump["custom_mode"].f(), 0);

    const std::vector<std::string> opens = trace_lines(run.trace, "file_open");
    ASSERT_EQ(opens.size(), 1u) << run.trace;
    EXPECT_TRUE(starts_with(opens[0], "5 file_open 0 livelli/livello1.txt ")) << opens[0];
}

TEST(MenuRuns, BackToTheMainMenuIgnoresTheHeldPress)
{
    RunOptions options;
    options.frames = 7;
    // Level select from pass 2; back pressed in pass 3 and held, sliding onto
    // the play button in pass 5.
    options.input = "1 80 170 1\n"
                    "2 80 170 0\n"
                    "3 10 220 1\n"
                    "5 40 200 1\n";
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["game_mode"].f(), -2);
    EXPECT_EQ(run.dump["click_latch"].f(), 1);

    const std::vector<std::string> loads = trace_lines(run.trace, "background_load");
    ASSERT_EQ(loads.size(), 2u) << run.trace;
    EXPECT_EQ(loads[0], "0 background_load sprites/menu.bmp");
    EXPECT_EQ(loads[1], "4 background_load sprites/menu.bmp");
}

TEST(MenuRuns, QuitEndsTheRunAfterItsFrameIsShown)
{
    // A folder of its own, so that runs of the tests side by side never share the picture.
    const std::string shot = make_game_dir() + "/quit.png";
    RunOptions options;
    options.frames = 50;
    options.input = "1 250 190 1\n";
    options.shots = { { 1, shot } };
    const RunResult run = run_headless(options);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["ended"].text, "quit");
    EXPECT_EQ(run.dump["passes"].f(), 2);
    EXPECT_EQ(run.dump["quit_requested"].f(), 1);
    EXPECT_EQ(run.dump["game_mode"].f(), -2);
    EXPECT_TRUE(std::filesystem::exists(shot));
}

} // namespace
