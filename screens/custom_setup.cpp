// The custom-level setup: MAKE a new grid or PLAY a saved custom level.
#include "core/game.h"
#include "core/state.h"

void custom_setup_screen() {}
