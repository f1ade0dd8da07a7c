// Records that leave are taken out at once: random crowded levels played
// both ways give the same state, sounds and score after every pass, and
// frames in which thousands leave stay cheap.
#include "core/game.h"
#include "core/state.h"
#include "core/state_json.h"
#include "platform/headless/headless.h"
#include "play/play.h"
#include "support/headless_session.h"
#include "unit/play_fixture.h"

#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Dense enough that walkers fall into doors, onto spikes and out of the
// level, meet enemies with and without hammers, and take coins, many of
// them in the same pass.
std::string random_level(std::mt19937& random, int width, int height)
{
    const std::string cells = "PPPPPPPP      11=DD^^^oooGGGHHHM-->#34";
    std::string text = std::to_string(width) + "\r\n" + std::to_string(height) + "\r\n";
    for (int row = 0; row < height; row++) {
        for (int column = 0; column < width; column++) {
            text += cells[random() % cells.size()];
        }
        text += "\r\n";
    }
    return text;
}

struct Played {
    std::vector<std::string> states; // the dump after every pass
    std::vector<std::string> trace;
};

struct Departures {
    int walkers = 0;
    int enemies = 0;
    int coins = 0;
    int popups = 0;
};

// Loads the level, clicks "Ready?" and plays up to `passes` passes of random
// presses over the screen; Escape in the last pass leaves the level. A lost
// level starts again.
Played play(Removal removal, const std::string& level, unsigned seed, int passes, Departures& many)
{
    record_removal = removal;
    start_empty_level(1, 1);
    clear_level();
    std::ofstream(headless_session() + "/livelli/personali/custom9.txt", std::ios::binary) << level;
    custom_mode = 1;
    custom_slot = 9;
    game_mode = mode_level_load;
    music_volume = 1;
    sound_volume = 1;
    headless_set_keys({});
    headless_set_pointer(160, 120, 0);
    game_pass();
    headless_set_pointer(160, 120, 1);
    game_pass();

    Played played;
    quit_combo_enable(0); // as the game sets it: Escape leaves the level
    headless_keep_trace(true);
    const int first_pass = headless_passes();
    std::mt19937 random(seed);
    // Until the level is won, or left: presses elsewhere could quit.
    for (int pass = 0; pass < passes
         && (game_mode == static_cast<float>(mode_level_load)
             || game_mode == static_cast<float>(mode_playing));
         pass++) {
        const int x = static_cast<int>(random() % 320);
        const int y = static_cast<int>(random() % 240);
        headless_set_pointer(x, y, random() % 3 == 0 ? 1 : 0);
        headless_set_keys(pass == passes - 1 ? std::vector<int> { key_leave } : std::vector<int> {});
        const int walkers_before = walkers.count();
        const int enemies_before = enemies.count();
        const int coins_before = coins.count();
        const int popups_before = score_popups.count();
        game_pass();
        many.walkers += walkers.count() <= walkers_before - 2 ? 1 : 0;
        many.enemies += enemies.count() <= enemies_before - 2 ? 1 : 0;
        many.coins += coins.count() <= coins_before - 2 ? 1 : 0;
        many.popups += score_popups.count() <= popups_before - 2 ? 1 : 0;
        played.states.push_back(state_json(pass, "", 0));
    }
    // Numbered by the pass of this run, not of the process.
    for (const std::string& line : headless_take_trace()) {
        const size_t space = line.find(' ');
        played.trace.push_back(
            std::to_string(std::stoi(line.substr(0, space)) - first_pass) + line.substr(space));
    }
    headless_keep_trace(false);
    quit_combo_enable(1);
    return played;
}

TEST(RecordRemoval, CrowdedLevelsPlayTheSameAsDeletingOneRecordAtATime)
{
    headless_session();
    Departures many;
    for (unsigned seed = 1; seed <= 6; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        const std::string level
            = random_level(random, 16 + static_cast<int>(seed) * 4, 12 + static_cast<int>(seed));
        Departures ignored;
        const Played one_by_one = play(Removal::one_by_one, level, seed, 400, ignored);
        const Played at_once = play(Removal::at_once, level, seed, 400, many);
        ASSERT_EQ(at_once.states.size(), one_by_one.states.size());
        for (size_t pass = 0; pass < at_once.states.size(); pass++) {
            // The first line that differs, not the whole dump.
            std::istringstream a(at_once.states[pass]);
            std::istringstream b(one_by_one.states[pass]);
            std::string line_a;
            std::string line_b;
            while (std::getline(a, line_a) && std::getline(b, line_b) && line_a == line_b) { }
            ASSERT_EQ(at_once.states[pass], one_by_one.states[pass])
                << "pass " << pass << ": " << line_a << " / " << line_b;
        }
        EXPECT_EQ(at_once.trace, one_by_one.trace);
    }
    // The comparison means something only if many left together.
    EXPECT_GT(many.walkers, 10);
    EXPECT_GT(many.enemies, 3);
    EXPECT_GT(many.coins, 3);
    EXPECT_GT(many.popups, 10);
}

TEST(RecordRemoval, MarksTakeOutTheRecordsTheyStandForBothWays)
{
    for (Removal removal : { Removal::at_once, Removal::one_by_one }) {
        record_removal = removal;
        RecordArray<ScorePopup> popups;
        for (const char* text : { "a", "b", "c", "d", "e" }) {
            ScorePopup popup;
            popup.text = text;
            popups.append(popup);
        }
        popups.remove_marked({ 1, 0, 1, 1, 0 });
        ASSERT_EQ(popups.count(), 2);
        EXPECT_EQ(popups[0].text, "b");
        EXPECT_EQ(popups[1].text, "e");
        popups.remove_all();
        EXPECT_EQ(popups.count(), 0);
    }
}

double seconds_since(std::clock_t start)
{
    return static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
}

// One by one, each of these took seconds: every deletion moved every
// record after it. 2 s tells the two apart with room for sanitizer builds on
// a busy machine.
TEST(RecordRemoval, SeventyThousandWalkersFallingOutInOnePassTakeAFrame)
{
    // All but every thousandth walker stand below the level's bottom.
    start_empty_level(1000, 72);
    for (int k = 0; k < 70000; k++) {
        Walker w;
        w.x = static_cast<float>(k % 1000) * 20 + 5;
        w.y = k % 1000 == 999 ? static_cast<float>(k / 1000 + 1) * 20 : 1430;
        walkers.append(w);
    }
    walkers_alive = static_cast<float>(walkers.count());
    const std::clock_t start = std::clock();
    update_walkers();
    EXPECT_LT(seconds_since(start), 2.0);
    EXPECT_EQ(walkers_alive, 70);
    ASSERT_EQ(walkers.count(), 70);
    for (int i = 0; i < 70; i++) {
        EXPECT_EQ(walkers[i].y, static_cast<float>(i + 1) * 20 + 0.5f); // in order, one step of falling on
    }
}

TEST(RecordRemoval, AHundredThousandWalkersAreClearedInAFrame)
{
    start_empty_level(1000, 100);
    for (int k = 0; k < 100000; k++) {
        walkers.append(Walker {});
        coins.append(Coin {});
    }
    const std::clock_t start = std::clock();
    clear_level();
    EXPECT_LT(seconds_since(start), 2.0);
    EXPECT_EQ(walkers.count(), 0);
    EXPECT_EQ(coins.count(), 0);
}

} // namespace
