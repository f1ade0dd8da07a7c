// Walker separation: chains of pairs to the pixel; a level crowded with
// walkers and coins still separated and played in under two seconds.
#include "core/state.h"
#include "play/play.h"
#include "unit/play_fixture.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

Walker resting_walker(float x, float y)
{
    Walker w;
    w.x = x;
    w.y = y;
    w.dir = 1;
    return w;
}

TEST(WalkerSeparation, APushedWalkerMeetsLaterWalkersWhereItNowStands)
{
    // (0, 1) puts walker 0 at -10, left of the level; there it meets walker
    // 2, which puts it at -5, where it meets walker 3, which puts it at -8.
    // (1, 3) then puts walker 1 at -8 too; walker 2 is too far from 1 and 3.
    start_empty_level(10, 6);
    for (float x : { 5.0f, 10.0f, -25.0f, 12.0f }) {
        walkers.append(resting_walker(x, 80));
    }
    separate_walkers();
    const float xs[] = { -8, -8, -25, 12 };
    const float dirs[] = { -1, 1, -1, 1 }; // turned three, two, one and two times
    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(walkers[i].x, xs[i]);
        EXPECT_EQ(walkers[i].dir, dirs[i]);
        EXPECT_EQ(walkers[i].facing, dirs[i]);
        EXPECT_EQ(walkers[i].y, 80);
    }
}

TEST(WalkerSeparation, FortyThousandWalkersAreSeparatedInUnderTwoSeconds)
{
    // A level file of 200 x 200 walker starts: trying every pair took
    // seconds a frame. Two of them overlap and must still be put apart.
    start_empty_level(200, 201);
    for (int row = 0; row < 200; row++) {
        for (int column = 0; column < 200; column++) {
            walkers.append(resting_walker(static_cast<float>(column) * 20, static_cast<float>(row) * 20));
        }
    }
    walkers[39999].x = 3970; // the last one, half over walker 39998 at 3960
    const std::clock_t start = std::clock();
    separate_walkers();
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // Every pair took 16 to 34 s here; 2 s tells the two apart with room for
    // sanitizer builds on a busy machine.
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(walkers[39998].x, 3950); // put left of the later walker
    EXPECT_EQ(walkers[39998].dir, -1);
    EXPECT_EQ(walkers[39999].dir, -1);
    EXPECT_EQ(walkers[39997].dir, 1);
    EXPECT_EQ(walkers[39997].x, 3940);
}

TEST(Crowds, TwentyThousandWalkersAmongTwentyThousandCoinsPlayAFrameInUnderTwoSeconds)
{
    // Walkers and coins side by side, touching only, except one coin first
    // in its array half over walker 0: trying every coin for every walker
    // took seconds a frame.
    start_empty_level(202, 202);
    Coin first_coin;
    first_coin.x = 30;
    coins.append(first_coin);
    for (int row = 0; row < 200; row++) {
        for (int pair = 0; pair < 100; pair++) {
            walkers.append(resting_walker(static_cast<float>(pair) * 40 + 20, static_cast<float>(row) * 20));
            Coin coin;
            coin.x = static_cast<float>(pair) * 40 + 40;
            coin.y = static_cast<float>(row) * 20;
            coins.append(coin);
        }
    }
    walkers_alive = static_cast<float>(walkers.count());
    const std::clock_t start = std::clock();
    update_walkers();
    const double seconds = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    // Every pair took 16 to 34 s here; 2 s tells the two apart with room for
    // sanitizer builds on a busy machine.
    EXPECT_LT(seconds, 2.0);
    EXPECT_EQ(score, 100);
    ASSERT_EQ(coins.count(), 20000);
    EXPECT_EQ(coins[0].x, 40); // the rest keep their order
    EXPECT_EQ(coins[1].x, 80);
    ASSERT_EQ(score_popups.count(), 1);
    EXPECT_EQ(score_popups[0].x, 20);
}

} // namespace
