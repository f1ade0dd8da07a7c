// Rectangle overlap: shared pixels collide, touching edges and empty boxes do not.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <climits>

TEST(BoxCollision, AnswersWhetherTheBoxesShareAPixel)
{
    const struct {
        int x1, y1, w1, h1, x2, y2, w2, h2;
        int hit;
    } cases[] = {
        { 0, 0, 10, 10, 5, 5, 10, 10, 1 },
        { 0, 0, 10, 10, 9, 9, 1, 1, 1 }, // the last pixel of the first
        { 0, 0, 10, 10, 10, 0, 10, 10, 0 }, // side by side
        { 0, 0, 10, 10, 0, 10, 10, 10, 0 }, // one above the other
        { 0, 0, 10, 10, -10, 0, 10, 10, 0 }, // touching on the left
        { 0, 0, 10, 10, 2, 2, 3, 3, 1 }, // one inside the other
        { 2, 2, 3, 3, 0, 0, 10, 10, 1 },
        { 100, 50, 1, 1, 100, 50, 1, 1, 1 }, // the pointer on a one-pixel button
        { 100, 50, 1, 1, 101, 50, 1, 1, 0 },
        { 0, 0, 0, 10, 0, 0, 10, 10, 0 }, // no width
        { 0, 0, 10, 0, 0, 0, 10, 10, 0 }, // no height
        { 0, 0, 10, 10, 5, 5, -3, 4, 0 }, // negative width
        { -5, -5, 10, 10, 0, 0, 1, 1, 1 }, // off the screen's corner
        { INT_MAX - 1, 0, 10, 1, INT_MIN, 0, 10, 1, 0 }, // no wrap-around
        { INT_MAX - 5, 0, INT_MAX, 1, INT_MAX - 1, 0, 1, 1, 1 },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box_collision(c.x1, c.y1, c.w1, c.h1, c.x2, c.y2, c.w2, c.h2), c.hit)
            << c.x1 << "," << c.y1 << " " << c.w1 << "x" << c.h1 << " vs " << c.x2 << "," << c.y2 << " "
            << c.w2 << "x" << c.h2;
        EXPECT_EQ(box_collision(c.x2, c.y2, c.w2, c.h2, c.x1, c.y1, c.w1, c.h1), c.hit) << "swapped";
    }
}
