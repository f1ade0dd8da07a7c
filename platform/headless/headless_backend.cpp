// The backend with no window and no sound device: scripted input, a trace of
// what it was asked to play, screenshots and the state dump at the end.
#include "platform/common/internal.h"
#include "platform/headless/headless.h"
#include "platform/headless/runner_config.h"
#include "platform/sanitizers.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#if ZORVINA_ADDRESS_SANITIZER
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

RunnerConfig config;
int passes = 0;
FILE* trace = nullptr;
// An output asked for that could not be written: the run goes on, every
// other output is still written, and the exit status says so at the end.
bool output_failed = false;
const int output_failed_status = 4;

// In-process tests set the input directly instead of by script, and may
// keep the trace in memory.
bool input_set_directly = false;
InputLine direct_input;
bool keep_trace = false;
std::vector<std::string> kept_trace;
std::vector<uint16_t> last_frame(static_cast<size_t>(screen_width) * screen_height, 0);
void (*end_callback)(int status) = nullptr;

const InputLine& current_input()
{
    static const InputLine nothing;
    if (input_set_directly) {
        return direct_input;
    }
    // The last line whose pass has come; before the first, no pointer and no key.
    const auto after = std::upper_bound(config.input.begin(), config.input.end(), passes,
        [](int pass, const InputLine& line) { return pass < line.pass; });
    return after == config.input.begin() ? nothing : *(after - 1);
}

void report_output_failure(const char* what, const std::string& file, const std::string& why)
{
    std::fprintf(stderr, "zorvina-headless: cannot write the %s %s: %s\n", what, file.c_str(), why.c_str());
    output_failed = true;
}

// Flushes and closes an output; false when anything written to it was lost.
bool close_output(FILE* out)
{
    const bool written = std::fflush(out) == 0 && std::ferror(out) == 0;
    return std::fclose(out) == 0 && written;
}

void write_dump(const std::string& ended)
{
    const std::string text = config.dump(passes, ended, runtime_error_code());
    FILE* out = std::fopen(config.dump_file.c_str(), "wb");
    bool written = out != nullptr && std::fwrite(text.data(), 1, text.size(), out) == text.size();
    if (out != nullptr) {
        written = close_output(out) && written;
    }
    if (!written) {
        report_output_failure("dump", config.dump_file, std::strerror(errno));
    }
}

void close_trace()
{
    if (trace != nullptr && !close_output(trace)) {
        report_output_failure("trace", config.trace_file, std::strerror(errno));
    }
    trace = nullptr;
}

[[noreturn]] void finish(const std::string& ended, int status)
{
    if (!config.dump_file.empty() && config.dump != nullptr) {
        write_dump(ended);
    }
    close_trace();
    // A shot is taken at the end of its pass, so one for a pass not completed never was.
    for (const ShotRequest& shot : config.shots) {
        if (shot.pass >= passes) {
            report_output_failure("picture", shot.file,
                "the run ended after " + std::to_string(passes) + " passes, before pass "
                    + std::to_string(shot.pass) + " was shown");
        }
    }
    // A fatal end keeps its own status: it tells more than a lost output,
    // whose message is already on standard error, and a shot asked for a
    // pass that the fatal end cut off is lost because of it.
    if (output_failed && status == 0) {
        status = output_failed_status;
    }
    if (end_callback != nullptr) {
        end_callback(status);
    }
    // Nothing of the process is needed past this point; ending without the
    // exit handlers also keeps a test's forked child from tidying up for its parent.
    std::fflush(nullptr);
#if ZORVINA_ADDRESS_SANITIZER
    // _exit skips the exit handlers, where the leak check would run: a run
    // under AddressSanitizer checks for leaks here, and fails if it finds one.
    __lsan_do_leak_check();
#endif
    ::_exit(status);
}

// The run's folder becomes the working folder, and the trace is opened.
void enter_run_folder()
{
    if (!config.dir.empty() && !program_folder_enter(config.dir)) {
        std::fprintf(stderr, "zorvina-headless: cannot enter the folder %s\n", config.dir.c_str());
        std::exit(2);
    }
    if (!config.trace_file.empty()) {
        trace = std::fopen(config.trace_file.c_str(), "wb");
        if (trace == nullptr) {
            report_output_failure("trace", config.trace_file, std::strerror(errno));
        }
    }
}

} // namespace

void headless_configure(const RunnerConfig& new_config)
{
    config = new_config;
}

void backend_start(const RuntimeSettings& settings, const std::string& title)
{
    start_line_print(settings, title);
    enter_run_folder();
}

void backend_present(const uint16_t* pixels)
{
    for (const ShotRequest& shot : config.shots) {
        if (shot.pass == passes && !write_png(shot.file, pixels)) {
            report_output_failure("picture", shot.file, std::strerror(errno));
        }
    }
    last_frame.assign(pixels, pixels + last_frame.size());
    ++passes;
}

MouseState backend_mouse()
{
    // The pass count runs out only when another pass would begin: a program
    // that quits after its last allowed pass has ended by quitting.
    if (config.frames > 0 && passes >= config.frames) {
        files_close_all();
        finish("frames", 0);
    }
    const InputLine& input = current_input();
    return MouseState { input.x, input.y, input.button1, 0 };
}

int backend_key(int key_code)
{
    const std::vector<int>& keys = current_input().keys;
    return std::find(keys.begin(), keys.end(), key_code) != keys.end() ? 1 : 0;
}

// No sound device: sounds and music are only recorded, by the trace.
void backend_sound_load(int /*slot*/, const std::vector<uint8_t>& /*bytes*/, const std::string& /*name*/) { }

void backend_sound_play(int /*slot*/, float /*pan*/, float /*volume*/) { }

bool backend_music_play(OwnedFd /*file*/, int /*loop*/)
{
    return true;
}

void backend_music_stop() { }

void backend_music_volume(float /*volume*/) { }

void backend_trace(const std::string& call)
{
    // Once a write has failed the trace is incomplete: it is closed and the failure reported.
    if (trace != nullptr && std::fprintf(trace, "%d %s\n", passes, call.c_str()) < 0) {
        const int error = errno;
        std::fclose(trace);
        trace = nullptr;
        report_output_failure("trace", config.trace_file, std::strerror(error));
    }
    if (keep_trace) {
        kept_trace.push_back(std::to_string(passes) + " " + call);
    }
}

void backend_exit(int status)
{
    if (status == 3) {
        // For whoever reads the run's output; the dump holds the code too.
        std::fprintf(stderr, "zorvina-headless: ended by fatal error %d\n", runtime_error_code());
    }
    finish(status == 3 ? "fatal" : "quit", status);
}

// ---------------------------------------------------------------- in-process

void headless_open(const std::string& dir)
{
    static bool opened = false;
    config.dir = dir;
    if (opened) {
        enter_run_folder();
        return;
    }
    opened = true;
    runtime_settings_set(RuntimeSettings {});
    runtime_start("", "Zorvina");
}

void headless_set_pointer(int x, int y, int button1)
{
    input_set_directly = true;
    direct_input.x = x;
    direct_input.y = y;
    direct_input.button1 = button1;
}

void headless_set_keys(const std::vector<int>& key_codes)
{
    input_set_directly = true;
    direct_input.keys = key_codes;
}

int headless_passes()
{
    return passes;
}

void headless_reset()
{
    platform_reset();
    const std::string dir = config.dir;
    config = RunnerConfig {};
    config.dir = dir;
    passes = 0;
    close_trace();
    output_failed = false;
    input_set_directly = false;
    direct_input = InputLine {};
    keep_trace = false;
    kept_trace.clear();
    std::fill(last_frame.begin(), last_frame.end(), uint16_t { 0 });
}

void headless_on_end(void (*callback)(int status))
{
    end_callback = callback;
}

void headless_keep_trace(bool on)
{
    keep_trace = on;
    kept_trace.clear();
}

std::vector<std::string> headless_take_trace()
{
    std::vector<std::string> lines;
    lines.swap(kept_trace);
    return lines;
}

const std::vector<uint16_t>& headless_last_frame()
{
    return last_frame;
}
