// How a belt cell is drawn from its neighbours, the same in play and in the
// editor: a run of belts shows a left end, middle pieces and a right end; a
// lone belt cell shows both ends, the left one on top.
#pragma once

#include "platform/platform.h"

inline void draw_belt_pieces(bool left_is_belt, bool right_is_belt, int middle_slot, int right_end_slot,
    int left_end_slot, int x, int y)
{
    if (left_is_belt && right_is_belt) {
        sprite_draw(middle_slot, x, y);
    }
    if (!right_is_belt) {
        sprite_draw(right_end_slot, x, y);
    }
    if (!left_is_belt) {
        sprite_draw(left_end_slot, x, y);
    }
}
