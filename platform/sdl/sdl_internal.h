// What the SDL backend's window half and sound half say to each other.
#pragma once

// Opens the mixer at 22050 Hz stereo, falling back to SDL's dummy audio
// driver so that every sound call stays valid without a sound device.
void sdl_sound_start();
// Halts and frees every sound and the music, then closes the mixer.
void sdl_sound_stop();
