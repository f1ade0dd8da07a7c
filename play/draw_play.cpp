// The play screen, drawn over the level background every frame.
#include "core/game.h"
#include "core/state.h"

void draw_play() {}
