// The six built-in levels played from the main menu: each one won by its
// stored solution, and a few lost by an obvious careless play.
#include "support/runner.h"

#include <gtest/gtest.h>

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
    float minimum; // every walker saved, the coins worth taking, some time left
};

// Each minimum is 1000 per walker, 100 per coin the solution takes, and the
// time bonus the solution's own pace leaves, rounded down a little.
const Solution solutions[] = {
    { 1, 380, 3300 },
    { 2, 830, 2300 },
    { 3, 1000, 2400 },
    { 4, 1420, 2600 },
    { 5, 1270, 2500 },
    { 6, 3660, 3700 },
};

class BuiltinLevelWon : public ::testing::TestWithParam<Solution> { };

TEST_P(BuiltinLevelWon, TheStoredSolutionReachesTheScoreScreen)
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
    EXPECT_GE(run.dump["score"].f(), solution.minimum);

    // One load only: the level was never lost on the way.
    const std::string name = "livelli/livello" + std::to_string(solution.level) + ".txt";
    const std::vector<std::string> opens = trace_lines(run.trace, "file_open");
    ASSERT_EQ(opens.size(), 1u) << run.trace;
    EXPECT_NE(opens[0].find(name + " 1"), std::string::npos) << opens[0];
}

INSTANTIATE_TEST_SUITE_P(AllSix, BuiltinLevelWon, ::testing::ValuesIn(solutions),
    [](const ::testing::TestParamInfo<Solution>& info) {
        return "level" + std::to_string(info.param.level);
    });

struct Blunder {
    int level;
    int frames; // enough for every walker to die and the level to load again
};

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

INSTANTIATE_TEST_SUITE_P(Some, BuiltinLevelLost, ::testing::ValuesIn(blunders),
    [](const ::testing::TestParamInfo<Blunder>& info) { return "level" + std::to_string(info.param.level); });

} // namespace
