// A walker sent by a press through the real game: it walks, takes a coin, is
// saved at a door, and the level is won.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Level 1 replaced by a floor with one walker (x 40, y 200), a coin in
// column 8 and a door in column 14.
const char* const corridor_level
    = "16\r\n12\r\n"
      "                \r\n                \r\n                \r\n                \r\n"
      "                \r\n                \r\n                \r\n                \r\n"
      "                \r\n                \r\n"
      "  P     o     D \r\n"
      "1111111111111111\r\n";

// The main menu's play button, level 1, "Ready?", then a press just right of
// the walker in pass 10.
const char* const send_right = "1 50 180 1\n"
                               "3 0 0 0\n"
                               "5 90 110 1\n"
                               "6 0 0 0\n"
                               "7 160 120 1\n"
                               "8 0 0 0\n"
                               "10 70 210 1\n"
                               "11 0 0 0\n";

RunResult run_corridor(int frames)
{
    RunOptions options;
    options.dir = make_game_dir();
    write_file(options.dir + "/livelli/livello1.txt", corridor_level);
    options.frames = frames;
    options.input = send_right;
    return run_headless(options);
}

} // namespace

TEST(WalkersScenario, SentRightTakesTheCoinAndIsSavedAtTheDoor)
{
    // Sent in pass 10, it ends that pass at x 40.5 and pass p at 40.5 +
    // 0.5 (p - 10): it touches the coin from x 141 (pass 212) and its right
    // edge stands in the door from x 261 (pass 452).
    RunResult before = run_corridor(452);
    ASSERT_EQ(before.exit_status, 0) << before.output;
    ASSERT_EQ(before.dump["walkers"].size(), 1u);
    EXPECT_EQ(before.dump["walkers"][0]["x"].f(), 261);
    EXPECT_EQ(before.dump["walkers"][0]["dir"].f(), 1);
    EXPECT_EQ(before.dump["score"].f(), 100);

    RunResult saved = run_corridor(453);
    ASSERT_EQ(saved.exit_status, 0) << saved.output;
    const Json& dump = saved.dump;
    EXPECT_EQ(dump["walkers"].size(), 0u);
    EXPECT_EQ(dump["walkers_saved"].f(), 1);
    EXPECT_EQ(dump["walkers_alive"].f(), 1);
    EXPECT_EQ(dump["score"].f(), 1100);
    EXPECT_EQ(dump["coins"].size(), 0u);
    ASSERT_EQ(dump["score_popups"].size(), 1u);
    EXPECT_EQ(dump["score_popups"][0]["text"].text, "1000");
    EXPECT_EQ(dump["score_popups"][0]["x"].f(), 261);
    EXPECT_EQ(dump["score_popups"][0]["y"].f(), 200);

    // The command's sound at 0.9 of the effects volume, the coin's at full.
    std::vector<std::string> sounds;
    for (const std::string& line : trace_lines(saved.trace, "sound_play")) {
        if (line.find(" sound_play 2 ") == std::string::npos) { // footsteps
            sounds.push_back(line);
        }
    }
    EXPECT_EQ(sounds, (std::vector<std::string> { "10 sound_play 3 0 0.9", "212 sound_play 1 0 1" }));
}

TEST(WalkersScenario, TheSavedWalkerWinsTheLevelOnceItsPopupIsGone)
{
    RunResult won = run_corridor(520);
    ASSERT_EQ(won.exit_status, 0) << won.output;
    const Json& dump = won.dump;
    EXPECT_EQ(dump["game_mode"].f(), 3);
    EXPECT_EQ(dump["score_popups"].size(), 0u);
    // The time left is added to the 1100 earned by the walker.
    float bonus = dump["clock_minutes"].f() * 100 + dump["clock_seconds"].f();
    EXPECT_GT(bonus, 0);
    EXPECT_EQ(dump["score"].f(), 1100 + bonus);
}
