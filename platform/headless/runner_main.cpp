// zorvina-headless: the real game on the headless backend, driven by a script.
#include "core/game.h"
#include "core/state_json.h"
#include "platform/headless/runner_config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

namespace {

const char usage[] = "usage: zorvina-headless --dir DIR [--frames N] [--input FILE] [--dump FILE] "
                     "[--trace FILE] [--shot P:FILE.png]...";

[[noreturn]] void bad_arguments(const std::string& why)
{
    std::fprintf(stderr, "zorvina-headless: %s\n%s\n", why.c_str(), usage);
    std::exit(2);
}

// A whole number, the entire word, within 0 .. INT_MAX. Leading zeros are
// part of no value: only the value has to fit.
bool parse_count(const std::string& word, int& value)
{
    if (word.empty()) {
        return false;
    }
    long long n = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + (c - '0');
        if (n > INT_MAX) {
            return false;
        }
    }
    value = static_cast<int>(n);
    return true;
}

// A pointer position: a signed whole number, the entire word. Any position
// off the screen is clamped by mouse_state, so one too large for an int is
// held at the int's end instead of being refused.
bool parse_position(const std::string& word, int& value)
{
    const bool negative = !word.empty() && word[0] == '-';
    const std::string digits = negative ? word.substr(1) : word;
    if (digits.empty()) {
        return false;
    }
    long long magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return false;
        }
        magnitude = std::min(magnitude * 10 + (c - '0'), static_cast<long long>(INT_MAX));
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

// The run changes into the program's folder, so every other path is made absolute first.
std::string absolute(const std::string& path)
{
    if (!path.empty() && path[0] == '/') {
        return path;
    }
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) {
        bad_arguments("cannot tell the current folder");
    }
    return std::string(cwd) + "/" + path;
}

// The whole script. A folder, or a file that cannot be read to its end, is
// no script: the run stops as for any other bad argument.
std::string read_script(const std::string& file)
{
    FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) {
        bad_arguments("cannot read the input script " + file + ": " + std::strerror(errno));
    }
    std::string text;
    char buffer[1 << 16];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, in)) > 0;) {
        text.append(buffer, n);
    }
    const int error = std::ferror(in) != 0 ? errno : 0;
    std::fclose(in);
    if (error != 0) {
        bad_arguments("cannot read the input script " + file + ": " + std::strerror(error));
    }
    return text;
}

// The script's lines: LF, CR LF and a lone CR each end one.
std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        lines.push_back(text.substr(start, end - start));
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return lines;
}

std::vector<InputLine> read_input(const std::string& file)
{
    std::vector<InputLine> lines;
    int number = 0;
    for (std::string text : split_lines(read_script(file))) {
        ++number;
        // Some editors begin a text file with a UTF-8 byte order mark.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        // '#' begins a comment to the end of the line, glued to a word or not.
        std::istringstream words(text.substr(0, text.find('#')));
        std::vector<std::string> parts;
        for (std::string word; words >> word;) {
            parts.push_back(word);
        }
        if (parts.empty()) {
            continue;
        }
        InputLine line;
        bool ok = parts.size() >= 4 && parse_count(parts[0], line.pass) && parse_position(parts[1], line.x)
            && parse_position(parts[2], line.y) && parse_count(parts[3], line.button1) && line.button1 <= 1;
        for (size_t k = 4; ok && k < parts.size(); ++k) {
            int key = 0;
            ok = parse_count(parts[k], key);
            line.keys.push_back(key);
        }
        // Lines of one pass are allowed: the last of them holds from that pass on.
        if (ok && !lines.empty() && line.pass < lines.back().pass) {
            ok = false;
        }
        if (!ok) {
            std::fprintf(stderr,
                "zorvina-headless: %s line %d is not \"P X Y B1 [K ...]\" with P never decreasing: %s\n",
                file.c_str(), number, text.c_str());
            std::exit(2);
        }
        lines.push_back(line);
    }
    return lines;
}

bool takes_value(const std::string& option)
{
    for (const char* known : { "--dir", "--frames", "--input", "--dump", "--trace", "--shot" }) {
        if (option == known) {
            return true;
        }
    }
    return false;
}

RunnerConfig parse_arguments(int argc, char** argv)
{
    RunnerConfig config;
    config.frames = 600;
    config.dump = state_json;
    bool have_dir = false;
    for (int i = 1; i < argc; ++i) {
        // "--option value" or "--option=value".
        std::string option = argv[i];
        std::string value;
        const size_t equals = option.find('=');
        if (option.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = option.substr(equals + 1);
            option.resize(equals);
        } else if (i + 1 < argc) {
            value = argv[++i];
        }
        if (value.empty()) {
            bad_arguments(takes_value(option) ? option + " needs a value" : "unknown argument " + option);
        }
        if (option == "--dir") {
            config.dir = absolute(value);
            have_dir = true;
        } else if (option == "--frames") {
            if (!parse_count(value, config.frames) || config.frames < 1) {
                bad_arguments("--frames needs a whole number of at least 1, not " + value);
            }
        } else if (option == "--input") {
            config.input = read_input(value);
        } else if (option == "--dump") {
            config.dump_file = absolute(value);
        } else if (option == "--trace") {
            config.trace_file = absolute(value);
        } else if (option == "--shot") {
            const size_t colon = value.find(':');
            ShotRequest shot;
            if (colon == std::string::npos || colon + 1 >= value.size()
                || !parse_count(value.substr(0, colon), shot.pass)) {
                bad_arguments("--shot needs P:FILE.png, not " + value);
            }
            shot.file = absolute(value.substr(colon + 1));
            config.shots.push_back(shot);
        } else {
            bad_arguments("unknown argument " + option);
        }
    }
    if (!have_dir) {
        bad_arguments("--dir is required");
    }
    struct stat info { };
    if (::stat(config.dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        bad_arguments("--dir " + config.dir + " is not a folder");
    }
    return config;
}

} // namespace

int main(int argc, char** argv)
{
    // A pipe whose reader has gone (`--trace /dev/stdout | head`) is an
    // output lost like a full disk: the write fails, the run goes to its end,
    // every other output is written and the status tells. The signal would
    // end the run at once, with no dump.
    std::signal(SIGPIPE, SIG_IGN);
    headless_configure(parse_arguments(argc, argv));
    // The game sees only its own path, as it would when started by hand.
    game_entry(1, argv);
}
