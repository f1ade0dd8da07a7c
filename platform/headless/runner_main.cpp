// zorvina-headless: the real game on the headless backend, driven by a script.
#include "core/game.h"
#include "core/state_json.h"
#include "platform/headless/runner_config.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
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

// A whole number, the entire word, within 0 .. INT_MAX.
bool parse_count(const std::string& word, int& value)
{
    if (word.empty() || word.size() > 10) {
        return false;
    }
    long long n = 0;
    for (const char c : word) {
        if (c < '0' || c > '9') {
            return false;
        }
        n = n * 10 + (c - '0');
    }
    if (n > INT_MAX) {
        return false;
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

std::vector<InputLine> read_input(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        bad_arguments("cannot read the input script " + file);
    }
    std::vector<InputLine> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        // Some editors begin a text file with a UTF-8 byte order mark.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) {
            text.erase(0, 3);
        }
        std::istringstream words(text);
        // A word starting with '#' begins a comment to the end of the line.
        std::vector<std::string> parts;
        for (std::string word; words >> word && word[0] != '#';) {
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
    headless_configure(parse_arguments(argc, argv));
    // The game sees only its own path, as it would when started by hand.
    game_entry(1, argv);
}
