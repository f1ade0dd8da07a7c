// Main menu, level select and the end-of-level score screen.
#include "core/game.h"
#include "core/state.h"

void main_menu_screen() {}

void level_select_screen() {}

void score_screen() {}
