// The headless runner as tests outside this repo use it: input script
// semantics, what the dump and the trace hold and how they are written,
// screenshots, the end of a run and its exit status.
#include "core/game.h"
#include "core/state.h"
#include "core/state_json.h"
#include "platform/headless/headless.h"
#include "platform/headless/runner_config.h"
#include "platform/platform.h"
#include "support/headless_session.h"
#include "support/runner.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Runs zorvina-headless with exactly these arguments; answers its exit status.
int run_runner(const std::vector<std::string>& args)
{
    // A run that hangs fails the test instead of holding it (status 124).
    std::string command = std::string("timeout 30 ") + ZORVINA_RUNNER;
    // Each argument is wrapped in single quotes so the shell hands it to the runner as one word,
    // blanks and all.
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    // Both output streams are thrown away: only the exit status is answered, and callers read
    // whatever the runner wrote to files such as a --dump path.
    command += " >/dev/null 2>&1";
    // On POSIX std::system answers a wait status rather than the exit code, so it is taken apart
    // with the wait macros.
    const int status = std::system(command.c_str());
    // A command that did not exit normally answers -1, which no test takes for a runner status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The keys of the first object of the named array, in the order written.
std::vector<std::string> first_record_keys(const std::string& json, const std::string& array)
{
    // Stays empty when the array is missing or has no records, because the search below needs a
    // first record to open right after the bracket.
    std::vector<std::string> keys;
    // The pattern only matches compact JSON, with nothing between the quoted name, the colon, the
    // bracket and the brace.
    size_t i = json.find("\"" + array + "\":[{");
    if (i == std::string::npos) {
        return keys;
    }
    // From here each loop step starts on the '{' or ',' that comes before the next key.
    i = json.find('{', i);
    // One key per step, ending on the '}' that closes the first record; values may be numbers or
    // plain strings, which is what these records hold.
    while (i < json.size() && json[i] != '}') {
        ++i; // past '{' or ','
        // After the step past '{' or ',', i sits on the key's opening quote, so the key runs from
        // i + 1 up to the next quote; for {"x":0 that is "x".
        const size_t close = json.find('"', i + 1);
        keys.push_back(json.substr(i + 1, close - i - 1));
        // close + 2 lands on the first character of the value, just past the colon.
        i = close + 2; // past the quote and the colon
        // A string value is skipped as a whole, up to just past its closing quote, so a comma or
        // brace inside it is not taken for the end of the value.
        if (json[i] == '"') {
            i = json.find('"', i + 1) + 1;
        }
        // Moves to the ',' that leads into the next key or the '}' that ends the record and the
        // loop.
        while (i < json.size() && json[i] != ',' && json[i] != '}') {
            ++i;
        }
    }
    return keys;
}

// Reaches level 1 from the main menu: loaded in pass 6, played from pass 7,
// its start box pressed in pass 10.
const std::string to_started_level = "2 50 180 1\n3 0 0 0\n5 90 110 1\n6 0 0 0\n10 160 120 1\n11 0 0 0\n";

// One walker on a floor and nothing that ends the level by itself.
std::string standing_level()
{
    // The level text gives its width, then its height, one per line, with CR LF line ends; its
    // rows follow.
    std::string text = "16\r\n12\r\n";
    for (int r = 0; r < 10; ++r) {
        text += std::string(16, ' ') + "\r\n";
    }
    // Ten empty rows, a row with the walker in its third column, then a full row of '1' cells for
    // it to stand on.
    return text + "  P             \r\n" + std::string(16, '1') + "\r\n";
}

// The default level is built anew on each call.
RunResult play_level(int frames, const std::string& more_input, const std::string& level = standing_level())
{
    RunOptions options;
    // Each call gets a fresh game folder, so one run's files never reach another run.
    options.dir = make_game_dir();
    // The level file is overwritten before the run, so level 1 is always the given text.
    write_file(options.dir + "/livelli/livello1.txt", level);
    options.frames = frames;
    // The extra lines follow the lines that start the level, so they may not name a pass before
    // 11: a script whose passes go back stops the run with status 2.
    options.input = to_started_level + more_input;
    return run_headless(options);
}

} // namespace

// Each input line is a pass, x, y and button 1, then any key codes; a run of n frames plays passes
// 0 to n - 1, so a line for pass 3 shows in a 4-frame run but not a 3-frame one.
TEST(RunnerContract, InputLinesHoldFromTheirPassUntilTheNext)
{
    // Each case gives a script, a frame count and the pointer state the dump must show at the end
    // of the run.
    const struct {
        const char* name;
        std::string input;
        int frames;
        float x, y, button1;
    } cases[] = {
        { "no script", "", 3, 0, 0, 0 },
        { "before the first line", "3 100 50 1\n", 3, 0, 0, 0 },
        { "from its pass on", "3 100 50 1\n", 4, 100, 50, 1 },
        { "held after the last line", "3 100 50 1\n", 12, 100, 50, 1 },
        { "until the next line", "2 10 20 1\n5 30 40 0\n", 5, 10, 20, 1 },
        { "the next line", "2 10 20 1\n5 30 40 0\n", 6, 30, 40, 0 },
        { "the last of one pass's lines", "2 10 20 1\n2 30 40 0\n", 3, 30, 40, 0 },
        { "comments, blank lines, CR LF, tabs", "# start\n\n   \n\t2\t11\t22\t1\r\n  # 9 9 9 0\n", 3, 11, 22,
            1 },
        { "a comment after the fields", "1 12 34 1 # press\n", 2, 12, 34, 1 },
        { "a comment glued to the last field", "0 10 10 0#note\n1 12 34 1#press 5\n", 2, 12, 34, 1 },
        { "a lone CR ends a line", "0 10 10 0\r5 100 100 1\r", 6, 100, 100, 1 },
        { "lone CR, CR LF and LF mixed", "0 1 2 0\r\r\n1 3 4 1\r\n\r2 5 6 0\n3 7 8 1", 4, 7, 8, 1 },
        { "a byte order mark, no last line end",
            "\xEF\xBB\xBF"
            "1 12 34 1",
            2, 12, 34, 1 },
        { "keys leave the pointer alone", "0 5 6 1 201 209 1\n", 1, 5, 6, 1 },
        { "clamped right and top", "0 400 -5 1\n", 1, 319, 0, 1 },
        { "clamped left and bottom", "0 -1 1000 0\n", 1, 0, 239, 0 },
        { "one past the last pixel", "0 320 240 0\n", 1, 319, 239, 0 },
        { "far outside", "0 99999999999 -99999999999 0\n", 1, 319, 0, 0 },
        { "leading zeros", "00000000001 10 10 0\n", 2, 10, 10, 0 },
        { "leading zeros in every field", "0000000000002 -0000000000007 00000000000123 00000000001\n", 3, 0,
            123, 1 },
        { "the largest pass, never reached", "00000000002147483647 5 5 1\n", 3, 0, 0, 0 },
    };
    // No folder is given to these runs, only an input script and a frame count.
    for (const auto& c : cases) {
        RunOptions options;
        options.frames = c.frames;
        options.input = c.input;
        // No trace is needed to check the pointer.
        options.trace = false;
        const RunResult run = run_headless(options);
        ASSERT_EQ(run.exit_status, 0) << c.name << "\n" << run.output;
        // x ends up clamped to 0..319 and y to 0..239, so 400 reads back as 319, -5 as 0 and 320,
        // 240 as 319, 239.
        EXPECT_EQ(run.dump["mouse_x"].f(), c.x) << c.name;
        EXPECT_EQ(run.dump["mouse_y"].f(), c.y) << c.name;
        EXPECT_EQ(run.dump["mouse_button1"].f(), c.button1) << c.name;
        // No script line sets button 2, so it must stay at 0 in every case.
        EXPECT_EQ(run.dump["mouse_button2"].f(), 0) << c.name;
    }
}

// Each bad script must end the run with status 2, name the bad line in the output and leave no
// dump behind.
TEST(RunnerContract, MalformedLinesAreNamedAndStopTheRun)
{
    const struct {
        std::string input;
        const char* line;
    } cases[] = {
        { "-1 10 10 0\n", "line 1" }, // a pass before the first
        { "0 10 10 0 -5\n", "line 1" }, // a key code is no negative number
        { "0 10 10 0 x\n", "line 1" }, // nor a word
        { "0 10.5 10 0\n", "line 1" }, // positions are whole pixels
        { "0 10 10 1\n4 1 1 0\n2 1 1 0\n", "line 3" }, // passes going back
        { "\n\n0\n", "line 3" }, // a pass alone
        { "0 1 1 0\r\rx\r\n", "line 3" }, // lines counted by lone CRs
        { "0 1 1 0\r\n\r\n2 2#\n", "line 3" }, // nothing of the line left before its comment
        { "00000000002147483648 5 5 1\n", "line 1" }, // leading zeros, but a pass too large
        { "0 5 6 0 0004294967297\n", "line 1" }, // kept in 32 bits, this would be key code 1
        { "0 5 6 00000000002\n", "line 1" }, // a button past 1
    };
    // Three frames is enough, since the script is read before any pass is played.
    for (const auto& c : cases) {
        RunOptions options;
        options.frames = 3;
        options.input = c.input;
        const RunResult run = run_headless(options);
        EXPECT_EQ(run.exit_status, 2) << c.input;
        // Lines are counted as the reader splits them, so lone CRs and blank lines count too.
        EXPECT_NE(run.output.find(c.line), std::string::npos) << c.input << "\n" << run.output;
        // A missing dump reads back as null, which shows the run stopped before playing.
        EXPECT_EQ(run.dump.kind, Json::null_kind) << "no run, no dump";
    }
}

// Key codes follow the four pointer fields and are held only as long as their line lasts.
TEST(RunnerContract, KeysAreHeldWhileTheirLineLasts)
{
    // Each case gives the level's end sound volume and game mode; one step of key 209 takes the
    // volume from 1 to 0.9.
    const struct {
        const char* name;
        std::string input;
        float sound_volume;
        float game_mode;
    } cases[] = {
        { "one key", "12 0 0 0 209\n", 0.9f, 1 },
        { "leading zeros", "00000000012 0 0 0 00000000000209\n", 0.9f, 1 },
        { "among other keys", "12 0 0 0 205 209 54\n", 0.9f, 1 },
        { "held over many passes, one step", "12 0 0 0 209\n20 0 0 0 209 54\n", 0.9f, 1 },
        { "released by the next line", "12 0 0 0 209\n13 0 0 0\n14 0 0 0 209\n", 0.9f - 0.1f, 1 },
        { "code 1 given itself leaves", "12 0 0 0 1\n", 1, -1 },
        { "code 1 from both volume keys", "12 0 0 0 209 201\n", 1.0f, -1 },
    };
    // Twenty-five frames reach past every pass named in these scripts, the last being 20.
    for (const auto& c : cases) {
        // One 209 held from pass 12 over the line at pass 20 still steps once; only a line without
        // it in between, as at pass 13, lets a second press step again.
        const RunResult run = play_level(25, c.input);
        ASSERT_EQ(run.exit_status, 0) << c.name << "\n" << run.output;
        EXPECT_EQ(run.dump["sound_volume"].f(), c.sound_volume) << c.name;
        // Mode 1 is the level still playing; -1 is the level left, whether by code 1 alone or by
        // 201 and 209 pressed on one line, with no volume step.
        EXPECT_EQ(run.dump["game_mode"].f(), c.game_mode) << c.name;
    }
}

// A one-frame run with no input shows every scalar as the start-up pass leaves it.
TEST(RunnerContract, DumpNamesEveryScalarWithItsStartValue)
{
    RunOptions options;
    options.frames = 1;
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    const struct {
        const char* name;
        float value;
    } scalars[] = {
        { "game_mode", -2 },
        { "quit_requested", 0 },
        { "custom_mode", 0 },
        { "level_number", 1 },
        { "custom_slot", 0 },
        { "mouse_x", 0 },
        { "mouse_y", 0 },
        { "mouse_button1", 0 },
        { "mouse_button2", 0 },
        { "click_latch", 0 },
        { "level_width", 0 },
        { "level_height", 0 },
        { "camera_x", 0 },
        { "camera_y", 0 },
        { "score", 0 },
        { "walkers_alive", 0 },
        { "walkers_saved", 0 },
        { "level_over", 0 },
        { "level_started", 0 },
        { "clock_minutes", 0 },
        { "clock_seconds", 0 },
        { "clock_ticks", 0 },
        { "belt_direction", 0 },
        { "blocks_total", 0 },
        { "blocks_placed", 0 },
        { "walking_sound_flag", 0 },
        { "music_volume", 1 },
        { "sound_volume", 1 },
        { "editor_width", 0 },
        { "editor_height", 0 },
        { "selected_tool", 0 },
        { "last_tool", 15 },
        { "volume_key_latch", 0 },
        { "footstep_timer", 0 },
        { "block_click_latch", 0 },
        { "setup_tab", 0 },
        { "editor_camera_x", 0 },
        { "editor_camera_y", 0 },
        { "tool_key_latch", 0 },
        { "tool_preview_timer", 0 },
        { "tool_preview_flag", 0 },
    };
    // Each scalar must be present, written as a number, and hold its start value.
    for (const auto& s : scalars) {
        ASSERT_TRUE(run.dump.has(s.name)) << s.name;
        EXPECT_EQ(run.dump[s.name].kind, Json::number_kind) << s.name;
        EXPECT_EQ(run.dump[s.name].f(), s.value) << s.name;
    }
    // No level has been loaded after pass 0, so both grids are still empty.
    EXPECT_EQ(run.dump["tile_grid"].size(), 0u) << "no level loaded yet";
    EXPECT_EQ(run.dump["editor_grid"].size(), 0u);
    // Sixteen tools, indexed 0 to 15, each with its sprite number; 15 is the start value of
    // last_tool above.
    const float palette[16] = { 58, 2, 10, 11, 12, 13, 14, 20, 40, 30, 60, 21, 23, 31, 41, 44 };
    ASSERT_EQ(run.dump["palette_sprites"].size(), 16u);
    for (size_t tool = 0; tool < 16; ++tool) {
        EXPECT_EQ(run.dump["palette_sprites"][tool].f(), palette[tool]) << "tool " << tool;
    }
    // Entity lists are written as arrays even when they hold nothing.
    for (const char* array : { "walkers", "coins", "carriers", "enemies", "hammers", "score_popups" }) {
        EXPECT_EQ(run.dump[array].kind, Json::array_kind) << array;
        EXPECT_EQ(run.dump[array].size(), 0u) << array;
    }
    // The run stopped because its one frame was played, not by quit or a runtime error.
    EXPECT_EQ(run.dump["passes"].f(), 1);
    EXPECT_EQ(run.dump["ended"].text, "frames");
    EXPECT_EQ(run.dump["runtime_error"].f(), 0);
}

// A 3 x 2 level puts one object of each kind into the grid at once.
TEST(RunnerContract, DumpWritesGridsAsColumnsAndRecordsWithTheirFields)
{
    // 3 columns, 2 rows: the column is the outer index.
    const RunResult run = play_level(8, "", "3\r\n2\r\n1M=\r\no^H\r\n");
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // The grid is indexed first by column, then by row.
    const Json& grid = run.dump["tile_grid"];
    // Each inner pair holds one column, top row first, so cells[1] is the second character of both
    // level rows.
    const float cells[3][2] = { { 1, 0 }, { 21, 20 }, { 5, 23 } };
    ASSERT_EQ(grid.size(), 3u);
    for (size_t c = 0; c < 3; ++c) {
        ASSERT_EQ(grid[c].size(), 2u) << "column " << c;
        for (size_t r = 0; r < 2; ++r) {
            EXPECT_EQ(grid[c][r].f(), cells[c][r]) << "column " << c << " row " << r;
        }
    }
    // Entity positions are in pixels, 20 to a cell, so row 1 reads as y 20 and column 2 as x 40.
    ASSERT_EQ(run.dump["coins"].size(), 1u);
    EXPECT_EQ(run.dump["coins"][0]["y"].f(), 20);
    ASSERT_EQ(run.dump["carriers"].size(), 1u);
    EXPECT_EQ(run.dump["carriers"][0]["x"].f(), 20);
    ASSERT_EQ(run.dump["hammers"].size(), 1u);
    EXPECT_EQ(run.dump["hammers"][0]["x"].f(), 40);
    EXPECT_EQ(run.dump["hammers"][0]["y"].f(), 20);
}

// The game state lives in this test process, so records are added directly and the dump text is
// built without a runner.
TEST(RunnerContract, DumpRecordFieldsComeInTheirOrder)
{
    // Sets up the headless game state in this process before any list is touched.
    headless_session();
    // Default-built records show every field, each in its written order.
    walkers.append(Walker {});
    coins.append(Coin {});
    carriers.append(Carrier {});
    enemies.append(Enemy {});
    hammers.append(Hammer {});
    ScorePopup popup;
    popup.text = "1000";
    score_popups.append(popup);
    const std::string json = state_json(0, "frames", 0);
    // The state is shared by later tests in the same process, so the level's lists and the popups
    // are emptied again.
    clear_level();
    score_popups.items.clear();

    using Keys = std::vector<std::string>;
    // Key order is read from the raw text, since the parsed Json is only used here by lookup.
    EXPECT_EQ(first_record_keys(json, "walkers"),
        (Keys { "x", "y", "vx", "vy", "fall_accel", "command_latch", "dir", "reserved", "facing", "in_air",
            "jump_speed", "jumping", "anim_timer", "anim_frame", "last_frame", "dying", "death_timer",
            "bounced", "carry_dir", "on_carrier", "on_belt", "has_hammer" }));
    EXPECT_EQ(
        first_record_keys(json, "coins"), (Keys { "x", "y", "anim_frame", "anim_timer", "last_frame" }));
    EXPECT_EQ(first_record_keys(json, "carriers"),
        (Keys {
            "x", "y", "vx", "dir", "next_dir", "pause_timer", "anim_frame", "anim_timer", "last_frame" }));
    EXPECT_EQ(first_record_keys(json, "enemies"),
        (Keys { "x", "y", "vx", "vy", "dir", "facing", "anim_frame", "anim_timer", "last_frame", "dying",
            "reserved" }));
    EXPECT_EQ(first_record_keys(json, "hammers"), (Keys { "x", "y" }));
    EXPECT_EQ(first_record_keys(json, "score_popups"), (Keys { "x", "y", "timer", "text" }));
    // Parsing back checks values too: the popup's string text and the walker's default jump speed
    // of -6.
    const Json state = Json::parse(json);
    EXPECT_EQ(state["score_popups"][0]["text"].text, "1000");
    EXPECT_EQ(state["walkers"][0]["jump_speed"].f(), -6);
}

TEST(RunnerContract, DumpNumbersReadBackAsTheSameFloat)
{
    // Sets up this process's headless game state before score is written.
    headless_session();
    // score is shared game state, so its value is kept and put back once the loop ends.
    const float saved = score;
    // The values cover both zeros, the smallest subnormal and normal floats, the largest float
    // both ways, large whole numbers and values with no short decimal form.
    const float values[] = { 0.0f, -0.0f, 0.1f, -0.9f, 1e-45f, 1.17549435e-38f, 3.4028235e38f, -3.4028235e38f,
        16777217.0f, 123456789.0f, 1e10f, -7.4505806e-08f, 0.90000004f };
    // Each value goes through the score field alone, as the one number under test.
    for (const float value : values) {
        score = value;
        const std::string json = state_json(0, "frames", 0);
        // The number starts just after the key and runs up to the next comma or line end.
        const size_t at = json.find("\"score\":") + std::strlen("\"score\":");
        const std::string text = json.substr(at, json.find_first_of(",\n", at) - at);
        const float back = std::strtof(text.c_str(), nullptr);
        // memcmp compares the bits, so -0 read back as 0 fails here, while == would pass it.
        EXPECT_EQ(std::memcmp(&back, &value, sizeof value), 0) << value << " written as " << text;
        // Readers that keep whole numbers as integers lose the sign of -0.
        if (std::signbit(value) && value == 0) {
            // -0 must be written with a fraction or an exponent, so it is read as a float and not
            // as an integer.
            EXPECT_NE(text.find_first_of(".e"), std::string::npos) << text;
        }
        // The test's own Json reader must give the same value back as well.
        EXPECT_EQ(Json::parse(json)["score"].f(), value) << text;
    }
    score = saved;
}

// Each trace line is the pass number, the operation and its arguments, split by blanks.
TEST(RunnerContract, TraceLinesGiveThePassTheOperationAndItsArguments)
{
    // One step of volume key 209 at pass 12, released at pass 13.
    const std::string more = "12 0 0 0 209\n13 0 0 0\n";
    const RunResult run = play_level(15, more);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // Start-up counts as pass 0; the level loads in pass 6 and is read line by line.
    EXPECT_EQ(trace_lines(run.trace, "sound_load")[0], "0 sound_load music/jump.wav 0 1");
    EXPECT_EQ(trace_lines(run.trace, "background_load"),
        (std::vector<std::string> {
            "0 background_load sprites/menu.bmp", "6 background_load sprites/sfondo1.bmp" }));
    EXPECT_EQ(trace_lines(run.trace, "music_play"),
        std::vector<std::string> { "6 music_play music/music_mondo1.mp3 1" });
    EXPECT_EQ(trace_lines(run.trace, "file_open"),
        std::vector<std::string> { "6 file_open 0 livelli/livello1.txt 1 1" });
    // The level file is 14 lines, two sizes and twelve rows: one read each, with one more end
    // check than reads.
    EXPECT_EQ(trace_lines(run.trace, "file_read_line").size(), 14u);
    EXPECT_EQ(trace_lines(run.trace, "file_end").size(), 15u);
    // Applied in the first play pass, then only when the volume changes.
    EXPECT_EQ(trace_lines(run.trace, "music_volume_set"),
        (std::vector<std::string> { "7 music_volume_set 1", "12 music_volume_set 0.9" }));

    // The order of the calls of one pass.
    std::vector<std::string> pass6;
    // The trace is scanned line by line to keep only the calls of pass 6.
    std::istringstream lines(run.trace);
    for (std::string line; std::getline(lines, line);) {
        // rfind with start 0 tests the prefix; the blank after "6" keeps passes such as 60 out.
        if (line.rfind("6 ", 0) == 0) {
            pass6.push_back(line);
        }
    }
    // At least five calls are needed for the first load steps below.
    ASSERT_GE(pass6.size(), 5u);
    EXPECT_EQ(pass6[0], "6 background_load sprites/sfondo1.bmp");
    EXPECT_EQ(pass6[1], "6 music_play music/music_mondo1.mp3 1");
    EXPECT_EQ(pass6[2], "6 file_open 0 livelli/livello1.txt 1 1");
    // The end of the file is checked before the first line is read.
    EXPECT_EQ(pass6[3], "6 file_end 0");
    // The first line read follows that end check.
    EXPECT_EQ(pass6[4], "6 file_read_line 0");
}

// The last field of a file_open line is its result: 1 for found, 0 for not found.
TEST(RunnerContract, TraceGivesTheFileOpenResultAndNamesAsTheGameGaveThem)
{
    RunOptions options;
    options.dir = make_game_dir();
    // Removing the level file makes the open fail.
    fs::remove(options.dir + "/livelli/livello1.txt");
    options.frames = 8;
    options.input = to_started_level;
    // A failed level load is no error for the run itself: it still ends with status 0.
    const RunResult missing = run_headless(options);
    ASSERT_EQ(missing.exit_status, 0) << missing.output;
    EXPECT_EQ(trace_lines(missing.trace, "file_open"),
        std::vector<std::string> { "6 file_open 0 livelli/livello1.txt 1 0" });
    // A file not found is never read.
    EXPECT_TRUE(trace_lines(missing.trace, "file_read_line").empty());

    // Found by the last part of its name in another case, still traced as asked.
    write_file(options.dir + "/livelli/LIVELLO1.TXT", standing_level());
    const RunResult found = run_headless(options);
    // The trace still names the file in the lower case the game asked for.
    EXPECT_EQ(trace_lines(found.trace, "file_open"),
        std::vector<std::string> { "6 file_open 0 livelli/livello1.txt 1 1" });
    // The level was read in full: its one walker is there.
    EXPECT_EQ(found.dump["walkers"].size(), 1u);
}

// Each press line at pass 12 + 2p is released at 13 + 2p, so p from 0 to 9 gives ten separate
// steps, the last at pass 30.
TEST(RunnerContract, TracedVolumesAreTheGivenValuesExactly)
{
    // Ten steps down from 1 leave each volume a hair below 0; the game passes
    // that value, and the trace gives it so that it reads back exactly.
    std::string more;
    for (int press = 0; press < 10; ++press) {
        more += std::to_string(12 + 2 * press) + " 0 0 0 209\n" + std::to_string(13 + 2 * press) + " 0 0 0\n";
    }
    // Forty frames reach past the last release at pass 31.
    const RunResult run = play_level(40, more);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // ldexp(1, -24) is 2^-24, so hair is -1.25 x 2^-24, about -7.45e-8, the same value the float
    // round-trip test writes.
    const float hair = -1.25f * std::ldexp(1.0f, -24);
    EXPECT_EQ(run.dump["music_volume"].f(), hair);
    EXPECT_EQ(run.dump["sound_volume"].f(), hair);
    const std::vector<std::string> volumes = trace_lines(run.trace, "music_volume_set");
    // Eleven volume sets: the start value 1 at the first play pass, then one after each of the ten
    // steps.
    ASSERT_EQ(volumes.size(), 11u);
    // The expected value steps down by the same float subtraction, so each traced value must match
    // it bit for bit.
    float expected = 1;
    for (size_t i = 0; i < volumes.size(); ++i) {
        const std::string value = volumes[i].substr(volumes[i].rfind(' ') + 1);
        EXPECT_EQ(std::strtof(value.c_str(), nullptr), expected) << volumes[i];
        expected -= 0.1f;
    }
}

// Each shot is a pass number and a path; its picture is taken at the end of that pass.
TEST(RunnerContract, ShotsShowTheEndOfTheirPass)
{
    // The pictures are written into the run's game folder.
    const std::string dir = make_game_dir();
    RunOptions options;
    options.dir = dir;
    options.frames = 3;
    options.shots = { { 0, dir + "/p0.png" }, { 1, dir + "/p1.png" } };
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    // Both pictures must exist before their contents are compared.
    ASSERT_TRUE(fs::exists(dir + "/p0.png"));
    ASSERT_TRUE(fs::exists(dir + "/p1.png"));
    // Pass 0 shows the menu picture alone, pass 1 the menu's buttons on it.
    EXPECT_NE(read_file(dir + "/p0.png"), read_file(dir + "/p1.png"));
    // Bytes 1 to 3 of a PNG file are the letters PNG.
    EXPECT_EQ(read_file(dir + "/p0.png").substr(1, 3), "PNG");
}

// A script that cannot be read ends the run with status 2, before any pass, and leaves no dump.
TEST(RunnerContract, InputScriptsThatCannotBeReadStopTheRun)
{
    const std::string dir = make_game_dir();
    // A folder opens like a file; only reading it fails.
    for (const std::string& script : { dir + "/livelli", dir + "/no_such_script" }) {
        RunOptions options;
        options.dir = dir;
        options.frames = 3;
        // The script is passed as a --input path, not as text.
        options.extra_args = { "--input", script };
        const RunResult run = run_headless(options);
        EXPECT_EQ(run.exit_status, 2) << script << "\n" << run.output;
        EXPECT_NE(run.output.find("cannot read the input script " + script), std::string::npos) << run.output;
        EXPECT_EQ(run.dump.kind, Json::null_kind) << "no run, no dump";
    }
}

// A failed output does not stop the run: it ends with status 4 and names the output that failed.
TEST(RunnerContract, OutputsThatCannotBeWrittenEndTheRunWithStatusFour)
{
    const std::string dir = make_game_dir();
    // Each case gives the extra arguments, whether the runner's own trace is also written, and the
    // message expected.
    const struct {
        const char* name;
        std::vector<std::string> args;
        bool trace;
        const char* message;
    } cases[] = {
        { "a dump into a missing folder", { "--dump", "/nonexistent/d.json" }, true,
            "cannot write the dump /nonexistent/d.json" },
        { "a trace on a full device", { "--trace", "/dev/full" }, false, "cannot write the trace /dev/full" },
        { "a trace into a missing folder", { "--trace", "/nonexistent/t.txt" }, false,
            "cannot write the trace /nonexistent/t.txt" },
        { "a shot into a missing folder", { "--shot", "1:/nonexistent/p.png" }, true,
            "cannot write the picture /nonexistent/p.png" },
        { "a shot of a pass never reached", { "--shot", "3:" + dir + "/p3.png" }, true,
            "before pass 3 was shown" },
    };
    for (const auto& c : cases) {
        RunOptions options;
        options.dir = dir;
        options.frames = 3;
        // The trace is off where the case gives its own --trace, so that one is the only trace.
        options.trace = c.trace;
        options.extra_args = c.args;
        const RunResult run = run_headless(options);
        // Status 4 is expected in every case, including a shot never taken.
        EXPECT_EQ(run.exit_status, 4) << c.name << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.name << "\n" << run.output;
        // The run itself went to its end, and every other output was written.
        if (c.args[0] != "--dump") {
            ASSERT_EQ(run.dump.kind, Json::object_kind) << c.name;
            // Three passes played show the run went to its end.
            EXPECT_EQ(run.dump["passes"].f(), 3) << c.name;
        }
        if (c.trace) {
            // The trace was still written, and it shows the menu picture loaded.
            EXPECT_FALSE(trace_lines(run.trace, "background_load").empty()) << c.name;
        }
    }
    // A shot for a pass that was never played leaves no file at all.
    EXPECT_FALSE(fs::exists(dir + "/p3.png"));
}

namespace {

// Status -1 and no error text are what a failed pipe setup answers.
struct PipedRun {
    int status = -1;
    std::string errors; // standard error
};

// Runs zorvina-headless with its standard output into a pipe whose reader
// reads `read_first` bytes and then closes it; with 0 the reader is gone
// before the run starts (`| true`). The pipe holds one page, so a run that
// writes more than that meets the closed end for certain. Standard error
// goes to the file `errors`.
PipedRun run_into_closed_pipe(
    const std::vector<std::string>& args, size_t read_first, const std::string& errors)
{
    // F_SETPIPE_SZ is a Linux fcntl; it sets the pipe to one 4096-byte page so it fills early.
    int ends[2];
    // Without the pipe the test fails at once and nothing is run.
    if (::pipe(ends) != 0 || ::fcntl(ends[0], F_SETPIPE_SZ, 4096) < 0) {
        ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        return {};
    }
    // With no reading, the read end is closed before the fork, so no process ever holds it.
    if (read_first == 0) {
        ::close(ends[0]);
    }
    // The child becomes the runner; the parent is the pipe's reader.
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(ends[1], STDOUT_FILENO);
        // Standard error goes into a file, so the messages can be read after the child is gone.
        const int error_file = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(error_file, STDERR_FILENO);
        ::close(ends[1]);
        // In the child the read end is closed, so only the parent holds it.
        if (read_first > 0) {
            ::close(ends[0]);
        }
        // A run that hangs ends with status 124 instead of holding the test.
        std::vector<std::string> words = { "timeout", "30", ZORVINA_RUNNER };
        // The runner's own arguments follow timeout's.
        words.insert(words.end(), args.begin(), args.end());
        // execvp wants a null-ended array of writable C strings, made here from the words.
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        // The array has to end with a null pointer.
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(ends[1]);
    // With a number to read, the parent reads that many bytes before closing the read end.
    if (read_first > 0) {
        char byte;
        // One byte at a time, stopping early if the pipe ends or a read fails.
        for (size_t got = 0; got < read_first && ::read(ends[0], &byte, 1) == 1;) {
            ++got;
        }
        ::close(ends[0]);
    }
    // Filled in by waitpid with the child's end status.
    int status = 0;
    ::waitpid(child, &status, 0);
    // The answer gathers the exit status and the error text.
    PipedRun run;
    // timeout answers 128 + N for a run ended by signal N.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    // The file holds everything the runner wrote to standard error.
    run.errors = read_file(errors);
    // The caller reads both status and error text from this.
    return run;
}

} // namespace

// A trace written into a closed pipe counts as a lost output: status 4, with the run itself played
// to its end.
TEST(RunnerContract, AClosedPipeIsALostOutput)
{
    // A level of 400 rows, read line by line, fills the trace well past the pipe.
    const std::string dir = make_game_dir();
    // 400 rows: 398 empty ones, then the walker row and the floor row.
    std::string level = "16\r\n400\r\n";
    for (int r = 0; r < 398; ++r) {
        level += std::string(16, ' ') + "\r\n";
    }
    write_file(dir + "/livelli/livello1.txt", level + "  P             \r\n" + std::string(16, '1') + "\r\n");
    // The runner takes its script from a file given by --input.
    write_file(dir + "/input.txt", to_started_level);
    // Each case writes this dump, so the dump shows how far the run went.
    const std::string dump = dir + "/dump.json";
    const struct {
        const char* name;
        size_t read_first;
    } cases[] = {
        { "the reader gone before the run starts", 0 },
        { "the reader gone after one byte", 1 },
    };
    for (const auto& c : cases) {
        // The old dump is removed so a run that writes none is caught.
        fs::remove(dump);
        const PipedRun run
            = run_into_closed_pipe({ "--dir", dir, "--frames", "20", "--input", dir + "/input.txt", "--trace",
                                       "/dev/stdout", "--dump", dump },
                c.read_first, dir + "/errors.txt");
        // Status 4, the same as any other output that cannot be written.
        EXPECT_EQ(run.status, 4) << c.name << "\n" << run.errors;
        EXPECT_NE(run.errors.find("cannot write the trace /dev/stdout"), std::string::npos) << c.name << "\n"
                                                                                            << run.errors;
        // The run went to its end and wrote its other output.
        if (!fs::exists(dump)) {
            ADD_FAILURE() << c.name << ": no dump";
            continue;
        }
        const Json state = Json::parse(read_file(dump));
        // All twenty passes were played.
        EXPECT_EQ(state["passes"].f(), 20) << c.name;
        // The level was loaded in full, 400 rows high, while the trace was being lost.
        EXPECT_EQ(state["level_height"].f(), 400) << c.name;
    }
}

// A fatal error keeps its own status 3 even when the dump also fails, and both messages are
// printed.
TEST(RunnerContractDeathTest, AFatalEndKeepsStatusThreeWhenAnOutputIsLostToo)
{
    // The death test runs in the game state of this process, set up first.
    headless_session();
    // Removing from the empty walker list is expected to end the process with fatal error 8, then
    // the failed dump message.
    EXPECT_EXIT(
        {
            RunnerConfig config;
            config.dump_file = "/nonexistent/d.json";
            config.dump = state_json;
            headless_configure(config);
            walkers.remove(0);
        },
        ::testing::ExitedWithCode(3), "fatal error 8(.|\n)*cannot write the dump /nonexistent/d.json");
}

// A click at 250, 190 at pass 5 quits; the run ends after that pass, six passes in all.
TEST(RunnerContract, QuittingInTheLastPassEndsByQuit)
{
    // With 6 frames the quit falls in the last pass and still ends by quit; with 7 the run ends by
    // quit before using them all.
    for (const int frames : { 6, 7 }) {
        RunOptions options;
        options.frames = frames;
        options.input = "5 250 190 1\n";
        const RunResult run = run_headless(options);
        ASSERT_EQ(run.exit_status, 0) << run.output;
        EXPECT_EQ(run.dump["ended"].text, "quit") << frames;
        EXPECT_EQ(run.dump["passes"].f(), 6) << frames;
    }
    // With 5 frames, pass 5 and its click are never played.
    RunOptions options;
    options.frames = 5;
    options.input = "5 250 190 1\n";
    const RunResult early = run_headless(options);
    // The run ends only because its frames ran out.
    EXPECT_EQ(early.dump["ended"].text, "frames");
    EXPECT_EQ(early.dump["passes"].f(), 5);
}

// Options are run through the real runner command, with arguments as the shell gives them.
TEST(RunnerContract, OptionsTakeTheirValueAfterABlankOrAnEqualsSign)
{
    const std::string dir = make_game_dir();
    const std::string dump = dir + "/dump.json";
    // Each value given after an equals sign.
    ASSERT_EQ(run_runner({ "--dir=" + dir, "--frames=4", "--dump=" + dump }), 0);
    EXPECT_EQ(Json::parse(read_file(dump))["passes"].f(), 4);

    // Without --frames a run lasts 600 passes.
    ASSERT_EQ(run_runner({ "--dump", dump, "--dir", dir }), 0);
    // Without --frames the run lasts 600 passes.
    EXPECT_EQ(Json::parse(read_file(dump))["passes"].f(), 600);

    // With no arguments at all the runner answers 2.
    EXPECT_EQ(run_runner({}), 2);
    // A negative or non-numeric frame count, a missing script or a shot with no pass number are
    // all refused with status 2.
    EXPECT_EQ(run_runner({ "--dir", dir, "--frames", "-3" }), 2);
    EXPECT_EQ(run_runner({ "--dir", dir, "--frames", "ten" }), 2);
    EXPECT_EQ(run_runner({ "--dir", dir, "--input", dir + "/no_such_script" }), 2);
    EXPECT_EQ(run_runner({ "--dir", dir, "--shot", "x:" + dir + "/a.png" }), 2);
    // An empty value after the equals sign is refused; the next word is not taken for it.
    EXPECT_EQ(run_runner({ "--dir", dir, "--frames=", "3" }), 2);

    // Numbers may carry leading zeros; only the value has to fit.
    ASSERT_EQ(run_runner({ "--dir", dir, "--frames", "000000000004", "--dump", dump, "--shot",
                  "00000000000001:" + dir + "/p1.png" }),
        0);
    // 000000000004 reads as 4 passes.
    EXPECT_EQ(Json::parse(read_file(dump))["passes"].f(), 4);
    // The shot for pass 1 was written.
    EXPECT_TRUE(fs::exists(dir + "/p1.png"));
    // 2147483648 is one more than the largest 32-bit int, so it does not fit, whatever its zeros.
    EXPECT_EQ(run_runner({ "--dir", dir, "--frames", "00000000002147483648" }), 2);
}

// A level's two header numbers size its grid; fractions are dropped, so 16.9 gives 16 columns and
// 2.5 gives 2 rows.
TEST(RunnerContract, DumpSizesTheLevelGridAsTheLoadSizedIt)
{
    // A size below 1 leaves no column, or columns without rows.
    const struct {
        const char* file;
        size_t columns;
        size_t rows;
    } cases[] = {
        { "3\r\n2\r\n", 3, 2 },
        { "16.9\r\n2.5\r\n", 16, 2 },
        { "16\r\n0\r\n", 16, 0 },
        { "16\r\n-1\r\n", 16, 0 },
        { "16\r\n-5\r\nPPP\r\n", 16, 0 },
        { "0\r\n5\r\nPPP\r\n", 0, 0 },
        { "-1\r\n5\r\n", 0, 0 },
        { "16\r\n-1e39\r\nPPP\r\n", 16, 0 }, // minus infinity is below 1 too
        { "-1e39\r\n5\r\nPPP\r\n", 0, 0 },
        { "", 0, 0 },
    };
    for (const auto& c : cases) {
        // Eight frames reach past the level load at pass 6.
        const RunResult run = play_level(8, "", c.file);
        ASSERT_EQ(run.exit_status, 0) << c.file << "\n" << run.output;
        const Json& grid = run.dump["tile_grid"];
        // Any width below 1, -1e39 included, leaves no columns, which also hides the height.
        ASSERT_EQ(grid.size(), c.columns) << c.file;
        for (size_t column = 0; column < c.columns; ++column) {
            // Each column holds the same number of rows.
            EXPECT_EQ(grid[column].size(), c.rows) << c.file;
        }
        // No size here leaves room for a walker, even where the text holds 'P' cells.
        EXPECT_EQ(run.dump["walkers"].size(), 0u) << c.file;
        // The level is playing, and the run went on.
        EXPECT_EQ(run.dump["game_mode"].f(), 1) << c.file;
    }
}

// FIFOs and device links in the data folder are taken for files not found, so the run neither
// hangs nor reads forever.
TEST(RunnerContract, PipesAndDevicesInTheDataFolderAreFilesNotFound)
{
    // Opening a pipe would wait for a writer forever, and a device never ends.
    const std::string dir = make_game_dir();
    // Each of these data files is replaced by a FIFO.
    for (const char* name :
        { "sprites/menu.bmp", "music/coin.wav", "fonts/font1.png", "livelli/livello1.txt" }) {
        fs::remove(dir + "/" + name);
        // The FIFO has to be made, or the case tests nothing.
        ASSERT_EQ(::mkfifo((dir + "/" + name).c_str(), 0644), 0) << name;
    }
    fs::remove(dir + "/sprites/wugdx.bmp");
    // A picture linked to /dev/zero, which never ends.
    fs::create_symlink("/dev/zero", dir + "/sprites/wugdx.bmp");
    fs::remove(dir + "/sprites/sfondo1.bmp");
    // An upper-case link to /dev/null, reached through the lookup that ignores letter case.
    fs::create_symlink("/dev/null", dir + "/sprites/SFONDO1.BMP");
    write_file(dir + "/in.txt", to_started_level);
    const std::string dump = dir + "/dump.json";
    // Thirteen frames reach past the start box press at pass 10.
    ASSERT_EQ(run_runner({ "--dir", dir, "--frames", "13", "--input", dir + "/in.txt", "--dump", dump }), 0);
    const Json state = Json::parse(read_file(dump));
    // All thirteen passes were played.
    EXPECT_EQ(state["passes"].f(), 13);
    EXPECT_EQ(state["game_mode"].f(), 1) << "a level without walkers, waiting at its start box";
    // The level file was not found, so no walker was made.
    EXPECT_EQ(state["walkers"].size(), 0u);
}
