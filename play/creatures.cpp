// Carriers, enemies, toggle blocks, coin animation and score popups.
#include "core/state.h"
#include "play/play.h"

namespace {

const float creature_speed = 0.5f;
const float carrier_turn_pause = 60;
const float anim_delay = 7;
// A struck enemy this near the top has risen out of the level.
const float risen_out_y = 5;

// Where an edge turns a carrier or an enemy: one pixel further in than the
// bound it passed.
const float left_turn_x = near_bound + 1;

// Both steps are exact for every width that holds a cell, so this is
// level_width * 20 - 22 to the bit.
float right_turn_x()
{
    return far_bound(level_width) - 1;
}

void turn_carrier(Carrier& carrier, float x, float next_dir)
{
    carrier.x = x;
    carrier.next_dir = next_dir;
    carrier.pause_timer = carrier_turn_pause;
    carrier.dir = 0;
}

// The turn keeps the old speed, so the carrier still moves once after the
// snap; the next update, standing, stops it.
// Unlike an enemy, a carrier probes right from a pixel left of its box and snaps left a pixel further.
void move_carrier(Carrier& carrier)
{
    if (carrier.dir == 1) {
        if (solid_beside(carrier.x - 1, carrier.y, 1) != 0) {
            turn_carrier(carrier, cell_edge(carrier.x), -1);
        } else if (carrier.x > far_bound(level_width)) {
            turn_carrier(carrier, right_turn_x(), -1);
        } else {
            carrier.vx = creature_speed;
        }
    } else if (carrier.dir == -1) {
        if (solid_beside(carrier.x + body_last_pixel, carrier.y, -1) != 0) {
            turn_carrier(carrier, cell_edge(carrier.x) - 1, 1);
        } else if (carrier.x < near_bound) {
            turn_carrier(carrier, left_turn_x, 1);
        } else {
            carrier.vx = -creature_speed;
        }
    } else {
        carrier.vx = 0;
    }
    carrier.x += carrier.vx;
}

// A wall sets dir and facing away from it, where an edge negates them.
void face(Enemy& enemy, float way)
{
    enemy.dir = way;
    enemy.facing = way;
}

void walk_enemy(Enemy& enemy)
{
    if (enemy.dir == 1) {
        if (solid_beside(enemy.x, enemy.y, 1) != 0) {
            enemy.x = cell_edge(enemy.x);
            face(enemy, -1);
        } else {
            enemy.vx = creature_speed;
        }
    } else if (enemy.dir == -1) {
        if (solid_beside(enemy.x + body_last_pixel, enemy.y, -1) != 0) {
            enemy.x = cell_edge(enemy.x);
            face(enemy, 1);
        } else {
            enemy.vx = -creature_speed;
        }
    }
}

// Dying enemies rise through these too.
void enemy_edges(Enemy& enemy)
{
    if (enemy.x < near_bound) {
        enemy.x = left_turn_x;
        turn_around(enemy);
    }
    if (enemy.x > far_bound(level_width)) {
        enemy.x = right_turn_x();
        turn_around(enemy);
    }
}

} // namespace

// Every press while the level runs uses up this latch, whatever lies under
// the pointer; outside a small level's grid nothing is read or written.
void update_toggle_blocks()
{
    if (mouse_button1 != 0 && block_click_latch == 0) {
        int column = 0;
        int row = 0;
        if (pointer_cell(column, row)) {
            float& cell = tile_grid.at(column, row);
            if (holds(cell, cell_toggle_slot) && blocks_placed < blocks_total) {
                cell = static_cast<float>(cell_toggle_block);
                blocks_placed += 1;
            } else if (holds(cell, cell_toggle_block) && blocks_placed > 0) {
                cell = static_cast<float>(cell_toggle_slot);
                blocks_placed -= 1;
            }
        }
        block_click_latch = 1;
    }
    if (mouse_button1 == 0) {
        block_click_latch = 0;
    }
}

void update_coins()
{
    for (int i = 0; i < coins.count(); ++i) {
        Coin& coin = coins[i];
        // Unlike step_animation, the frame wraps only when it steps, tested before it grows.
        if (coin.anim_timer > 0) {
            coin.anim_timer -= 1;
        } else {
            coin.anim_frame = coin.anim_frame < coin.last_frame ? coin.anim_frame + 1 : 0;
            coin.anim_timer = anim_delay;
        }
    }
}

void update_score_popups()
{
    score_popups.remove_where([](int i) {
        if (score_popups[i].timer > 0) {
            score_popups[i].timer -= 1;
            return false;
        }
        return true;
    });
}

void update_carriers()
{
    for (int i = 0; i < carriers.count(); ++i) {
        Carrier& carrier = carriers[i];
        if (carrier.pause_timer > 0) {
            carrier.pause_timer -= 1;
        } else {
            carrier.pause_timer = 0;
            carrier.dir = carrier.next_dir;
        }
        step_animation(carrier, anim_delay);
        move_carrier(carrier);
    }
}

// A struck enemy that has risen out of the level leaves its array.
void update_enemies()
{
    enemies.remove_where([](int i) {
        Enemy& enemy = enemies[i];
        if (enemy.dying == 0) {
            walk_enemy(enemy);
        }
        enemy_edges(enemy);
        step_animation(enemy, anim_delay);
        if (enemy.dying == 1) {
            enemy.vx = 0;
            if (enemy.y < risen_out_y) {
                return true;
            }
        }
        enemy.x += enemy.vx;
        enemy.y += enemy.vy;
        return false;
    });
}
