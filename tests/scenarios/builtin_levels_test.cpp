// The six built-in levels played from the main menu: each one won by its
// stored solution, and a few lost by an obvious careless play.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string level_script(const std::string& name)
{
    return read_file(std::string(ZORVINA_FIXTURES_DIR) + "/../levels/" + name + ".input");
}

struct Solution {
    int level;
    int frames; // the run stops a little after the score screen appears
};

void PrintTo(const Solution& solution, std::ostream* out)
{
    *out << "level " << solution.level << " in " << solution.frames << " passes";
}

const Solution solutions[] = {
    { 1, 380 },
    { 2, 830 },
    { 3, 1000 },
    { 4, 1420 },
    { 5, 1270 },
    { 6, 3660 },
};

// The walker starts ('P') in a level file's rows.
int walkers_in_level_file(const std::string& path)
{
    std::istringstream lines(read_file(path));
    std::string line;
    int walkers = 0;
    for (int number = 0; std::getline(lines, line); number++) {
        if (number >= 2) {
            walkers += static_cast<int>(std::count(line.begin(), line.end(), 'P'));
        }
    }
    return walkers;
}

// The coins taken: each plays the coin sound once.
int coins_taken(const std::string& trace)
{
    int coins = 0;
    for (const std::string& line : trace_lines(trace, "sound_play")) {
        std::istringstream words(line);
        std::string pass;
        std::string name;
        int slot = -1;
        words >> pass >> name >> slot;
        coins += slot == 1 ? 1 : 0;
    }
    return coins;
}

class BuiltinLevelWon : public ::testing::TestWithParam<Solution> { };

TEST_P(BuiltinLevelWon, TheStoredSolutionSavesEveryWalkerAndScoresByTheRules)
{
    const Solution& solution = GetParam();
    RunOptions options;
    options.frames = solution.frames;
    options.input = level_script("level" + std::to_string(solution.level));
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["runtime_error"].f(), 0);
    EXPECT_EQ(run.dump["ended"].text, "frames");
    EXPECT_EQ(run.dump["game_mode"].f(), 3) << "the level was not won in time";

    const std::string name = "livelli/livello" + std::to_string(solution.level) + ".txt";
    const int walkers = walkers_in_level_file(run.dir + "/" + name);
    ASSERT_GT(walkers, 0);
    EXPECT_EQ(run.dump["walkers_saved"].f(), static_cast<float>(walkers));
    // 1000 a walker saved, 100 a coin, and at the win the time left: 100 a
    // whole minute and 1 a second. The clock stands still from the win on.
    const float minutes = run.dump["clock_minutes"].f();
    const float seconds = run.dump["clock_seconds"].f();
    EXPECT_GT(minutes * 60 + seconds, 0);
    EXPECT_EQ(run.dump["score"].f(),
        static_cast<float>(1000 * walkers + 100 * coins_taken(run.trace)) + minutes * 100 + seconds);

    // One load only: the level was never lost on the way.
    const std::vector<std::string> opens = trace_lines(run.trace, "file_open");
    ASSERT_EQ(opens.size(), 1u) << run.trace;
    EXPECT_NE(opens[0].find(name + " 1"), std::string::npos) << opens[0];
    // A built-in level, the last one too, loads its background and starts
    // its music in the pass it is read.
    const std::string pass = opens[0].substr(0, opens[0].find(' ') + 1);
    EXPECT_EQ(trace_lines(run.trace, "background_load").back(), pass + "background_load sprites/sfondo1.bmp");
    EXPECT_EQ(trace_lines(run.trace, "music_play"),
        std::vector<std::string> { pass + "music_play music/music_mondo1.mp3 1" });
}

INSTANTIATE_TEST_SUITE_P(
    , BuiltinLevelWon, ::testing::ValuesIn(solutions), [](const ::testing::TestParamInfo<Solution>& info) {
        return "level" + std::to_string(info.param.level);
    });

struct Blunder {
    int level;
    int frames; // enough for every walker to die and the level to load again
};

void PrintTo(const Blunder& blunder, std::ostream* out)
{
    *out << "level " << blunder.level << " in " << blunder.frames << " passes";
}

const Blunder blunders[] = {
    { 1, 200 },
    { 2, 500 },
    { 3, 200 },
    { 4, 700 },
    { 5, 300 },
    { 6, 1000 },
};

class BuiltinLevelLost : public ::testing::TestWithParam<Blunder> { };

TEST_P(BuiltinLevelLost, ACarelessPlayLosesAndTheLevelStartsAgain)
{
    const Blunder& blunder = GetParam();
    RunOptions options;
    options.frames = blunder.frames;
    options.input = level_script("level" + std::to_string(blunder.level) + "_careless");
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["runtime_error"].f(), 0);
    // Loaded again and waiting behind "Ready?", every walker back at its start.
    EXPECT_EQ(run.dump["game_mode"].f(), 1);
    EXPECT_EQ(run.dump["level_started"].f(), 0);
    EXPECT_EQ(run.dump["walkers_alive"].f(), static_cast<float>(run.dump["walkers"].size()));
    EXPECT_GT(run.dump["walkers_alive"].f(), 0);

    const std::string name = "livelli/livello" + std::to_string(blunder.level) + ".txt";
    const std::vector<std::string> opens = trace_lines(run.trace, "file_open");
    ASSERT_EQ(opens.size(), 2u) << run.trace;
    for (const std::string& open : opens) {
        EXPECT_NE(open.find(name + " 1"), std::string::npos) << open;
    }
}

INSTANTIATE_TEST_SUITE_P(, BuiltinLevelLost, ::testing::ValuesIn(blunders),
    [](const ::testing::TestParamInfo<Blunder>& info) { return "level" + std::to_string(info.param.level); });

} // namespace
