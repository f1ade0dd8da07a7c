// Level files: what the loader makes of every kind of file, what the editor's
// save writes, and what clearing a level leaves behind.
#include "core/game.h"
#include "core/level_file.h"
#include "core/state.h"
#include "support/headless_session.h"
#include "support/runner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Every path in these tests is built on the directory that headless_session() returns, and SetUp
// calls this first so that the session exists before any level file is touched.
const std::string& program_dir()
{
    return headless_session();
}

// Slot 3 gives <dir>/livelli/personali/custom3.txt, the same name that
// ChoosesTheFileByModeAndNumber expects in custom mode.
std::string custom_path(int slot)
{
    return program_dir() + "/livelli/personali/custom" + std::to_string(slot) + ".txt";
}

std::string repeat(const std::string& piece, int times)
{
    std::string out;
    // A count of zero or less never enters the loop and gives an empty string.
    for (int i = 0; i < times; i++) {
        out += piece;
    }
    return out;
}

// A level file with CR LF after every line.
std::string level_text(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines) {
        // The last line gets CR LF too, so a file built here always ends with a line end; the
        // cases that need a missing final line end are written out by hand.
        out += line + "\r\n";
    }
    return out;
}

std::string empty_editor_level()
{
    // Width and height lines, then twelve rows of sixteen blanks: 4 + 4 + 12 × 18 = 224 bytes, the
    // size the save tests check.
    return "16\r\n12\r\n" + repeat(std::string(16, ' ') + "\r\n", 12);
}

// The grid as rows of one character per cell: the cell codes a loaded level
// may hold by their file characters, "." for empty, "?" for anything else.
std::vector<std::string> grid_picture()
{
    // codes[i] is shown for a cell holding values[i], so both tables must keep the same length and
    // order; value 0 shows as '.'.
    const std::string codes = ".134=^MGH>#-D";
    const float values[] = { 0, 1, 3, 4, 5, 20, 21, 22, 23, 24, 25, 40, 50 };
    std::vector<std::string> rows;
    // With no sizes there is nothing to read, so no rows come back; the bad-size load cases expect
    // this empty picture.
    if (tile_grid.sizes.empty()) {
        return rows;
    }
    const int columns = tile_grid.size(0);
    const int height = tile_grid.size(1);
    // Cells are addressed (column, row), so the picture is built one row at a time across all the
    // columns.
    for (int r = 0; r < height; r++) {
        std::string row;
        for (int c = 0; c < columns; c++) {
            char shown = '?';
            // The loop does not stop at a match, but the values are all different, so at most one
            // matches; a value outside the table, such as a fraction, stays '?'.
            for (size_t i = 0; i < codes.size(); i++) {
                if (tile_grid.at(c, r) == values[i]) {
                    shown = codes[i];
                }
            }
            row += shown;
        }
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::string> picture(int columns, int rows, const std::vector<std::string>& top_rows = {})
{
    // A columns × rows block of '.', with each top_rows entry laid over the start of its row;
    // picture(16, 3, {"", "1"}) leaves row 0 empty and puts '1' at column 0 of row 1. top_rows may
    // have no more entries than rows.
    std::vector<std::string> out(static_cast<size_t>(rows), std::string(static_cast<size_t>(columns), '.'));
    for (size_t r = 0; r < top_rows.size(); r++) {
        out[r].replace(0, top_rows[r].size(), top_rows[r]);
    }
    return out;
}

// A coin's "100" still showing with this many frames to go.
void add_coin_popup(float timer)
{
    ScorePopup popup;
    popup.timer = timer;
    popup.text = "100";
    // The popup is appended as it is, so a later check can show that a load or a clear left it and
    // its timer alone.
    score_popups.append(popup);
}

struct Counts {
    int walkers;
    int coins;
    int carriers;
    int enemies;
    int hammers;
    // The counts are in the order walkers, coins, carriers, enemies, hammers, blocks; blocks is a
    // float because it is compared with blocks_total and blocks_placed.
    float blocks;
};

void forget_level()
{
    // clear_level alone keeps the grid's size, so the grid is also cut to 0 × 0 and both size
    // scalars zeroed; a load that reads nothing then cannot pass on sizes left by an earlier case.
    clear_level();
    array_redim(tile_grid, 0, 0);
    level_width = 0;
    level_height = 0;
}

// Loads bytes as custom level 0, the way the setup's PLAY tab does.
void load_custom(const std::string& bytes)
{
    write_file(custom_path(0), bytes);
    // Custom mode 1 with slot 0 makes load_level read custom_path(0).
    custom_mode = 1;
    custom_slot = 0;
    load_level();
}

class LevelFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        program_dir();
        forget_level();
        // Popups outlive loads and clears, so they are emptied by hand between tests.
        score_popups.items.clear();
        custom_mode = 1;
        custom_slot = 0;
        level_number = 1;
        // Slots 0 to 6 are the ones these tests write; removing them makes a missing file the
        // default and keeps one test's save from being read by another.
        for (int slot = 0; slot <= 6; slot++) {
            fs::remove(custom_path(slot));
        }
    }
};

struct LoadCase {
    const char* name;
    std::string bytes;
    // Sizes are floats, as read: a fractional or negative size is kept in level_width or
    // level_height unchanged.
    float width;
    float height;
    std::vector<std::string> grid; // after the spawn pass
    Counts counts;
};

std::vector<LoadCase> load_cases()
{
    // Each wide row ends in a character other than its fill, so the picture shows that the last
    // column was read; 1022 is the widest size that loads, while 1023 is refused by the bound
    // test.
    const std::string wide63 = std::string(62, '1') + "^";
    const std::string wide127 = std::string(126, '1') + "^";
    const std::string wide1022 = std::string(1021, '=') + "D";
    // The expected pictures record the rules: a row longer than the width, or a line of 1023 or
    // more characters, leaves its row empty while the next line still fills the next row; lines
    // past the height are dropped; a lone "16" gives 16 × 16; a word width reads as 0; a width of
    // 16.9 keeps 16.9 but gives 16 columns and refuses 17 characters; a size below 1 gives no grid
    // at all.
    return {
        { "editor's empty level", empty_editor_level(), 16, 12, picture(16, 12), { 0, 0, 0, 0, 0, 0 } },
        { "63 wide", level_text({ "63", "2", wide63, wide63 }), 63, 2, { wide63, wide63 },
            { 0, 0, 0, 0, 0, 0 } },
        { "127 wide", level_text({ "127", "2", wide127, wide127 }), 127, 2, { wide127, wide127 },
            { 0, 0, 0, 0, 0, 0 } },
        { "1022 wide, the widest", level_text({ "1022", "1", wide1022 }), 1022, 1, { wide1022 },
            { 0, 0, 0, 0, 0, 0 } },
        { "17 characters in a 16-wide row",
            level_text({ "16", "3", std::string(17, '1'), std::string(16, '1'), "^" }), 16, 3,
            picture(16, 3, { "", std::string(16, '1'), "^" }), { 0, 0, 0, 0, 0, 0 } },
        { "10 characters", level_text({ "16", "2", "1111111111" }), 16, 2, picture(16, 2, { "1111111111" }),
            { 0, 0, 0, 0, 0, 0 } },
        { "row line too long for one read", level_text({ "16", "3", std::string(1030, '1'), "^" }), 16, 3,
            picture(16, 3, { "", "^" }), { 0, 0, 0, 0, 0, 0 } },
        { "row line of 1023 characters", level_text({ "16", "3", std::string(1023, '1'), "^" }), 16, 3,
            picture(16, 3, { "", "^" }), { 0, 0, 0, 0, 0, 0 } },
        { "row line of 1024 characters without a line end", "16\r\n2\r\n" + std::string(1024, 'P'), 16, 2,
            picture(16, 2), { 0, 0, 0, 0, 0, 0 } },
        { "empty line", level_text({ "16", "3", "", "1" }), 16, 3, picture(16, 3, { "", "1" }),
            { 0, 0, 0, 0, 0, 0 } },
        { "13 row lines for 12 rows", level_text({ "16", "12" }) + repeat("D\r\n", 12) + "PPPP3\r\n", 16, 12,
            picture(16, 12, std::vector<std::string>(12, "D")), { 0, 0, 0, 0, 0, 0 } },
        { "5 row lines for 12 rows", level_text({ "16", "12" }) + repeat("1\r\n", 5), 16, 12,
            picture(16, 12, std::vector<std::string>(5, "1")), { 0, 0, 0, 0, 0, 0 } },
        { "last line without a line end", "16\r\n2\r\n=\r\n1=1", 16, 2, picture(16, 2, { "=", "1=1" }),
            { 0, 0, 0, 0, 0, 0 } },
        { "every character", level_text({ "16", "1", "1=P34^o-DMGH>#  " }), 16, 1, { "1=.34^.-DMGH>#.." },
            { 1, 1, 1, 1, 1, 1 } },
        { "starts that stay in the grid", level_text({ "16", "2", "M", "GH" }), 16, 2,
            picture(16, 2, { "M", "GH" }), { 0, 0, 1, 1, 1, 0 } },
        { "two blocks and a slot", level_text({ "16", "1", "343" }), 16, 1, picture(16, 1, { "343" }),
            { 0, 0, 0, 0, 0, 2 } },
        { "characters outside the table", level_text({ "16", "1", "pO0\tdmgh2" }), 16, 1, picture(16, 1),
            { 0, 0, 0, 0, 0, 0 } },
        { "carriage return inside a line", level_text({ "16", "1", "1\r1" }), 16, 1,
            picture(16, 1, { "1.1" }), { 0, 0, 0, 0, 0, 0 } },
        { "blank before the width", level_text({ " 16", "1", "1" }), 16, 1, picture(16, 1, { "1" }),
            { 0, 0, 0, 0, 0, 0 } },
        { "text after the width", level_text({ "16abc", "1", "1" }), 16, 1, picture(16, 1, { "1" }),
            { 0, 0, 0, 0, 0, 0 } },
        { "width that is a word", level_text({ "abc", "2", "1", "P" }), 0, 2, {}, { 0, 0, 0, 0, 0, 0 } },
        { "fractional width", level_text({ "16.9", "2", std::string(17, '1'), std::string(16, '1') }), 16.9f,
            2, picture(16, 2, { "", std::string(16, '1') }), { 0, 0, 0, 0, 0, 0 } },
        { "one line only", "16", 16, 16, picture(16, 16), { 0, 0, 0, 0, 0, 0 } },
        { "one line only, with its line end", "16\r\n", 16, 16, picture(16, 16), { 0, 0, 0, 0, 0, 0 } },
        { "empty file", "", 0, 0, {}, { 0, 0, 0, 0, 0, 0 } },
        { "negative width", level_text({ "-5", "2", "P", "P" }), -5, 2, {}, { 0, 0, 0, 0, 0, 0 } },
        { "width below 1", level_text({ "0.5", "2", "P", "P" }), 0.5f, 2, {}, { 0, 0, 0, 0, 0, 0 } },
        { "negative height", level_text({ "16", "-5", "P", "P" }), 16, -5, {}, { 0, 0, 0, 0, 0, 0 } },
        { "height below 1", level_text({ "16", "0.5", "P" }), 16, 0.5f, {}, { 0, 0, 0, 0, 0, 0 } },
    };
}

TEST_F(LevelFileTest, LoadsEveryKindOfFile)
{
    for (const LoadCase& test : load_cases()) {
        SCOPED_TRACE(test.name);
        // Each case starts from no level, so sizes or records from the case before cannot satisfy
        // it.
        forget_level();
        load_custom(test.bytes);
        EXPECT_EQ(level_width, test.width);
        EXPECT_EQ(level_height, test.height);
        EXPECT_EQ(grid_picture(), test.grid);
        EXPECT_EQ(walkers.count(), test.counts.walkers);
        // The load sets walkers_alive to the number of walkers it spawned.
        EXPECT_EQ(walkers_alive, static_cast<float>(test.counts.walkers));
        EXPECT_EQ(coins.count(), test.counts.coins);
        EXPECT_EQ(carriers.count(), test.counts.carriers);
        EXPECT_EQ(enemies.count(), test.counts.enemies);
        EXPECT_EQ(hammers.count(), test.counts.hammers);
        EXPECT_EQ(blocks_total, test.counts.blocks);
        // Just after a load, blocks_total and blocks_placed both equal the number of blocks in the
        // file.
        EXPECT_EQ(blocks_placed, test.counts.blocks);
    }
}

TEST_F(LevelFileTest, RecordsComeColumnByColumnWithTheirCreationValues)
{
    std::vector<std::string> rows(12, "");
    rows[5] = "   P";
    rows[9] = "  P";
    rows[0] = "MGHo";
    std::vector<std::string> lines = { "16", "12" };
    lines.insert(lines.end(), rows.begin(), rows.end());
    load_custom(level_text(lines));

    ASSERT_EQ(walkers.count(), 2);
    // Records come column by column, not in file order: the walker at column 2, row 9 (x 40, y
    // 180) comes before the one at column 3, row 5 (x 60, y 100), with 20 units per cell.
    EXPECT_EQ(walkers[0].x, 40);
    EXPECT_EQ(walkers[0].y, 180);
    EXPECT_EQ(walkers[1].x, 60);
    EXPECT_EQ(walkers[1].y, 100);
    EXPECT_EQ(walkers_alive, 2);
    // A walker's cell is emptied once its record is made, and so is a coin's; carriers, enemies
    // and hammers keep the codes 21, 22 and 23 in the grid.
    EXPECT_EQ(tile_grid.at(3, 5), 0);
    EXPECT_EQ(tile_grid.at(2, 9), 0);
    EXPECT_EQ(walkers[0].facing, 1);
    EXPECT_EQ(walkers[0].dir, 0);
    EXPECT_EQ(walkers[0].jump_speed, -6);
    EXPECT_EQ(walkers[0].death_timer, 20);

    ASSERT_EQ(carriers.count(), 1);
    EXPECT_EQ(carriers[0].x, 0);
    EXPECT_EQ(carriers[0].next_dir, 1);
    EXPECT_EQ(carriers[0].pause_timer, 40);
    EXPECT_EQ(tile_grid.at(0, 0), 21);
    ASSERT_EQ(enemies.count(), 1);
    EXPECT_EQ(enemies[0].x, 20);
    EXPECT_EQ(enemies[0].dir, 1);
    EXPECT_EQ(tile_grid.at(1, 0), 22);
    ASSERT_EQ(hammers.count(), 1);
    EXPECT_EQ(hammers[0].x, 40);
    EXPECT_EQ(tile_grid.at(2, 0), 23);
    ASSERT_EQ(coins.count(), 1);
    EXPECT_EQ(coins[0].x, 60);
    EXPECT_EQ(coins[0].y, 0);
    EXPECT_EQ(coins[0].anim_timer, 7);
    EXPECT_EQ(tile_grid.at(3, 0), 0);
}

TEST_F(LevelFileTest, ChoosesTheFileByModeAndNumber)
{
    struct NameCase {
        float mode;
        float level;
        float slot;
        std::string file;
    };
    // Mode 0 reads the numbered built-in level, and modes 1 and 2 read the custom slot.
    const NameCase cases[] = {
        { 0, 3, 5, "livelli/livello3.txt" },
        { 1, 3, 5, "livelli/personali/custom5.txt" },
        { 2, 1, 0, "livelli/personali/custom0.txt" },
    };
    for (const NameCase& test : cases) {
        SCOPED_TRACE(test.file);
        forget_level();
        write_file(program_dir() + "/" + test.file, level_text({ "16", "1", "P" }));
        custom_mode = test.mode;
        level_number = test.level;
        custom_slot = test.slot;
        load_level();
        // Each file holds one walker, so a count of one shows that the named file was the one
        // read.
        EXPECT_EQ(walkers.count(), 1);
        fs::remove(program_dir() + "/" + test.file);
    }
}

TEST_F(LevelFileTest, ResetsThePlayCountersAndNothingElse)
{
    clock_minutes = 0;
    clock_seconds = 17;
    clock_ticks = 3;
    level_over = 1;
    walkers_saved = 2;
    score = 1234;
    camera_x = 40;
    camera_y = 20;
    walking_sound_flag = 1;
    level_started = 1;
    belt_direction = -1;
    sound_volume = 0.25f;
    footstep_timer = 9;
    click_latch = 1;
    add_coin_popup(12);

    load_custom(empty_editor_level());

    // A load restarts the clock at 4 minutes, 0 seconds and 30 ticks, and sets belt_direction back
    // to 1, whatever they held before.
    EXPECT_EQ(clock_minutes, 4);
    EXPECT_EQ(clock_seconds, 0);
    EXPECT_EQ(clock_ticks, 30);
    EXPECT_EQ(level_over, 0);
    EXPECT_EQ(walkers_saved, 0);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(camera_x, 0);
    EXPECT_EQ(camera_y, 0);
    EXPECT_EQ(walking_sound_flag, 0);
    EXPECT_EQ(level_started, 0);
    EXPECT_EQ(belt_direction, 1);
    // The volume, the footstep timer, the click latch and the popups are left as they were by a
    // load.
    EXPECT_EQ(sound_volume, 0.25f);
    EXPECT_EQ(footstep_timer, 9);
    EXPECT_EQ(click_latch, 1);
    ASSERT_EQ(score_popups.count(), 1);
    EXPECT_EQ(score_popups[0].timer, 12);
}

// A 16 x 12 level's size, every cell empty, and no level objects.
void expect_cleared_16_by_12()
{
    EXPECT_EQ(level_width, 16);
    EXPECT_EQ(level_height, 12);
    // Every cell is empty, including those that held blocks or objects, while the 16 × 12 size
    // stays.
    EXPECT_EQ(grid_picture(), picture(16, 12));
    EXPECT_EQ(walkers.count(), 0);
    EXPECT_EQ(coins.count(), 0);
    EXPECT_EQ(carriers.count(), 0);
    EXPECT_EQ(enemies.count(), 0);
    EXPECT_EQ(hammers.count(), 0);
}

// A level played, cleared, and then a load that finds no level it can use.
class LevelAfterClearTest : public LevelFileTest {
protected:
    void SetUp() override
    {
        LevelFileTest::SetUp();
        // The level has a walker, a coin, a block and three starts; clear_level empties it but
        // keeps 16 × 12, and a score of 500 shows whether a later load reset the counters.
        load_custom(level_text({ "16", "12", "P1o", "MGH3" }));
        clear_level();
        score = 500;
    }

    // After a load that finds nothing it can use, the cleared 16 × 12 level stays, yet score and
    // clock are still reset, so the counters are reset even when no file is read.
    void expect_old_level_kept()
    {
        expect_cleared_16_by_12();
        EXPECT_EQ(walkers_alive, 0);
        EXPECT_EQ(blocks_total, 0);
        EXPECT_EQ(score, 0);
        EXPECT_EQ(clock_minutes, 4);
    }
};

TEST_F(LevelAfterClearTest, MissingFileKeepsTheSizesAndSpawnsNothing)
{
    fs::remove(custom_path(0));
    custom_slot = 0;
    load_level();
    expect_old_level_kept();
}

TEST_F(LevelAfterClearTest, SizesPastTheBoundAreTreatedAsAMissingFile)
{
    const std::string rows = "P1o\r\nMGH3\r\n";
    // A size of 1023 or more, or one too large for a float ("1e39", "1e999", the long string of
    // digits), is handled like a missing file.
    const char* const sizes[][2] = {
        { "1023", "12" },
        { "16", "1023" },
        { "1e10", "12" },
        { "16", "1e10" },
        { "1e999", "12" },
        { "16", "1e39" },
        { "99999999999999999999999999999999999999999999", "1" },
    };
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::string(size[0]) + " x " + size[1]);
        load_custom(level_text({ size[0], size[1] }) + rows);
        expect_old_level_kept();
    }
}

// Minus infinity is below 1 like any other such size: a level without cells,
// never the old level kept as for a file that is missing.
TEST_F(LevelAfterClearTest, SizesOfMinusInfinityGiveALevelWithoutCells)
{
    // Minus infinity passes the upper bound yet is below 1, so no cells are made; a width of 16
    // still gives 16 columns with no rows, while a width of minus infinity gives none.
    const struct {
        const char* width;
        const char* height;
        int columns;
    } cases[] = {
        { "16", "-1e39", 16 },
        { "16", "-1e999", 16 },
        { "-1e39", "12", 0 },
        { "-1e39", "-1e39", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.width) + " x " + c.height);
        load_custom(level_text({ c.width, c.height, "P1o", "MGH3" }));
        EXPECT_EQ(tile_grid.sizes.empty() ? 0 : tile_grid.size(0), c.columns);
        EXPECT_TRUE(tile_grid.cells.empty());
        EXPECT_EQ(walkers.count(), 0);
        EXPECT_EQ(walkers_alive, 0);
        // level_height keeps the minus infinity it read, or 12 when only the width was infinite.
        EXPECT_EQ(level_height, std::string(c.height) == "12" ? 12.0f : -INFINITY);
    }
}

// The platform's number reading takes no words: each of these is no number,
// 0, and leaves a level of no cells in place of the old one.
TEST_F(LevelAfterClearTest, InfinityAndNanWordsReadAsNoNumber)
{
    // Each word reads as 0 for both sizes, so the grid has no cells and no walker is spawned.
    const char* const words[] = { "inf", "-inf", "infinity", "nan", "NaN", "-nan" };
    for (const char* word : words) {
        SCOPED_TRACE(word);
        load_custom(level_text({ word, word, "P", "P" }));
        EXPECT_EQ(level_width, 0);
        EXPECT_EQ(level_height, 0);
        EXPECT_TRUE(grid_picture().empty());
        EXPECT_EQ(walkers.count(), 0);
        EXPECT_EQ(walkers_alive, 0);
    }
}

TEST_F(LevelFileTest, ClearLevelEmptiesTheLevelButKeepsItsSizeScalarsAndPopups)
{
    load_custom(level_text({ "16", "12", "P1o3", "MGH^>#D" }));
    add_coin_popup(33);
    score = 700;
    walkers_saved = 1;
    clock_seconds = 42;

    // clear_level keeps walkers_alive and blocks_total as the load set them (one walker and one
    // block) and leaves the score, the clock and the popups alone.
    clear_level();

    expect_cleared_16_by_12();
    EXPECT_EQ(score, 700);
    EXPECT_EQ(walkers_saved, 1);
    EXPECT_EQ(clock_seconds, 42);
    EXPECT_EQ(walkers_alive, 1);
    EXPECT_EQ(blocks_total, 1);
    ASSERT_EQ(score_popups.count(), 1);
    EXPECT_EQ(score_popups[0].timer, 33);
    EXPECT_EQ(score_popups[0].text, "100");

    // Nothing left, no cells: a second clear finds nothing to do.
    forget_level();
    // A clear on a 0 × 0 grid must run without any cells to empty.
    clear_level();
    EXPECT_TRUE(grid_picture().empty());
}

// ---------------------------------------------------------------- writing

void make_editor_grid(int width, int height)
{
    // The size scalars are set with the grid because save_level writes both; new cells are 0,
    // which a save writes as blanks.
    editor_width = static_cast<float>(width);
    editor_height = static_cast<float>(height);
    array_dim(editor_grid, width, height);
}

TEST_F(LevelFileTest, SavingAFreshGridWritesTheEmptyLevel)
{
    make_editor_grid(16, 12);
    custom_slot = 1;
    save_level();
    const std::string bytes = read_file(custom_path(1));
    // 224 bytes: the size line, the height line and twelve blank rows of 16.
    EXPECT_EQ(bytes.size(), 224u);
    EXPECT_EQ(bytes, empty_editor_level());
}

TEST_F(LevelFileTest, SavedLevelLoadsBackAsTheSameLevel)
{
    make_editor_grid(18, 15);
    // Every tool but the unselectable one, along the top row and down the
    // last column, so the edges of the grid are covered.
    const float tools[] = { 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 };
    // What each tool in tools reads back as after a load, in the same order: tool 1 becomes a
    // walker and tool 9 a coin (their records below sit in column 17), so both show '.'.
    const std::string shown = ".134=^-.DMGH>#";
    for (int i = 0; i < 14; i++) {
        editor_grid.at(i, 0) = tools[i];
        // Cell (17, 0) is set by both lines with tools[0] each time, so that corner holds a single
        // walker.
        editor_grid.at(17, i) = tools[i];
    }
    // Ground in the bottom-left corner reads back as '1'.
    editor_grid.at(0, 14) = tool_ground;
    custom_slot = 6;
    save_level();

    custom_mode = 1;
    custom_slot = 6;
    load_level();
    EXPECT_EQ(level_width, 18);
    EXPECT_EQ(level_height, 15);
    std::vector<std::string> expected = picture(18, 15, { shown });
    for (size_t r = 0; r < 14; r++) {
        expected[r][17] = shown[r];
    }
    expected[14][0] = '1';
    EXPECT_EQ(grid_picture(), expected);
    ASSERT_EQ(walkers.count(), 2);
    EXPECT_EQ(walkers[0].x, 0);
    // Column 0's walker comes first, then the one in column 17 at x = 17 × 20 = 340.
    EXPECT_EQ(walkers[1].x, 340);
    EXPECT_EQ(walkers[1].y, 0);
    ASSERT_EQ(coins.count(), 2);
    EXPECT_EQ(coins[1].x, 340);
    EXPECT_EQ(coins[1].y, 140);
    // Tool 4 appears twice, once in the top row and once in the last column, so there are two
    // blocks.
    EXPECT_EQ(blocks_total, 2);
}

TEST_F(LevelFileTest, CellsThatNameNoToolKeepTheirColumn)
{
    make_editor_grid(16, 12);
    editor_grid.at(0, 0) = tool_unselectable;
    editor_grid.at(1, 0) = tool_ground;
    // These values are above the tool range, negative, fractional, NaN and large; each is written
    // as a blank.
    const float strange[] = { 16, -1, 3.5f, NAN, 255 };
    for (int i = 0; i < 5; i++) {
        editor_grid.at(i, 1) = strange[i];
    }
    editor_grid.at(5, 1) = tool_ground;
    custom_slot = 2;
    save_level();

    const std::string bytes = read_file(custom_path(2));
    // The unselectable block writes nothing, so its row is one shorter; a
    // value that names no tool writes a blank.
    const std::string expected = "16\r\n12\r\n" + std::string("1") + std::string(14, ' ') + "\r\n"
        + std::string(5, ' ') + "1" + std::string(10, ' ') + "\r\n"
        + repeat(std::string(16, ' ') + "\r\n", 10);
    EXPECT_EQ(bytes, expected);
}

TEST_F(LevelFileTest, ASaveThatCannotOpenWritesNothing)
{
    make_editor_grid(16, 12);
    editor_grid.at(0, 0) = tool_ground;
    custom_slot = 3;
    const std::string folder = program_dir() + "/livelli/personali";
    const std::string kept = program_dir() + "/personali-kept";
    // With the custom folder moved away, the open fails; save_level must return without making the
    // folder or the file.
    fs::rename(folder, kept);
    save_level();
    EXPECT_FALSE(fs::exists(folder));
    fs::rename(kept, folder);
    EXPECT_FALSE(fs::exists(custom_path(3)));
}

} // namespace

// ---------------------------------------------------------------- shipped levels

// The editor's grid for the level now loaded: each cell's tool, with the
// walkers and coins, which the load took out of the grid, put back.
void level_to_editor_grid()
{
    // A tile_grid cell with codes[i] becomes tools[i] in the editor grid: code 1 goes back to tool
    // 3, as the save writes tool 3 as '1' and the load reads that as 1.
    const float codes[] = { 1, 5, 3, 4, 20, 40, 50, 21, 22, 23, 24, 25 };
    const float tools[] = { 3, 6, 4, 5, 7, 8, 10, 11, 12, 13, 14, 15 };
    const int width = to_int(level_width);
    const int height = to_int(level_height);
    make_editor_grid(width, height);
    for (int c = 0; c < width; c++) {
        for (int r = 0; r < height; r++) {
            for (int i = 0; i < 12; i++) {
                if (tile_grid.at(c, r) == codes[i]) {
                    editor_grid.at(c, r) = tools[i];
                }
            }
        }
    }
    // Walkers and coins left the grid when the level loaded, so their cells are rebuilt from their
    // records: x 340 gives column 17.
    for (int i = 0; i < walkers.count(); i++) {
        editor_grid.at(to_int(walkers[i].x / 20), to_int(walkers[i].y / 20)) = tool_walker;
    }
    for (int i = 0; i < coins.count(); i++) {
        editor_grid.at(to_int(coins[i].x / 20), to_int(coins[i].y / 20)) = tool_coin;
    }
}

TEST_F(LevelFileTest, ShippedLevelsLoadAndSurviveAnEditorSave)
{
    int shipped = 0;
    // Each built-in level 1 to 6 that exists is loaded, copied into the editor grid, saved to slot
    // 5 and loaded back; the picture and the walker and coin counts must match the first load.
    for (int level = 1; level <= 6; level++) {
        if (!fs::exists(program_dir() + "/livelli/livello" + std::to_string(level) + ".txt")) {
            continue;
        }
        shipped++;
        SCOPED_TRACE("level " + std::to_string(level));
        forget_level();
        custom_mode = 0;
        level_number = static_cast<float>(level);
        load_level();
        EXPECT_GE(level_width, 16);
        EXPECT_GE(level_height, 12);
        // Sizes must be whole numbers, since the editor grid is made from them as integers.
        EXPECT_EQ(level_width, std::trunc(level_width));
        EXPECT_EQ(level_height, std::trunc(level_height));
        EXPECT_GT(walkers.count(), 0);
        const std::vector<std::string> loaded = grid_picture();
        bool has_door = false;
        for (const std::string& row : loaded) {
            has_door = has_door || row.find('D') != std::string::npos;
        }
        EXPECT_TRUE(has_door) << "a level needs a door";
        const int walker_count = walkers.count();
        const int coin_count = coins.count();

        level_to_editor_grid();
        custom_slot = 5;
        save_level();
        forget_level();
        custom_mode = 1;
        load_level();
        EXPECT_EQ(grid_picture(), loaded);
        EXPECT_EQ(walkers.count(), walker_count);
        EXPECT_EQ(coins.count(), coin_count);
    }
    // With no built-in level file at all, the test is reported as skipped rather than passed.
    if (shipped == 0) {
        GTEST_SKIP() << "no built-in level files in data/livelli yet";
    }
}
