// Sound effects and music: the checks and memory the backends share.
#include "platform/common/internal.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <iterator>
#include <utility>

namespace {

bool loaded[sound_slots] = {};

// The music volume last applied; none after music_play and music_stop.
bool music_volume_known = false;
float music_volume_applied = 0;

// A volume as the backends take it: 0 to 1, and 0 for what is no number.
float clamp_volume(float volume)
{
    if (std::isnan(volume) || volume < 0) {
        return 0;
    }
    return volume > 1 ? 1 : volume;
}

} // namespace

void sounds_forget()
{
    std::fill(std::begin(loaded), std::end(loaded), false);
    music_volume_known = false;
    music_volume_applied = 0;
}

void sound_load(const std::string& file, int slot, int buffers)
{
    backend_trace(
        "sound_load " + trace_word(file) + " " + std::to_string(slot) + " " + std::to_string(buffers));
    if (slot < 0 || slot >= sound_slots) {
        return;
    }
    const OwnedFd opened = plain_file_open(file, "sound cannot be loaded");
    if (!opened.valid()) {
        return;
    }
    // Read whole before the mixer sees it, so that no decoder reads on
    // without end.
    std::vector<uint8_t> bytes;
    if (!read_file_bytes(opened.get(), max_sound_file_bytes, bytes)) {
        report_missing(errno == EFBIG ? "file too large" : "sound cannot be loaded", file);
        return;
    }
    backend_sound_load(slot, bytes, file);
    loaded[slot] = true;
}

bool sound_loaded(int slot)
{
    return slot >= 0 && slot < sound_slots && loaded[slot];
}

void sound_play(int slot, float pan, float volume)
{
    // The trace gives the call as the game made it; the clamped volume is
    // what is played.
    backend_trace(
        "sound_play " + std::to_string(slot) + " " + exact_float_text(pan) + " " + exact_float_text(volume));
    if (sound_loaded(slot)) {
        backend_sound_play(slot, std::isnan(pan) ? 0 : pan, clamp_volume(volume));
    }
}

void music_play(const std::string& file, int loop)
{
    backend_trace("music_play " + trace_word(file) + " " + std::to_string(loop));
    music_volume_known = false;
    OwnedFd opened = plain_file_open(file, "music cannot be loaded");
    // The music streams while it plays: a file too large is refused before
    // the decoder sees it, and the backend ends the stream at the same bound.
    if (!opened.valid() || file_too_large(opened.get(), max_music_file_bytes, file)) {
        backend_music_stop();
        return;
    }
    if (!backend_music_play(std::move(opened), loop)) {
        report_missing("music cannot be loaded", file);
    }
}

void music_stop()
{
    backend_trace("music_stop");
    music_volume_known = false;
    backend_music_stop();
}

void music_volume_set(float volume)
{
    const float applied = clamp_volume(volume);
    if (music_volume_known && applied == music_volume_applied) {
        return;
    }
    music_volume_known = true;
    music_volume_applied = applied;
    backend_trace("music_volume_set " + exact_float_text(volume));
    backend_music_volume(applied);
}
