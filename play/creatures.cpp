// Carriers, enemies, toggle blocks, coin animation and score popups.
#include "core/state.h"
#include "play/play.h"

void update_toggle_blocks() {}

void update_coins() {}

void update_score_popups() {}

void update_carriers() {}

void update_enemies() {}
