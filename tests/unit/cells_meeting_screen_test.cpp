// A frame of the editor or of play draws only the grid cells whose pictures
// may meet the screen. Its pixels must be those of a visit of every cell,
// wherever the view stands and whatever the size of the images in the slots.
#include "core/game.h"
#include "core/state.h"
#include "core/ui.h"
#include "platform/common/internal.h"
#include "support/headless_session.h"
#include "support/synthetic_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int grid_columns = 60;
constexpr int grid_rows = 45;

// Far past the screen on every side: no cell is left out.
constexpr Box everywhere { -1'000'000'000, -1'000'000'000, 2'000'000'000, 2'000'000'000 };
constexpr Box screen { 0, 0, screen_width, screen_height };

struct View {
    float x;
    float y;
};

// From the grid's start to past its far corner and before it, on whole and
// half pixels: the far corner is 880, 660. In the last four, with the large
// pictures, a belt's end in column 0 (row 0) reaches the screen's first
// column (row) of pixels by one.
const View views[] = {
    { 0, 0 },
    { 0.5f, 19.5f },
    { 20.5f, 0.5f },
    { 333.25f, 217.75f },
    { 879.5f, 659.5f },
    { 880, 660 },
    { 1500, 1200 },
    { -330.5f, -250.5f },
    { -350, -260 },
    { 1299, 300 },
    { 1299.5f, 300.5f },
    { 900, 999 },
    { 900.5f, 999.5f },
};

// A code of the list in bands three columns wide and two rows tall, so that
// belts run along rows and ground stands on ground.
float banded(const std::vector<float>& codes, int column, int row)
{
    return codes[static_cast<size_t>((column / 3 + 5 * (row / 2)) % static_cast<int>(codes.size()))];
}

std::vector<uint16_t> frame_of(const Box& area, void (*draw_cells)(const Box&))
{
    begin_synthetic_frame();
    draw_cells(area);
    const uint16_t* pixels = renderer_pixels();
    return std::vector<uint16_t>(pixels, pixels + screen_width * screen_height);
}

// "" when the screen draws what every cell draws, else the first pixel that differs.
std::string first_difference(void (*draw_cells)(const Box&))
{
    const std::vector<uint16_t> every_cell = frame_of(everywhere, draw_cells);
    const std::vector<uint16_t> on_screen = frame_of(screen, draw_cells);
    for (size_t i = 0; i < every_cell.size(); ++i) {
        if (every_cell[i] != on_screen[i]) {
            return "pixel " + std::to_string(i % screen_width) + "," + std::to_string(i / screen_width);
        }
    }
    return "";
}

// Pictures larger than the grid, from any cell of which they may reach the
// screen, a belt's ends the largest. Only their edges are coloured: where
// each starts and ends shows, and what lies under them too. In the last four
// views only the chosen pictures of column 0 (row 0) end on the screen's
// first column (row) of pixels.
void load_large_pictures(const std::vector<int>& own, const std::vector<int>& chosen, int strip)
{
    auto outline = [](int w, int h) -> SpritePattern {
        return [w, h](int x, int y) { return x == 0 || y == 0 || x == w - 1 || y == h - 1; };
    };
    for (int slot : own) {
        load_synthetic_sprite(slot, 1110, 905, 1, outline(1110, 905));
    }
    for (int slot : chosen) {
        load_synthetic_sprite(slot, 1300, 1000, 1, outline(1300, 1000));
    }
    load_synthetic_sprite(strip, 505, 905, 2, outline(505, 905));
}

// Each view with the game's picture sizes, then with large ones.
void expect_screen_draws_every_cell(
    float& camera_x, float& camera_y, void (*draw_cells)(const Box&), const std::function<void()>& enlarge)
{
    for (const bool large : { false, true }) {
        if (large) {
            enlarge();
        }
        for (const View& view : views) {
            camera_x = view.x;
            camera_y = view.y;
            EXPECT_EQ(first_difference(draw_cells), "")
                << "view at " << view.x << "," << view.y << (large ? ", large pictures" : "");
        }
    }
    // The game's sizes again, for the next call.
    load_synthetic_sprites();
}

TEST(CellsMeetingScreen, PlayDrawsWhatEveryCellDraws)
{
    headless_session();
    load_synthetic_sprites();
    array_dim(tile_grid, grid_columns, grid_rows);
    level_width = grid_columns;
    level_height = grid_rows;
    // Every code drawn from the grid, the starts that are not, nothing and a
    // fraction.
    const std::vector<float> codes = { 1, 5, 3, 4, 20, 40, 50, 24, 25, 0, 2, 21, 22, 23, 30, 1.5f };
    for (int c = 0; c < grid_columns; ++c) {
        for (int r = 0; r < grid_rows; ++r) {
            tile_grid.at(c, r) = banded(codes, c, r);
        }
    }
    for (const float direction : { 1.0f, -1.0f }) {
        SCOPED_TRACE(direction == 1 ? "belts running right" : "belts running left");
        belt_direction = direction;
        // The door's picture stands furthest back; the switch's follows the
        // belts' direction.
        expect_screen_draws_every_cell(camera_x, camera_y, draw_level_cells, [] {
            load_large_pictures({ 60, 45, 10 }, { 43, 47 }, 30);
        });
    }
}

TEST(CellsMeetingScreen, EditorDrawsWhatEveryCellDraws)
{
    headless_session();
    load_synthetic_sprites();
    load_synthetic_sprite(58, 20, 20, 1, [](int x, int y) { return (x + y) % 4 == 0; });
    const float tool_slots[16] = { 58, 2, 10, 11, 12, 13, 14, 20, 40, 30, 60, 21, 23, 31, 41, 44 };
    array_dim(palette_sprites, 16);
    for (int t = 0; t < 16; ++t) {
        palette_sprites.at(t) = tool_slots[t];
    }
    array_dim(editor_grid, grid_columns, grid_rows);
    editor_width = grid_columns;
    editor_height = grid_rows;
    // Every tool, the unselectable one among them, and numbers that name none.
    std::vector<float> tools = { 16, -1, 0.5f };
    for (int t = 0; t < 16; ++t) {
        tools.push_back(static_cast<float>(t));
    }
    for (int c = 0; c < grid_columns; ++c) {
        for (int r = 0; r < grid_rows; ++r) {
            editor_grid.at(c, r) = banded(tools, c, r);
        }
    }
    // The coin's strip stands for the carrier's and the enemy's.
    expect_screen_draws_every_cell(editor_camera_x, editor_camera_y, draw_editor_cells, [] {
        load_large_pictures({ 60, 58, 10 }, { 43, 42 }, 30);
    });
}

} // namespace
