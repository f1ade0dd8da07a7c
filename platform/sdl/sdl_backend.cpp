// The desktop window: the 320 x 240 frame scaled by whole numbers, the mouse
// as the touch screen, the keyboard as the console's buttons, and the pacing
// at 60 frames a second.
#include "platform/common/internal.h"
#include "sdl_internal.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;

Uint64 frame_period = 0; // performance-counter ticks per frame
Uint64 next_deadline = 0;

// The pointer in screen pixels as SDL reports it (unclamped: the border
// around the picture lies outside 0..319 x 0..239).
int pointer_x = 0;
int pointer_y = 0;
// A mouse button or a key as its events tell it. One that went down since
// the last frame counts as down in the next, even when it came up again
// before it: a quick click or key tap between two frames is never lost.
struct Control {
    bool down = false;
    bool pressed = false; // went down since the last frame

    void set(bool now_down)
    {
        down = now_down;
        pressed = pressed || now_down;
    }
    bool held() const { return down || pressed; }
};

// Index 0 is the left button (button 1), 1 the right (button 2).
Control buttons[2];
// By scan code.
Control keys[SDL_NUM_SCANCODES];

template <size_t count> void start_frame(Control (&controls)[count])
{
    for (Control& control : controls) {
        control.pressed = false;
    }
}

// What goes up unseen while the window has no focus must not stay down.
template <size_t count> void release_all(Control (&controls)[count])
{
    for (Control& control : controls) {
        control.down = false;
    }
}

[[noreturn]] void end_start_up(const std::string& message)
{
    std::printf("%s\n", message.c_str());
    std::fflush(stdout);
    SDL_Quit();
    std::exit(1);
}

[[noreturn]] void fail(const char* what)
{
    end_start_up(std::string(what) + ": " + SDL_GetError());
}

// With no display at all (a plain ssh login) SDL either fails or falls back
// to a driver that shows nothing, and the game would run on unseen until
// killed. Asked for by name in SDL_VIDEODRIVER, such a driver is what the
// user wants (tests run the window that way).
bool video_driver_asked()
{
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    return asked != nullptr && asked[0] != '\0';
}

bool display_named()
{
    for (const char* variable : { "DISPLAY", "WAYLAND_DISPLAY" }) {
        const char* value = SDL_getenv(variable);
        if (value != nullptr && value[0] != '\0') {
            return true;
        }
    }
    return false;
}

bool driver_shows_nothing()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && (SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0);
}

[[noreturn]] void no_display()
{
    end_start_up("No display found: play Zorvina in a desktop session, or use zorvina-headless for "
                 "scripted runs.");
}

// The data sits beside the program, so its folder is the working folder.
void enter_program_folder()
{
    char* base = SDL_GetBasePath();
    if (base != nullptr) {
        if (!program_folder_enter(base)) {
            std::printf("Cannot enter the program's folder %s\n", base);
        }
        SDL_free(base);
    }
}

// Full screen takes the desktop's size and place first, so that the picture
// fills the screen even where no window manager grants full screen (SDL
// would then scale for a size the window does not have). Windowed, the
// picture is three times its size, centred.
void set_fullscreen(bool full)
{
    SDL_DisplayMode desktop;
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    if (full && SDL_GetDesktopDisplayMode(display, &desktop) == 0) {
        SDL_Rect bounds;
        SDL_GetDisplayBounds(display, &bounds);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, desktop.w, desktop.h);
    }
    SDL_SetWindowFullscreen(window, full ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!full) {
        SDL_SetWindowSize(window, screen_width * 3, screen_height * 3);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

void toggle_fullscreen()
{
    set_fullscreen((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0);
}

int button_index(Uint8 button)
{
    if (button == SDL_BUTTON_LEFT) {
        return 0;
    }
    if (button == SDL_BUTTON_RIGHT) {
        return 1;
    }
    return -1;
}

void read_events()
{
    start_frame(buttons);
    start_frame(keys);
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT:
            // Closing the window ends the program as the quit button does.
            program_quit();
        case SDL_KEYDOWN: {
            const SDL_Keycode key = event.key.keysym.sym;
            const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
            if (event.key.repeat == 0
                && (key == SDLK_F11 || (alt && (key == SDLK_RETURN || key == SDLK_KP_ENTER)))) {
                toggle_fullscreen();
            }
            // A repeat is no new press: a key held over many frames and
            // let go reads as up in the next frame.
            const SDL_Scancode code = event.key.keysym.scancode;
            if (event.key.repeat == 0 && code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES) {
                keys[code].set(true);
            }
            break;
        }
        case SDL_KEYUP: {
            const SDL_Scancode code = event.key.keysym.scancode;
            if (code > SDL_SCANCODE_UNKNOWN && code < SDL_NUM_SCANCODES) {
                keys[code].set(false);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // The renderer has already mapped these into the 320 x 240 picture.
            pointer_x = event.motion.x;
            pointer_y = event.motion.y;
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            pointer_x = event.button.x;
            pointer_y = event.button.y;
            const int index = button_index(event.button.button);
            if (index >= 0) {
                buttons[index].set(event.type == SDL_MOUSEBUTTONDOWN);
            }
            break;
        }
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                release_all(buttons);
                release_all(keys);
            }
            break;
        default:
            break;
        }
    }
}

// Waits for the frame's slot; a frame that missed its slot waits for the
// next one, so missed frames are skipped, never caught up.
void wait_for_frame()
{
    Uint64 now = SDL_GetPerformanceCounter();
    if (now >= next_deadline) {
        next_deadline += ((now - next_deadline) / frame_period + 1) * frame_period;
    }
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    for (;;) {
        now = SDL_GetPerformanceCounter();
        if (now >= next_deadline) {
            break;
        }
        // Sleep, never spin: waking a fraction of a millisecond late costs
        // nothing, since the next deadline keeps the frames' own rhythm.
        const Uint64 left_ms = (next_deadline - now) * 1000 / frequency;
        SDL_Delay(left_ms > 0 ? static_cast<Uint32>(left_ms) : 1);
    }
    next_deadline += frame_period;
}

bool key_down(SDL_Keycode key)
{
    const SDL_Scancode code = SDL_GetScancodeFromKey(key);
    if (code == SDL_SCANCODE_UNKNOWN) {
        return false;
    }
    return keys[code].held();
}

bool any_key_down(std::initializer_list<SDL_Keycode> keys)
{
    return std::any_of(keys.begin(), keys.end(), key_down);
}

} // namespace

void backend_start(const RuntimeSettings& settings, const std::string& title)
{
    enter_program_folder();
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
        if (!video_driver_asked() && !display_named()) {
            no_display();
        }
        fail("Cannot start SDL");
    }
    if (!video_driver_asked() && driver_shows_nothing()) {
        no_display();
    }
    // Full screen from the start: made at the desktop's size and place, for
    // the same reason as in set_fullscreen.
    SDL_Rect area { SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_width * 3, screen_height * 3 };
    Uint32 flags = SDL_WINDOW_RESIZABLE;
    SDL_DisplayMode desktop;
    if (settings.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0
        && SDL_GetDisplayBounds(0, &area) == 0) {
        area.w = desktop.w;
        area.h = desktop.h;
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    }
    window = SDL_CreateWindow(title.c_str(), area.x, area.y, area.w, area.h, flags);
    if (window == nullptr) {
        fail("Cannot open the window");
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED);
    if (renderer == nullptr) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (renderer == nullptr) {
        fail("Cannot draw in the window");
    }
    SDL_RenderSetLogicalSize(renderer, screen_width, screen_height);
    SDL_RenderSetIntegerScale(renderer, SDL_TRUE);
    texture = SDL_CreateTexture(
        renderer, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING, screen_width, screen_height);
    if (texture == nullptr) {
        fail("Cannot make the screen texture");
    }
    // The game draws its own pointer glyph.
    SDL_ShowCursor(SDL_DISABLE);
    // Only now: a start that ends for want of a window prints the one line that says why.
    start_line_print(settings, title);

    sdl_sound_start();

    const int fps = settings.frames_per_second > 0 ? settings.frames_per_second : 60;
    frame_period = std::max<Uint64>(SDL_GetPerformanceFrequency() / fps, 1);
    next_deadline = SDL_GetPerformanceCounter() + frame_period;
    read_events();
}

void backend_present(const uint16_t* pixels)
{
    SDL_UpdateTexture(texture, nullptr, pixels, screen_width * static_cast<int>(sizeof(uint16_t)));
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    wait_for_frame();
    SDL_RenderPresent(renderer);
    read_events();
}

MouseState backend_mouse()
{
    MouseState state;
    // SDL does not clamp clicks on the border around the picture.
    state.x = std::clamp(pointer_x, 0, screen_width - 1);
    state.y = std::clamp(pointer_y, 0, screen_height - 1);
    state.button1 = buttons[0].held() ? 1 : 0;
    state.button2 = buttons[1].held() ? 1 : 0;
    return state;
}

int backend_key(int key_code)
{
    switch (key_code) {
    case key_leave:
        // The two volume keys together are handled above the backends.
        return key_down(SDLK_ESCAPE) ? 1 : 0;
    case key_save:
        return any_key_down({ SDLK_TAB, SDLK_s }) ? 1 : 0;
    case key_previous_tool:
        return any_key_down({ SDLK_LSHIFT, SDLK_q }) ? 1 : 0;
    case key_next_tool:
        return any_key_down({ SDLK_RSHIFT, SDLK_e }) ? 1 : 0;
    case key_stick_up:
        return key_down(SDLK_UP) ? 1 : 0;
    case key_volume_up:
        return any_key_down({ SDLK_PAGEUP, SDLK_PLUS, SDLK_EQUALS, SDLK_KP_PLUS }) ? 1 : 0;
    case key_stick_left:
        return key_down(SDLK_LEFT) ? 1 : 0;
    case key_stick_right:
        return key_down(SDLK_RIGHT) ? 1 : 0;
    case key_stick_down:
        return key_down(SDLK_DOWN) ? 1 : 0;
    case key_volume_down:
        return any_key_down({ SDLK_PAGEDOWN, SDLK_MINUS, SDLK_KP_MINUS }) ? 1 : 0;
    default:
        return 0;
    }
}

// Only the headless runner keeps a trace.
void backend_trace(const std::string&) { }

void backend_exit(int status)
{
    sdl_sound_stop();
    if (texture != nullptr) {
        SDL_DestroyTexture(texture);
    }
    if (renderer != nullptr) {
        SDL_DestroyRenderer(renderer);
    }
    if (window != nullptr) {
        SDL_DestroyWindow(window);
    }
    SDL_Quit();
    std::fflush(stdout);
    std::exit(status);
}
