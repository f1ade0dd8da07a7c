// Start, frame end, input and the orderly end of the program, shared by both backends.
#include "platform/common/internal.h"

#include <cstdio>

namespace {

RuntimeSettings settings;
std::string command_line_text;
int error_code = 0;
bool started = false;
// The platform's own quit on the two volume buttons held together; the game
// switches it off because play and the editor leave on that combination.
bool quit_combo = true;

// The platform's own font as font 0 until the game loads its own.
void load_platform_font()
{
    for (const char* name : { "smalfont.png", "smalfont.bmp" }) {
        if (!resolve_path(name).empty()) {
            font_load(name, 0);
            break;
        }
    }
}

[[noreturn]] void shut_down(int status)
{
    files_close_all();
    std::fflush(stdout);
    backend_exit(status);
}

} // namespace

void runtime_settings_set(const RuntimeSettings& new_settings)
{
    settings = new_settings;
}

void runtime_start(const std::string& command_line, const std::string& title)
{
    if (started) {
        return;
    }
    started = true;
    command_line_text = command_line;
    backend_start(settings, title);
    // After the backend, whose library may take some of the signals itself.
    temporary_files_guard_signals();
    load_platform_font();
}

void start_line_print(const RuntimeSettings& start_settings, const std::string& title)
{
    std::printf("%s: starting, %d x %d at %d frames per second\n", title.c_str(), start_settings.width,
        start_settings.height, start_settings.frames_per_second);
    std::fflush(stdout);
}

void platform_reset()
{
    files_close_all();
    sounds_forget();
    sprites_forget();
    fonts_forget();
    renderer_forget();
    settings = RuntimeSettings {};
    error_code = 0;
    quit_combo = true;
    if (started) {
        load_platform_font();
    }
}

void runtime_error_set(int code)
{
    error_code = code;
}

void fatal_error(FatalCode code)
{
    runtime_error_set(code);
    program_end();
}

int runtime_error_code()
{
    return error_code;
}

void program_quit()
{
    shut_down(0);
}

void program_end()
{
    shut_down(error_code != 0 ? 3 : 0);
}

void screen_show()
{
    backend_present(renderer_pixels());
    renderer_begin_frame();
    if (quit_combo && key_state(key_leave) != 0) {
        program_quit();
    }
}

void screen_set_mode(int width, int height, int /*flag*/)
{
    // The picture is always 320 x 240; the size is only kept. No frames are
    // presented here, so that a frame is always one pass of the game.
    settings.width = width;
    settings.height = height;
}

MouseState mouse_state()
{
    MouseState state = backend_mouse();
    state.x = state.x < 0 ? 0 : (state.x >= screen_width ? screen_width - 1 : state.x);
    state.y = state.y < 0 ? 0 : (state.y >= screen_height ? screen_height - 1 : state.y);
    state.button1 = state.button1 != 0 ? 1 : 0;
    state.button2 = state.button2 != 0 ? 1 : 0;
    return state;
}

int key_state(int key_code)
{
    if (backend_key(key_code) != 0) {
        return 1;
    }
    // Leaving is also the two volume buttons held together, on every backend.
    if (key_code == key_leave && backend_key(key_volume_up) != 0 && backend_key(key_volume_down) != 0) {
        return 1;
    }
    return 0;
}

void quit_combo_enable(int on)
{
    quit_combo = on != 0;
}

void report_missing(const std::string& what, const std::string& name)
{
    std::printf("%s: %s\n", what.c_str(), name.c_str());
    std::fflush(stdout);
}

// One word of a trace line: a backslash, blank, control or non-ASCII byte is
// written as an escape (\\ \s \t \r \n \xHH), and an empty text as \e, so that
// every trace line splits on blanks into exactly its words.
std::string trace_word(const std::string& text)
{
    if (text.empty()) {
        return "\\e";
    }
    return escape_bytes(text,
        { { '\\', "\\\\" }, { ' ', "\\s" }, { '\t', "\\t" }, { '\r', "\\r" }, { '\n', "\\n" } }, "\\x",
        HexCase::upper);
}
