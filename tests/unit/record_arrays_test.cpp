// Record arrays: append, delete with the later elements moving down, the
// deleting loop, copies that own their text, and the fatal ends.
#include "core/state.h"

#include <gtest/gtest.h>

namespace {

// Builds three walkers at x 10, 20 and 30, in append order.
RecordArray<Walker> three_walkers()
{
    RecordArray<Walker> troop;
    for (const float x : { 10.0f, 20.0f, 30.0f }) {
        Walker w;
        w.x = x;
        troop.append(w);
    }
    return troop;
}

} // namespace

TEST(RecordArrays, NewRecordsHoldTheirStartValues)
{
    const Walker w;
    EXPECT_EQ(w.dir, 0);
    EXPECT_EQ(w.facing, 1);
    EXPECT_EQ(w.jump_speed, -6);
    EXPECT_EQ(w.death_timer, 20);
    const Enemy e;
    EXPECT_EQ(e.dir, 1);
    const Carrier c;
    EXPECT_EQ(c.next_dir, 1);
    EXPECT_EQ(c.pause_timer, 40);
    EXPECT_EQ(ScorePopup {}.timer, 50);
}

TEST(RecordArrays, DeleteMovesTheLaterElementsDownInOrder)
{
    RecordArray<Walker> troop = three_walkers();
    // Removing index 1 moves the walker at 30 down into index 1, keeping the order.
    troop.remove(1);
    ASSERT_EQ(troop.count(), 2);
    EXPECT_EQ(troop[0].x, 10);
    EXPECT_EQ(troop[1].x, 30);

    RecordArray<Hammer> one;
    one.append(Hammer { 40, 60 });
    // Removing the only element leaves an empty array that still accepts appends.
    one.remove(0);
    EXPECT_EQ(one.count(), 0);
    one.append(Hammer { 80, 100 });
    ASSERT_EQ(one.count(), 1);
    EXPECT_EQ(one[0].x, 80);
}

TEST(RecordArrays, TheDeletingLoopHandlesTheElementThatMovedIntoPlace)
{
    RecordArray<Walker> troop = three_walkers();
    std::vector<float> handled;
    int i = 0;
    // After a remove, i is not advanced, because the next element has moved into index i; that is
    // how 30 still gets handled. The loop ends with i equal to the final count, 2.
    while (i < troop.count()) {
        handled.push_back(troop[i].x);
        if (troop[i].x == 20) {
            troop.remove(i);
        } else {
            ++i;
        }
    }
    EXPECT_EQ(handled, (std::vector<float> { 10, 20, 30 }));
    EXPECT_EQ(troop.count(), 2);
    EXPECT_EQ(i, 2);
}

TEST(RecordArrays, CopiedPopupsOwnTheirText)
{
    ScorePopup door;
    door.text = "1000";
    ScorePopup coin;
    coin.text = "100";
    // Assignment copies the text, so changing the copy later leaves the source unchanged; the
    // array holds its own copies as well.
    coin = door;
    EXPECT_EQ(coin.text, "1000");
    coin.text = "100";
    EXPECT_EQ(door.text, "1000");

    RecordArray<ScorePopup> popups;
    popups.append(coin);
    popups.append(door);
    popups.remove(0);
    popups[0].text = "7";
    EXPECT_EQ(door.text, "1000");
}

using RecordArraysDeathTest = ::testing::Test;

TEST_F(RecordArraysDeathTest, AnIndexOutsideEndsWithCodeNine)
{
    RecordArray<Walker> troop = three_walkers();
    // Indexing outside 0 to count-1, including on an empty array, exits the process with code 3
    // and prints "fatal error 9"; EXPECT_EXIT runs each statement in a child process.
    EXPECT_EXIT(troop[3], ::testing::ExitedWithCode(3), "fatal error 9");
    EXPECT_EXIT(troop[-1], ::testing::ExitedWithCode(3), "fatal error 9");
    RecordArray<Coin> none;
    EXPECT_EXIT(none[0], ::testing::ExitedWithCode(3), "fatal error 9");
}

TEST_F(RecordArraysDeathTest, ADeleteOutsideEndsWithCodeEight)
{
    RecordArray<Walker> troop = three_walkers();
    // A remove outside 0 to count-1, including on an empty array, exits with code 3 and prints
    // "fatal error 8".
    EXPECT_EXIT(troop.remove(3), ::testing::ExitedWithCode(3), "fatal error 8");
    EXPECT_EXIT(troop.remove(-1), ::testing::ExitedWithCode(3), "fatal error 8");
    RecordArray<Enemy> none;
    EXPECT_EXIT(none.remove(0), ::testing::ExitedWithCode(3), "fatal error 8");
}
