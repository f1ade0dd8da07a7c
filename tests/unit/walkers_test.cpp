// The walker step and the separation of walkers, frame by frame on small grids.
#include "core/state.h"
#include "platform/headless/headless.h"
#include "play/play.h"
#include "unit/play_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// A level of 10 x 6 cells with ground all along row 5: a walker standing on
// it has y = 80.
const int level_w = 10;
const int level_h = 6;
const float floor_y = 80;

class WalkersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        start_empty_level(level_w, level_h);
        walkers_alive = 0;
        for (int c = 0; c < level_w; c++) {
            cell(c, level_h - 1, cell_ground);
        }
    }

    void cell(int column, int row, CellCode code) { tile_grid.at(column, row) = static_cast<float>(code); }

    Walker& add_walker(float x, float y, float dir = 0)
    {
        Walker w;
        w.x = x;
        w.y = y;
        w.dir = dir;
        if (dir != 0) {
            w.facing = dir;
        }
        walkers.append(w);
        walkers_alive += 1;
        return walkers[walkers.count() - 1];
    }

    // The pointer held down at a point given in level pixels.
    void press(float level_x, float level_y)
    {
        mouse_x = level_x - camera_x;
        mouse_y = level_y - camera_y;
        mouse_button1 = 1;
    }

    void frames(int n)
    {
        for (int k = 0; k < n; k++) {
            update_walkers();
        }
    }

    Walker& first() { return walkers[0]; }
};

// ---------------------------------------------------------------- walking

TEST_F(WalkersTest, SentWalkerWalksHalfAPixelAFrame)
{
    add_walker(40, floor_y, 1);
    frames(1);
    EXPECT_EQ(first().x, 40.5f);
    EXPECT_EQ(first().vx, 0.5f);
    EXPECT_EQ(first().y, floor_y);
    EXPECT_EQ(walking_sound_flag, 1);
    frames(9);
    EXPECT_EQ(first().x, 45.0f);
}

struct WallCase {
    const char* name;
    int wall_column;
    float start_x;
    float dir;
    std::vector<float> xs; // x after each frame
    int turn_frame; // 1-based frame in which dir flips
};

TEST_F(WalkersTest, SnappedFlushAtATwoCellWallAndTurned)
{
    // Right: a wall in column k + 1 is met at x = 20k. Left: a wall in column
    // k - 1 is met at 20k + 0.5. Both snap to 20k, then move 0.5 toward the
    // wall in the turn frame and walk away from the next one.
    const WallCase cases[] = {
        { "right", 5, 79, 1, { 79.5f, 80, 80.5f, 80, 79.5f }, 3 },
        { "left", 1, 41, -1, { 40.5f, 39.5f, 40, 40.5f, 41 }, 2 },
    };
    for (const WallCase& c : cases) {
        SetUp();
        cell(c.wall_column, 4, cell_ground);
        cell(c.wall_column, 3, cell_ground);
        add_walker(c.start_x, floor_y, c.dir);
        for (size_t f = 0; f < c.xs.size(); f++) {
            frames(1);
            SCOPED_TRACE(std::string(c.name) + " frame " + std::to_string(f + 1));
            EXPECT_EQ(first().x, c.xs[f]);
            float expected_dir = static_cast<int>(f) + 1 < c.turn_frame ? c.dir : -c.dir;
            EXPECT_EQ(first().dir, expected_dir);
            EXPECT_EQ(first().facing, expected_dir);
            EXPECT_EQ(first().y, floor_y);
        }
    }
}

TEST_F(WalkersTest, LeftSnapRoundsFromTwoPixelsRightOfTheEdge)
{
    // A left walker overlapping a one-cell step in column 1 snaps to the
    // edge of the cell that x + 2 lies in, hops, and moves on half a pixel.
    // From 30, x + 2 gives 20 where the right edge x + 19 would give 40; from
    // 38.5, x + 2 gives 40 where x would give 20.
    const struct {
        float start_x;
        float x_after;
    } cases[] = { { 30, 19.5f }, { 38.5f, 39.5f } };
    for (const auto& c : cases) {
        SetUp();
        SCOPED_TRACE(c.start_x);
        cell(1, 4, cell_ground);
        Walker& w = add_walker(c.start_x, floor_y, -1);
        w.vx = -0.5f;
        frames(1);
        EXPECT_EQ(first().jumping, 1);
        EXPECT_EQ(first().vy, -6.0f);
        EXPECT_EQ(first().x, c.x_after);
    }
}

TEST_F(WalkersTest, WalksOffALedgeAndDropsStraightDown)
{
    for (int c = 5; c < level_w; c++) {
        cell(c, level_h - 1, cell_empty);
    }
    add_walker(89.5f, floor_y, 1);
    frames(1);
    EXPECT_EQ(first().x, 90.0f); // its middle is now over the gap
    EXPECT_EQ(first().in_air, 0);
    frames(1);
    EXPECT_EQ(first().in_air, 1);
    EXPECT_EQ(first().dir, 0);
    EXPECT_EQ(first().facing, 1);
    EXPECT_EQ(first().x, 90.5f);
    EXPECT_EQ(first().y, 80.5f);
    EXPECT_EQ(walking_sound_flag, 0);
    frames(3);
    EXPECT_EQ(first().x, 90.5f);
    EXPECT_EQ(first().y, 85.0f);
    frames(4);
    EXPECT_EQ(first().y, 98.0f);
    frames(1); // below the last row now, but the bounds came first
    ASSERT_EQ(walkers.count(), 1);
    EXPECT_EQ(first().y, 102.5f);
    frames(1);
    EXPECT_EQ(walkers.count(), 0);
    EXPECT_EQ(walkers_alive, 0);
}

TEST_F(WalkersTest, TurnsAtSpikesAtItsOwnHeight)
{
    cell(5, 4, cell_spikes);
    add_walker(79.5f, floor_y, 1);
    frames(2);
    EXPECT_EQ(first().dir, -1);
    EXPECT_EQ(first().facing, -1);
    EXPECT_EQ(first().x, 80.5f);
    EXPECT_EQ(first().dying, 0);
    frames(1);
    EXPECT_EQ(first().x, 80.0f);
}

TEST_F(WalkersTest, HopsUpAOneCellStep)
{
    cell(5, 4, cell_ground);
    add_walker(79.5f, floor_y, 1);
    frames(1);
    EXPECT_EQ(first().x, 80.0f);
    frames(1); // meets the step: snapped, hops, keeps its speed
    EXPECT_EQ(first().jumping, 1);
    EXPECT_EQ(first().vy, -6.0f);
    EXPECT_EQ(first().x, 80.5f);
    EXPECT_EQ(first().y, 74.0f);
    EXPECT_EQ(first().dir, 1);
    frames(1); // in the air now, still going right
    EXPECT_EQ(first().in_air, 1);
    EXPECT_EQ(first().dir, 1);
    EXPECT_EQ(first().vy, -5.5f);
    EXPECT_EQ(first().y, 68.5f);
    frames(20); // rises to 41, falls back and lands on the step in frame 24
    EXPECT_EQ(first().y, 63.5f);
    EXPECT_EQ(first().jumping, 1);
    frames(1);
    EXPECT_EQ(first().y, 60.0f);
    EXPECT_EQ(first().x, 91.5f);
    EXPECT_EQ(first().vy, 0);
    EXPECT_EQ(first().jumping, 0);
    EXPECT_EQ(first().in_air, 0);
    EXPECT_EQ(first().dir, 1);
    EXPECT_EQ(walking_sound_flag, 1);
}

TEST_F(WalkersTest, DiesOnSpikesBelowAndGoesInItsTwentyFirstStep)
{
    cell(4, 5, cell_spikes);
    add_walker(80, floor_y, 0);
    frames(1);
    EXPECT_EQ(first().dying, 1);
    EXPECT_EQ(first().vy, 0);
    EXPECT_EQ(first().death_timer, 19);
    frames(19);
    ASSERT_EQ(walkers.count(), 1);
    EXPECT_EQ(first().death_timer, 0);
    EXPECT_EQ(first().y, floor_y);
    EXPECT_EQ(walkers_alive, 1);
    frames(1);
    EXPECT_EQ(walkers.count(), 0);
    EXPECT_EQ(walkers_alive, 0);
}

TEST_F(WalkersTest, ADyingWalkerDoesNotLand)
{
    // It is set back on its floor every frame but keeps its fall speed.
    Walker& w = add_walker(40, 82, 0);
    w.dying = 1;
    w.vy = 3;
    frames(1);
    EXPECT_EQ(first().vy, 3.0f);
    EXPECT_EQ(first().y, 83.0f);
    EXPECT_EQ(first().death_timer, 19);
    EXPECT_EQ(first().in_air, 0);
}

TEST_F(WalkersTest, WalkingIntoASpringBouncesIt)
{
    cell(5, 4, cell_spring);
    add_walker(98.5f, floor_y, 1);
    frames(1);
    EXPECT_EQ(first().bounced, 0);
    EXPECT_EQ(first().x, 99.0f);
    frames(1); // x + 1 now lies in the spring's cell
    EXPECT_EQ(first().vx, 0);
    EXPECT_EQ(first().vy, -5.0f);
    EXPECT_EQ(first().bounced, 1);
    EXPECT_EQ(first().x, 99.0f);
    EXPECT_EQ(first().y, 75.0f);
}

TEST_F(WalkersTest, FallingOntoASpringBouncesItHigherWithoutSettingBounced)
{
    for (float bounced : { 0.0f, 1.0f }) {
        SetUp();
        cell(4, 4, cell_spring);
        Walker& w = add_walker(80, 60, 0);
        w.vy = 2;
        w.in_air = 1;
        w.bounced = bounced;
        frames(1);
        EXPECT_EQ(first().vy, -5.5f);
        EXPECT_EQ(first().y, 54.5f);
        EXPECT_EQ(first().bounced, bounced);
    }
}

TEST_F(WalkersTest, LongFallIsCappedAndLandingWalksOnTheWayItFaces)
{
    start_empty_level(level_w, 10);
    walkers_alive = 0;
    for (int c = 0; c < level_w; c++) {
        cell(c, 9, cell_ground);
    }
    Walker& w = add_walker(80, 1, 0);
    w.facing = -1;
    float last_y = 1;
    int landed_frame = 0;
    for (int f = 1; f <= 40 && landed_frame == 0; f++) {
        frames(1);
        EXPECT_LE(first().y - last_y, 5.0f);
        EXPECT_LE(first().vy, 5.0f);
        last_y = first().y;
        if (first().in_air == 0) {
            landed_frame = f;
        }
    }
    ASSERT_NE(landed_frame, 0);
    EXPECT_EQ(first().y, 160.0f);
    EXPECT_EQ(first().vy, 0);
    EXPECT_EQ(first().dir, -1);
    EXPECT_EQ(first().x, 80.0f); // a standing walker drops straight down
    frames(1);
    EXPECT_EQ(first().x, 79.5f);
}

// ---------------------------------------------------------------- bounds

TEST_F(WalkersTest, LevelEdgesPutTheWalkerBackAndTurnIt)
{
    struct EdgeCase {
        float x, dir, after_x, after_dir;
    };
    const float right_bound = level_w * 20 - 21;
    const EdgeCase cases[] = {
        { 0.5f, -1, 1.5f, 1 },
        { right_bound + 0.5f, 1, right_bound - 0.5f, -1 },
        { 1, -1, 0.5f, -1 },
    };
    for (const EdgeCase& c : cases) {
        SetUp();
        add_walker(c.x, floor_y, c.dir);
        frames(1);
        SCOPED_TRACE(c.x);
        EXPECT_EQ(first().x, c.after_x);
        EXPECT_EQ(first().dir, c.after_dir);
        EXPECT_EQ(first().facing, c.after_dir);
    }
}

TEST_F(WalkersTest, FallsOutBelowTheLevel)
{
    const float bottom = level_h * 20 - 21;
    for (float y : { bottom, bottom + 0.5f }) {
        SetUp();
        for (int c = 0; c < level_w; c++) {
            cell(c, level_h - 1, cell_empty);
        }
        add_walker(40, y, 0);
        add_walker(100, 20, 0);
        frames(1);
        SCOPED_TRACE(y);
        bool falls_out = y > bottom;
        EXPECT_EQ(walkers.count(), falls_out ? 1 : 2);
        EXPECT_EQ(walkers_alive, falls_out ? 1 : 2);
        EXPECT_EQ(walkers[walkers.count() - 1].x, 100.0f);
    }
}

TEST_F(WalkersTest, FractionalLevelSizesLetProbesPastTheGridFindNothing)
{
    // A level file may give 10.5 x 6.5: the grid has 10 x 6 cells, but the
    // bounds let the walker reach column 10 and row 6 with its probes.
    level_width = 10.5f;
    level_height = 6.5f;
    for (int c = 0; c < level_w; c++) {
        cell(c, level_h - 1, cell_empty);
    }
    add_walker(189, 109, 1);
    frames(1);
    ASSERT_EQ(walkers.count(), 1);
    EXPECT_EQ(first().x, 189.5f); // column 10 holds no wall
    EXPECT_EQ(first().dir, 0); // row 6 holds no floor
    EXPECT_EQ(first().vy, 0.5f);
    frames(1);
    EXPECT_EQ(walkers.count(), 0);
}

// ---------------------------------------------------------------- doors

TEST_F(WalkersTest, SavedAtADoorBeforeAnythingElse)
{
    cell(5, 4, cell_door);
    Walker& w = add_walker(81, floor_y, 1); // its right edge x + 19 is in the door
    w.dying = 1;
    add_walker(20, floor_y, 1);
    press(90, 90); // in the first walker's own box: it would stop it
    frames(1);
    ASSERT_EQ(walkers.count(), 1);
    EXPECT_EQ(score, 1000);
    EXPECT_EQ(walkers_saved, 1);
    EXPECT_EQ(walkers_alive, 2);
    ASSERT_EQ(score_popups.count(), 1);
    EXPECT_EQ(score_popups[0].x, 81.0f);
    EXPECT_EQ(score_popups[0].y, floor_y);
    EXPECT_EQ(score_popups[0].timer, 50);
    EXPECT_EQ(score_popups[0].text, "1000");
    EXPECT_EQ(first().x, 20.5f); // the next walker moved in the same frame
}

TEST_F(WalkersTest, NotYetAtTheDoor)
{
    cell(5, 4, cell_door);
    add_walker(80.5f, floor_y, 1);
    frames(1);
    EXPECT_EQ(walkers.count(), 1);
    frames(1);
    EXPECT_EQ(walkers.count(), 0);
    EXPECT_EQ(walkers_saved, 1);
}

// ---------------------------------------------------------------- pickups

TEST_F(WalkersTest, EveryCoinTouchedScoresWithAPopupAtTheWalker)
{
    add_walker(100, floor_y, 1);
    for (float x : { 85.0f, 300.0f, 119.0f, 80.0f }) {
        Coin c;
        c.x = x;
        c.y = floor_y;
        coins.append(c);
    }
    frames(1);
    EXPECT_EQ(score, 200);
    ASSERT_EQ(coins.count(), 2);
    EXPECT_EQ(coins[0].x, 300.0f);
    EXPECT_EQ(coins[1].x, 80.0f); // only touching, not overlapping
    ASSERT_EQ(score_popups.count(), 2);
    for (int p = 0; p < 2; p++) {
        EXPECT_EQ(score_popups[p].text, "100");
        EXPECT_EQ(score_popups[p].x, 100.0f);
        EXPECT_EQ(score_popups[p].y, floor_y);
        EXPECT_EQ(score_popups[p].timer, 50);
    }
}

TEST_F(WalkersTest, HammersArePickedUpWithoutScore)
{
    add_walker(100, floor_y, 0);
    for (float x : { 110.0f, 95.0f, 200.0f }) {
        Hammer h;
        h.x = x;
        h.y = floor_y;
        hammers.append(h);
    }
    frames(1);
    EXPECT_EQ(first().has_hammer, 1);
    ASSERT_EQ(hammers.count(), 1);
    EXPECT_EQ(hammers[0].x, 200.0f);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(score_popups.count(), 0);
}

// ---------------------------------------------------------------- enemies

TEST_F(WalkersTest, EnemiesKillOrAreStruck)
{
    struct EnemyCase {
        const char* name;
        float has_hammer, enemy_dying, enemy_y;
        float walker_dying, enemy_dying_after;
    };
    const EnemyCase cases[] = {
        { "hammer strikes", 1, 0, floor_y, 0, 1 },
        { "no hammer dies", 0, 0, floor_y, 1, 0 },
        { "dying enemy still kills", 0, 1, floor_y, 1, 1 },
        { "walker box is 19 high: touching below", 0, 0, floor_y + 19, 0, 0 },
        { "one pixel row shared", 0, 0, floor_y + 18, 1, 0 },
    };
    for (const EnemyCase& c : cases) {
        SetUp();
        Walker& w = add_walker(100, floor_y, 0);
        w.has_hammer = c.has_hammer;
        Enemy e;
        e.x = 110;
        e.y = c.enemy_y;
        e.dying = c.enemy_dying;
        enemies.append(e);
        frames(1);
        SCOPED_TRACE(c.name);
        EXPECT_EQ(first().dying, c.walker_dying);
        EXPECT_EQ(first().vy, c.walker_dying != 0 ? -5.0f : 0.0f);
        EXPECT_EQ(enemies[0].dying, c.enemy_dying_after);
        if (c.enemy_dying == 0 && c.enemy_dying_after == 1) {
            EXPECT_EQ(enemies[0].vy, -5.0f);
        }
    }
}

// ---------------------------------------------------------------- commands

TEST_F(WalkersTest, CommandBoxesHaveStrictEdges)
{
    // Walker at (100, 80): left box 80..100, own box 100..120, right box
    // 120..140, rows 80..100, every bound excluded.
    struct PressCase {
        float mx, my, dir, latch;
    };
    const PressCase cases[] = {
        { 130, 90, 1, 1 },
        { 121, 81, 1, 1 },
        { 139, 99, 1, 1 },
        { 90, 90, -1, 1 },
        { 81, 99, -1, 1 },
        { 110, 90, 0, 1 },
        { 101, 81, 0, 1 },
        { 80, 90, 0, 0 },
        { 100, 90, 0, 0 },
        { 120, 90, 0, 0 },
        { 140, 90, 0, 0 },
        { 130, 80, 0, 0 },
        { 130, 100, 0, 0 },
        { 110, 80, 0, 0 },
        { 90, 100, 0, 0 },
    };
    for (const PressCase& c : cases) {
        for (float cam : { 0.0f, 40.0f }) {
            SetUp();
            camera_x = cam;
            camera_y = cam / 2;
            add_walker(100, floor_y, 0);
            walking_sound_flag = 1;
            press(c.mx, c.my);
            frames(1);
            SCOPED_TRACE(
                std::to_string(c.mx) + "," + std::to_string(c.my) + " camera " + std::to_string(cam));
            EXPECT_EQ(first().dir, c.dir);
            EXPECT_EQ(first().command_latch, c.latch);
            if (c.dir != 0) {
                EXPECT_EQ(first().facing, c.dir);
            }
            // Only the stop box silences the footsteps.
            bool stop = c.dir == 0 && c.latch == 1;
            EXPECT_EQ(walking_sound_flag, stop ? 0 : 1);
        }
    }
}

// The sound calls made since the last take, as "op slot pan" and the volume.
std::vector<std::pair<std::string, float>> sounds_played()
{
    std::vector<std::pair<std::string, float>> out;
    for (const std::string& line : headless_take_trace()) {
        std::istringstream words(line);
        std::string pass, op, slot, pan, volume;
        words >> pass >> op >> slot >> pan >> volume;
        if (op == "sound_play") {
            out.emplace_back(op + " " + slot + " " + pan, std::strtof(volume.c_str(), nullptr));
        }
    }
    return out;
}

TEST_F(WalkersTest, CommandAndCoinSounds)
{
    // One volume step down from 1: there the product formed in double
    // precision and the one formed in single precision differ.
    sound_volume = 1.0f - 0.1f;
    const float command_volume = static_cast<float>(static_cast<double>(sound_volume) * 0.9);
    ASSERT_NE(command_volume, sound_volume * 0.9f);
    headless_keep_trace(true);
    add_walker(100, floor_y, 0);
    add_walker(40, floor_y, 0);
    Coin c;
    c.x = 45;
    c.y = floor_y;
    coins.append(c);
    press(130, 90); // right of the first walker
    frames(1);
    release();
    frames(1);
    press(90, 90); // left of the first walker
    frames(1);
    release();
    frames(1);
    press(110, 90); // on it: a stop makes no sound
    frames(1);
    auto played = sounds_played();
    headless_keep_trace(false);
    ASSERT_EQ(played.size(), 3u);
    EXPECT_EQ(played[0].first, "sound_play 3 0");
    EXPECT_EQ(played[0].second, command_volume);
    EXPECT_EQ(played[1].first, "sound_play 1 0"); // the second walker's coin
    EXPECT_EQ(played[1].second, sound_volume);
    EXPECT_EQ(played[2].first, "sound_play 3 0");
    EXPECT_EQ(played[2].second, command_volume);
}

TEST_F(WalkersTest, OneCommandPerPress)
{
    add_walker(100, floor_y, 0);
    press(130, 90);
    frames(1);
    EXPECT_EQ(first().dir, 1);
    // Held, the press stays where it is while the walker walks under it: at
    // x = 110.5 the pointer lies in its own box, but the press is used up.
    frames(30);
    EXPECT_EQ(first().dir, 1);
    EXPECT_EQ(first().x, 115.5f);
    release();
    frames(1);
    EXPECT_EQ(first().command_latch, 0);
    press(130, 90);
    frames(1);
    EXPECT_EQ(first().dir, 0);
    EXPECT_EQ(first().x, 116.0f); // the stop is taken before the move
}

TEST_F(WalkersTest, SlidingAHeldPressCommandsTheNextWalkerOnce)
{
    add_walker(40, floor_y, 0);
    add_walker(160, floor_y, 0);
    press(70, 90);
    frames(1);
    EXPECT_EQ(walkers[0].dir, 1);
    EXPECT_EQ(walkers[1].dir, 0);
    press(150, 90); // slid into the second walker's left box
    frames(1);
    EXPECT_EQ(walkers[0].dir, 1);
    EXPECT_EQ(walkers[1].dir, -1);
    press(170, 90); // on into its own box: nothing more
    frames(1);
    EXPECT_EQ(walkers[1].dir, -1);
    EXPECT_EQ(walkers[1].command_latch, 1);
}

// ---------------------------------------------------------------- riding

TEST_F(WalkersTest, RidesACarrier)
{
    for (float carrier_dir : { 1.0f, -1.0f }) {
        SetUp();
        cell(4, 5, cell_carrier_start);
        Carrier c;
        c.x = 84;
        c.y = 100;
        c.dir = carrier_dir;
        carriers.append(c);
        Walker& w = add_walker(80, floor_y, carrier_dir);
        w.facing = -carrier_dir;
        frames(1);
        SCOPED_TRACE(carrier_dir);
        EXPECT_EQ(first().carry_dir, carrier_dir);
        EXPECT_EQ(first().on_carrier, 1);
        EXPECT_EQ(first().facing, carrier_dir);
        EXPECT_EQ(first().dir, 0);
        EXPECT_EQ(first().vx, carrier_dir * 0.5f);
        EXPECT_EQ(first().x, 80 + carrier_dir * 0.5f);
        EXPECT_EQ(first().y, floor_y);
        EXPECT_EQ(walking_sound_flag, 0);

        // The right and left boxes are ignored; the stop box still works.
        press(first().x + 30, 90);
        frames(1);
        EXPECT_EQ(first().command_latch, 0);
        EXPECT_EQ(first().dir, 0);
        press(first().x - 10, 90);
        frames(1);
        EXPECT_EQ(first().command_latch, 0);
        press(first().x + 10, 90);
        frames(1);
        EXPECT_EQ(first().command_latch, 1);
    }
}

TEST_F(WalkersTest, ThePausingCarrierLetsTheWalkerBeSentOff)
{
    cell(4, 5, cell_carrier_start);
    Carrier c;
    c.x = 80;
    c.y = 100;
    c.dir = 0;
    carriers.append(c);
    add_walker(80, floor_y, 0);
    frames(1);
    EXPECT_EQ(first().on_carrier, 1);
    EXPECT_EQ(first().carry_dir, 0);
    press(110, 90);
    frames(1);
    EXPECT_EQ(first().dir, 1);
    EXPECT_EQ(first().x, 80.5f);
}

TEST_F(WalkersTest, CarrierFieldsStayWithoutCarriers)
{
    Walker& w = add_walker(80, floor_y, 0);
    w.carry_dir = 1;
    w.on_carrier = 1;
    frames(1);
    EXPECT_EQ(first().carry_dir, 1);
    EXPECT_EQ(first().on_carrier, 1);
    EXPECT_EQ(first().x, 80.5f);
}

TEST_F(WalkersTest, FeetBoxMissesACarrierJustAside)
{
    // The feet reach from x + 8 to x + 19: a carrier ending at x + 8 is missed.
    Carrier c;
    c.x = 68;
    c.y = 100;
    c.dir = 1;
    carriers.append(c);
    add_walker(80, floor_y, 0);
    frames(1);
    EXPECT_EQ(first().on_carrier, 0);
    EXPECT_EQ(first().carry_dir, 0);
    carriers[0].x = 69;
    frames(1);
    EXPECT_EQ(first().on_carrier, 1);
    EXPECT_EQ(first().carry_dir, 1);
    carriers[0].x = 60;
    frames(1);
    EXPECT_EQ(first().on_carrier, 0);
    EXPECT_EQ(first().carry_dir, 0);
}

TEST_F(WalkersTest, RidesABeltInItsDirection)
{
    cell(4, 5, cell_belt);
    cell(3, 5, cell_belt);
    belt_direction = -1;
    add_walker(80, floor_y, 0);
    frames(1);
    EXPECT_EQ(first().on_belt, 1);
    EXPECT_EQ(first().dir, -1);
    EXPECT_EQ(first().facing, -1);
    EXPECT_EQ(first().y, floor_y);
    EXPECT_EQ(first().vy, 0);
    EXPECT_EQ(first().x, 80.0f);
    frames(1);
    EXPECT_EQ(first().x, 79.5f);

    // A right press is ignored; a stop press is taken, but the belt sets dir
    // again in the same frame.
    press(first().x + 30, 90);
    frames(1);
    EXPECT_EQ(first().command_latch, 0);
    EXPECT_EQ(first().dir, -1);
    release();
    frames(1);
    press(first().x + 10, 90);
    frames(1);
    EXPECT_EQ(first().command_latch, 1);
    EXPECT_EQ(first().dir, -1);

    belt_direction = 1;
    frames(1);
    EXPECT_EQ(first().dir, 1);
    EXPECT_EQ(first().facing, 1);
}

TEST_F(WalkersTest, LeavingABeltWalksOnTheWayItFaces)
{
    // Stopped in the frame it steps from the belt onto ground, the walker is
    // set going again by leaving the belt.
    cell(3, 5, cell_belt);
    cell(4, 5, cell_belt);
    add_walker(89.5f, floor_y, 1);
    frames(1);
    EXPECT_EQ(first().on_belt, 1);
    EXPECT_EQ(first().x, 90.0f);
    press(100, 90);
    frames(1);
    EXPECT_EQ(first().command_latch, 1);
    EXPECT_EQ(first().on_belt, 0);
    EXPECT_EQ(first().dir, 1);
    EXPECT_EQ(first().x, 90.5f);
}

// ---------------------------------------------------------------- separation

TEST_F(WalkersTest, SeparationPushesTheLowerIndexBesideTheOther)
{
    struct PairCase {
        const char* name;
        float xi, xj, vyi, vyj, after_xi;
        bool turned;
    };
    const PairCase cases[] = {
        { "left of it", 100, 110, 0, 0, 90, true },
        { "right of it", 110, 100, 0, 0, 120, true },
        { "equal x goes right", 100, 100, 0, 0, 120, true },
        { "touching only", 80, 100, 0, 0, 80, false },
        { "one in the air", 100, 110, 0, 0.5f, 100, false },
        { "other in the air", 100, 110, -1, 0, 100, false },
    };
    for (const PairCase& c : cases) {
        SetUp();
        Walker& a = add_walker(c.xi, floor_y, 1);
        a.vy = c.vyi;
        Walker& b = add_walker(c.xj, floor_y, -1);
        b.vy = c.vyj;
        separate_walkers();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(walkers[0].x, c.after_xi);
        EXPECT_EQ(walkers[1].x, c.xj);
        EXPECT_EQ(walkers[0].dir, c.turned ? -1 : 1);
        EXPECT_EQ(walkers[0].facing, c.turned ? -1 : 1);
        EXPECT_EQ(walkers[1].dir, c.turned ? 1 : -1);
        EXPECT_EQ(walkers[1].facing, c.turned ? 1 : -1);
        EXPECT_EQ(walkers[0].y, floor_y);
    }
}

TEST_F(WalkersTest, SeparationPairsSeeEarlierPairs)
{
    add_walker(100, floor_y, 1);
    add_walker(110, floor_y, 1);
    add_walker(85, floor_y, 1);
    separate_walkers();
    // (0, 1) puts walker 0 at 90; (0, 2) then finds it right of walker 2 and
    // puts it at 105; (1, 2) no longer overlap.
    EXPECT_EQ(walkers[0].x, 105.0f);
    EXPECT_EQ(walkers[0].dir, 1);
    EXPECT_EQ(walkers[1].dir, -1);
    EXPECT_EQ(walkers[2].dir, -1);
    EXPECT_EQ(walkers[1].x, 110.0f);
    EXPECT_EQ(walkers[2].x, 85.0f);
}

} // namespace
