// Every global of the game, defined from the one list in state_list.h.
#include "core/state.h"

#include <climits>
#include <cmath>

// Each listed scalar becomes a global float set to its start value converted to float, which
// matches the extern declaration state.h makes from the same list.
#define DEFINE_SCALAR(name, start) float name = start;
GAME_SCALARS(DEFINE_SCALAR)
#undef DEFINE_SCALAR

#define DEFINE_GRID(name) NumArray name;
GAME_GRIDS(DEFINE_GRID)
#undef DEFINE_GRID

#define DEFINE_RECORD_ARRAY(Record, name, fields) RecordArray<Record> name;
GAME_RECORD_ARRAYS(DEFINE_RECORD_ARRAY)
#undef DEFINE_RECORD_ARRAY

void reset_game_state()
{
// This assigns the same start expression the definition used, so after a reset each scalar equals
// its value at program start.
#define RESET_SCALAR(name, start) name = start;
    GAME_SCALARS(RESET_SCALAR)
#undef RESET_SCALAR
#define RESET_GRID(name) name = NumArray {};
    GAME_GRIDS(RESET_GRID)
#undef RESET_GRID
#define RESET_RECORD_ARRAY(Record, name, fields) name.items.clear();
    GAME_RECORD_ARRAYS(RESET_RECORD_ARRAY)
#undef RESET_RECORD_ARRAY
    record_removal = Removal::at_once;
}
