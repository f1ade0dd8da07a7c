// Whole runs through the menus into a level: the clock to the frame, a time
// out that reloads the level with its music, and leaving.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 16 x 12 level: ten empty rows, then the given row over a floor.
std::string level_over_floor(const std::string& row)
{
    std::string text = "16\r\n12\r\n";
    for (int r = 0; r < 10; ++r) {
        text += std::string(16, ' ') + "\r\n";
    }
    return text + row + "\r\n" + std::string(16, '1') + "\r\n";
}

// One walker standing on a floor, no door: nothing ends this level but the
// clock or the leave buttons.
const std::string standing_level = level_over_floor("  P             ");
// The same with a door four cells right of the walker.
const std::string door_level = level_over_floor("  P   D         ");

// Play from the main menu, level 1 from the level select (loaded in pass 6,
// played from pass 7), the start box pressed in pass 10: started frame n is
// pass 10 + n.
const int start_pass = 10;
const std::string to_started_level = "2 50 180 1\n"
                                     "3 0 0 0\n"
                                     "5 90 110 1\n"
                                     "6 0 0 0\n"
                                     "10 160 120 1\n"
                                     "11 0 0 0\n";

RunResult play(int frames, const std::string& more_input, const std::string& level = standing_level)
{
    const std::string dir = make_game_dir();
    write_file(dir + "/livelli/livello1.txt", level);
    RunOptions options;
    options.dir = dir;
    options.frames = frames;
    options.input = to_started_level + more_input;
    return run_headless(options);
}

// The pass number of each traced call of op.
std::vector<int> passes_of(const RunResult& run, const std::string& op)
{
    std::vector<int> passes;
    for (const std::string& line : trace_lines(run.trace, op)) {
        passes.push_back(std::stoi(line));
    }
    return passes;
}

TEST(PlayFrameScenario, ClockToTheFrame)
{
    struct Row {
        int started_frame;
        float ticks;
        float seconds;
        float minutes;
    };
    const std::vector<Row> rows = {
        { 0, 30, 0, 4 },
        { 1, 29, 0, 4 },
        { 30, 0, 0, 4 },
        { 31, 40, 59, 3 },
        { 71, 0, 59, 3 },
        { 72, 40, 58, 3 },
    };
    for (const Row& row : rows) {
        const RunResult run = play(start_pass + row.started_frame + 1, "");
        ASSERT_EQ(run.exit_status, 0) << run.output;
        EXPECT_EQ(run.dump["level_started"].f(), 1);
        EXPECT_EQ(run.dump["clock_ticks"].f(), row.ticks) << "frame " << row.started_frame;
        EXPECT_EQ(run.dump["clock_seconds"].f(), row.seconds) << "frame " << row.started_frame;
        EXPECT_EQ(run.dump["clock_minutes"].f(), row.minutes) << "frame " << row.started_frame;
    }
}

TEST(PlayFrameScenario, TimeOutReloadsTheLevelAndRestartsItsMusic)
{
    const int time_out_pass = start_pass + 31 + 41 * 240;
    // A volume step during play: the reloaded music gets it again.
    const RunResult run = play(time_out_pass + 3, "13 0 0 0 209\n14 0 0 0\n");
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(passes_of(run, "music_play"), (std::vector<int> { 6, time_out_pass + 1 }));
    EXPECT_TRUE(passes_of(run, "music_stop").empty());
    EXPECT_EQ(passes_of(run, "music_volume_set"), (std::vector<int> { 7, 13, time_out_pass + 2 }));
    const std::vector<std::string> volumes = trace_lines(run.trace, "music_volume_set");
    ASSERT_EQ(volumes.size(), 3u);
    EXPECT_EQ(volumes[1].substr(volumes[1].rfind(' ') + 1), volumes[2].substr(volumes[2].rfind(' ') + 1));

    // The reloaded level waits at its start box again, its walker back.
    EXPECT_EQ(run.dump["game_mode"].f(), 1);
    EXPECT_EQ(run.dump["level_started"].f(), 0);
    EXPECT_EQ(run.dump["clock_minutes"].f(), 4);
    EXPECT_EQ(run.dump["clock_seconds"].f(), 0);
    EXPECT_EQ(run.dump["clock_ticks"].f(), 30);
    EXPECT_EQ(run.dump["walkers_alive"].f(), 1);
    EXPECT_EQ(run.dump["walkers"].size(), 1u);
}

TEST(PlayFrameScenario, OneFrameBeforeTheTimeOutTheLevelStillRuns)
{
    const int time_out_pass = start_pass + 31 + 41 * 240;
    const RunResult run = play(time_out_pass, "");
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["game_mode"].f(), 1);
    EXPECT_EQ(run.dump["clock_minutes"].f(), 0);
    EXPECT_EQ(run.dump["clock_seconds"].f(), 0);
    EXPECT_EQ(run.dump["walkers_alive"].f(), 1);
}

TEST(PlayFrameScenario, LeaveStopsTheMusicForTheLevelSelect)
{
    const int leave_pass = start_pass + 5;
    const RunResult run = play(leave_pass + 2,
        std::to_string(leave_pass) + " 0 0 0 201 209\n" + std::to_string(leave_pass + 1) + " 0 0 0\n");
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(passes_of(run, "music_stop"), (std::vector<int> { leave_pass }));
    EXPECT_EQ(run.dump["game_mode"].f(), -1);
    EXPECT_EQ(run.dump["walkers"].size(), 0u);
    EXPECT_EQ(run.dump["level_over"].f(), 0);
}

TEST(PlayFrameScenario, WinWaitsForTheSavedWalkersPopup)
{
    // Sent right by a press just right of it (walker at 40, 200).
    const std::string send_right = "12 70 210 1\n13 0 0 0\n";
    const RunResult won = play(600, send_right, door_level);
    ASSERT_EQ(won.exit_status, 0) << won.output;
    EXPECT_EQ(won.dump["game_mode"].f(), 3);
    const std::vector<int> stops = passes_of(won, "music_stop");
    ASSERT_EQ(stops.size(), 1u);
    const int win_pass = stops[0] - 1; // mode 2 stops the music in the next pass
    const float bonus = won.dump["clock_minutes"].f() * 100 + won.dump["clock_seconds"].f();
    EXPECT_LT(bonus, 400);
    EXPECT_EQ(won.dump["score"].f(), 1000 + bonus);

    // The pass before the win: the walker saved long ago, its popup at 0.
    const RunResult before = play(win_pass, send_right, door_level);
    EXPECT_EQ(before.dump["game_mode"].f(), 1);
    EXPECT_EQ(before.dump["walkers"].size(), 0u);
    EXPECT_EQ(before.dump["walkers_saved"].f(), 1);
    ASSERT_EQ(before.dump["score_popups"].size(), 1u);
    EXPECT_EQ(before.dump["score_popups"][0]["timer"].f(), 0);
    EXPECT_EQ(before.dump["score_popups"][0]["text"].text, "1000");

    // The pass of the save, 50 passes before the win: the popup just made.
    const RunResult saved = play(win_pass - 49, send_right, door_level);
    EXPECT_EQ(saved.dump["walkers"].size(), 0u);
    ASSERT_EQ(saved.dump["score_popups"].size(), 1u);
    EXPECT_EQ(saved.dump["score_popups"][0]["timer"].f(), 49);
    const RunResult unsaved = play(win_pass - 50, send_right, door_level);
    EXPECT_EQ(unsaved.dump["walkers"].size(), 1u);
}

} // namespace
