// What the menu screens and the setup screen share: the tiled background
// and the back button, both at the same place on every screen that has them.
#pragma once

#include "core/ui.h"

// The background tile over the whole screen, 11 columns by 6 rows.
void draw_tile_background();

// A button's image, drawn at its box.
void draw_button(int slot, const Box& box);

// The back button in the lower left corner.
constexpr Box back_button { 0, 208, 32, 32 };
