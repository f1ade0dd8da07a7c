// Carriers, enemies, toggle blocks, coin animation and score popups, to the
// pixel and to the update.
#include "core/state.h"
#include "play/play.h"
#include "unit/play_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 16 x 12 level with ground in the given cells of row 2.
void level_with_walls(const std::vector<int>& columns)
{
    start_empty_level(16, 12);
    for (int column : columns) {
        // Code 1 is ground, which stops creatures like a wall; a creature at y 40 walks in row 2.
        tile_grid.at(column, 2) = 1;
    }
}

// A carrier that is already walking at half a pixel an update, with next_dir equal to dir and no
// pause, so it skips the standing start.
Carrier walking_carrier(float x, float dir)
{
    Carrier carrier;
    carrier.x = x;
    carrier.y = 40;
    carrier.dir = dir;
    carrier.next_dir = dir;
    carrier.pause_timer = 0;
    carrier.vx = dir * 0.5f;
    return carrier;
}

TEST(Carriers, TurnsToThePixel)
{
    struct Case {
        std::string name;
        std::vector<int> walls;
        Carrier carrier;
        float x;
        float dir;
        float next_dir;
        float pause;
    };
    // Each entry gives the walls, the carrier, then its x, dir, next_dir and pause_timer after one
    // update. A turn sets dir to 0, next_dir to the opposite way and pause_timer to 60. For
    // example, at the right wall in column 6, x goes from 101 to 100.5. The x after a turn differs
    // from case to case, as listed.
    const std::vector<Case> cases = {
        { "right wall: turns starting at 20k+1", { 6 }, walking_carrier(101, 1), 100.5f, 0, -1, 60 },
        { "right wall: not yet at 20k+0.5", { 6 }, walking_carrier(100.5f, 1), 101, 1, 1, 0 },
        { "left wall: turns starting at 20m+0.5", { 4 }, walking_carrier(100.5f, -1), 98.5f, 0, 1, 60 },
        { "left wall: not yet at 20m+1", { 4 }, walking_carrier(101, -1), 100.5f, -1, -1, 0 },
        { "right edge: turns starting at W*20-20.5", {}, walking_carrier(299.5f, 1), 298.5f, 0, -1, 60 },
        { "right edge: not yet at W*20-21", {}, walking_carrier(299, 1), 299.5f, 1, 1, 0 },
        { "left edge: turns starting at 0.5", {}, walking_carrier(0.5f, -1), 1.5f, 0, 1, 60 },
        { "left edge: not yet at 1", {}, walking_carrier(1, -1), 0.5f, -1, -1, 0 },
        { "last column never looks past the grid", {}, walking_carrier(300, 1), 298.5f, 0, -1, 60 },
    };
    for (const Case& c : cases) {
        level_with_walls(c.walls);
        // The checks read carriers[0], so each case needs level_with_walls to leave the list of
        // carriers empty.
        carriers.append(c.carrier);
        update_carriers();
        EXPECT_EQ(carriers[0].x, c.x) << c.name;
        EXPECT_EQ(carriers[0].dir, c.dir) << c.name;
        EXPECT_EQ(carriers[0].next_dir, c.next_dir) << c.name;
        EXPECT_EQ(carriers[0].pause_timer, c.pause) << c.name;
    }
}

// A default carrier stands for 40 updates, and the 41st moves it to 100.5 with dir 1. At x 300 the
// 41st update turns it at once instead: x becomes 298 and next_dir -1. It then stands with vx 0
// through 60 updates, and the next one walks it to 297.5.
TEST(Carriers, StandsFortyUpdatesThenWalksAndPausesSixtyAtATurn)
{
    level_with_walls({});
    Carrier fresh;
    fresh.x = 100;
    fresh.y = 40;
    carriers.append(fresh);
    for (int i = 0; i < 40; ++i) {
        update_carriers();
    }
    EXPECT_EQ(carriers[0].x, 100);
    update_carriers();
    EXPECT_EQ(carriers[0].x, 100.5f);
    EXPECT_EQ(carriers[0].dir, 1);

    // Created in the last column: the 41st update turns it without moving.
    level_with_walls({});
    // The same default carrier is used again, now placed in the last column.
    fresh.x = 300;
    carriers.append(fresh);
    for (int i = 0; i < 41; ++i) {
        update_carriers();
    }
    EXPECT_EQ(carriers[0].x, 298);
    EXPECT_EQ(carriers[0].next_dir, -1);
    for (int i = 0; i < 60; ++i) {
        update_carriers();
    }
    EXPECT_EQ(carriers[0].x, 298) << "stands for exactly 60 updates";
    EXPECT_EQ(carriers[0].vx, 0);
    update_carriers();
    EXPECT_EQ(carriers[0].x, 297.5f);
    EXPECT_EQ(carriers[0].dir, -1);
}

TEST(Carriers, AnimateEveryEighthUpdateWhileStanding)
{
    level_with_walls({});
    Carrier fresh;
    carriers.append(fresh);
    std::vector<float> frames;
    for (int i = 0; i < 40; ++i) {
        update_carriers();
        // frames[i] is read after update i + 1, so entries 7, 15, 23 and 31 are updates 8, 16, 24
        // and 32, where the frame steps through 1, 2 and 3 and wraps back to 0.
        frames.push_back(carriers[0].anim_frame);
    }
    EXPECT_EQ(frames[6], 0);
    EXPECT_EQ(frames[7], 1);
    EXPECT_EQ(frames[15], 2);
    EXPECT_EQ(frames[23], 3);
    EXPECT_EQ(frames[31], 0);
}

// facing starts equal to dir. vx is given on its own, so that a case can start at rest with 0, as
// the created cases do.
Enemy walking_enemy(float x, float dir, float vx)
{
    Enemy enemy;
    enemy.x = x;
    enemy.y = 40;
    enemy.dir = dir;
    enemy.facing = dir;
    enemy.vx = vx;
    return enemy;
}

TEST(Enemies, TurnsToThePixel)
{
    struct Case {
        std::string name;
        std::vector<int> walls;
        Enemy enemy;
        float x;
        float dir;
    };
    // Each entry gives the enemy's x and dir after one update; facing must then equal dir. At the
    // right wall in column 6, an enemy at 100 turns to -1 and ends at 100.5, while one at 99.5
    // only walks on to 100.
    const std::vector<Case> cases = {
        { "right wall: turns starting at 20k", { 6 }, walking_enemy(100, 1, 0.5f), 100.5f, -1 },
        { "right wall: not yet at 20k-0.5", { 6 }, walking_enemy(99.5f, 1, 0.5f), 100, 1 },
        { "left wall: turns starting at 20m+0.5", { 4 }, walking_enemy(100.5f, -1, -0.5f), 99.5f, 1 },
        { "left wall: not yet at 20m+1", { 4 }, walking_enemy(101, -1, -0.5f), 100.5f, -1 },
        { "left edge at 0.5", {}, walking_enemy(0.5f, -1, -0.5f), 1.5f, 1 },
        { "right edge at W*20-20.5", {}, walking_enemy(299.5f, 1, 0.5f), 298.5f, -1 },
        { "created in column 0", {}, walking_enemy(0, 1, 0), 2.5f, -1 },
        { "created in column 0 against a wall", { 1 }, walking_enemy(0, 1, 0), 2, 1 },
        { "created in the last column", {}, walking_enemy(300, 1, 0), 298.5f, -1 },
    };
    for (const Case& c : cases) {
        level_with_walls(c.walls);
        enemies.append(c.enemy);
        update_enemies();
        EXPECT_EQ(enemies[0].x, c.x) << c.name;
        EXPECT_EQ(enemies[0].dir, c.dir) << c.name;
        EXPECT_EQ(enemies[0].facing, c.dir) << c.name;
    }
}

TEST(Enemies, KilledOnRowRIsRemovedInThe4RthUpdateAfter)
{
    for (int row : { 0, 1, 2, 5, 11 }) {
        level_with_walls({});
        Enemy killed = walking_enemy(100, 1, 0.5f);
        killed.y = static_cast<float>(20 * row);
        killed.dying = 1;
        killed.vy = -5;
        enemies.append(killed);
        // The second enemy starts at rest, yet it moves 0.5 on each update. Its x therefore counts
        // the updates: for row 5 that is 21 updates, so 200 + 10.5 = 210.5.
        enemies.append(walking_enemy(200, 1, 0));
        int updates = 0;
        // The loop runs until the dying enemy is removed. The bound of 1000 ends the test if the
        // enemy never goes.
        while (enemies.count() == 2 && updates < 1000) {
            update_enemies();
            ++updates;
            if (enemies.count() == 2) {
                EXPECT_EQ(enemies[0].x, 100) << "a dying enemy does not walk";
            }
        }
        // Counting the update of the kill as the first.
        EXPECT_EQ(updates, 4 * row + 1) << "row " << row;
        EXPECT_EQ(enemies[0].x, 200 + 0.5f * static_cast<float>(updates))
            << "the next enemy moves in the same update";
    }
}

TEST(Creatures, WalkOverEverythingButGroundAndBlocks)
{
    // Only ground (1) and a filled toggle block (3) are absent from this list. For every code
    // here, a carrier at 101 and an enemy at 100, facing column 6, keep walking.
    const float not_walls[] = { 0, 2, 4, 5, 20, 21, 22, 23, 24, 25, 30, 40, 50 };
    for (float code : not_walls) {
        level_with_walls({});
        tile_grid.at(6, 2) = code;
        carriers.append(walking_carrier(101, 1));
        enemies.append(walking_enemy(100, 1, 0.5f));
        update_carriers();
        update_enemies();
        EXPECT_EQ(carriers[0].x, 101.5f) << code;
        EXPECT_EQ(enemies[0].x, 100.5f) << code;
    }
}

TEST(Enemies, AToggleBlockAheadTurnsThem)
{
    level_with_walls({});
    tile_grid.at(6, 2) = 4;
    enemies.append(walking_enemy(100, 1, 0.5f));
    update_enemies();
    EXPECT_EQ(enemies[0].x, 100.5f) << "an empty slot lets it pass";
    tile_grid.at(6, 2) = 3;
    // The first update moved the enemy on to 100.5, so it goes back to 100 to face column 6 again.
    enemies[0].x = 100;
    update_enemies();
    EXPECT_EQ(enemies[0].dir, -1);
}

TEST(ToggleBlocks, OnePressActsOnOneCellOnce)
{
    struct Case {
        std::string name;
        float code;
        float placed;
        float total;
        float latch;
        float button;
        float code_after;
        float placed_after;
        float latch_after;
    };
    // A press with the latch at 0 always sets the latch. It turns 4 into 3 while placed is below
    // total, adding one to placed, and turns 3 into 4, taking one off. Any other code only uses up
    // the press. While the button stays down the latch holds; when the button comes up it is
    // cleared.
    const std::vector<Case> cases = {
        { "fill a slot", 4, 1, 2, 0, 1, 3, 2, 1 },
        { "no block left to put", 4, 2, 2, 0, 1, 4, 2, 1 },
        { "take a block away", 3, 2, 2, 0, 1, 4, 1, 1 },
        { "take the last block away", 3, 1, 2, 0, 1, 4, 0, 1 },
        { "empty cell uses up the press", 0, 1, 2, 0, 1, 0, 1, 1 },
        { "ground uses up the press", 1, 1, 2, 0, 1, 1, 1, 1 },
        { "latched press does nothing", 3, 2, 2, 1, 1, 3, 2, 1 },
        { "button up frees the latch", 3, 2, 2, 1, 0, 3, 2, 0 },
        { "no file blocks, no filling", 4, 0, 0, 0, 1, 4, 0, 1 },
    };
    for (const Case& c : cases) {
        start_empty_level(20, 15);
        camera_x = 20;
        camera_y = 40;
        tile_grid.at(4, 5) = c.code; // screen pixels 60..79, 60..79
        blocks_placed = c.placed;
        blocks_total = c.total;
        block_click_latch = c.latch;
        // With the camera at 20, 40, the mouse at 79.9, 60 is level point 99.9, 100, which
        // truncates to column 4, row 5: the cell's last column of pixels and its first row.
        mouse_x = 79.9f;
        mouse_y = 60;
        mouse_button1 = c.button;
        update_toggle_blocks();
        EXPECT_EQ(tile_grid.at(4, 5), c.code_after) << c.name;
        EXPECT_EQ(blocks_placed, c.placed_after) << c.name;
        EXPECT_EQ(block_click_latch, c.latch_after) << c.name;
    }
}

TEST(ToggleBlocks, DraggingAUsedPressOntoABlockDoesNothing)
{
    start_empty_level(16, 12);
    tile_grid.at(2, 2) = 3;
    blocks_placed = 1;
    blocks_total = 1;
    // The first press lands on an empty cell and takes the latch. Dragging onto the block at 45,
    // 45 then changes nothing until a release and a new press.
    press_at(10, 10);
    update_toggle_blocks();
    press_at(45, 45);
    update_toggle_blocks();
    EXPECT_EQ(tile_grid.at(2, 2), 3);
    release();
    update_toggle_blocks();
    press_at(45, 45);
    update_toggle_blocks();
    EXPECT_EQ(tile_grid.at(2, 2), 4);
    EXPECT_EQ(blocks_placed, 0);
}

TEST(ToggleBlocks, PressOutsideASmallGridStillTakesTheLatch)
{
    start_empty_level(3, 2);
    tile_grid.at(2, 1) = 3;
    blocks_placed = 1;
    blocks_total = 1;
    // The point 300, 230 lies past the 3 x 2 grid. The press still takes the latch, and the cell
    // is left as it was.
    press_at(300, 230);
    update_toggle_blocks();
    EXPECT_EQ(block_click_latch, 1);
    EXPECT_EQ(tile_grid.at(2, 1), 3);

    // A fractional width scrolls the screen's edge past the grid's last column.
    start_empty_level(16, 12);
    level_width = 16.9f;
    camera_x = 18;
    // Screen x 319 plus the camera's 18 is 337, which is column 16, one past the grid's 16
    // columns.
    press_at(319, 5);
    update_toggle_blocks();
    EXPECT_EQ(block_click_latch, 1);

    start_empty_level(16, 12);
    array_dim(tile_grid, 0);
    press_at(5, 5);
    update_toggle_blocks();
    EXPECT_EQ(block_click_latch, 1);
}

// The first coin keeps its default timer. The second starts at 0 and changes frame on its very
// first update.
TEST(Coins, NextFrameEveryEighthUpdate)
{
    start_empty_level(16, 12);
    coins.append(Coin());
    coins.append(Coin());
    coins[1].anim_timer = 0;
    std::vector<float> first;
    std::vector<float> second;
    for (int i = 0; i < 33; ++i) {
        update_coins();
        first.push_back(coins[0].anim_frame);
        second.push_back(coins[1].anim_frame);
    }
    // Updates 8, 16, 24 and 32 change the frame: 1, 2, 3, then back to 0.
    const std::vector<int> changes = { 7, 15, 23, 31 };
    const std::vector<float> frames = { 1, 2, 3, 0 };
    for (size_t k = 0; k < changes.size(); ++k) {
        // Each change is checked on the update before it and on its own update, so that a change
        // one update early or late fails.
        EXPECT_EQ(first[changes[k] - 1], k == 0 ? 0 : frames[k - 1]);
        EXPECT_EQ(first[changes[k]], frames[k]);
    }
    EXPECT_EQ(second[0], 1) << "a timer at 0 changes the frame at once";
    EXPECT_EQ(second[8], 2);
}

// A default popup lives 50 updates, with its timer reaching 0 on the last of them, and is removed
// in the 51st.
TEST(ScorePopups, LiveFiftyUpdatesAndGoInTheFiftyFirst)
{
    start_empty_level(16, 12);
    ScorePopup popup;
    popup.text = "100";
    score_popups.append(popup);
    for (int i = 0; i < 50; ++i) {
        update_score_popups();
    }
    ASSERT_EQ(score_popups.count(), 1);
    EXPECT_EQ(score_popups[0].timer, 0);
    update_score_popups();
    EXPECT_EQ(score_popups.count(), 0);
}

TEST(ScorePopups, DeletingVisitsThePopupThatMovedIntoPlace)
{
    start_empty_level(16, 12);
    // The zero timers go in this one update. After the first is deleted, the second 0 moves into
    // its place and is deleted too. This leaves 5 and 1, counted down to 4 and 0.
    const std::vector<float> timers = { 0, 0, 5, 0, 1 };
    for (float timer : timers) {
        ScorePopup popup;
        popup.timer = timer;
        score_popups.append(popup);
    }
    update_score_popups();
    ASSERT_EQ(score_popups.count(), 2);
    EXPECT_EQ(score_popups[0].timer, 4);
    EXPECT_EQ(score_popups[1].timer, 0);
}

} // namespace
