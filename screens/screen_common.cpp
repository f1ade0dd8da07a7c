// Helpers shared by the menu screens and the setup screen.
#include "screens/screen_common.h"

#include "core/state.h"

void draw_button(int slot, const Box& box)
{
    sprite_draw(slot, box.x, box.y);
}

void draw_tile_background()
{
    for (int i = 0; i <= 10; ++i) {
        for (int j = 0; j <= 5; ++j) {
            sprite_draw(sprite_background_tile, 32 * i, 40 * j);
        }
    }
}
