// Rectangle overlap, the game's one geometric question.
#include "platform/common/internal.h"

int box_collision(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2)
{
    // A box without area holds no pixel to share; boxes side by side share none.
    if (w1 <= 0 || h1 <= 0 || w2 <= 0 || h2 <= 0) {
        return 0;
    }
    const long long left1 = x1;
    const long long top1 = y1;
    const long long left2 = x2;
    const long long top2 = y2;
    const bool across = left1 < left2 + w2 && left2 < left1 + w1;
    const bool down = top1 < top2 + h2 && top2 < top1 + h1;
    return across && down ? 1 : 0;
}
