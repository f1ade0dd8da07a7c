// Loading a level through the real game: from the level select to play in
// one pass, whether or not the level's file opens.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

namespace {

// Main menu's play button at pass 2, released, then a level button at pass 6:
// the level loads in pass 7.
std::string choose_level_script(int level)
{
    // Levels 1 to 3 sit on the upper row and later levels on the lower one, 60 pixels apart
    // starting from x 90: level 2 gives x 150, y 110, and level 4 gives x 90, y 160.
    const int x = 60 * (level <= 3 ? level : level - 3) + 30;
    const int y = level <= 3 ? 110 : 160;
    std::ostringstream script;
    // Each line is "pass x y button": the main menu's play button is pressed in pass 2 and
    // released in pass 3, then the level button is pressed in pass 6.
    script << "2 40 170 1\n3 40 170 0\n6 " << x << " " << y << " 1\n";
    return script.str();
}

// The pass whose trace must hold the level's background, music and file; frames is one more, so
// this is the last pass run and the one dumped.
constexpr int load_pass = 7;

int pass_of(const std::string& trace_line)
{
    // Trace lines begin with their pass number and a space, so "7 file_open ..." gives 7.
    return std::stoi(trace_line.substr(0, trace_line.find(' ')));
}

struct LoadRun {
    const char* name;
    int level;
    // When false, the level's file is deleted from the fresh game folder before the run.
    bool file_present;
};

TEST(LevelLoadScenario, LevelSelectLeadsToPlayInTheLoadPass)
{
    // Level 1 with a written file and level 2 with none; each run gets its own game folder.
    const LoadRun runs[] = { { "file present", 1, true }, { "file missing", 2, false } };
    for (const LoadRun& run : runs) {
        SCOPED_TRACE(run.name);
        const std::string dir = make_game_dir();
        const std::string file = "livelli/livello" + std::to_string(run.level) + ".txt";
        std::filesystem::remove(dir + "/" + file);
        if (run.file_present) {
            // A 16 x 12 level: an empty first row, then a row with a walker, an 'o' counted as one
            // coin and a 'D', then a full floor.
            write_file(dir + "/" + file, "16\r\n12\r\n\r\n   P   o   D\r\n1111111111111111\r\n");
        }

        RunOptions options;
        options.dir = dir;
        options.frames = load_pass + 1;
        options.input = choose_level_script(run.level);
        const RunResult result = run_headless(options);
        ASSERT_EQ(result.exit_status, 0) << result.output;

        EXPECT_EQ(result.dump["game_mode"].f(), 1);
        EXPECT_EQ(result.dump["level_number"].f(), static_cast<float>(run.level));
        // The clock and belt values are expected to be the same with or without the file.
        EXPECT_EQ(result.dump["clock_minutes"].f(), 4);
        EXPECT_EQ(result.dump["belt_direction"].f(), 1);

        const auto backgrounds = trace_lines(result.trace, "background_load");
        const auto music = trace_lines(result.trace, "music_play");
        const auto opens = trace_lines(result.trace, "file_open");
        ASSERT_FALSE(backgrounds.empty());
        ASSERT_EQ(music.size(), 1u);
        ASSERT_EQ(opens.size(), 1u);
        EXPECT_EQ(backgrounds.back(), std::to_string(load_pass) + " background_load sprites/sfondo1.bmp");
        EXPECT_EQ(music[0], std::to_string(load_pass) + " music_play music/music_mondo1.mp3 1");
        // The last field of file_open is 1 when the file opened and 0 when it was missing.
        EXPECT_EQ(opens[0],
            std::to_string(load_pass) + " file_open 0 " + file + " 1 " + (run.file_present ? "1" : "0"));
        // The background and the music come before the file is opened.
        EXPECT_LT(result.trace.find(backgrounds.back()), result.trace.find(music[0]));
        EXPECT_LT(result.trace.find(music[0]), result.trace.find(opens[0]));
        EXPECT_EQ(pass_of(opens[0]), load_pass);

        if (run.file_present) {
            EXPECT_EQ(result.dump["level_width"].f(), 16);
            EXPECT_EQ(result.dump["walkers"].size(), 1u);
            // The 'P' in column 3 of row 1 puts the walker at x 60, y 20, at 20 pixels a cell.
            EXPECT_EQ(result.dump["walkers"][0]["x"].f(), 60);
            EXPECT_EQ(result.dump["walkers"][0]["y"].f(), 20);
            EXPECT_EQ(result.dump["coins"].size(), 1u);
            EXPECT_EQ(result.dump["tile_grid"].size(), 16u);
            // The grid is indexed by column first, since its size matches the width; column 11 of
            // row 1 is where the 'D' stands.
            EXPECT_EQ(result.dump["tile_grid"][11][1].f(), 50);
        } else {
            // A missing file still reaches play mode, with nothing loaded: width 0, no walkers and
            // an empty grid.
            EXPECT_EQ(result.dump["level_width"].f(), 0);
            EXPECT_EQ(result.dump["walkers"].size(), 0u);
            EXPECT_EQ(result.dump["walkers_alive"].f(), 0);
            EXPECT_EQ(result.dump["tile_grid"].size(), 0u);
        }
    }
}

} // namespace
