// What every test starts from: the game's globals at their start values and
// an in-process platform that remembers nothing of an earlier test.
#include "core/state.h"
#include "core/state_json.h"
#include "platform/common/internal.h"
#include "platform/headless/headless.h"
#include "support/headless_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

TEST(StartState, ResetGameStatePutsEveryGlobalBackToItsStartValue)
{
    reset_game_state();
    const std::string start = state_json(0, "", 0);
#define SCRAMBLE(name, start) name = 7;
    GAME_SCALARS(SCRAMBLE)
#undef SCRAMBLE
    array_dim(tile_grid, 3, 2);
    array_dim(editor_grid, 2, 2);
    array_dim(palette_sprites, 16);
    walkers.append(Walker {});
    coins.append(Coin {});
    carriers.append(Carrier {});
    enemies.append(Enemy {});
    hammers.append(Hammer {});
    score_popups.append(ScorePopup {});
    record_removal = Removal::one_by_one;
    ASSERT_NE(state_json(0, "", 0), start);

    reset_game_state();
    EXPECT_EQ(state_json(0, "", 0), start);
    // Two start values that are not 0, as the game begins.
    EXPECT_EQ(game_mode, mode_menu_entry);
    EXPECT_EQ(level_number, 1);
    EXPECT_TRUE(tile_grid.sizes.empty());
    EXPECT_EQ(walkers.count(), 0);
    // Not in the dump, and a test that set it and failed must not leave it.
    EXPECT_EQ(record_removal, Removal::at_once);
}

TEST(StartState, HeadlessResetForgetsInputTraceMusicVolumeFilesAndTheFatalCode)
{
    const std::string target = headless_session() + "/reset_probe.txt";
    headless_set_pointer(100, 50, 1);
    headless_set_keys({ 201 });
    headless_keep_trace(true);
    music_volume_set(0.5f);
    ASSERT_EQ(file_open(1, target, 0), 1);
    file_write_string(1, "unfinished");
    runtime_error_set(9);

    headless_reset();
    const MouseState mouse = mouse_state();
    EXPECT_EQ(mouse.x, 0);
    EXPECT_EQ(mouse.y, 0);
    EXPECT_EQ(mouse.button1, 0);
    EXPECT_EQ(key_state(201), 0);
    EXPECT_TRUE(headless_take_trace().empty());
    EXPECT_EQ(runtime_error_code(), 0);
    // The unfinished write was dropped, never replacing its target.
    EXPECT_FALSE(std::filesystem::exists(target));
    // The same volume again is applied again: the last one is forgotten.
    headless_keep_trace(true);
    music_volume_set(0.5f);
    EXPECT_EQ(headless_take_trace().size(), 1u);
}

} // namespace
