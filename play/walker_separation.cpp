// Walkers at rest that overlap are pushed apart, pair by pair.
#include "core/state.h"
#include "play/play.h"
#include "play/record_squares.h"

#include <algorithm>
#include <vector>

namespace {

bool overlap(const Walker& a, const Walker& b)
{
    return boxes_meet(a.x, a.y, body_size, body_size, b.x, b.y, body_size, body_size) != 0;
}

// The lowest index above `after` of a resting walker that overlaps walker i
// where it stands now, or -1.
int next_overlap(const std::vector<Placed>& resting, int i, int after)
{
    const Walker& a = walkers[i];
    const long long column = square_of(a.x);
    const long long row = square_of(a.y);
    int found = -1;
    for (long long c = column - 1; c <= column + 1; c++) {
        for (long long r = row - 1; r <= row + 1; r++) {
            auto it = std::upper_bound(resting.begin(), resting.end(), Placed { c, r, after }, before);
            for (; it != resting.end() && it->column == c && it->row == r; ++it) {
                if (found >= 0 && it->index >= found) {
                    break;
                }
                if (overlap(a, walkers[it->index])) {
                    found = it->index;
                    break;
                }
            }
        }
    }
    return found;
}

} // namespace

// Every pair i < j in order, each seeing what the pairs before it changed.
// Only walker i of a pair moves, so while i is handled every walker after it
// still stands where the frame left it: the pairs that can act are found
// among the walkers at rest near walker i, in index order, instead of by
// trying every pair, which a level with thousands of walkers could not
// afford in a frame.
void separate_walkers()
{
    std::vector<Placed> resting;
    for (int i = 0; i < walkers.count(); i++) {
        if (walkers[i].vy == 0) {
            resting.push_back({ square_of(walkers[i].x), square_of(walkers[i].y), i });
        }
    }
    std::sort(resting.begin(), resting.end(), before);

    for (int i = 0; i < walkers.count(); i++) {
        if (walkers[i].vy != 0) {
            continue;
        }
        int j = next_overlap(resting, i, i);
        while (j >= 0) {
            Walker& a = walkers[i];
            Walker& b = walkers[j];
            a.x = a.x < b.x ? b.x - body_size : b.x + body_size;
            turn_around(a);
            turn_around(b);
            j = next_overlap(resting, i, j);
        }
    }
}
