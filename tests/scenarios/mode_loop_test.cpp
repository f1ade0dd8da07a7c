// The mode loop: the first pass, the modes the loop moves on by itself, modes
// without work, the loading order at start, quitting and the fatal end.
#include "core/game.h"
#include "core/state.h"
#include "core/state_json.h"
#include "platform/common/internal.h"
#include "platform/headless/headless.h"
#include "platform/headless/runner_config.h"
#include "support/bmp_writer.h"
#include "support/headless_session.h"
#include "support/runner.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

namespace {

// The RGB565 pixels of a 320 x 240 screenshot; empty when it cannot be read.
std::vector<uint16_t> read_shot(const std::string& file)
{
    // The simplified libpng reader needs the version set and every other field zeroed before it
    // reads the header.
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_file(&image, file.c_str()) == 0) {
        return {};
    }
    // Asking for 8-bit RGB makes PNG_IMAGE_SIZE three bytes a pixel, 230400 for 320 x 240,
    // whatever format the file itself holds.
    image.format = PNG_FORMAT_RGB;
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A picture of any other size is refused, so the fixed 320 x 240 indexing below never runs
    // past the buffer; the reader is freed on this path before returning empty.
    if (image.width != 320 || image.height != 240
        || png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
        png_image_free(&image);
        return {};
    }
    std::vector<uint16_t> pixels(320 * 240);
    for (size_t i = 0; i < pixels.size(); ++i) {
        // Pixel i takes bytes 3i to 3i + 2, packed to RGB565 so that it compares directly with the
        // renderer's pixels.
        pixels[i] = rgb565(Rgb { rgb[i * 3], rgb[i * 3 + 1], rgb[i * 3 + 2] });
    }
    return pixels;
}

// Pixels of a frame that differ from colour, outside and inside the box at (x, y).
struct Difference {
    int outside = 0;
    int inside = 0;
};

// Counts every pixel that is not colour; the box is half-open, so x 100 with w 32 covers columns
// 100 to 131.
Difference differences(const std::vector<uint16_t>& frame, uint16_t colour, int x, int y, int w, int h)
{
    Difference d;
    for (int py = 0; py < 240; ++py) {
        for (int px = 0; px < 320; ++px) {
            if (frame[static_cast<size_t>(py * 320 + px)] != colour) {
                const bool in = px >= x && px < x + w && py >= y && py < y + h;
                ++(in ? d.inside : d.outside);
            }
        }
    }
    return d;
}

// Fills the menu picture written by the test, so any pixel of another colour was drawn over it.
const Rgb menu_colour { 40, 120, 200 };

} // namespace

TEST(ModeLoop, TheFirstPassLoadsTheMenuBackgroundAndShowsOnlyThePointer)
{
    const std::string dir = make_game_dir();
    write_bmp(dir + "/sprites/menu.bmp", 320, 240, std::vector<Rgb>(320 * 240, menu_colour));
    const std::string shot = dir + "/pass0.png";
    RunOptions options;
    options.dir = dir;
    options.frames = 1;
    // Pointer at 100, 100 with no button, so the 32 x 32 box at that point holds the glyph.
    options.input = "0 100 100 0\n";
    options.shots = { { 0, shot } };
    const RunResult run = run_headless(options);

    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["passes"].f(), 1);
    EXPECT_EQ(run.dump["ended"].text, "frames");
    EXPECT_EQ(run.dump["game_mode"].f(), -2);
    EXPECT_EQ(trace_lines(run.trace, "background_load"),
        std::vector<std::string> { "0 background_load sprites/menu.bmp" });

    const std::vector<uint16_t> frame = read_shot(shot);
    ASSERT_FALSE(frame.empty()) << "no picture of pass 0";
    const Difference d = differences(frame, rgb565(menu_colour), 100, 100, 32, 32);
    EXPECT_EQ(d.outside, 0) << "only the pointer glyph lies over the menu picture";
    // Drawn pixels are required only where the game folder has the font file.
    if (std::filesystem::exists(dir + "/fonts/font1.png")) {
        EXPECT_GT(d.inside, 0) << "the pointer glyph is drawn";
    }
}

TEST(ModeLoop, StartUpLoadsImagesThenSoundsThenTheFont)
{
    // In a folder without data every load reports its file, in the order of loading.
    const std::string dir = make_game_dir();
    // With all three data folders gone, every load prints one line ending in its file name.
    std::filesystem::remove_all(dir + "/sprites");
    std::filesystem::remove_all(dir + "/music");
    std::filesystem::remove_all(dir + "/fonts");
    RunOptions options;
    options.dir = dir;
    options.frames = 1;
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;

    // The 40 images in their loading order; the sounds and the font follow, and the menu
    // background of pass 0 comes last.
    const char* const images[] = { "wugdx", "wugsx", "wugjumpdx", "wugjumpsx", "wugdxhammer", "wugsxhammer",
        "block1", "block2", "block3", "block3inv", "trave", "spine", "pigdx", "pigsx", "greenenemydx",
        "greenenemysx", "moneta", "hammer", "molla", "tapiroulancentro", "tapiroulandx", "tapiroulansx",
        "tvaiadx", "tvaiasx", "tapiroulancentro2", "tapiroulandx2", "tapiroulansx2", "porta", "play!",
        "quit!", "bottone", "sfondo_livelli", "freccia", "pulsante_indietro", "pulsante_ok", "rubber", "void",
        "inserisci_valore", "editor", "clock" };
    std::vector<std::string> expected;
    for (const char* image : images) {
        expected.push_back(std::string("sprites/") + image + ".bmp");
    }
    for (const char* sound : { "jump", "coin", "movimento_pl", "hihihi" }) {
        expected.push_back(std::string("music/") + sound + ".wav");
    }
    expected.push_back("fonts/font1.png");
    expected.push_back("sprites/menu.bmp");

    // The file each output line names, in order.
    std::vector<std::string> reported;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        for (const std::string& name : expected) {
            // The size check keeps the unsigned subtraction from wrapping, and the break counts
            // each output line for one name at most.
            if (line.size() >= name.size()
                && line.compare(line.size() - name.size(), name.size(), name) == 0) {
                reported.push_back(name);
                break;
            }
        }
    }
    EXPECT_EQ(reported, expected) << run.output;

    const std::vector<std::string> sounds = trace_lines(run.trace, "sound_load");
    // Sound loads are still traced, with slots 0 to 3, even though every sound file is missing.
    EXPECT_EQ(sounds,
        (std::vector<std::string> { "0 sound_load music/jump.wav 0 1", "0 sound_load music/coin.wav 1 1",
            "0 sound_load music/movimento_pl.wav 2 1", "0 sound_load music/hihihi.wav 3 1" }));
    // Start-up values that do not depend on the data files.
    EXPECT_EQ(run.dump["palette_sprites"].size(), 16u);
    EXPECT_EQ(run.dump["palette_sprites"][15].f(), 44);
    EXPECT_EQ(run.dump["last_tool"].f(), 15);
    EXPECT_EQ(run.dump["sound_volume"].f(), 1);
    EXPECT_EQ(run.dump["music_volume"].f(), 1);
}

TEST(ModeLoop, TheQuitButtonEndsTheProgramAfterItsPassIsShown)
{
    const std::string dir = make_game_dir();
    RunOptions options;
    options.dir = dir;
    // Quit is pressed in pass 5, and six passes, 0 to 5, run before the end.
    options.input = "5 250 190 1\n";
    options.shots = { { 5, dir + "/last.png" } };
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["ended"].text, "quit");
    EXPECT_EQ(run.dump["passes"].f(), 6);
    EXPECT_EQ(run.dump["quit_requested"].f(), 1);
    EXPECT_EQ(run.dump["runtime_error"].f(), 0);
    EXPECT_TRUE(std::filesystem::exists(dir + "/last.png")) << "the quitting pass is shown";
}

TEST(ModeLoop, RunsOutOfPassesWithTheDumpOfTheLastOne)
{
    RunOptions options;
    // Seven passes, 0 to 6, stay in the main menu, and the dump is that of the last one.
    options.frames = 7;
    const RunResult run = run_headless(options);
    ASSERT_EQ(run.exit_status, 0) << run.output;
    EXPECT_EQ(run.dump["passes"].f(), 7);
    EXPECT_EQ(run.dump["ended"].text, "frames");
    EXPECT_EQ(run.dump["game_mode"].f(), -2);
}

TEST(ModeLoop, BadArgumentsAndMalformedInputStopTheRunnerWithStatusTwo)
{
    // Each case is an input script or extra runner arguments, plus text that the output must
    // contain.
    const struct {
        std::string input;
        std::vector<std::string> extra;
        const char* message;
    } cases[] = {
        { "0 10 10 0\nten 10 10 0\n", {}, "line 2" },
        { "5 10 10 0\n4 20 20 0\n", {}, "line 2" }, // passes must not go back
        { "3 10 10\n", {}, "line 1" }, // no button
        { "3 10 10 2\n", {}, "line 1" }, // a button is 0 or 1
        { "# a comment\n\n3 10 x 0\n", {}, "line 3" },
        { "", { "--frames", "0" }, "--frames" },
        { "", { "--shot", "nowhere" }, "--shot" },
        { "", { "--bogus", "1" }, "--bogus" },
        { "", { "--trace" }, "--trace" },
        { "", { "--dir", "/nonexistent/zorvina" }, "/nonexistent/zorvina" },
    };
    for (const auto& c : cases) {
        RunOptions options;
        options.dir = make_game_dir();
        options.input = c.input;
        options.extra_args = c.extra;
        const RunResult run = run_headless(options);
        EXPECT_EQ(run.exit_status, 2) << c.message << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    }
}

// ---------------------------------------------------------------- in-process passes

namespace {

// Runs passes inside this process, reading and writing the game's globals directly; TearDown
// restores game_mode and stops keeping the trace.
class ModePasses : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The session is shared by the tests of the process; a pointer at 50, 60 with no button
        // and no keys gives each test the same input.
        headless_session();
        headless_set_pointer(50, 60, 0);
        headless_set_keys({});
        headless_keep_trace(true);
        saved_mode = game_mode;
        game_mode = -3;
        game_pass(); // the menu background, as after start
        // The start-up trace is taken and dropped, so calls() returns only what the test's own
        // passes do.
        headless_take_trace();
    }
    void TearDown() override
    {
        headless_keep_trace(false);
        game_mode = saved_mode;
    }

    // The words of the trace since the last call, without pass numbers.
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        // Each line starts with its pass number and a space, and only the text after that space is
        // kept: "7 music_stop" becomes "music_stop".
        for (const std::string& line : headless_take_trace()) {
            lines.push_back(line.substr(line.find(' ') + 1));
        }
        return lines;
    }

    float saved_mode = 0;
};

} // namespace

TEST_F(ModePasses, ModesWithoutWorkShowOnlyThePointerPassAfterPass)
{
    // What a pass that does nothing shows: the background and the glyph.
    renderer_begin_frame();
    // The expected frame is a cleared frame with '<' printed at the fixture's pointer, 50, 60.
    const std::vector<uint16_t> background(renderer_pixels(), renderer_pixels() + 320 * 240);
    text_print("<", 50, 60);
    const std::vector<uint16_t> expected(renderer_pixels(), renderer_pixels() + 320 * 240);
    ASSERT_NE(expected, background) << "the glyph shows";
    renderer_begin_frame();

    // These modes, the fractional 0.5 among them, do nothing: the mode stays, each frame equals
    // the expected one and nothing is traced.
    for (const float mode : { 4.0f, 5.0f, 9.0f, -4.0f, 0.5f }) {
        game_mode = mode;
        for (int pass = 0; pass < 3; ++pass) {
            game_pass();
            EXPECT_EQ(game_mode, mode);
            EXPECT_TRUE(headless_last_frame() == expected) << "mode " << mode << " pass " << pass;
        }
    }
    EXPECT_TRUE(calls().empty());
}

TEST_F(ModePasses, EveryEditorEntrySetsSixteenByTwelveAndSlotOne)
{
    // Run twice from odd starting values, to show that each entry to mode 6 resets the size and
    // the slot and moves on to mode 7.
    for (int entry = 0; entry < 2; ++entry) {
        editor_width = 40;
        editor_height = 3;
        custom_slot = 5;
        game_mode = 6;
        game_pass();
        EXPECT_EQ(editor_width, 16);
        EXPECT_EQ(editor_height, 12);
        EXPECT_EQ(custom_slot, 1);
        EXPECT_EQ(game_mode, 7);
        EXPECT_EQ(calls(), std::vector<std::string> { "background_load sprites/sfondo1.bmp" });
    }
}

TEST_F(ModePasses, TheWonModeStopsTheMusicForOnePass)
{
    // Mode 2 advances to 3 in a single pass, with exactly one music_stop.
    game_mode = 2;
    game_pass();
    EXPECT_EQ(game_mode, 3);
    EXPECT_EQ(calls(), std::vector<std::string> { "music_stop" });
}

TEST_F(ModePasses, TheLoadModeMovesToPlayEvenWhenTheFileIsMissing)
{
    // custom_mode and custom_slot are globals; they are restored and the level cleared at the end,
    // so later tests in the process do not inherit them.
    const float saved_custom_mode = custom_mode;
    const float saved_slot = custom_slot;
    custom_mode = 1;
    custom_slot = 0;
    // Custom slot 0 means livelli/personali/custom0.txt, deleted here so that the load fails.
    std::filesystem::remove(headless_session() + "/livelli/personali/custom0.txt");
    game_mode = 0;
    game_pass();
    EXPECT_EQ(game_mode, 1);
    EXPECT_EQ(walkers.count(), 0);
    custom_mode = saved_custom_mode;
    custom_slot = saved_slot;
    clear_level();
}

using ModePassesDeathTest = ModePasses;

TEST_F(ModePassesDeathTest, AFatalErrorEndsWithItsCodeInTheDumpAndStatusThree)
{
    const std::string dump = make_game_dir() + "/dump.json";
    // EXPECT_EXIT runs the block in a child process; the dump it writes to the file is read back
    // afterwards by the parent.
    EXPECT_EXIT(
        {
            RunnerConfig config;
            config.dump_file = dump;
            config.dump = state_json;
            headless_configure(config);
            walkers.remove(0);
        },
        ::testing::ExitedWithCode(3), "fatal error 8");
    const Json state = Json::parse(read_file(dump));
    EXPECT_EQ(state["runtime_error"].f(), 8);
    EXPECT_EQ(state["ended"].text, "fatal");
}

TEST_F(ModePasses, ThePointerIsClampedToTheScreenAndItsGlyphClipped)
{
    // Mode 4 does no work, so only the pointer handling shows.
    game_mode = 4;
    // Off the screen the position is clamped to 319, 0; with buttons given as 7, only
    // mouse_button1 reads set.
    headless_set_pointer(500, -20, 7);
    game_pass();
    EXPECT_EQ(mouse_x, 319);
    EXPECT_EQ(mouse_y, 0);
    EXPECT_EQ(mouse_button1, 1);
    EXPECT_EQ(mouse_button2, 0);

    // At the last pixel only that pixel of the glyph can show; nothing wraps round.
    renderer_begin_frame();
    const std::vector<uint16_t> background(renderer_pixels(), renderer_pixels() + 320 * 240);
    headless_set_pointer(319, 239, 0);
    game_pass();
    const std::vector<uint16_t>& frame = headless_last_frame();
    int changed = 0;
    // The last index, pixel (319, 239), is left out as the one place the glyph may show; any other
    // changed pixel would mean the glyph wrapped onto other rows.
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        changed += frame[i] != background[i] ? 1 : 0;
    }
    EXPECT_EQ(changed, 0);
}
