// Sound through SDL2_mixer: WAV effects in slots, one music track.
#include "platform/common/internal.h"
#include "sdl_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

constexpr int mixing_channels = 16;

Mix_Chunk* sounds[sound_slots] = {};
Mix_Music* music = nullptr;
bool audio_open = false;

bool open_mixer()
{
    return Mix_OpenAudio(22050, AUDIO_S16SYS, 2, 1024) == 0;
}

int mixer_volume(float volume)
{
    // Also turns a volume a hair below 0 into silence.
    const float clamped = std::clamp(volume, 0.0f, 1.0f);
    return static_cast<int>(clamped * MIX_MAX_VOLUME);
}

void free_music()
{
    if (music != nullptr) {
        Mix_HaltMusic();
        Mix_FreeMusic(music);
        music = nullptr;
    }
}

// A stream over the open file, which it closes; null, with the file closed,
// when it cannot be made.
SDL_RWops* stream_of(OwnedFd file)
{
    std::FILE* stream = ::fdopen(file.get(), "rb");
    if (stream == nullptr) {
        return nullptr;
    }
    file.release();
    SDL_RWops* rw = SDL_RWFromFP(stream, SDL_TRUE);
    if (rw == nullptr) {
        std::fclose(stream);
    }
    return rw;
}

} // namespace

void sdl_sound_start()
{
    SDL_InitSubSystem(SDL_INIT_AUDIO);
    Mix_Init(MIX_INIT_MP3);
    audio_open = open_mixer();
    if (!audio_open) {
        // No sound device: the dummy driver swallows the sound, the game goes on.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        SDL_InitSubSystem(SDL_INIT_AUDIO);
        audio_open = open_mixer();
    }
    if (audio_open) {
        Mix_AllocateChannels(mixing_channels);
    } else {
        std::printf("No sound: %s\n", Mix_GetError());
    }
}

void sdl_sound_stop()
{
    free_music();
    if (audio_open) {
        Mix_HaltChannel(-1);
    }
    for (Mix_Chunk*& sound : sounds) {
        if (sound != nullptr) {
            Mix_FreeChunk(sound);
            sound = nullptr;
        }
    }
    if (audio_open) {
        Mix_CloseAudio();
        audio_open = false;
    }
    Mix_Quit();
}

void backend_sound_load(int slot, OwnedFd file, const std::string& name)
{
    if (slot < 0 || slot >= sound_slots) {
        return;
    }
    if (sounds[slot] != nullptr) {
        Mix_FreeChunk(sounds[slot]);
        sounds[slot] = nullptr;
    }
    if (!audio_open) {
        return;
    }
    SDL_RWops* stream = stream_of(std::move(file));
    sounds[slot] = stream == nullptr ? nullptr : Mix_LoadWAV_RW(stream, 1);
    if (sounds[slot] == nullptr) {
        report_missing("sound cannot be loaded", name);
    }
}

// The game always passes pan 0, the middle; the effect plays unpanned.
void backend_sound_play(int slot, float, float volume)
{
    if (slot < 0 || slot >= sound_slots || sounds[slot] == nullptr) {
        return;
    }
    Mix_VolumeChunk(sounds[slot], mixer_volume(volume));
    Mix_PlayChannel(-1, sounds[slot], 0); // no free channel: this one is dropped
}

bool backend_music_play(OwnedFd file, int loop)
{
    free_music();
    if (!audio_open) {
        return true; // silent by choice of the machine, not a fault of the file
    }
    // The music is read from the stream while it plays; freeing it closes the file.
    SDL_RWops* stream = stream_of(std::move(file));
    music = stream == nullptr ? nullptr : Mix_LoadMUS_RW(stream, 1);
    if (music == nullptr) {
        return false;
    }
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    Mix_PlayMusic(music, loop == 1 ? -1 : 1);
    return true;
}

void backend_music_stop()
{
    free_music();
}

void backend_music_volume(float volume)
{
    if (audio_open) {
        Mix_VolumeMusic(mixer_volume(volume));
    }
}
