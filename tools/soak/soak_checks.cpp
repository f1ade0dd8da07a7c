// The checks after a soak run: its end, the custom level files, and the modes
// its trace shows it reached.
#include "soak_checks.h"

#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Stored in place of the bytes for a folder, so a file turning into a folder, or back, shows as a
// changed entry.
const char folder_mark[] = "<folder>";

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// The whole number at the start of a level line, then CR LF; -1 when not so.
int size_line(const std::string& bytes, size_t& at)
{
    // Needs one to four digits then CR LF, so the value stays below 10000: for "1022\r\n" at 0 it
    // returns 1022 and moves at to 6. A sign, a space, a point, an empty line or a bare LF gives
    // -1 and leaves at unmoved.
    const size_t end = bytes.find("\r\n", at);
    if (end == std::string::npos || end == at || end - at > 4) {
        return -1;
    }
    int value = 0;
    for (size_t i = at; i < end; ++i) {
        if (bytes[i] < '0' || bytes[i] > '9') {
            return -1;
        }
        value = value * 10 + (bytes[i] - '0');
    }
    at = end + 2;
    return value;
}

int json_number(const std::string& dump, const std::string& key)
{
    // Matches only "key": with no space before the value, and takes the first such match.
    const size_t at = dump.find("\"" + key + "\":");
    if (at == std::string::npos) {
        return -1;
    }
    // The value starts key.size() + 3 bytes in, past two quotes and the colon: 9 for passes. atoi
    // stops at the first non-digit and gives 0 for a value that is not a number.
    return std::atoi(dump.c_str() + at + key.size() + 3);
}

} // namespace

std::map<std::string, std::string> custom_files(const fs::path& folder)
{
    std::map<std::string, std::string> entries;
    std::error_code error;
    // The error_code form leaves the loop empty when the folder is missing, as with the nofolder
    // slots, instead of throwing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory()) {
            entries[name] = folder_mark;
        } else {
            std::ifstream in(entry.path(), std::ios::binary);
            entries[name] = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    return entries;
}

std::string level_file_fault(const std::string& bytes)
{
    static const std::string cell_characters = "1=P34^o-DMGH># ";
    size_t at = 0;
    const int width = size_line(bytes, at);
    const int height = size_line(bytes, at);
    // A failed size line gives -1 and so falls outside both ranges.
    if (width < 16 || width > 1022 || height < 12 || height > 1022) {
        return "size lines are not two whole numbers within 16..1022 and 12..1022";
    }
    for (int row = 0; row < height; ++row) {
        // Each row is exactly width cells then CR LF: width 16 with at 8 puts the CR LF at 24 and
        // 25, and the next row at 26.
        const size_t end = at + static_cast<size_t>(width);
        if (end + 2 > bytes.size() || bytes.compare(end, 2, "\r\n") != 0) {
            return "row " + std::to_string(row) + " is missing or not " + std::to_string(width)
                + " characters ended by CR LF";
        }
        for (size_t i = at; i < end; ++i) {
            if (cell_characters.find(bytes[i]) == std::string::npos) {
                return "row " + std::to_string(row) + " holds a byte that no tool writes";
            }
        }
        at = end + 2;
    }
    // Anything after the last row, even one more CR LF, fails.
    if (at != bytes.size()) {
        return "bytes after the last row";
    }
    return "";
}

void check_end(
    int wait_status, const std::string& log, const std::string& dump, bool quits, SoakReport& report)
{
    // A runner killed by a signal fails here as well as one that exits nonzero.
    if (!WIFEXITED(wait_status) || WEXITSTATUS(wait_status) != 0) {
        report.problems.push_back(
            "the runner did not exit with status 0 (wait status " + std::to_string(wait_status) + ")");
    }
    for (const char* mark : { "Sanitizer", "runtime error", "ERROR" }) {
        if (contains(log, mark)) {
            report.problems.push_back(std::string("the run's output holds \"") + mark + "\"");
        }
    }
    // A dump with no runtime_error key gives -1 and also fails.
    if (json_number(dump, "runtime_error") != 0) {
        report.problems.push_back("runtime_error is not 0 in the dump");
    }
    const std::string ended = quits ? "\"ended\":\"quit\"" : "\"ended\":\"frames\"";
    if (!contains(dump, ended)) {
        report.problems.push_back("the dump does not say " + ended);
    }
    // -1 when the dump has no passes key.
    report.passes = json_number(dump, "passes");
}

void check_custom_files(
    const fs::path& folder, const std::map<std::string, std::string>& before, SoakReport& report)
{
    for (const auto& [name, bytes] : custom_files(folder)) {
        const auto old = before.find(name);
        // Tested before the unchanged case, so a temporary file fails even when it was there
        // before the run.
        if (contains(name, ".tmp")) {
            report.problems.push_back("temporary file left: " + name);
        } else if (old != before.end() && old->second == bytes) {
            continue; // untouched by the run
        } else if (bytes == folder_mark || (old != before.end() && old->second == folder_mark)) {
            report.problems.push_back(name + " changed between file and folder");
        } else if (const std::string fault = level_file_fault(bytes); !fault.empty()) {
            report.problems.push_back(name + " is not a complete level: " + fault);
        }
    }
    // Each name present before the run must still exist, as a file or a folder.
    for (const auto& [name, bytes] : before) {
        if (!fs::exists(folder / name)) {
            report.problems.push_back(name + " is gone");
        }
    }
}

Coverage trace_coverage(const fs::path& trace, const SoakScript& script)
{
    Coverage coverage;
    // Editor entries come out at the end as sky loads minus music plays: 5 and 3 give 2.
    int sky_loads = 0;
    int music_plays = 0;
    std::ifstream in(trace);
    std::string line;
    // Each line starts with a pass number and an op; lines with other ops are read and ignored.
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int pass = 0;
        std::string op;
        std::string name;
        words >> pass >> op;
        if (op == "background_load") {
            words >> name;
            coverage.menu_entries += name == "sprites/menu.bmp" ? 1 : 0;
            sky_loads += name == "sprites/sfondo1.bmp" ? 1 : 0;
        } else if (op == "music_play") {
            ++music_plays;
        } else if (op == "file_open") {
            int channel = 0;
            int mode = 0;
            int result = 0;
            words >> channel >> name >> mode >> result;
            // Mode 1 opens count as level loads, told apart by the name; any other mode counts as
            // a save, and its result is added to saves_written, so a result of 1 counts one
            // written save.
            if (mode == 1) {
                coverage.builtin_loads += contains(name, "livelli/livello") ? 1 : 0;
                coverage.custom_loads += contains(name, "livelli/personali/custom") ? 1 : 0;
            } else {
                ++coverage.saves;
                coverage.saves_written += result;
            }
        } else if (op == "music_stop") {
            // Leaving play stops the music too, but only with the leave key held.
            const SoakLine input = soak_input_at(script, pass);
            const auto held = [&](int code) {
                return std::find(input.keys.begin(), input.keys.end(), code) != input.keys.end();
            };
            // pass is the trace line's own; the script line in force at it decides: a stop with
            // key 1 held, or with 201 and 209 together, is not counted, and any other stop counts
            // as a win.
            coverage.wins += (held(1) || (held(201) && held(209))) ? 0 : 1;
        }
    }
    // Every level load shows the sky and starts the music; the editor entry
    // only shows the sky.
    coverage.editor_entries = sky_loads - music_plays;
    return coverage;
}

std::string coverage_text(const Coverage& coverage)
{
    std::ostringstream out;
    out << "menu " << coverage.menu_entries << ", built-in level loads " << coverage.builtin_loads
        << ", custom level loads " << coverage.custom_loads << ", editor entries " << coverage.editor_entries
        << ", saves " << coverage.saves_written << " of " << coverage.saves << ", wins " << coverage.wins;
    return out.str();
}

void check_coverage(const Coverage& coverage, SoakProfile profile, const std::string& slots,
    const fs::path& folder, SoakReport& report)
{
    // Each unmet need adds one problem; every need is checked, not just up to the first failure.
    const auto need = [&](bool reached, const std::string& what) {
        if (!reached) {
            report.problems.push_back("the run never reached " + what + " (reseed or rebias the input)");
        }
    };
    need(coverage.menu_entries > 1, "the main menu twice");
    need(coverage.custom_loads > 0, "a custom level in play");
    need(coverage.editor_entries > 0, "the editor entry");
    need(coverage.saves > 0, "an editor save");
    // The large profile needs only the grown save: the first 12 bytes of custom1.txt must be the
    // two 1022 size lines, and a shorter or missing file leaves NULs in head and fails.
    if (profile == SoakProfile::large) {
        std::ifstream in(folder / "custom1.txt", std::ios::binary);
        std::string head(12, '\0');
        in.read(head.data(), 12);
        need(head == "1022\r\n1022\r\n", "a saved level of 1022 x 1022 cells");
        return;
    }
    need(coverage.builtin_loads > 0, "a built-in level in play");
    // Wins are needed only with mixed slots, the one setup that writes the easy level to custom0
    // and custom1.
    if (slots == "mixed") {
        need(coverage.wins > 0, "a won level and the score screen");
    }
}
