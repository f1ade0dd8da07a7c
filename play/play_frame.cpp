// One frame of play logic, in its fixed order.
#include "core/game.h"
#include "core/state.h"
#include "play/play.h"

void update_play() {}
