// The window backend on SDL's dummy video driver, fed synthetic events: what
// the game reads of the keys and the mouse from frame to frame, how the
// desktop program ends when there is no display at all, and the stream the
// music is read through.
#include "platform/common/internal.h"
#include "platform/sdl/sdl_internal.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

void start_backend_once()
{
    static bool started = false;
    if (started) {
        return;
    }
    started = true;
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    RuntimeSettings settings;
    settings.fullscreen = false;
    backend_start(settings, "Zorvina backend test");
}

// One step of a case: the events that arrive before a frame ends, then what
// the game reads in the frame after it.
struct Step {
    std::vector<SDL_Event> events;
    int key_code;
    int answer;
};

SDL_Event key_event(Uint32 type, SDL_Keycode key, Uint8 repeat = 0)
{
    SDL_Event event {};
    event.type = type;
    event.key.type = type;
    event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.key.repeat = repeat;
    event.key.keysym.sym = key;
    event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    return event;
}

SDL_Event down(SDL_Keycode key)
{
    return key_event(SDL_KEYDOWN, key);
}

SDL_Event repeat(SDL_Keycode key)
{
    return key_event(SDL_KEYDOWN, key, 1);
}

SDL_Event up(SDL_Keycode key)
{
    return key_event(SDL_KEYUP, key);
}

SDL_Event focus_lost()
{
    SDL_Event event {};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    return event;
}

SDL_Event click(Uint32 type)
{
    SDL_Event event {};
    event.type = type;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = 100;
    event.button.y = 50;
    return event;
}

void end_frame(const std::vector<SDL_Event>& events)
{
    static const std::vector<uint16_t> black(static_cast<size_t>(screen_width) * screen_height, 0);
    for (SDL_Event event : events) {
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    backend_present(black.data());
}

} // namespace

TEST(SdlBackend, AKeyThatWentDownSinceTheLastFrameIsHeldInTheNext)
{
    start_backend_once();
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        { "a tap between two frames counts once",
            { { { down(SDLK_TAB), up(SDLK_TAB) }, key_save, 1 }, { {}, key_save, 0 } } },
        { "a tap of another key of the same button",
            { { { down(SDLK_s), up(SDLK_s) }, key_save, 1 }, { {}, key_save, 0 } } },
        { "a tap of left Shift",
            { { { down(SDLK_LSHIFT), up(SDLK_LSHIFT) }, key_previous_tool, 1 },
                { {}, key_previous_tool, 0 } } },
        { "two taps between two frames count once",
            { { { down(SDLK_RSHIFT), up(SDLK_RSHIFT), down(SDLK_e), up(SDLK_e) }, key_next_tool, 1 },
                { {}, key_next_tool, 0 } } },
        { "a tap answers for its own button only",
            { { { down(SDLK_PAGEUP), up(SDLK_PAGEUP) }, key_volume_down, 0 } } },
        { "held over many frames, then let go",
            { { { down(SDLK_RIGHT) }, key_stick_right, 1 }, { {}, key_stick_right, 1 },
                { { repeat(SDLK_RIGHT) }, key_stick_right, 1 },
                { { repeat(SDLK_RIGHT), up(SDLK_RIGHT) }, key_stick_right, 0 },
                { {}, key_stick_right, 0 } } },
        { "let go and pressed again between two frames",
            { { { down(SDLK_ESCAPE) }, key_leave, 1 },
                { { up(SDLK_ESCAPE), down(SDLK_ESCAPE) }, key_leave, 1 }, { {}, key_leave, 1 },
                { { up(SDLK_ESCAPE) }, key_leave, 0 } } },
        { "a key held when the window loses focus is let go",
            { { { down(SDLK_DOWN) }, key_stick_down, 1 }, { { focus_lost() }, key_stick_down, 0 } } },
    };
    for (const auto& c : cases) {
        int frame = 0;
        for (const Step& step : c.steps) {
            end_frame(step.events);
            EXPECT_EQ(backend_key(step.key_code), step.answer) << c.name << ", frame " << frame;
            ++frame;
        }
    }
}

TEST(SdlBackend, AClickBetweenTwoFramesIsHeldInTheNext)
{
    start_backend_once();
    end_frame({ click(SDL_MOUSEBUTTONDOWN), click(SDL_MOUSEBUTTONUP) });
    EXPECT_EQ(backend_mouse().button1, 1);
    end_frame({});
    EXPECT_EQ(backend_mouse().button1, 0);
    end_frame({ click(SDL_MOUSEBUTTONDOWN) });
    end_frame({});
    EXPECT_EQ(backend_mouse().button1, 1) << "held";
    end_frame({ click(SDL_MOUSEBUTTONUP) });
    EXPECT_EQ(backend_mouse().button1, 0);
}

namespace {

struct DesktopRun {
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};

// What a file descriptor's file holds; the file is closed and removed.
std::string take_file(int file, char* path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    close(file);
    std::remove(path);
    return text.str();
}

// Runs the desktop program with the display variables and SDL_VIDEODRIVER
// removed from its environment, then the given ones set; a run still going
// after the seconds given ends with status 124.
DesktopRun run_desktop(const std::vector<std::pair<const char*, const char*>>& variables, int seconds)
{
    char output_path[] = "/tmp/zorvina-sdl-test-XXXXXX";
    char errors_path[] = "/tmp/zorvina-sdl-test-XXXXXX";
    const int output = mkstemp(output_path);
    const int errors = mkstemp(errors_path);
    const pid_t child = fork();
    if (child == 0) {
        dup2(output, STDOUT_FILENO);
        dup2(errors, STDERR_FILENO);
        for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER" }) {
            unsetenv(name);
        }
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        for (const auto& [name, value] : variables) {
            setenv(name, value, 1);
        }
        const std::string limit = std::to_string(seconds);
        execlp("timeout", "timeout", limit.c_str(), ZORVINA_DESKTOP, static_cast<char*>(nullptr));
        _exit(127);
    }
    DesktopRun run;
    int status = 0;
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    run.output = take_file(output, output_path);
    run.errors = take_file(errors, errors_path);
    return run;
}

const char no_display_line[]
    = "No display found: play Zorvina in a desktop session, or use zorvina-headless for scripted runs.\n";

} // namespace

TEST(SdlBackend, WithNoDisplayTheGameSaysHowToPlayAndEnds)
{
    const DesktopRun run = run_desktop({}, 20);
    EXPECT_EQ(run.status, 1) << run.output << run.errors;
    // That line alone: the start line waits for a window.
    EXPECT_EQ(run.output, no_display_line) << run.errors;
}

TEST(SdlBackend, TheDummyDriverAskedForByNameStillRuns)
{
    const DesktopRun run = run_desktop({ { "SDL_VIDEODRIVER", "dummy" } }, 2);
    EXPECT_EQ(run.status, 124) << "still running when stopped\n" << run.output << run.errors;
    EXPECT_EQ(run.output.rfind("Zorvina: starting, 320 x 240 at 60 frames per second\n", 0), 0u)
        << run.output;
    EXPECT_EQ(run.output.find("No display"), std::string::npos) << run.output;
}

namespace {

struct SignalledSave {
    int status = -1; // the wait status
    std::vector<std::string> names; // what the folder holds after
    std::string level; // the level's bytes after
};

// In a process of its own: the whole platform on the window backend, a save
// begun, then the signal, then the save finished and the frame ended.
SignalledSave save_interrupted_by(int signal_number)
{
    char folder[] = "/tmp/zorvina-sdl-save-XXXXXX";
    EXPECT_NE(mkdtemp(folder), nullptr);
    const std::string level = std::string(folder) + "/custom1.txt";
    std::ofstream(level) << "old";
    const pid_t child = fork();
    if (child == 0) {
        for (const int each : { SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1 }) {
            std::signal(each, SIG_DFL);
        }
        const rlimit no_core { 0, 0 };
        setrlimit(RLIMIT_CORE, &no_core);
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        RuntimeSettings settings;
        settings.fullscreen = false;
        runtime_settings_set(settings);
        runtime_start("", "Zorvina");
        file_open(1, level, 0);
        file_write_string(1, "new");
        kill(getpid(), signal_number);
        file_close(1);
        screen_show();
        _exit(42); // the window should have been closed by now
    }
    SignalledSave save;
    waitpid(child, &save.status, 0);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        save.names.push_back(entry.path().filename().string());
    }
    std::ifstream in(level);
    std::getline(in, save.level);
    std::filesystem::remove_all(folder);
    return save;
}

} // namespace

TEST(SdlBackend, AnInterruptClosesTheWindowAfterTheSaveOtherEndingSignalsLeaveNoTemporaryFile)
{
    for (const int signal_number : { SIGTERM, SIGINT }) {
        const SignalledSave save = save_interrupted_by(signal_number);
        EXPECT_TRUE(WIFEXITED(save.status) && WEXITSTATUS(save.status) == 0)
            << strsignal(signal_number) << ": status " << save.status;
        EXPECT_EQ(save.names, std::vector<std::string> { "custom1.txt" });
        EXPECT_EQ(save.level, "new");
    }
    // The window's library leaves the other ending signals to the game.
    for (const int signal_number : { SIGHUP, SIGQUIT, SIGUSR1 }) {
        const SignalledSave save = save_interrupted_by(signal_number);
        EXPECT_TRUE(WIFSIGNALED(save.status) && WTERMSIG(save.status) == signal_number)
            << strsignal(signal_number) << ": status " << save.status;
        EXPECT_EQ(save.names, std::vector<std::string> { "custom1.txt" }) << "no temporary file left";
        EXPECT_EQ(save.level, "old");
    }
}

namespace {

// Every byte the stream gives, read in pieces as a decoder reads.
Sint64 bytes_read(SDL_RWops* stream)
{
    Sint64 total = 0;
    char piece[65536];
    for (size_t got; (got = SDL_RWread(stream, piece, 1, sizeof piece)) > 0;) {
        total += static_cast<Sint64>(got);
    }
    return total;
}

} // namespace

TEST(SdlBackend, TheMusicStreamEndsAtItsBoundHoweverFarTheFileReadsOn)
{
    std::string plain = std::filesystem::temp_directory_path() / "zorvina-music-stream-XXXXXX";
    const OwnedFd made(::mkstemp(plain.data()));
    ASSERT_TRUE(made.valid());
    ASSERT_EQ(::write(made.get(), std::string(1000, 'm').data(), 1000), 1000);
    const struct {
        const char* name;
        std::string path;
        Sint64 bound;
        Sint64 size; // what the stream says of its size
        Sint64 read; // all it gives
    } cases[] = {
        { "a file shorter than the bound", plain, 5000, 1000, 1000 },
        { "a file longer than the bound", plain, 600, 600, 600 },
        // It reports no size and reads on for hundreds of gigabytes.
        { "a file that reads on past its size", "/proc/self/pagemap", 1 << 20, 0, 1 << 20 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SDL_RWops* stream
            = sdl_bounded_stream(OwnedFd(::open(c.path.c_str(), O_RDONLY | O_CLOEXEC)), c.bound);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(SDL_RWsize(stream), c.size);
        EXPECT_EQ(bytes_read(stream), c.read);
        // Sought back, it reads again (16: /proc's file reads in steps of
        // 8); sought past the bound, it gives nothing.
        EXPECT_EQ(SDL_RWseek(stream, 16, RW_SEEK_SET), 16);
        EXPECT_EQ(bytes_read(stream), c.read - 16);
        EXPECT_EQ(SDL_RWseek(stream, c.bound + 5, RW_SEEK_SET), c.bound + 5);
        EXPECT_EQ(bytes_read(stream), 0);
        EXPECT_EQ(SDL_RWseek(stream, 0, 7), -1) << "no such whence";
        EXPECT_EQ(SDL_RWclose(stream), 0);
    }
    std::filesystem::remove(plain);
}

TEST(SdlBackend, AnEffectThatClaimsMoreThanTheMixerShouldHoldIsNotDecoded)
{
    start_backend_once();
    // 64 KiB of samples at 1 Hz: decoded at the mixer's rate, gigabytes.
    std::string header = "RIFF....WAVEfmt ";
    const auto put = [&](uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            header += static_cast<char>((value >> (8 * i)) & 0xff);
        }
    };
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(1, 4); // 1 Hz
    put(1, 4);
    put(1, 2);
    put(8, 2);
    header += "data";
    put(65536, 4);
    std::string path = std::filesystem::temp_directory_path() / "zorvina-slow-XXXXXX";
    const OwnedFd made(::mkstemp(path.data()));
    ASSERT_TRUE(made.valid());
    const std::string bytes = header + std::string(65536, '\x80');
    ASSERT_EQ(::write(made.get(), bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    const std::string shipped = std::filesystem::path(ZORVINA_DESKTOP).parent_path() / "music" / "coin.wav";
    testing::internal::CaptureStdout();
    sound_load(path, 7, 1);
    sound_load(shipped, 8, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "file too large: " + path + "\n");
    std::filesystem::remove(path);
}
