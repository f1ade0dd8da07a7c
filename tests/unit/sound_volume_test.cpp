// Sound and music calls as the trace records them: volumes as the game gave
// them, and a music volume applied only when its clamped value changes.
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "support/headless_session.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

class SoundVolume : public ::testing::Test {
protected:
    void SetUp() override
    {
        headless_session();
        headless_keep_trace(true);
    }
    void TearDown() override { headless_keep_trace(false); }

    // The trace lines since the last call, without their pass numbers.
    std::vector<std::string> calls()
    {
        std::vector<std::string> lines;
        for (const std::string& line : headless_take_trace()) {
            lines.push_back(line.substr(line.find(' ') + 1));
        }
        return lines;
    }
};

} // namespace

TEST_F(SoundVolume, MusicVolumeIsAppliedOnlyWhenItChanges)
{
    music_play("music/music_mondo1.mp3", 1);
    music_volume_set(1);
    music_volume_set(1);
    music_volume_set(0.9f);
    music_volume_set(0.9f);
    music_volume_set(1);
    EXPECT_EQ(calls(),
        (std::vector<std::string> { "music_play music/music_mondo1.mp3 1", "music_volume_set 1",
            "music_volume_set 0.9", "music_volume_set 1" }));
}

TEST_F(SoundVolume, PlayAndStopForgetTheLastVolume)
{
    music_volume_set(0.5f);
    music_play("music/music_mondo1.mp3", 1);
    music_volume_set(0.5f);
    music_stop();
    music_volume_set(0.5f);
    music_volume_set(0.5f);
    EXPECT_EQ(calls(),
        (std::vector<std::string> { "music_volume_set 0.5", "music_play music/music_mondo1.mp3 1",
            "music_volume_set 0.5", "music_stop", "music_volume_set 0.5" }));
}

TEST_F(SoundVolume, VolumesOutsideZeroToOneAreTracedAsGivenAndAppliedClamped)
{
    sound_play(1, 0, 1.5f);
    sound_play(2, 0, -0.25f);
    sound_play(3, 0, NAN);
    sound_play(3, 0, 0.4f);
    music_stop();
    music_volume_set(2);
    music_volume_set(1); // clamped, 2 applied 1 already
    music_volume_set(NAN);
    music_volume_set(0); // no number is silence, as 0 is
    music_volume_set(-7.4505806e-08f);
    music_volume_set(0.5f);
    EXPECT_EQ(calls(),
        (std::vector<std::string> { "sound_play 1 0 1.5", "sound_play 2 0 -0.25", "sound_play 3 0 nan",
            "sound_play 3 0 0.4", "music_stop", "music_volume_set 2", "music_volume_set nan",
            "music_volume_set 0.5" }));
}
