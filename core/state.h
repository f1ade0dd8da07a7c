// All game state: global, plain, alive for the whole run. Every value is a
// 32-bit float compared exactly; a float becomes a whole number by truncation
// toward zero.
#pragma once

#include "core/codes.h"
#include "core/state_list.h"
#include "platform/platform.h"

#include <climits>
#include <cstddef>
#include <new>
#include <string>
#include <vector>

// ---------------------------------------------------------------- records

// Every number field starts at its value in the list.
#define RECORD_FIELD(name, start) float name = start;

struct Walker {
    WALKER_FIELDS(RECORD_FIELD)
};

struct Coin {
    COIN_FIELDS(RECORD_FIELD)
};

struct Carrier {
    CARRIER_FIELDS(RECORD_FIELD)
};

struct Enemy {
    ENEMY_FIELDS(RECORD_FIELD)
};

struct Hammer {
    HAMMER_FIELDS(RECORD_FIELD)
};

// Records are values: a copy owns its own text.
struct ScorePopup {
    SCORE_POPUP_FIELDS(RECORD_FIELD)
    std::string text;
};

#undef RECORD_FIELD

// How remove_where takes out the records that leave. The game takes them out
// at once, in one pass over the array. One by one, each is deleted as it is
// found and every later record moves down a place: the same records in the
// same order, at a cost that grows with the square of the records in a frame
// where thousands leave. The tests play both ways and compare.
enum class Removal { at_once, one_by_one };
inline Removal record_removal = Removal::at_once;

// An ordered, growable array of records with the game's index rule: an index
// from 0 to count - 1 is valid, anything else ends the program.
template <typename Record> struct RecordArray {
    std::vector<Record> items;

    int count() const { return static_cast<int>(items.size()); }

    Record& operator[](int i)
    {
        if (i < 0 || i >= count()) {
            fatal_error(fatal_index_outside);
        }
        return items[static_cast<size_t>(i)];
    }

    void append(const Record& record)
    {
        try {
            items.push_back(record);
        } catch (const std::bad_alloc&) {
            fatal_error(fatal_no_memory);
        }
    }

    // Later elements move down one place, keeping their order.
    void remove(int i)
    {
        if (i < 0 || i >= count()) {
            fatal_error(fatal_delete_outside);
        }
        items.erase(items.begin() + i);
    }

    // Asks `leaves(i)` about every record in order, i being the record's
    // index at that moment, and takes out each one it answers true for; the
    // rest keep their order. `leaves` may change record i, and must not look
    // at the others: at once, the records before i are being moved down
    // while it runs.
    template <typename Leaves> void remove_where(Leaves leaves)
    {
        if (record_removal == Removal::one_by_one) {
            int i = 0;
            while (i < count()) {
                if (leaves(i)) {
                    remove(i);
                } else {
                    i++;
                }
            }
            return;
        }
        size_t kept = 0;
        for (size_t i = 0; i < items.size(); i++) {
            if (leaves(static_cast<int>(i))) {
                continue;
            }
            if (kept != i) {
                items[kept] = std::move(items[i]);
            }
            kept++;
        }
        items.erase(items.begin() + static_cast<std::ptrdiff_t>(kept), items.end());
    }

    // Takes out the records whose mark is not 0, marks[k] standing for the
    // record at k before any left.
    void remove_marked(const std::vector<char>& marks)
    {
        size_t k = 0;
        remove_where([&](int) {
            const bool marked = k < marks.size() && marks[k] != 0;
            k++;
            return marked;
        });
    }

    void remove_all()
    {
        remove_where([](int) { return true; });
    }
};

// ---------------------------------------------------------------- constants

// Known to the compiler, so that sizes written from them are constants too.
#define DEFINE_CONSTANT(name, value) inline constexpr float name = value;
GAME_CONSTANTS(DEFINE_CONSTANT)
#undef DEFINE_CONSTANT

// tile_size as a whole number, for the platform's boxes and for offsets in
// whole pixels.
constexpr int tile_pixels = static_cast<int>(tile_size);

// ---------------------------------------------------------------- scalars

#define DECLARE_SCALAR(name, start) extern float name;
GAME_SCALARS(DECLARE_SCALAR)
#undef DECLARE_SCALAR

// ---------------------------------------------------------------- grids

#define DECLARE_GRID(name) extern NumArray name;
GAME_GRIDS(DECLARE_GRID)
#undef DECLARE_GRID

// ---------------------------------------------------------------- arrays

#define DECLARE_RECORD_ARRAY(Record, name, fields) extern RecordArray<Record> name;
GAME_RECORD_ARRAYS(DECLARE_RECORD_ARRAY)
#undef DECLARE_RECORD_ARRAY

// Puts every global back to its start value: the scalars as listed, the
// grids without elements, the record arrays empty, records removed at once.
// Tests start from here.
void reset_game_state();

// ---------------------------------------------------------------- numbers

// Truncation toward zero, the only way a game number becomes a whole one.
// Values beyond the int range saturate instead of being undefined. Inline:
// the editor and the play screen call it for every cell they draw.
inline int to_int(float value)
{
    if (value != value) { // NaN
        return 0;
    }
    if (value >= 2147483520.0f) {
        return INT_MAX;
    }
    if (value <= -2147483648.0f) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}
