// What the SDL backend's window half and sound half say to each other.
#pragma once

#include "platform/common/internal.h"

#include <SDL.h>

// Opens the mixer at 22050 Hz stereo, falling back to SDL's dummy audio
// driver so that every sound call stays valid without a sound device.
void sdl_sound_start();
// Halts and frees every sound and the music, then closes the mixer.
void sdl_sound_stop();
// A stream over the open file, which it closes, that ends after `limit`
// bytes however far the file reads on: the music's decoder reads through it.
// Null, with the file closed, when it cannot be made.
SDL_RWops* sdl_bounded_stream(OwnedFd file, Sint64 limit);
