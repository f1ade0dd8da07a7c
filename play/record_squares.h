// Records found by the 20-pixel squares of the level their boxes start in.
#pragma once

#include "core/state.h"

#include <algorithm>
#include <vector>

// The 20-pixel square of the level that holds a truncated coordinate. Two
// boxes of at most 20 x 20 that share a pixel lie in the same or
// neighbouring squares.
inline long long square_of(long long pixel)
{
    constexpr long long side = tile_pixels;
    return pixel >= 0 ? pixel / side : -((-pixel + side - 1) / side);
}

inline long long square_of(float v)
{
    return square_of(static_cast<long long>(to_int(v)));
}

// A record by the square its box starts in, sorted by square and then by
// place in its array, so the records near a point are found without
// visiting them all: a level file may hold thousands of walkers, coins and
// creatures, and every walker meets every one of them in a frame.
struct Placed {
    long long column;
    long long row;
    int index;
};

// An object rather than a function, so that the searches and sorts, which
// run many times a frame in a crowded level, compare inline instead of
// through a pointer.
inline constexpr auto before = [](const Placed& a, const Placed& b) {
    if (a.column != b.column) {
        return a.column < b.column;
    }
    if (a.row != b.row) {
        return a.row < b.row;
    }
    return a.index < b.index;
};

template <typename Record> std::vector<Placed> place_records(RecordArray<Record>& records)
{
    std::vector<Placed> placed;
    for (int i = 0; i < records.count(); i++) {
        placed.push_back({ square_of(records[i].x), square_of(records[i].y), i });
    }
    std::sort(placed.begin(), placed.end(), before);
    return placed;
}

// In array order, every record whose 20 x 20 box may share a pixel with the
// box at (x, y) of size w x h; the caller makes the exact test.
inline std::vector<int> records_near(const std::vector<Placed>& placed, float x, float y, float w, float h)
{
    const long long left = to_int(x);
    const long long top = to_int(y);
    std::vector<int> near;
    for (long long c = square_of(left) - 1; c <= square_of(left + to_int(w) - 1); c++) {
        for (long long r = square_of(top) - 1; r <= square_of(top + to_int(h) - 1); r++) {
            auto it = std::lower_bound(placed.begin(), placed.end(), Placed { c, r, 0 }, before);
            for (; it != placed.end() && it->column == c && it->row == r; ++it) {
                near.push_back(it->index);
            }
        }
    }
    std::sort(near.begin(), near.end());
    return near;
}
