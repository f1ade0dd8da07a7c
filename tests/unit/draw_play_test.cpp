// The play screen drawn with synthetic sprites, every slot its own colour (and
// every strip frame its own shade), so a wrong image, offset, order,
// truncation or belt piece shows in the pixels read back.
#include "core/game.h"
#include "core/state.h"
#include "support/headless_session.h"
#include "support/synthetic_picture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Each test starts from an empty 16 x 12 level with no items, the camera at the origin, belts
// running right, the level started, a score of 0 and the clock at 4:00.
class DrawPlay : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_session();
        load_synthetic_sprites();
        walkers.items.clear();
        coins.items.clear();
        carriers.items.clear();
        enemies.items.clear();
        hammers.items.clear();
        score_popups.items.clear();
        array_dim(tile_grid, 16, 12);
        level_width = 16;
        level_height = 12;
        camera_x = 0;
        camera_y = 0;
        // Belts run right, which picks the belt switch image 44 and belt slots 41 to 43.
        belt_direction = 1;
        // While level_started is 0, a black start box is drawn over the middle of the screen.
        level_started = 1;
        score = 0;
        clock_minutes = 4;
        clock_seconds = 0;
    }

    // The text test swaps in a synthetic font; font 0 is put back after every test.
    void TearDown() override { font_select(0); }

    // begin_synthetic_frame comes first, so each pixel read reflects this draw only.
    static void draw()
    {
        begin_synthetic_frame();
        draw_play();
    }
};

// A screen point and the name seen() must give there: a slot name, "background", "black" or
// "white".
struct PixelCase {
    int x;
    int y;
    std::string expected;
};

// EXPECT rather than ASSERT, so every wrong pixel is reported along with its point.
void expect_pixels(const std::vector<PixelCase>& cases)
{
    for (const PixelCase& c : cases) {
        EXPECT_EQ(seen(c.x, c.y), c.expected) << "at " << c.x << "," << c.y;
    }
}

TEST_F(DrawPlay, CellImages)
{
    // Cells are 20 px, so cell (1, 3) covers x 20 to 39 and y 60 to 79, and is read at (25, 65).
    // Ground with ground above it shows slot 10; ground with nothing or a beam above it shows slot
    // 11.
    tile_grid.at(1, 3) = 1;
    tile_grid.at(1, 4) = 1;
    tile_grid.at(2, 3) = 5;
    tile_grid.at(2, 4) = 1;
    tile_grid.at(3, 3) = 3;
    tile_grid.at(4, 3) = 4;
    tile_grid.at(5, 3) = 20;
    tile_grid.at(6, 3) = 40;
    tile_grid.at(7, 3) = 25;
    // A door at cell (9, 6) is drawn over x 160 to 179 and y 100 to 119.
    tile_grid.at(9, 6) = 50;
    tile_grid.at(0, 7) = 50;
    // Ground in row 0 has no cell above it and shows slot 11.
    tile_grid.at(15, 0) = 1;
    tile_grid.at(15, 1) = 1;
    // Codes the play screen draws as nothing. Among them, 1.5 is not taken as ground code 1.
    const float starts_only[] = { 2, 21, 22, 23, 30, 1.5f };
    for (int i = 0; i < 6; ++i) {
        tile_grid.at(10 + i, 8) = starts_only[i];
    }
    draw();
    expect_pixels({
        { 25, 65, slot_name(11) }, // ground with nothing above
        { 25, 85, slot_name(10) }, // ground under ground
        { 45, 65, slot_name(14) }, // beam
        { 45, 85, slot_name(11) }, // ground under a beam
        { 65, 65, slot_name(12) }, // toggle block
        { 85, 65, slot_name(13) }, // toggle block slot
        { 105, 65, slot_name(20) }, // spikes
        { 125, 65, slot_name(40) }, // spring
        { 145, 65, slot_name(44) }, // belt switch set to right
        { 305, 5, slot_name(11) }, // ground in row 0
        { 305, 25, slot_name(10) },
        // A door stands one cell up and left of its own cell.
        { 160, 100, slot_name(60) },
        { 179, 119, slot_name(60) },
        { 180, 120, "background" },
        { 185, 125, "background" },
        // In column 0 it lies wholly off the screen.
        { 5, 145, "background" },
        { 5, 125, "background" },
    });
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(seen(205 + 20 * i, 165), "background") << "code " << starts_only[i];
    }

    // With belts running left, the switch shows slot 45.
    belt_direction = -1;
    draw();
    EXPECT_EQ(seen(145, 65), slot_name(45));
}

TEST_F(DrawPlay, CameraMovesCellsTruncatedOnce)
{
    tile_grid.at(2, 4) = 3;
    // Only the difference is truncated. A camera truncated first would give 40 - 20 = 20 and 80 -
    // 19 = 61 instead.
    camera_x = 20.5f;
    camera_y = 19.5f;
    draw();
    // 40 - 20.5 = 19.5 draws at 19; 80 - 19.5 = 60.5 draws at 60.
    expect_pixels({ { 19, 60, slot_name(12) }, { 38, 79, slot_name(12) }, { 18, 60, "background" },
        { 39, 60, "background" }, { 19, 59, "background" }, { 19, 80, "background" } });
}

// One belt layout: the belt columns, all in row 5, and the pixels to check.
struct BeltCase {
    std::string name;
    std::vector<int> columns; // belts in row 5
    std::vector<PixelCase> pixels;
};

TEST_F(DrawPlay, BeltPieces)
{
    // The same layouts are run in both directions; only the slots change, 41 to 43 for right and
    // 46 to 48 for left.
    for (float direction : { 1.0f, -1.0f }) {
        const bool right = direction == 1;
        const std::string middle = slot_name(right ? 41 : 46);
        const std::string right_end = slot_name(right ? 42 : 47);
        const std::string left_end = slot_name(right ? 43 : 48);
        // Row 5 spans y 100 to 119, and column n spans x 20n to 20n + 19. A middle piece goes only
        // on a cell with belts on both sides. The end pieces of a two-cell belt leave the inner
        // parts of the cells as background. The grid edge does not count as a belt neighbour.
        const std::vector<BeltCase> cases = {
            { "one cell: right end, left end over it", { 3 },
                { { 62, 105, left_end }, { 70, 105, left_end }, { 77, 105, right_end } } },
            { "two cells: left end and right end, no middle", { 3, 4 },
                { { 62, 105, left_end }, { 77, 105, "background" }, { 82, 105, "background" },
                    { 97, 105, right_end } } },
            { "three cells: a middle between the ends", { 3, 4, 5 },
                { { 77, 105, "background" }, { 81, 105, middle }, { 98, 105, middle },
                    { 117, 105, right_end } } },
            { "first column with a belt right of it: left end only", { 0, 1 },
                { { 2, 105, left_end }, { 17, 105, "background" }, { 37, 105, right_end } } },
            { "last column with a belt left of it: right end only", { 14, 15 },
                { { 302, 105, "background" }, { 317, 105, right_end }, { 282, 105, left_end } } },
            { "last column alone: both ends", { 15 }, { { 302, 105, left_end }, { 317, 105, right_end } } },
        };
        for (const BeltCase& c : cases) {
            SCOPED_TRACE(c.name + (right ? " (running right)" : " (running left)"));
            // Re-dimming clears the belts of the last case.
            array_dim(tile_grid, 16, 12);
            belt_direction = direction;
            for (int column : c.columns) {
                tile_grid.at(column, 5) = 24;
            }
            draw();
            expect_pixels(c.pixels);
        }
    }
}

// An item at a point, with every other field left at its default.
template <typename Record> Record placed(float x, float y)
{
    Record record;
    record.x = x;
    record.y = y;
    return record;
}

struct WalkerCase {
    std::string name;
    Walker walker;
    std::string expected;
    int left_edge; // first screen column the image covers
};

// The common fields are set before set runs, so a case can override them.
Walker walker_at(float x, float y, std::function<void(Walker&)> set)
{
    Walker walker;
    walker.x = x;
    walker.y = y;
    // Counters that do not roll over in the frame drawn.
    walker.anim_timer = 3;
    set(walker);
    return walker;
}

TEST_F(DrawPlay, WalkerImagesAndOffsets)
{
    // A walker's image starts 7 left of and 7 above its point; with a hammer and facing left it
    // starts 3 further left. Standing, and on a belt, the strip shows frame 0 whatever anim_frame
    // holds. Dying on the ground keeps its walking strip; dying on a belt shows slot 2.
    const std::vector<WalkerCase> cases = {
        { "standing right", walker_at(100, 100, [](Walker&) {}), slot_name(0, 0), 93 },
        { "standing shows frame 0", walker_at(100, 100, [](Walker& w) { w.anim_frame = 2; }), slot_name(0, 0),
            93 },
        { "walking left",
            walker_at(100, 100,
                [](Walker& w) {
                    w.facing = -1;
                    w.dir = -1;
                    w.anim_frame = 2;
                }),
            slot_name(1, 2), 93 },
        { "hammer right",
            walker_at(100, 100,
                [](Walker& w) {
                    w.has_hammer = 1;
                    w.dir = 1;
                    w.anim_frame = 1;
                }),
            slot_name(4, 1), 93 },
        { "hammer left is 3 further left",
            walker_at(100, 100,
                [](Walker& w) {
                    w.has_hammer = 1;
                    w.facing = -1;
                    w.dir = -1;
                    w.anim_frame = 3;
                }),
            slot_name(5, 3), 90 },
        { "in the air right",
            walker_at(100, 100,
                [](Walker& w) {
                    w.in_air = 1;
                    w.dir = 1;
                    w.anim_frame = 2;
                }),
            slot_name(2), 93 },
        { "in the air left with a hammer",
            walker_at(100, 100,
                [](Walker& w) {
                    w.in_air = 1;
                    w.facing = -1;
                    w.has_hammer = 1;
                }),
            slot_name(3), 93 },
        { "dying on the ground walks on in its strip",
            walker_at(100, 100,
                [](Walker& w) {
                    w.dying = 1;
                    w.dir = 1;
                    w.anim_frame = 1;
                }),
            slot_name(0, 1), 93 },
        { "dying on a belt",
            walker_at(100, 100,
                [](Walker& w) {
                    w.dying = 1;
                    w.on_belt = 1;
                }),
            slot_name(2), 93 },
        { "on a belt: frame 0",
            walker_at(100, 100,
                [](Walker& w) {
                    w.on_belt = 1;
                    w.dir = 1;
                    w.anim_frame = 2;
                }),
            slot_name(0, 0), 93 },
        { "on a belt with a hammer, facing left",
            walker_at(100, 100,
                [](Walker& w) {
                    w.on_belt = 1;
                    w.has_hammer = 1;
                    w.facing = -1;
                    w.dir = -1;
                }),
            slot_name(1, 0), 93 },
        { "camera and fraction truncated once", walker_at(100, 100.5f, [](Walker&) {}), slot_name(0, 0), 93 },
    };
    for (const WalkerCase& c : cases) {
        SCOPED_TRACE(c.name);
        walkers.items = { c.walker };
        draw();
        // Checks the image's left column at y 100 with the background left of it, and its top row
        // at 93 with the background above it.
        expect_pixels({ { c.left_edge, 100, c.expected }, { c.left_edge - 1, 100, "background" },
            { c.left_edge + 1, 93, c.expected }, { c.left_edge + 1, 92, "background" } });
    }
}

TEST_F(DrawPlay, WalkerPositionTruncatesTowardZero)
{
    // 3.5 - 7 = -3.5 draws at -3, so the 27 columns end at screen column 23.
    walkers.items = { walker_at(3.5f, 100, [](Walker&) {}) };
    draw();
    // The image is 27 columns wide, so columns 0 to 23 show and 24 is background.
    expect_pixels({ { 0, 100, slot_name(0) }, { 23, 100, slot_name(0) }, { 24, 100, "background" } });

    // 100 - 7 - 10.5 = 82.5 draws at 82.
    walkers.items = { walker_at(100, 100, [](Walker&) {}) };
    camera_x = 10.5f;
    draw();
    expect_pixels({ { 82, 100, slot_name(0) }, { 81, 100, "background" } });
}

TEST_F(DrawPlay, WalkerAnimationAdvancesOncePerDrawnFrame)
{
    // A default walker, moved to (100, 100) and set walking right.
    walkers.items = { Walker {} };
    walkers[0].x = 100;
    walkers[0].y = 100;
    walkers[0].dir = 1;
    level_started = 0; // it runs while the start box is shown too
    std::vector<float> frames;
    for (int pass = 1; pass <= 28; ++pass) {
        draw();
        frames.push_back(walkers[0].anim_frame);
        // Frame 0 holds for passes 1 to 7. After that the frame steps every fifth draw, and frame
        // 3 wraps round to 0.
        const float expected = pass < 8 ? 0
            : pass < 13                 ? 1
            : pass < 18                 ? 2
            : pass < 23                 ? 3
            : pass < 28                 ? 0
                                        : 1;
        EXPECT_EQ(walkers[0].anim_frame, expected) << "pass " << pass;
        // The image drawn shows the frame stored in that same draw.
        EXPECT_EQ(seen(93, 100), slot_name(0, static_cast<int>(expected))) << "pass " << pass;
    }
}

TEST_F(DrawPlay, Creatures)
{
    struct CreatureCase {
        std::string name;
        std::function<void()> place;
        PixelCase inside;
        PixelCase outside;
    };
    // Carriers start at x - 4 and y - 7; pausing shows frame 0 in the next_dir slot. Enemies start
    // at x - 4 and y - 9 after truncation, so 100.9 still gives 96. Coins start at their point. A
    // hammer at y 100.5 covers rows 100 to 119.
    const std::vector<CreatureCase> cases = {
        { "carrier heading right",
            [] {
                Carrier c;
                c.x = 100;
                c.y = 100;
                c.next_dir = 1;
                c.pause_timer = 0;
                c.anim_frame = 2;
                carriers.items = { c };
            },
            { 96, 93, slot_name(21, 2) }, { 95, 93, "background" } },
        { "carrier pausing shows frame 0",
            [] {
                Carrier c;
                c.x = 100;
                c.y = 100;
                c.next_dir = -1;
                c.pause_timer = 5;
                c.anim_frame = 2;
                carriers.items = { c };
            },
            { 124, 119, slot_name(22, 0) }, { 96, 92, "background" } },
        { "enemy facing right",
            [] {
                Enemy e;
                e.x = 100;
                e.y = 100;
                e.facing = 1;
                e.anim_frame = 3;
                enemies.items = { e };
            },
            { 96, 91, slot_name(23, 3) }, { 96, 90, "background" } },
        { "enemy facing left, dying",
            [] {
                Enemy e;
                e.x = 100.9f;
                e.y = 100;
                e.facing = -1;
                e.anim_frame = 1;
                e.dying = 1;
                enemies.items = { e };
            },
            { 96, 91, slot_name(24, 1) }, { 95, 91, "background" } },
        { "coin",
            [] {
                Coin c;
                c.x = 100;
                c.y = 100;
                c.anim_frame = 1;
                coins.items = { c };
            },
            { 100, 100, slot_name(30, 1) }, { 99, 100, "background" } },
        { "hammer",
            [] {
                Hammer h;
                h.x = 100;
                h.y = 100.5f;
                hammers.items = { h };
            },
            { 119, 119, slot_name(31) }, { 119, 120, "background" } },
    };
    for (const CreatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All four lists are cleared, so each case draws only its own item.
        carriers.items.clear();
        enemies.items.clear();
        coins.items.clear();
        hammers.items.clear();
        c.place();
        draw();
        expect_pixels({ c.inside, c.outside });
    }
}

TEST_F(DrawPlay, LaterItemsLieOverEarlierOnes)
{
    // Ground at cell (5, 5) covers (105, 105), the point every layer is read at.
    tile_grid.at(5, 5) = 1;
    walkers.items = { walker_at(100, 100, [](Walker&) {}) };
    coins.items = { placed<Coin>(100, 100) };
    carriers.items = { placed<Carrier>(100, 100) };
    enemies.items = { placed<Enemy>(100, 100) };
    hammers.items = { placed<Hammer>(100, 100) };
    // The start box is the topmost layer.
    level_started = 0;

    // Take the top item away, one after the other.
    const std::vector<std::pair<std::string, std::function<void()>>> layers = {
        { "black", [] { level_started = 1; } },
        { slot_name(31), [] { hammers.items.clear(); } },
        { slot_name(23), [] { enemies.items.clear(); } },
        { slot_name(21), [] { carriers.items.clear(); } },
        { slot_name(30), [] { coins.items.clear(); } },
        { slot_name(0), [] { walkers.items.clear(); } },
        { slot_name(11), [] { tile_grid.at(5, 5) = 0; } },
        { "background", [] {} },
    };
    // Each pass draws, checks the top layer, and then removes it. So the order is start box,
    // hammer, enemy, carrier, coin, walker, ground, background.
    for (const auto& [expected, peel] : layers) {
        draw();
        EXPECT_EQ(seen(105, 105), expected);
        peel();
    }
}

struct ArrowCase {
    float width;
    float height;
    std::vector<PixelCase> pixels;
};

TEST_F(DrawPlay, ScrollArrowsBySizeAndTurn)
{
    const std::string arrow = slot_name(54);
    const std::vector<PixelCase> none = { { 150, 5, "background" }, { 150, 235, "background" },
        { 5, 120, "background" }, { 315, 120, "background" } };
    const std::vector<PixelCase> up_down
        = { { 150, 5, arrow }, { 150, 15, "background" }, { 150, 235, arrow }, { 150, 225, "background" } };
    const std::vector<PixelCase> left_right
        = { { 5, 120, arrow }, { 15, 120, "background" }, { 315, 120, arrow }, { 305, 120, "background" } };
    const std::vector<PixelCase> no_up_down = { { 150, 5, "background" }, { 150, 235, "background" } };
    const std::vector<PixelCase> no_left_right = { { 5, 120, "background" }, { 315, 120, "background" } };

    // A 16 x 12 level fills the 320 x 240 screen and gets no arrows. A wider level gets the left
    // and right arrows, and a taller one gets the up and down arrows.
    std::vector<ArrowCase> cases = { { 16, 12, none }, { 17, 12, left_right }, { 16, 13, up_down } };
    cases[1].pixels.insert(cases[1].pixels.end(), no_up_down.begin(), no_up_down.end());
    cases[2].pixels.insert(cases[2].pixels.end(), no_left_right.begin(), no_left_right.end());
    ArrowCase both { 17, 13, up_down };
    both.pixels.insert(both.pixels.end(), left_right.begin(), left_right.end());
    cases.push_back(both);

    for (const ArrowCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        level_width = c.width;
        level_height = c.height;
        // The grid matches the level size, so no cell is read outside it.
        array_dim(tile_grid, static_cast<int>(c.width), static_cast<int>(c.height));
        draw();
        expect_pixels(c.pixels);
    }
}

TEST_F(DrawPlay, ClockImageAndStartBox)
{
    level_started = 0;
    draw();
    // The clock image covers x 180 to 199 and y 10 to 29. The start box is black over x 96 to 223
    // and y 88 to 151.
    expect_pixels({ { 180, 10, slot_name(62) }, { 199, 29, slot_name(62) }, { 179, 10, "background" },
        { 96, 88, "black" }, { 223, 151, "black" }, { 95, 88, "background" }, { 224, 151, "background" },
        { 96, 152, "background" } });
    level_started = 1;
    draw();
    expect_pixels({ { 96, 88, "background" }, { 223, 151, "background" } });
}

TEST_F(DrawPlay, NeverReadsOutsideTheGrid)
{
    // A fractional size from a level file, a size larger than the grid and a
    // grid without cells: drawing goes on without a fatal index error.
    array_dim(tile_grid, 2, 2);
    // A two-cell belt in row 0, whose right end shows at (37, 5).
    tile_grid.at(0, 0) = 24;
    tile_grid.at(1, 0) = 24;
    tile_grid.at(1, 1) = 1;
    level_width = 2.9f;
    level_height = 2.9f;
    draw();
    // A width of 2.9 still draws both cells.
    EXPECT_EQ(seen(37, 5), slot_name(42));

    // A size beyond the 2 x 2 grid draws only the cells the grid has.
    level_width = 40;
    level_height = 40;
    draw();
    EXPECT_EQ(seen(37, 5), slot_name(42));

    // With no cells in the grid, nothing is drawn where the belt was.
    array_dim(tile_grid, 0);
    draw();
    EXPECT_EQ(seen(37, 5), "background");
}

TEST_F(DrawPlay, TextsCentredAndTruncatedByThePlatform)
{
    // Glyphs are solid 5 x 9 boxes, so each text is one white box.
    use_synthetic_font();
    score = 1100;
    clock_minutes = 3;
    clock_seconds = 5;
    // The camera shifts the score popups, but not the score or the clock.
    camera_x = 10;
    ScorePopup thousand;
    thousand.x = 100;
    thousand.y = 50;
    thousand.text = "1000";
    ScorePopup hundred;
    hundred.x = 201;
    hundred.y = 60.5f;
    hundred.timer = 0;
    hundred.text = "100";
    score_popups.items = { thousand, hundred };
    // The start box shows, so "Ready?" is drawn on black.
    level_started = 0;
    draw();
    expect_pixels({
        // "score: 1100": 55 wide, centred on 80 from 52.5, printed from 52.
        { 52, 16, "white" },
        { 106, 24, "white" },
        { 51, 16, "background" },
        { 107, 16, "background" },
        { 52, 15, "background" },
        { 52, 25, "background" },
        // "3:5" at (220, 16), no leading zero.
        { 220, 16, "white" },
        { 234, 24, "white" },
        { 235, 16, "background" },
        // "1000" centred on 100 less the camera: 80 to 99.
        { 80, 50, "white" },
        { 99, 58, "white" },
        { 79, 50, "background" },
        { 100, 50, "background" },
        // "100" centred on 201 less the camera: 183.5, printed from 183, 60.
        { 183, 60, "white" },
        { 197, 68, "white" },
        { 182, 60, "background" },
        { 198, 60, "background" },
        { 183, 59, "background" },
        // "Ready?" centred on (160, 120): from (145, 115.5), printed at (145, 115).
        { 145, 115, "white" },
        { 174, 123, "white" },
        { 144, 115, "black" },
        { 175, 115, "black" },
        { 145, 114, "black" },
        { 145, 124, "black" },
    });
}

} // namespace
