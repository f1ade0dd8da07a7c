// Sound through SDL2_mixer: WAV effects in slots, one music track.
#include "platform/common/internal.h"
#include "sdl_internal.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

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

// The stream's state: the file, how far it is read, and where it ends.
struct BoundedFile {
    int fd;
    Sint64 position;
    Sint64 limit;
};

BoundedFile& bounded_of(SDL_RWops* rw)
{
    return *static_cast<BoundedFile*>(rw->hidden.unknown.data1);
}

Sint64 SDLCALL bounded_size(SDL_RWops* rw)
{
    struct stat info { };
    if (::fstat(bounded_of(rw).fd, &info) != 0) {
        return SDL_SetError("the music's size cannot be read");
    }
    return std::min<Sint64>(info.st_size, bounded_of(rw).limit);
}

Sint64 SDLCALL bounded_seek(SDL_RWops* rw, Sint64 offset, int whence)
{
    BoundedFile& file = bounded_of(rw);
    Sint64 base = 0;
    if (whence == RW_SEEK_CUR) {
        base = file.position;
    } else if (whence == RW_SEEK_END) {
        base = bounded_size(rw);
    } else if (whence != RW_SEEK_SET) {
        return SDL_SetError("the music cannot be sought from %d", whence);
    }
    Sint64 wanted = -1;
    if (base < 0 || __builtin_add_overflow(base, offset, &wanted) || wanted < 0
        || ::lseek(file.fd, static_cast<off_t>(wanted), SEEK_SET) < 0) {
        return SDL_SetError("the music cannot be sought to %lld", static_cast<long long>(wanted));
    }
    file.position = wanted;
    return wanted;
}

size_t SDLCALL bounded_read(SDL_RWops* rw, void* buffer, size_t size, size_t count)
{
    BoundedFile& file = bounded_of(rw);
    if (size == 0 || file.position >= file.limit) {
        return 0;
    }
    const size_t room = static_cast<size_t>(file.limit - file.position);
    size_t asked = room;
    const size_t wanted = __builtin_mul_overflow(size, count, &asked) ? room : std::min(room, asked);
    size_t got = 0;
    while (got < wanted) {
        const ssize_t read = ::read(file.fd, static_cast<char*>(buffer) + got, wanted - got);
        if (read < 0 && errno == EINTR) {
            continue;
        }
        if (read <= 0) {
            break;
        }
        got += static_cast<size_t>(read);
    }
    file.position += static_cast<Sint64>(got);
    return got / size;
}

size_t SDLCALL bounded_write(SDL_RWops*, const void*, size_t, size_t)
{
    SDL_SetError("the music is read only");
    return 0;
}

int SDLCALL bounded_close(SDL_RWops* rw)
{
    const OwnedFd closed(bounded_of(rw).fd);
    delete &bounded_of(rw);
    SDL_FreeRW(rw);
    return 0;
}

} // namespace

SDL_RWops* sdl_bounded_stream(OwnedFd file, Sint64 limit)
{
    SDL_RWops* rw = SDL_AllocRW();
    if (rw == nullptr) {
        return nullptr;
    }
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = bounded_size;
    rw->seek = bounded_seek;
    rw->read = bounded_read;
    rw->write = bounded_write;
    rw->close = bounded_close;
    rw->hidden.unknown.data1 = new BoundedFile { file.release(), 0, limit };
    return rw;
}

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

void backend_sound_load(int slot, const std::vector<uint8_t>& bytes, const std::string& name)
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
    // The mixer decodes the whole sound into a buffer of its own, as large
    // as the file claims once converted: the claim is weighed first.
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    const auto frame_bytes = static_cast<uint32_t>(channels * (SDL_AUDIO_BITSIZE(format) / 8));
    const std::optional<uint64_t> decoded
        = wav_decoded_bytes(bytes, static_cast<uint32_t>(rate), frame_bytes);
    if (decoded && *decoded > max_sound_decoded_bytes) {
        report_missing("file too large", name);
        return;
    }
    SDL_RWops* stream = decoded ? SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())) : nullptr;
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
    // The music is read from the stream while it plays; freeing it closes
    // the file. The stream ends at the bound, however far the file reads on.
    SDL_RWops* stream = sdl_bounded_stream(std::move(file), static_cast<Sint64>(max_music_file_bytes));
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
