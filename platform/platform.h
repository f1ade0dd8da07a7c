// The one seam between the game and the machine: every service the game uses.
// Only files under platform/ may include SDL; the game sees plain functions.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// The picture is always this size; the window scales it.
constexpr int screen_width = 320;
constexpr int screen_height = 240;

// ---------------------------------------------------------------- start-up

// Fixed by the entry before the platform starts; the desktop build honours
// fullscreen (a key leaves it). No error message is ever shown: a fatal end
// is told by runtime_error_set and the exit status alone.
struct RuntimeSettings {
    int width = screen_width;
    int height = screen_height;
    int frames_per_second = 60;
    bool fullscreen = true;
};
void runtime_settings_set(const RuntimeSettings& settings);

// Starts the platform once, before any other operation. Makes the program's
// folder the working folder so every game file name is relative to it, and
// gives font 0 the platform's own default font. The title names the program
// in its start line of output and on the window. The platform stores the
// command line and nothing reads it.
void runtime_start(const std::string& command_line, const std::string& title);

// The kinds of fatal error, the game's and the platform's.
enum FatalCode {
    // Reading past the end or a channel not open for reading; writing an empty
    // text or a channel not open for writing.
    fatal_file_misuse = 5,
    fatal_no_memory = 7, // an array too large for memory
    fatal_delete_outside = 8, // a delete outside a record array
    fatal_index_outside = 9, // an index outside an array or grid, or a file channel outside 0 to 7
};

// Records the kind of a fatal error (a FatalCode) just before program_end.
void runtime_error_set(int code);

// Both end the program: shut down, flush storage, leave. Neither returns.
[[noreturn]] void program_quit();
[[noreturn]] void program_end();

// Ends the program as every fatal error does, the game's and the platform's
// alike: the kind is recorded, then program_end.
[[noreturn]] void fatal_error(FatalCode code);

// ---------------------------------------------------------------- frame

// Ends a frame: shows it, waits for the next 1/60 s (missed frames are
// skipped, not caught up), reads input, and starts the next frame from the
// background image.
void screen_show();
void screen_set_mode(int width, int height, int flag);

// ---------------------------------------------------------------- images

// Colour key (255, 0, 128) is transparent. A missing file leaves the slot empty.
void sprite_load(const std::string& file, int slot);
// Frames of frame_w x frame_h, cut left to right, then the next row.
void sprite_load_frames(const std::string& file, int slot, int frame_w, int frame_h);
// Full-screen picture each frame starts from; no transparency. Missing: black.
void background_load(const std::string& file);
// What a slot holds: false when the slot is empty. A grid drawn cell by cell
// reads its pictures' sizes to leave out the cells that cannot reach the
// screen.
struct SpriteInfo {
    int width; // whole image
    int height;
    int frame_width; // equal to width/height for a single image
    int frame_height;
    int frames; // 1 for a single image
};
bool sprite_info(int slot, SpriteInfo& info);

// ---------------------------------------------------------------- drawing
// Every drawing operation clips at every edge; positions may lie partly or
// wholly off the screen, negative included. An empty slot draws nothing.

void sprite_draw(int slot, int x, int y);
void sprite_draw_frame(int slot, int frame, int x, int y);
// Turned by angle degrees, positive counter-clockwise, centred where the
// unturned image would be.
void sprite_draw_rotated(int slot, int x, int y, float angle);
void line_draw(int x1, int y1, int x2, int y2, int colour);
// Colours are red + green * 256 + blue * 65536.
void rect_fill(int x, int y, int w, int h, int colour);

// ---------------------------------------------------------------- text

// A bitmap font of 16 glyphs a row, fixed width; black is transparent.
void font_load(const std::string& file, int font);
void font_select(int font);
struct CharSize {
    int width;
    int height;
};
CharSize font_char_size();
// Positions are game numbers, truncated toward zero.
void text_print(const std::string& text, float x, float y);
void number_print(float number, float x, float y);

// ---------------------------------------------------------------- input

struct MouseState {
    int x; // clamped to 0..319
    int y; // clamped to 0..239
    int button1; // 0 or 1
    int button2; // 0 or 1
};
MouseState mouse_state();

// The console's buttons as key_state asks for them.
enum KeyCode {
    key_leave = 1, // also down while key_volume_up and key_volume_down both are
    key_save = 15,
    key_previous_tool = 42,
    key_next_tool = 54,
    key_stick_up = 200,
    key_volume_up = 201,
    key_stick_left = 203,
    key_stick_right = 205,
    key_stick_down = 208,
    key_volume_down = 209,
};
// 1 while the button behind the key code is down.
int key_state(int key_code);
void quit_combo_enable(int on);

// ---------------------------------------------------------------- sound

void sound_load(const std::string& file, int slot, int buffers);
// Volume outside 0..1 is clamped.
void sound_play(int slot, float pan, float volume);
// Starts at full volume; forgets the last applied music volume.
void music_play(const std::string& file, int loop);
// Stops and releases the music; forgets the last applied music volume.
void music_stop();
// Applies the volume only when it differs from the last value applied.
void music_volume_set(float volume);

// ---------------------------------------------------------------- files
// Channels 0 to 7; any other channel is fatal. Names are relative to the
// program's folder; when not found as written, the last part of the name is
// matched without regard to case.

// The mode of file_open.
enum FileMode { file_for_writing = 0, file_for_reading = 1 };
// A write goes to a temporary file beside the target, which replaces the
// target only when the channel is closed, so a failed or interrupted write
// never leaves a half-written file. Opening a channel first closes what it
// held. Answers 1 when open, else 0.
int file_open(int channel, const std::string& file, int mode);
// The next line without its end ("\n" or "\r\n"); a lone "\r" is an ordinary
// character. At most 1024 bytes a call. Reading at the end is fatal.
std::string file_read_line(int channel);
// 1 once the whole file has been read.
int file_end(int channel);
// Writes exactly the text's bytes; an empty text is fatal.
void file_write_string(int channel, const std::string& text);
// Closes the channel; for a write, replaces the target and flushes storage.
void file_close(int channel);

// ---------------------------------------------------------------- arrays

// A zero-filled numeric array of up to four dimensions. Access outside the
// sizes, or to an array without elements, is fatal (fatal_index_outside).
struct NumArray {
    std::vector<int> sizes; // empty: no elements
    std::vector<float> cells; // first index varies slowest

    float& at(int i);
    float& at(int i, int j);
    int size(int dimension) const;
};
// A new size with every element 0. A first size below 1 empties the array.
void array_dim(NumArray& array, int size1, int size2 = -1, int size3 = -1, int size4 = -1);
// A new size keeping the elements whose indices lie inside both sizes.
void array_redim(NumArray& array, int size1, int size2 = -1, int size3 = -1, int size4 = -1);

// ---------------------------------------------------------------- strings

// Up to 10 significant digits, no zero before the point, no trailing zeros
// or point: .25, 2.5, 1000.
std::string number_to_text(float number);
// count characters from start (0-based); clipped to the text.
std::string string_mid(const std::string& text, int start, int count);
int string_length(const std::string& text);
// The leading number of a text (blanks, sign, digits, fraction, exponent);
// 0 when there is none.
float string_to_number(const std::string& text);

// Texts for the runner's trace and dump rather than for the screen.
// The shortest text that reads back as the same float: "nan" for every NaN,
// "inf", "-inf", and "-0" for negative zero.
std::string exact_float_text(float value);
// A byte with an escape of its own in escape_bytes.
struct ByteEscape {
    char byte;
    const char* escape;
};
enum class HexCase { upper, lower };
// The text with each byte named in `named` written as its escape, and every
// other byte below 0x20 or above 0x7e as hex_prefix and two hex digits.
std::string escape_bytes(const std::string& text, std::initializer_list<ByteEscape> named,
    const char* hex_prefix, HexCase hex_case);

// ---------------------------------------------------------------- geometry

// 1 when the two rectangles share at least one pixel; touching ones do not.
int box_collision(int x1, int y1, int w1, int h1, int x2, int y2, int w2, int h2);
