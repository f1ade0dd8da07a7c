// Whole runs through the real game, checked to the pixel and to the pass: a
// walker bouncing in a spring, riding belts that the switch turns, riding a
// carrier through its pause, and striking an enemy with a hammer.
#include "support/runner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 16 x 12 level 1 whose rows 9, 10 and 11 are given; the rows above are
// empty.
std::string level_with_rows(const char* row9, const char* row10, const char* row11)
{
    std::string text = "16\r\n12\r\n";
    for (int row = 0; row < 9; row++) {
        text += "                \r\n";
    }
    return text + row9 + "\r\n" + row10 + "\r\n" + row11 + "\r\n";
}

// The main menu's play button, level 1, "Ready?" in pass 7: pass 8 is the
// first started frame. Then the presses of the scenario, each held for one
// pass.
std::string script_with_presses(const std::vector<std::string>& presses)
{
    std::string script = "1 50 180 1\n3 0 0 0\n5 90 110 1\n6 0 0 0\n7 160 120 1\n8 0 0 0\n";
    for (const std::string& press : presses) {
        script += press + "\n";
    }
    return script;
}

// The dump as it stands at the end of pass `pass`.
RunResult run_to_pass(const std::string& level, const std::string& script, int pass)
{
    RunOptions options;
    options.dir = make_game_dir();
    write_file(options.dir + "/livelli/livello1.txt", level);
    options.frames = pass + 1;
    options.input = script;
    RunResult run = run_headless(options);
    EXPECT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["game_mode"].f(), 1) << "the level ended early";
    return run;
}

// Every sound but the footsteps, as "PASS slot volume".
std::vector<std::string> sounds_without_footsteps(const std::string& trace)
{
    std::vector<std::string> sounds;
    for (const std::string& line : trace_lines(trace, "sound_play")) {
        if (line.find(" sound_play 2 ") == std::string::npos) {
            sounds.push_back(line);
        }
    }
    return sounds;
}

// Runs the scenario once for each check, to the end of its pass, and hands
// the dump of that run with the check to verify.
template <typename Check, typename Verify>
void at_each_pass(
    const std::string& level, const std::string& script, const std::vector<Check>& checks, Verify verify)
{
    for (const Check& c : checks) {
        SCOPED_TRACE("pass " + std::to_string(c.pass));
        const RunResult run = run_to_pass(level, script, c.pass);
        ASSERT_EQ(run.dump["walkers"].size(), 1u);
        verify(c, run.dump, run.dump["walkers"][0], run.trace);
    }
}

// The walker (x 40, y 200) is sent right in pass 10 and ends pass p at
// 40.5 + 0.5 (p - 10) until something stops it.
const char* const send_right_in_pass_10[] = { "10 70 210 1", "11 0 0 0" };

} // namespace

TEST(LevelObjectsScenario, AWalkerThatWalksIntoASpringBouncesInItForever)
{
    // The spring in column 6 at the walker's own height: its probe at x + 1
    // reaches column 6 from x 119, in pass 168. The walker stops there with
    // vy -5 and rises; falling back into the spring cell it is thrown up
    // again at -5.5 without ever landing.
    const std::string level = level_with_rows("                ", "  P   -         ", "1111111111111111");
    const std::string script = script_with_presses({ send_right_in_pass_10[0], send_right_in_pass_10[1] });

    struct Check {
        int pass;
        float x, y, vx, vy, dir, in_air;
    };
    const std::vector<Check> checks = {
        { 167, 119, 200, 0.5f, 0, 1, 0 }, // one step short of the spring
        { 168, 119, 195, 0, -5, 1, 0 }, // walked into it: stopped, thrown up
        { 169, 119, 190.5f, 0, -4.5f, 0, 1 }, // in the air: no direction
        { 178, 119, 172.5f, 0, 0, 0, 1 }, // the top of the first bounce
        { 183, 119, 180, 0, 2.5f, 0, 1 },
        { 184, 119, 174.5f, 0, -5.5f, 0, 1 }, // back in the spring cell: up again
    };
    at_each_pass(level, script, checks, [](const Check& c, const Json&, const Json& w, const std::string&) {
        EXPECT_EQ(w["x"].f(), c.x);
        EXPECT_EQ(w["y"].f(), c.y);
        EXPECT_EQ(w["vx"].f(), c.vx);
        EXPECT_EQ(w["vy"].f(), c.vy);
        EXPECT_EQ(w["dir"].f(), c.dir);
        EXPECT_EQ(w["in_air"].f(), c.in_air);
        EXPECT_EQ(w["facing"].f(), 1);
        EXPECT_EQ(w["bounced"].f(), c.pass >= 168 ? 1 : 0);
        EXPECT_EQ(w["jumping"].f(), 0);
    });
}

TEST(LevelObjectsScenario, BeltsCarryTheWalkerTheWayTheSwitchSets)
{
    // Floor: ground, belts in columns 4 to 9, ground, the switch in column
    // 12 (screen 250, 230), ground. A wall two cells high in column 0.
    const std::string level = level_with_rows("1               ", "1 P             ", "1111>>>>>>11#111");
    const std::string script = script_with_presses({
        send_right_in_pass_10[0], send_right_in_pass_10[1], "100 250 230 1",
        "101 0 0 0", // the switch: belts to the left
        "110 111 210 1", "111 0 0 0", // just right of the walker, on a belt: ignored
    });

    struct Check {
        int pass;
        float x, vx, dir, facing, on_belt, belt_direction;
    };
    const std::vector<Check> checks = {
        { 69, 70, 0.5f, 1, 1, 0, 1 }, // its middle not yet over a belt
        { 70, 70.5f, 0.5f, 1, 1, 1, 1 }, // on the belt, which runs right too
        { 100, 85.5f, 0.5f, -1, -1, 1, -1 }, // flipped: still moved right this pass
        { 101, 85, -0.5f, -1, -1, 1, -1 },
        { 110, 80.5f, -0.5f, -1, -1, 1, -1 }, // the press beside it changed nothing
        { 132, 69.5f, -0.5f, -1, -1, 1, -1 },
        { 133, 69, -0.5f, -1, -1, 0, -1 }, // off the belt: walks on the way it faces
        { 230, 20.5f, -0.5f, -1, -1, 0, -1 },
        { 231, 19.5f, -0.5f, 1, 1, 0, -1 }, // snapped to 20 at the wall, turned
        { 232, 20, 0.5f, 1, 1, 0, -1 },
    };
    at_each_pass(
        level, script, checks, [](const Check& c, const Json& dump, const Json& w, const std::string& trace) {
            EXPECT_EQ(w["x"].f(), c.x);
            EXPECT_EQ(w["y"].f(), 200);
            EXPECT_EQ(w["vy"].f(), 0);
            EXPECT_EQ(w["vx"].f(), c.vx);
            EXPECT_EQ(w["dir"].f(), c.dir);
            EXPECT_EQ(w["facing"].f(), c.facing);
            EXPECT_EQ(w["on_belt"].f(), c.on_belt);
            EXPECT_EQ(dump["belt_direction"].f(), c.belt_direction);
            if (c.pass == 232) {
                // Only the first command made a sound.
                EXPECT_EQ(
                    sounds_without_footsteps(trace), (std::vector<std::string> { "10 sound_play 3 0 0.9" }));
            }
        });
}

TEST(LevelObjectsScenario, AWalkerRidesACarrierThroughItsTurnAndPause)
{
    // The carrier starts under the walker and sets off in started frame 41
    // (pass 48); the walker follows a frame later, as it meets the carrier
    // where the previous frame left it. The ground in column 8 turns the
    // carrier in the update that starts at x 141 (pass 250); it stands for 60
    // updates and walks left again in pass 311.
    const std::string level = level_with_rows("  P             ", "  M     1       ", "1111111111111111");
    const std::string script = script_with_presses({
        "200 145 190 1", "201 0 0 0", // just right of the riding walker: ignored
    });

    struct Check {
        int pass;
        float walker_x, vx, facing, carry_dir;
        float carrier_x, carrier_dir, pause_timer;
    };
    const std::vector<Check> checks = {
        { 47, 40, 0, 1, 0, 40, 0, 0 },
        { 48, 40, 0, 1, 0, 40.5f, 1, 0 },
        { 49, 40.5f, 0.5f, 1, 1, 41, 1, 0 },
        { 200, 116, 0.5f, 1, 1, 116.5f, 1, 0 },
        { 250, 141, 0.5f, 1, 1, 140.5f, 0, 60 }, // turned: snapped to 140, moved once more
        { 260, 141, 0, 1, 0, 140.5f, 0, 50 },
        { 311, 141, 0, 1, 0, 140, -1, 0 },
        { 312, 140.5f, -0.5f, -1, -1, 139.5f, -1, 0 },
    };
    at_each_pass(
        level, script, checks, [](const Check& c, const Json& dump, const Json& w, const std::string& trace) {
            ASSERT_EQ(dump["carriers"].size(), 1u);
            const Json& k = dump["carriers"][0];
            EXPECT_EQ(w["x"].f(), c.walker_x);
            EXPECT_EQ(w["y"].f(), 180);
            EXPECT_EQ(w["vx"].f(), c.vx);
            EXPECT_EQ(w["dir"].f(), 0);
            EXPECT_EQ(w["facing"].f(), c.facing);
            EXPECT_EQ(w["carry_dir"].f(), c.carry_dir);
            EXPECT_EQ(w["on_carrier"].f(), 1);
            EXPECT_EQ(k["x"].f(), c.carrier_x);
            EXPECT_EQ(k["y"].f(), 200);
            EXPECT_EQ(k["dir"].f(), c.carrier_dir);
            EXPECT_EQ(k["pause_timer"].f(), c.pause_timer);
            EXPECT_EQ(k["next_dir"].f(), c.pass >= 250 ? -1 : 1);
            if (c.pass == 312) {
                EXPECT_EQ(sounds_without_footsteps(trace), std::vector<std::string> {});
            }
        });
}

TEST(LevelObjectsScenario, AWalkerWithAHammerStrikesTheEnemyAndIsUnharmed)
{
    // The enemy starts against the ground in column 12, turns at once and
    // walks left from pass 9: it ends pass p at 220 - 0.5 (p - 8). The walker
    // takes the hammer in column 5 from x 81 (pass 92) and meets the enemy in
    // pass 170 (walker box from 120, enemy from 139). Struck on row 10, the
    // enemy rises 5 pixels an update and goes 40 updates later.
    const std::string level = level_with_rows("            1   ", "  P  H     G1   ", "1111111111111111");
    const std::string script = script_with_presses({ send_right_in_pass_10[0], send_right_in_pass_10[1] });

    struct Check {
        int pass;
        float walker_x, has_hammer, hammers, enemies;
        float enemy_x, enemy_y, enemy_dying;
    };
    const std::vector<Check> checks = {
        { 91, 81, 0, 1, 1, 178.5f, 200, 0 },
        { 92, 81.5f, 1, 0, 1, 178, 200, 0 },
        { 169, 120, 1, 0, 1, 139.5f, 200, 0 },
        { 170, 120.5f, 1, 0, 1, 139.5f, 195, 1 },
        { 209, 140, 1, 0, 1, 139.5f, 0, 1 },
        { 210, 140.5f, 1, 0, 0, 0, 0, 0 },
    };
    at_each_pass(
        level, script, checks, [](const Check& c, const Json& dump, const Json& w, const std::string&) {
            EXPECT_EQ(w["x"].f(), c.walker_x);
            EXPECT_EQ(w["has_hammer"].f(), c.has_hammer);
            EXPECT_EQ(w["dying"].f(), 0);
            EXPECT_EQ(dump["hammers"].size(), static_cast<size_t>(c.hammers));
            EXPECT_EQ(dump["walkers_alive"].f(), 1);
            EXPECT_EQ(dump["score"].f(), 0);
            ASSERT_EQ(dump["enemies"].size(), static_cast<size_t>(c.enemies));
            if (c.enemies > 0) {
                const Json& e = dump["enemies"][0];
                EXPECT_EQ(e["x"].f(), c.enemy_x);
                EXPECT_EQ(e["y"].f(), c.enemy_y);
                EXPECT_EQ(e["dying"].f(), c.enemy_dying);
                EXPECT_EQ(e["facing"].f(), -1);
            }
            // The enemy's start cell stays in the grid and blocks nothing.
            EXPECT_EQ(dump["tile_grid"][11][10].f(), 22);
        });
}
