// What the shared half of the platform and the two backends say to each other.
// The game never includes this: it sees platform.h only.
#pragma once

#include "../platform.h"

#include <cstdint>
#include <string>

// Sound slots 0 to 127: the shared half keeps which are loaded, each backend
// what they hold.
constexpr int sound_slots = 128;

// ------------------------------------------------ implemented by each backend
// (sdl/ for the window, headless/ for the runner; chosen at link time)

// Starts the backend; it prints the start line (start_line_print) once it
// has somewhere to show the game, so that a window that cannot open leaves
// only the line that says why.
void backend_start(const RuntimeSettings& settings, const std::string& title);
// Shows the finished 320 x 240 RGB565 picture, paces, then reads input.
void backend_present(const uint16_t* pixels);
MouseState backend_mouse();
int backend_key(int key_code);
void backend_sound_load(int slot, const std::string& path);
void backend_sound_play(int slot, float pan, float volume);
// Answers false when the music cannot be loaded.
bool backend_music_play(const std::string& path, int loop);
void backend_music_stop();
void backend_music_volume(float volume);
// Records one traced platform call ("music_play music/x.mp3 1"); the headless
// backend writes it with the pass number, the window ignores it.
void backend_trace(const std::string& call);
// Shuts the backend down and ends the process with the status.
[[noreturn]] void backend_exit(int status);

// ------------------------------------------------ shared (platform/common)

// "Zorvina: starting, 320 x 240 at 60 frames per second", for backend_start.
void start_line_print(const RuntimeSettings& settings, const std::string& title);
// The file a game name refers to: as written when it exists, else the one
// whose last part matches without regard to case. Empty when none.
std::string resolve_path(const std::string& name);
// Prints the platform's one line for a file it cannot find.
void report_missing(const std::string& what, const std::string& name);
// The code given to runtime_error_set, 0 when none.
int runtime_error_code();
// Closes every file channel at the end of the program; an unfinished write
// is dropped and never replaces its target.
void files_close_all();
// A text made safe for one word of a trace line (see files.cpp).
std::string trace_word(const std::string& text);

// The temporary files of unfinished writes (temporary_files.cpp). Until it is
// renamed or removed, a file made here is removed by the handler that ends
// the program on SIGTERM, SIGINT or SIGHUP.
// Installs that handler for each of the three signals still at its default.
void temporary_files_guard_signals();
// mkstemp on `pattern` (ending in XXXXXX); the descriptor, or -1 with errno.
int temporary_file_create(std::string& pattern);
// False, with errno, when the system keeps the file (an append-only folder).
bool temporary_file_remove(const std::string& path);
// False, with errno, when the system refuses the rename.
bool temporary_file_rename(const std::string& path, const std::string& target);

// Forgets everything the shared half holds, as it was when runtime_start had
// just run: file channels closed, sound, sprite and font slots empty but the
// platform's own font 0, no background, a black frame, no music volume
// remembered, no fatal code, the quit combination on. In-process tests share
// one platform and each starts from here.
void platform_reset();
// Its parts, one for each file that holds some of that state.
void sounds_forget();
void sprites_forget();
void fonts_forget();
void renderer_forget();

// The software renderer, shared so that every backend draws the same pixels.
const uint16_t* renderer_pixels();
// Starts a new frame from the background picture (black when none).
void renderer_begin_frame();

// Whether a sound slot holds a sound, for tests and tools.
bool sound_loaded(int slot);
// The glyph cell of a loaded font; false when the font is not loaded.
bool font_info(int font, CharSize& size);
