// Seeded random input for long runs: short sequences of presses on the known
// buttons that lead into every mode, with random presses, drags and keys
// between them. The quit button is kept clear except at the very end.
#include "soak_script.h"

#include <algorithm>
#include <random>
#include <sstream>

namespace {

struct Box {
    int x, y, w, h;
};

bool inside(const Box& box, int x, int y)
{
    return x >= box.x && x < box.x + box.w && y >= box.y && y < box.y + box.h;
}

// The buttons of the screens, in screen pixels.
const Box screen_box { 0, 0, 320, 240 };
const Box menu_play { 32, 160, 64, 64 };
const Box menu_editor { 128, 160, 64, 64 };
const Box menu_quit { 224, 160, 64, 64 };
const Box level_buttons[6] = { { 80, 100, 40, 40 }, { 140, 100, 40, 40 }, { 200, 100, 40, 40 },
    { 80, 150, 40, 40 }, { 140, 150, 40, 40 }, { 200, 150, 40, 40 } };
const Box back_button { 0, 208, 32, 32 };
const Box ok_button { 288, 208, 32, 32 };
// The score screen's OK, below the level-5 button of the level select so
// that a press meant for it changes nothing there.
const Box score_ok { 144, 190, 32, 18 };
const Box tab_make { 64, 176, 64, 32 };
const Box tab_play { 192, 176, 64, 32 };
const Box slot_up { 32, 72, 32, 32 };
const Box slot_down { 32, 136, 32, 32 };
const Box width_up { 128, 72, 32, 32 };
const Box width_down { 128, 136, 32, 32 };
const Box height_up { 224, 72, 32, 32 };
const Box height_down { 224, 136, 32, 32 };
const Box ready_box { 96, 88, 128, 64 };
// The part of "Ready?" over which no other screen has a button.
const Box ready_clear { 160, 88, 64, 12 };

const int all_keys[] = { 1, 15, 42, 54, 200, 201, 203, 205, 208, 209 };
const int scroll_keys[] = { 200, 203, 205, 208 };
constexpr int size_bound = 1022;

class Writer {
public:
    Writer(uint64_t seed, SoakScript& script)
        : rng_(seed)
        , script_(script)
    {
    }

    int below(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
    int between(int low, int high) { return low + below(high - low + 1); }
    bool chance(int percent) { return below(100) < percent; }

    // The present pointer and keys hold for `passes` passes.
    void hold(int passes)
    {
        script_.lines.push_back(SoakLine { script_.passes, x_, y_, button_, keys_ });
        script_.passes += std::max(passes, 1);
    }

    void point_in(const Box& box, bool quit_allowed = false)
    {
        // The box may overlap the quit button; a few tries find a point clear of it.
        for (int attempt = 0; attempt < 64; ++attempt) {
            x_ = box.x + below(box.w);
            y_ = box.y + below(box.h);
            if (quit_allowed || !inside(menu_quit, x_, y_)) {
                return;
            }
        }
        x_ = 0;
        y_ = 0;
    }

    void idle(int passes)
    {
        button_ = 0;
        keys_.clear();
        hold(passes);
    }

    // Press and release; now and then the press lasts, to test the latches.
    void click(const Box& box, bool quit_allowed = false)
    {
        keys_.clear();
        point_in(box, quit_allowed);
        button_ = 0;
        if (chance(30)) {
            hold(1); // the pointer comes first, then the press
        }
        button_ = 1;
        hold(chance(5) ? between(20, 90) : between(1, 3));
        // Released for at least two passes: a press that changes the mode
        // leaves the latch set, and the pass of a mode change (6, 0, 2)
        // runs no screen that would clear it.
        button_ = 0;
        hold(between(2, 4));
    }

    // The fastest press and release, for long runs of steps.
    void tap(const Box& box)
    {
        keys_.clear();
        point_in(box);
        button_ = 1;
        hold(1);
        button_ = 0;
        hold(1);
    }

    void key(int code, int passes)
    {
        button_ = 0;
        keys_ = { code };
        hold(passes);
        keys_.clear();
        hold(between(1, 2));
    }

    // A press anywhere (clear of quit) that wanders for a while.
    void drag(int steps)
    {
        keys_.clear();
        point_in(screen_box);
        button_ = 1;
        for (int i = 0; i < steps; ++i) {
            hold(between(1, 3));
            x_ = std::clamp(x_ + between(-24, 24), 0, 319);
            y_ = std::clamp(y_ + between(-24, 24), 0, 239);
            if (inside(menu_quit, x_, y_)) {
                point_in(screen_box);
            }
        }
        hold(1);
        button_ = 0;
        hold(between(1, 3));
    }

    void random_key()
    {
        const int code = all_keys[below(10)];
        button_ = chance(20) ? 1 : 0;
        keys_ = { code };
        if (chance(15)) {
            keys_.push_back(all_keys[below(10)]); // two at once: 201 and 209 give 1
        }
        hold(between(1, 40));
        keys_.clear();
        button_ = 0;
        hold(between(1, 3));
    }

    void chaos(int actions)
    {
        const Box* targets[] = { &menu_play, &menu_editor, &back_button, &ok_button, &score_ok, &tab_make,
            &tab_play, &slot_up, &slot_down, &width_up, &width_down, &height_up, &height_down, &ready_box,
            &level_buttons[below(6)] };
        for (int i = 0; i < actions; ++i) {
            const int roll = below(100);
            if (roll < 30) {
                click(screen_box);
            } else if (roll < 45) {
                drag(between(2, 30));
            } else if (roll < 80) {
                random_key();
            } else if (roll < 95) {
                click(*targets[below(sizeof targets / sizeof targets[0])]);
            } else {
                idle(between(10, 120));
            }
        }
    }

    // From any screen back to the main menu: leave play or the editor, pass
    // the score screen, then back out of the level select or the setup.
    void go_home()
    {
        // Play answers the leave key only once "Ready?" is gone, and a level
        // that is lost the moment it starts is loaded again: so press the
        // box with the key held, the leave then comes in the next pass.
        point_in(ready_clear);
        keys_ = { 1 };
        button_ = 1;
        hold(between(2, 3));
        button_ = 0;
        hold(between(1, 2));
        keys_.clear();
        hold(1);
        click(score_ok);
        click(back_button);
        click(back_button);
    }

    // What a player does in a level: commands near walkers (wherever they
    // are), scrolling, volume, belt switches, and waiting.
    void play_for(int actions)
    {
        for (int i = 0; i < actions; ++i) {
            const int roll = below(100);
            if (roll < 35) {
                click(screen_box);
            } else if (roll < 55) {
                idle(between(20, 200));
            } else if (roll < 75) {
                key(scroll_keys[below(4)], between(5, 120));
            } else if (roll < 85) {
                key(chance(50) ? 201 : 209, between(1, 3));
            } else if (roll < 95) {
                drag(between(2, 10));
            } else {
                random_key();
            }
        }
    }

    void play_builtin()
    {
        click(menu_play);
        click(level_buttons[below(6)]);
        click(ready_box);
        play_for(between(5, 25));
        go_home();
    }

    // Pick a slot on the PLAY page (slot 1 after the editor entry).
    void choose_play_slot()
    {
        click(tab_play);
        // Slot 0 most often: the editor seldom writes it, so a level put
        // there before the run stays to be played.
        const int slot = chance(40) ? 0 : below(7);
        // The PLAY page has its one value box where MAKE has the width's.
        if (slot == 0) {
            click(width_down);
        }
        for (int i = 1; i < slot; ++i) {
            click(width_up);
        }
    }

    void play_custom()
    {
        click(menu_editor);
        choose_play_slot();
        click(ok_button);
        click(ready_box);
        // Long enough for a walker that falls into a door to be saved and
        // its popup to go, which wins the level.
        idle(between(60, 140));
        click(score_ok);
        if (chance(40)) {
            play_for(between(2, 10));
        }
        go_home();
    }

    void edit_at_small_sizes()
    {
        click(menu_editor);
        click(tab_make);
        const Box* steppers[] = { &slot_up, &slot_down, &width_up, &width_down, &height_up, &height_down };
        const int steps = between(0, 12);
        for (int i = 0; i < steps; ++i) {
            click(*steppers[below(6)]);
        }
        click(ok_button);
        edit_for(between(10, 40));
        key(1, between(1, 3));
        if (chance(50)) {
            // Play what was just saved: the slot carries over to the PLAY page.
            click(tab_play);
            click(ok_button);
            click(ready_box);
            play_for(between(2, 8));
        }
        go_home();
    }

    void edit_for(int actions)
    {
        for (int i = 0; i < actions; ++i) {
            const int roll = below(100);
            if (roll < 35) {
                drag(between(2, 40));
            } else if (roll < 55) {
                key(chance(60) ? 54 : 42, between(1, 3));
                idle(between(1, 40)); // the preview holds the tool keys back for 30 passes
            } else if (roll < 70) {
                key(scroll_keys[below(4)], between(5, 100));
            } else if (roll < 85) {
                key(15, chance(15) ? between(5, 20) : between(1, 2));
            } else if (roll < 95) {
                click(screen_box);
            } else {
                random_key();
            }
        }
    }

    // The editor at its upper bound: both sizes raised past 1022 (the raise
    // boxes stop there), painted with every tool, scrolled, saved, played.
    void grow_edit_and_play()
    {
        click(menu_editor);
        click(tab_make);
        for (int i = 0; i < size_bound - 16 + 3; ++i) {
            tap(width_up);
        }
        for (int i = 0; i < size_bound - 12 + 3; ++i) {
            tap(height_up);
        }
        click(ok_button);
        for (int tool = 0; tool < 16; ++tool) {
            key(54, 1);
            idle(32);
            drag(between(3, 10));
        }
        key(205, between(100, 200));
        key(208, between(100, 200));
        edit_for(between(4, 8));
        key(15, 1);
        key(1, 1);
        click(tab_play);
        click(ok_button);
        click(ready_box);
        play_for(between(3, 6));
        idle(100);
        go_home();
    }

private:
    std::mt19937_64 rng_;
    SoakScript& script_;
    int x_ = 0;
    int y_ = 0;
    int button_ = 0;
    std::vector<int> keys_;
};

} // namespace

SoakScript make_soak_script(SoakProfile profile, uint64_t seed, int passes)
{
    SoakScript script;
    Writer writer(seed, script);
    writer.idle(2);
    if (profile == SoakProfile::large) {
        writer.grow_edit_and_play();
    } else {
        // Every key code at least once, whatever the draw.
        for (const int code : all_keys) {
            writer.key(code, 1);
        }
        writer.go_home();
        while (script.passes < passes) {
            const int roll = writer.below(100);
            if (roll < 20) {
                writer.play_builtin();
            } else if (roll < 45) {
                writer.play_custom();
            } else if (roll < 75) {
                writer.edit_at_small_sizes();
            } else if (roll < 90) {
                writer.chaos(writer.between(5, 30));
                writer.go_home();
            } else {
                writer.go_home();
            }
        }
    }
    // Half the runs end by the quit button, the others by running out.
    writer.go_home();
    if (profile == SoakProfile::large || seed % 2 == 1) {
        writer.click(menu_quit, true);
        script.quits = true;
    }
    writer.idle(1);
    script.passes = std::max(script.passes, passes);
    return script;
}

std::string soak_script_text(const SoakScript& script)
{
    std::ostringstream out;
    for (const SoakLine& line : script.lines) {
        out << line.pass << ' ' << line.x << ' ' << line.y << ' ' << line.button1;
        for (const int key : line.keys) {
            out << ' ' << key;
        }
        out << '\n';
    }
    return out.str();
}

SoakLine soak_input_at(const SoakScript& script, int pass)
{
    const auto after = std::upper_bound(script.lines.begin(), script.lines.end(), pass,
        [](int p, const SoakLine& line) { return p < line.pass; });
    return after == script.lines.begin() ? SoakLine {} : *(after - 1);
}
