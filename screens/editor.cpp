// The grid editor that paints and saves custom levels.
#include "core/game.h"
#include "core/state.h"

void run_editor() {}
