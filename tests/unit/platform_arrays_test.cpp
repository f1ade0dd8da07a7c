// Numeric arrays: zero-filled sizing, resizing that keeps the overlap, the fatal index rule.
#include "platform/platform.h"

#include <gtest/gtest.h>

namespace {

// Each cell gets c * 100 + r, so cell (3, 7) holds 307, and any cell that moved or was lost shows
// up by its value.
void fill_by_index(NumArray& grid)
{
    for (int c = 0; c < grid.size(0); ++c) {
        for (int r = 0; r < grid.size(1); ++r) {
            grid.at(c, r) = static_cast<float>(c * 100 + r);
        }
    }
}

} // namespace

// An array never sized reports size 0. A two-dimension grid reports 0 for a third dimension. A
// second array_dim on a filled grid sets every cell back to zero instead of keeping it.
TEST(NumArrays, DimGivesZeroedElementsOfTheGivenSize)
{
    NumArray grid;
    EXPECT_EQ(grid.size(0), 0);
    array_dim(grid, 16, 12);
    ASSERT_EQ(grid.size(0), 16);
    ASSERT_EQ(grid.size(1), 12);
    EXPECT_EQ(grid.size(2), 0);
    fill_by_index(grid);
    array_dim(grid, 16, 12);
    for (int c = 0; c < 16; ++c) {
        for (int r = 0; r < 12; ++r) {
            ASSERT_EQ(grid.at(c, r), 0) << c << "," << r;
        }
    }
    NumArray table;
    array_dim(table, 16);
    EXPECT_EQ(table.size(0), 16);
    EXPECT_EQ(table.at(15), 0);
}

TEST(NumArrays, RedimKeepsTheElementsInsideBothSizes)
{
    const struct {
        int columns;
        int rows;
    } sizes[] = { { 20, 15 }, { 10, 8 }, { 5, 30 }, { 30, 5 }, { 1, 1 } };
    for (const auto& size : sizes) {
        NumArray grid;
        array_dim(grid, 16, 12);
        fill_by_index(grid);
        // Only cells inside both the old 16 by 12 and the new size keep their values. For 5 by 30,
        // cell (4, 11) still holds 411 while (4, 12) is 0, and the sizes grow, shrink, or do one
        // of each.
        array_redim(grid, size.columns, size.rows);
        ASSERT_EQ(grid.size(0), size.columns);
        ASSERT_EQ(grid.size(1), size.rows);
        for (int c = 0; c < size.columns; ++c) {
            for (int r = 0; r < size.rows; ++r) {
                const float kept = c < 16 && r < 12 ? static_cast<float>(c * 100 + r) : 0;
                ASSERT_EQ(grid.at(c, r), kept) << size.columns << "x" << size.rows << " at " << c << "," << r;
            }
        }
    }
}

TEST(NumArrays, AFirstSizeBelowOneEmptiesAndAFreshSizingIsZero)
{
    NumArray grid;
    array_dim(grid, 4, 4);
    fill_by_index(grid);
    // Sizing to 0 by 0 drops every cell, and growing back to 4 by 4 gives zeros, not the old 303
    // or 102.
    array_redim(grid, 0, 0);
    EXPECT_EQ(grid.size(0), 0);
    EXPECT_TRUE(grid.cells.empty());
    array_redim(grid, 4, 4);
    EXPECT_EQ(grid.at(3, 3), 0);
    EXPECT_EQ(grid.at(1, 2), 0);
    array_redim(grid, -5, 3);
    EXPECT_EQ(grid.size(0), 0);
    // A second size below 1: columns without cells.
    array_redim(grid, 16, 0);
    EXPECT_TRUE(grid.cells.empty());
}

using NumArraysDeathTest = ::testing::Test;

// Each index one step past any bound, or given with the wrong count of indices, ends the child
// process with exit code 3 and the message "fatal error 9".
TEST_F(NumArraysDeathTest, AccessOutsideTheSizesEndsWithCodeNine)
{
    NumArray grid;
    array_dim(grid, 16, 12);
    const struct {
        int c;
        int r;
    } outside[] = { { -1, 0 }, { 16, 0 }, { 0, -1 }, { 0, 12 }, { -1, -1 }, { 16, 12 } };
    for (const auto& at : outside) {
        EXPECT_EXIT(grid.at(at.c, at.r), ::testing::ExitedWithCode(3), "fatal error 9")
            << at.c << "," << at.r;
    }
    NumArray empty;
    EXPECT_EXIT(empty.at(0, 0), ::testing::ExitedWithCode(3), "fatal error 9");
    EXPECT_EXIT(empty.at(0), ::testing::ExitedWithCode(3), "fatal error 9");
    // A grid read as a table, or the other way round, is outside too.
    EXPECT_EXIT(grid.at(0), ::testing::ExitedWithCode(3), "fatal error 9");
    NumArray table;
    array_dim(table, 16);
    EXPECT_EXIT(table.at(16), ::testing::ExitedWithCode(3), "fatal error 9");
    EXPECT_EXIT(table.at(0, 0), ::testing::ExitedWithCode(3), "fatal error 9");
}

// 100000 by 100000 is 10^10 cells and 1024^4 is 2^40. Both end with "fatal error 7" and exit code
// 3 before any cells are allocated.
TEST_F(NumArraysDeathTest, ASizeBeyondAnySaneGridEndsWithCodeSeven)
{
    NumArray grid;
    EXPECT_EXIT(array_dim(grid, 100000, 100000), ::testing::ExitedWithCode(3), "fatal error 7");
    EXPECT_EXIT(array_redim(grid, 2147483647, 2147483647), ::testing::ExitedWithCode(3), "fatal error 7");
    EXPECT_EXIT(array_dim(grid, 1024, 1024, 1024, 1024), ::testing::ExitedWithCode(3), "fatal error 7");
}
