// The eight cell queries: which cell a point asks, and which codes answer 1.
#include "core/state.h"
#include "play/play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Query = float (*)(float x, float y, float dir);

// Each ask_ wrapper gives its query the one signature float(x, y, dir), so that all eight can sit
// in one table; the wrappers whose query takes no direction ignore the third argument.
float ask_solid_beside(float x, float y, float dir)
{
    return solid_beside(x, y, dir);
}
float ask_spikes_beside(float x, float y, float dir)
{
    return spikes_beside(x, y, dir);
}
float ask_solid_below(float x, float y, float)
{
    return solid_below(x, y);
}
float ask_spring_here(float x, float y, float)
{
    return spring_here(x, y);
}
float ask_spring_below(float x, float y, float)
{
    return spring_below(x, y);
}
float ask_spikes_below(float x, float y, float)
{
    return spikes_below(x, y);
}
float ask_door_here(float x, float y, float)
{
    return door_here(x, y);
}
float ask_on_conveyor(float x, float y, float)
{
    return on_conveyor(x, y);
}

// All eight queries in one list, so that the tests below can ask every one of them at the same
// points.
const Query all_queries[] = {
    ask_solid_beside,
    ask_spikes_beside,
    ask_solid_below,
    ask_spring_here,
    ask_spring_below,
    ask_spikes_below,
    ask_door_here,
    ask_on_conveyor,
};

// A 16 x 12 level, empty but for one cell.
void level_with(int column, int row, float code)
{
    array_dim(tile_grid, 16, 12);
    // Here the width and height agree with the 16 x 12 grid;
    // AFractionalWidthEndsAtTheLastWholeColumn covers a level whose width does not.
    level_width = 16;
    level_height = 12;
    tile_grid.at(column, row) = code;
}

// One cell holding code at column and row, then query asked at x, y with dir, which must answer
// expected.
struct Case {
    std::string name;
    int column;
    int row;
    float code;
    Query query;
    float x;
    float y;
    float dir;
    float expected;
};

TEST(CellQueries, PointsAndCodes)
{
    // Cells are 20 pixels, so x 19.5 truncates to column 0 and x 20 to column 1; -5 also truncates
    // to 0, while -25 gives -1, outside. Beside: x 299.5 is column 14, plus 1 gives 15, the last
    // column; x 300 is 15, plus 1 gives 16, past the grid. Below: y 39.5 is row 1, plus 1 gives
    // row 2; y 40 is row 2 and asks row 3.
    const std::vector<Case> cases = {
        // Truncation toward zero picks the column.
        { "door 19.5 is column 0", 0, 0, 50, ask_door_here, 19.5f, 0, 0, 1 },
        { "door 19.5 is not column 1", 1, 0, 50, ask_door_here, 19.5f, 0, 0, 0 },
        { "door 20 is column 1", 1, 0, 50, ask_door_here, 20, 0, 0, 1 },
        { "door -5 is column 0", 0, 0, 50, ask_door_here, -5, 0, 0, 1 },
        { "door -5 above is row 0", 0, 0, 50, ask_door_here, 0, -5, 0, 1 },
        // Beside adds dir to the whole column; outside the grid is nothing.
        { "left of column 0 is not the last column", 15, 0, 1, ask_solid_beside, 19.5f, 0, -1, 0 },
        { "left of column 1 is column 0", 0, 0, 1, ask_solid_beside, 20, 0, -1, 1 },
        { "right of the last column", 15, 0, 1, ask_solid_beside, 300, 0, 1, 0 },
        { "right of column 14", 15, 0, 1, ask_solid_beside, 299.5f, 0, 1, 1 },
        { "right of the last column is not column 0", 0, 0, 1, ask_solid_beside, 300, 0, 1, 0 },
        { "beside keeps the row", 1, 3, 3, ask_solid_beside, 5, 79.5f, 1, 1 },
        { "beside keeps the row, not the next", 1, 4, 3, ask_solid_beside, 5, 79.5f, 1, 0 },
        { "spikes beside", 3, 2, 20, ask_spikes_beside, 79.5f, 40, -1, 0 },
        { "spikes beside left", 2, 2, 20, ask_spikes_beside, 79.5f, 40, -1, 1 },
        // Below adds 1 to the whole row.
        { "below 39.5 is row 2", 0, 2, 1, ask_solid_below, 0, 39.5f, 0, 1 },
        { "below 20 is row 2", 0, 2, 1, ask_solid_below, 0, 20, 0, 1 },
        { "below 40 is not row 2", 0, 2, 1, ask_solid_below, 0, 40, 0, 0 },
        { "below 40 is row 3", 0, 3, 1, ask_solid_below, 0, 40, 0, 1 },
        { "spring below", 4, 6, 40, ask_spring_below, 80, 100, 0, 1 },
        { "spikes below", 4, 6, 20, ask_spikes_below, 80, 100, 0, 1 },
        { "spring here", 4, 6, 40, ask_spring_here, 80, 120, 0, 1 },
        { "spring here is not below", 4, 6, 40, ask_spring_here, 80, 100, 0, 0 },
        // Which codes are walls and floors.
        { "belt is no floor", 2, 2, 24, ask_solid_below, 40, 20, 0, 0 },
        { "belt is a conveyor", 2, 2, 24, ask_on_conveyor, 40, 20, 0, 1 },
        { "belt is no wall", 2, 2, 24, ask_solid_beside, 20, 40, 1, 0 },
        { "switch is a floor", 2, 2, 25, ask_solid_below, 40, 20, 0, 1 },
        { "switch is no wall", 2, 2, 25, ask_solid_beside, 20, 40, 1, 0 },
        { "beam is a floor", 2, 2, 5, ask_solid_below, 40, 20, 0, 1 },
        { "beam is no wall", 2, 2, 5, ask_solid_beside, 20, 40, 1, 0 },
        { "toggle block is a floor", 2, 2, 3, ask_solid_below, 40, 20, 0, 1 },
        { "toggle block is a wall", 2, 2, 3, ask_solid_beside, 20, 40, 1, 1 },
        { "ground is a wall", 2, 2, 1, ask_solid_beside, 60, 40, -1, 1 },
        { "spikes are no wall", 2, 2, 20, ask_solid_beside, 20, 40, 1, 0 },
        { "spikes are no floor", 2, 2, 20, ask_solid_below, 40, 20, 0, 0 },
        { "spring is no floor", 2, 2, 40, ask_solid_below, 40, 20, 0, 0 },
        { "door is no wall", 2, 2, 50, ask_solid_beside, 20, 40, 1, 0 },
        { "ground is no conveyor", 2, 2, 1, ask_on_conveyor, 40, 20, 0, 0 },
        // Rows outside the grid hold nothing either.
        { "below the last row", 0, 11, 1, ask_solid_below, 0, 220, 0, 0 },
        { "below the bottom", 0, 11, 1, ask_spikes_below, 0, 239, 0, 0 },
        { "far above", 0, 0, 50, ask_door_here, 0, -25, 0, 0 },
        { "huge column", 15, 0, 1, ask_solid_beside, 1e30f, 0, 1, 0 },
        { "huge negative column", 0, 0, 1, ask_solid_beside, -1e30f, 0, -1, 0 },
        { "huge row", 0, 11, 1, ask_solid_below, 0, 1e30f, 0, 0 },
    };
    for (const Case& c : cases) {
        level_with(c.column, c.row, c.code);
        // The case's name goes with a failure, so the failing entry can be found in the list.
        EXPECT_EQ(c.query(c.x, c.y, c.dir), c.expected) << c.name;
    }
}

TEST(CellQueries, CellsThatAreNothingToEveryQuery)
{
    // Codes to which every query answers 0; 4 is the empty slot that update_toggle_blocks fills
    // with 3.
    const float nothing[] = { 0, 2, 4, 21, 22, 23, 30 };
    for (float code : nothing) {
        level_with(2, 2, code);
        for (Query query : all_queries) {
            // The point above the cell, beside it on both sides and in it.
            EXPECT_EQ(query(40, 20, 0), 0) << code;
            // With the cell at column 2, row 2 (pixels 40 to 59): x 20 plus 1 and x 60 minus 1
            // both ask column 2, y 20 plus 1 asks row 2, and 40, 40 lies inside the cell.
            EXPECT_EQ(query(20, 40, 1), 0) << code;
            EXPECT_EQ(query(60, 40, -1), 0) << code;
            EXPECT_EQ(query(40, 40, 0), 0) << code;
        }
    }
}

TEST(CellQueries, NoLevelEverReadAnswersNothing)
{
    // A grid with no cells, as before any level is read: every query must answer 0, whatever the
    // point and direction.
    array_dim(tile_grid, 0);
    for (Query query : all_queries) {
        EXPECT_EQ(query(0, 0, 1), 0);
        EXPECT_EQ(query(0, 0, -1), 0);
        EXPECT_EQ(query(25, 25, 0), 0);
    }
}

TEST(CellQueries, AFractionalWidthEndsAtTheLastWholeColumn)
{
    // What the loader leaves for a width line of 16.9: the width as read,
    // a grid of 16 whole columns. The grid decides where the level ends.
    array_dim(tile_grid, 16, 2);
    // With a width of 16.9, x 300 is column 15 and beside it lies column 16, which is past the 16
    // columns of the grid. The answer is 0, even though 16 is less than 16.9. Below, x 319.5 is
    // column 15 and x 320 is column 16.
    level_width = 16.9f;
    level_height = 2;
    tile_grid.at(15, 0) = cell_ground;
    tile_grid.at(15, 1) = cell_ground;
    EXPECT_EQ(solid_beside(299.5f, 0, 1), 1);
    EXPECT_EQ(solid_beside(300, 0, 1), 0);
    EXPECT_EQ(solid_below(319.5f, 0), 1);
    EXPECT_EQ(solid_below(320, 0), 0);
}

} // namespace
