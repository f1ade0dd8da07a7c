// The walkers: doors, commands, walking, falling, riding, dying, pickups.
#include "core/state.h"
#include "play/play.h"
#include "play/record_squares.h"

#include <algorithm>
#include <vector>

namespace {

const float walk_speed = 0.5f;
const float gravity = 0.5f;
const float fall_speed_cap = 5;
const float spring_walk_vy = -5;
const float spring_fall_vy = -5.5f;
const float struck_vy = -5;
const float popup_frames = 50;

// The walker's feet: the pixel row just under its box, from 8 to 19 pixels
// right of its left edge.
const float feet_left = 8;
const float feet_width = body_size - feet_left;
const float feet_height = 1;
// An enemy meets the walker's box less its bottom row.
const float struck_height = body_size - 1;
// The spring probe lies one pixel in from the walker's back edge.
const float spring_inset = 1;

// Carriers, enemies, coins and hammers stand still through the walker step:
// each step places them once, at its start. A coin or hammer picked up is marked
// and leaves its array when the step ends, keeping the order of the rest.
struct StillRecords {
    std::vector<Placed> carriers;
    std::vector<Placed> enemies;
    std::vector<Placed> coins;
    std::vector<Placed> hammers;
    std::vector<char> coin_taken;
    std::vector<char> hammer_taken;
};

void add_popup(const Walker& w, const char* text)
{
    ScorePopup popup;
    popup.x = w.x;
    popup.y = w.y;
    popup.timer = popup_frames;
    popup.text = text;
    score_popups.append(popup);
}

// A walker whose right edge stands in a door is saved, dying or not.
bool saved_at_door(int i)
{
    Walker& w = walkers[i];
    if (door_here(w.x + body_last_pixel, w.y) == 0) {
        return false;
    }
    score += 1000;
    walkers_saved += 1;
    add_popup(w, "1000");
    return true;
}

// The three command boxes beside and on the walker, each a body wide. Each
// asks for the walker's own latch, so a held press commands it once.
void take_commands(Walker& w)
{
    float mx = mouse_x + camera_x;
    float my = mouse_y + camera_y;
    if (mouse_button1 != 0) {
        bool in_row = w.y < my && my < w.y + body_size;
        // A carrier or a belt drives the walker: only the stop box reaches it.
        bool free_to_go = w.carry_dir == 0 && w.on_belt == 0;
        float volume = static_cast<float>(static_cast<double>(sound_volume) * 0.9);
        if (w.command_latch == 0 && in_row && free_to_go && w.x + body_size < mx
            && mx < w.x + 2 * body_size) {
            w.dir = 1;
            w.facing = 1;
            sound_play(sound_command, 0, volume);
            w.command_latch = 1;
        }
        if (w.command_latch == 0 && in_row && free_to_go && w.x - body_size < mx && mx < w.x) {
            w.dir = -1;
            w.facing = -1;
            sound_play(sound_command, 0, volume);
            w.command_latch = 1;
        }
        if (w.command_latch == 0 && in_row && w.x < mx && mx < w.x + body_size) {
            w.dir = 0;
            walking_sound_flag = 0;
            w.command_latch = 1;
        }
    }
    if (mouse_button1 == 0) {
        w.command_latch = 0;
    }
}

// The level's edges turn the walker; below the bottom it is lost.
bool fell_out(int i)
{
    Walker& w = walkers[i];
    const float right_bound = far_bound(level_width);
    if (w.x < near_bound) {
        w.x = near_bound;
        turn_around(w);
    }
    if (w.x > right_bound) {
        w.x = right_bound;
        turn_around(w);
    }
    if (w.y < near_bound) {
        w.y = near_bound;
        w.vy = 0;
    }
    if (w.y > far_bound(level_height)) {
        walkers_alive -= 1;
        return true;
    }
    return false;
}

// The first carrier under the walker's feet carries it.
void find_carrier(Walker& w, const StillRecords& still)
{
    if (carriers.count() == 0) {
        return;
    }
    const float feet_x = w.x + feet_left;
    const float feet_y = w.y + body_size;
    for (int c : records_near(still.carriers, feet_x, feet_y, feet_width, feet_height)) {
        Carrier& carrier = carriers[c];
        if (boxes_meet(feet_x, feet_y, feet_width, feet_height, carrier.x, carrier.y, body_size, body_size)
            != 0) {
            w.carry_dir = carrier.dir;
            if (carrier.dir == 1 || carrier.dir == -1) {
                w.facing = carrier.dir;
                w.dir = 0;
            }
            w.on_carrier = 1;
            walking_sound_flag = 0;
            return;
        }
    }
    w.carry_dir = 0;
    w.on_carrier = 0;
}

// Walking. The side is fixed once; every probe then takes the current
// x and dir, so after a turn the later probes look behind the walker.
void walk(Walker& w)
{
    bool right = w.dir == 1;
    float ahead = right ? 0.0f : body_last_pixel;
    auto wall = [&]() { return solid_beside(w.x + ahead, w.y, w.dir) != 0; };
    auto spikes = [&]() { return spikes_beside(w.x + ahead, w.y, w.dir) != 0; };
    // The left snap rounds x + 2: a left walker meets its wall at 20k + 0.5.
    auto snap = [&]() { w.x = cell_edge(right ? w.x : w.x + 2); };

    walking_sound_flag = 1;
    if (wall()) {
        if (w.bounced == 0) {
            snap();
        }
        // As far up as the box reaches down: the cell above the walker's.
        if (solid_beside(w.x + ahead, w.y - body_last_pixel, w.dir) == 0) {
            if (w.bounced == 0 && w.in_air == 0) {
                w.jumping = 1;
                w.vy = w.jump_speed;
            }
        } else if (w.bounced == 0) {
            turn_around(w);
        }
    }
    if (spikes() && w.in_air == 0 && w.bounced == 0) {
        snap();
        turn_around(w);
    }
    if (spring_here(w.x + (right ? spring_inset : body_last_pixel - spring_inset), w.y) != 0) {
        w.vx = 0;
        w.vy = spring_walk_vy;
        w.bounced = 1;
    }
    if (!wall() && !spikes() && w.bounced == 0 && w.dying == 0) {
        w.vx = right ? walk_speed : -walk_speed;
    }
}

// Riding, walking or standing.
void walk_or_ride(Walker& w)
{
    if (w.carry_dir != 0 || w.dying != 0) {
        if (w.carry_dir == 1) {
            w.vx = walk_speed;
        } else if (w.carry_dir == -1) {
            w.vx = -walk_speed;
        }
    } else if (w.dir == 1 || w.dir == -1) {
        walk(w);
    } else if (w.on_belt == 0) {
        w.vx = 0;
    }
}

// Falling without a floor or carrier, landing on one.
void fall_or_land(Walker& w)
{
    if (solid_below(w.x + body_middle, w.y) == 0 && w.on_carrier != 1) {
        w.vy += gravity;
        w.in_air = 1;
        walking_sound_flag = 0;
        if (w.jumping != 1) {
            w.dir = 0;
        }
        return;
    }
    if (w.vy > 0 && w.dying == 0) {
        w.vy = 0;
        w.bounced = 0;
        if (w.dir != 0) {
            walking_sound_flag = 1;
        }
        w.jumping = 0;
        w.dir = w.facing;
    }
    w.in_air = 0;
    w.y = cell_edge(w.y);
    if (w.on_belt == 1) {
        w.on_belt = 0;
        w.dir = w.facing;
    }
}

// The cell under the walker's middle, each test seeing the vy the one
// before it left.
void cell_beneath(Walker& w)
{
    float mid = w.x + body_middle;
    if (spring_below(mid, w.y) != 0 && w.vy > 0) {
        w.vy = spring_fall_vy;
    }
    if (spikes_below(mid, w.y) != 0 && w.vy > 0) {
        w.dying = 1;
        w.vy = 0;
    }
    if (on_conveyor(mid, w.y) != 0) {
        if (w.vy > 0 && w.dying == 0) {
            w.jumping = 0;
            w.vy = 0;
            w.bounced = 0;
        }
        w.in_air = 0;
        w.y = cell_edge(w.y);
        w.facing = belt_direction;
        w.dir = belt_direction;
        w.on_belt = 1;
    }
}

// An enemy kills a walker without a hammer; one with a hammer strikes
// it instead.
void meet_enemies(Walker& w, const StillRecords& still)
{
    for (int e : records_near(still.enemies, w.x, w.y, body_size, struck_height)) {
        Enemy& enemy = enemies[e];
        if (boxes_meet(w.x, w.y, body_size, struck_height, enemy.x, enemy.y, body_size, body_size) == 0) {
            continue;
        }
        if (w.has_hammer == 0) {
            if (w.dying == 0) {
                w.dying = 1;
                w.vy = struck_vy;
            }
        } else if (enemy.dying == 0) {
            enemy.dying = 1;
            enemy.vy = struck_vy;
        }
    }
}

// The fall speed cap, then the dying count.
bool died(int i)
{
    Walker& w = walkers[i];
    if (w.vy > fall_speed_cap) {
        w.vy = fall_speed_cap;
    }
    if (w.dying != 1) {
        return false;
    }
    w.vx = 0;
    if (w.death_timer > 0) {
        w.death_timer -= 1;
        return false;
    }
    walkers_alive -= 1;
    return true;
}

bool touches(const Walker& w, float x, float y)
{
    return boxes_meet(w.x, w.y, body_size, body_size, x, y, body_size, body_size) != 0;
}

// Coins and hammers under the walker's box.
void pick_up(Walker& w, StillRecords& still)
{
    for (int c : records_near(still.coins, w.x, w.y, body_size, body_size)) {
        if (still.coin_taken[static_cast<size_t>(c)] != 0 || !touches(w, coins[c].x, coins[c].y)) {
            continue;
        }
        score += 100;
        sound_play(sound_coin, 0, sound_volume);
        add_popup(w, "100");
        still.coin_taken[static_cast<size_t>(c)] = 1;
    }
    for (int h : records_near(still.hammers, w.x, w.y, body_size, body_size)) {
        if (still.hammer_taken[static_cast<size_t>(h)] != 0 || !touches(w, hammers[h].x, hammers[h].y)) {
            continue;
        }
        w.has_hammer = 1;
        still.hammer_taken[static_cast<size_t>(h)] = 1;
    }
}

void move_by_speed(Walker& w)
{
    w.x += w.vx;
    w.y += w.vy;
}

// One walker's turn after the door test, in the order the rules take it;
// false when it leaves the array.
bool update_walker(int i, StillRecords& still)
{
    take_commands(walkers[i]);
    if (fell_out(i)) {
        return false;
    }
    Walker& w = walkers[i];
    find_carrier(w, still);
    walk_or_ride(w);
    fall_or_land(w);
    cell_beneath(w);
    meet_enemies(w, still);
    if (died(i)) {
        return false;
    }
    pick_up(w, still);
    move_by_speed(w);
    return true;
}

} // namespace

void update_walkers()
{
    StillRecords still;
    still.carriers = place_records(carriers);
    still.enemies = place_records(enemies);
    still.coins = place_records(coins);
    still.hammers = place_records(hammers);
    still.coin_taken.assign(static_cast<size_t>(coins.count()), 0);
    still.hammer_taken.assign(static_cast<size_t>(hammers.count()), 0);

    // No step of a walker reads another walker or its place in the array, so
    // the walkers that leave can be taken out all together, the frame
    // looking as if each had been deleted as it left.
    walkers.remove_where([&still](int i) { return saved_at_door(i) || !update_walker(i, still); });
    coins.remove_marked(still.coin_taken);
    hammers.remove_marked(still.hammer_taken);
}
