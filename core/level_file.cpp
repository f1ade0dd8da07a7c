// Level files: reading a level into play, writing the editor's grid.
#include "core/game.h"
#include "core/state.h"

void load_level() {}

void save_level() {}

void clear_level() {}
