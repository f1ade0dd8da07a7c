// Runs the real game through zorvina-headless and reads back what it left:
// the exit status, the state dump, the trace and the screenshots.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The runner's dump, read with nlohmann::json into plain values.
struct Json {
    enum Kind { null_kind, bool_kind, number_kind, string_kind, array_kind, object_kind };
    Kind kind = null_kind;
    double number = 0;
    bool boolean = false;
    std::string text;
    std::vector<Json> elements;
    std::map<std::string, Json> members;

    static Json parse(const std::string& text); // throws std::runtime_error
    const Json& operator[](const std::string& key) const; // throws when missing
    const Json& operator[](size_t index) const; // throws when outside
    bool has(const std::string& key) const;
    size_t size() const; // elements or members
    float f() const; // the number as the 32-bit float the game held
};

struct RunOptions {
    std::string dir; // program folder; empty: a fresh copy of data/
    int frames = 600; // --frames
    std::string input; // the input script's text; empty: no --input
    bool trace = true; // --trace
    std::vector<std::pair<int, std::string>> shots; // pass, png path
    std::vector<std::string> extra_args; // appended as given
    // The user (and group) id the runner runs as; -1: this process's. Tests
    // of permissions use it, since as root chmod stops no read or write. A
    // run that cannot be set up as this and the next two ask ends with status 126.
    int run_as = -1;
    // Its supplementary groups, with run_as; none when empty.
    std::vector<int> groups;
    // The run sees nothing in /proc/self/fd, as where /proc is not mounted
    // (the rest of /proc stays, which a sanitizer needs). Needs root.
    bool without_proc_fds = false;
    // The umask the run starts with; -1: this process's.
    int umask = -1;
    // The most bytes the run may write to any one file (RLIMIT_FSIZE, with
    // SIGXFSZ at its default, as under `ulimit -f`; the game ignores it, so
    // that a write past the limit fails as on a full disk); -1: no limit. The dump, trace and output then
    // come back through pipes, which the limit does not cut short.
    long file_size_limit = -1;
    // The run is killed (status 128 + SIGKILL) once it has taken this many
    // seconds, so that a run that would never end fails instead; 0: no limit.
    int deadline_seconds = 0;
};

struct RunResult {
    int exit_status = -1;
    Json dump; // null when no dump was written
    std::string trace; // the trace file's text
    std::string output; // standard output and error of the run
    std::string dir; // the program folder the run used
};

RunResult run_headless(const RunOptions& options);

// A fresh temporary copy of the game's data/ folder; removed at exit.
std::string make_game_dir();
void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// The lines of a trace whose operation (second word) is op.
std::vector<std::string> trace_lines(const std::string& trace, const std::string& op);
