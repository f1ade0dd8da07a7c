// The walkers: commands, walking, falling, riding, dying, pickups.
#include "core/state.h"
#include "play/play.h"

void update_walkers() {}

void separate_walkers() {}
