// What a soak run must leave behind, checked after the run.
#pragma once

#include "soak_script.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct SoakReport {
    int passes = 0;
    std::vector<std::string> problems;
};

// Every entry of the custom-level folder: name -> bytes ("<folder>" for a folder).
std::map<std::string, std::string> custom_files(const std::filesystem::path& folder);

// Empty when the bytes are a complete level file as the editor writes it:
// the width and height lines, then exactly height rows of width characters,
// every line ended by CR LF; else what is wrong.
std::string level_file_fault(const std::string& bytes);

// The run ended by quit (or by running out of passes when it was not meant
// to quit), with status 0, runtime_error 0 and no sanitizer report.
void check_end(
    int wait_status, const std::string& log, const std::string& dump, bool quits, SoakReport& report);

// Every custom level the run wrote or replaced is complete; nothing else in
// the folder changed kind, and no temporary file remains.
void check_custom_files(const std::filesystem::path& folder, const std::map<std::string, std::string>& before,
    SoakReport& report);

// What the trace shows the run reached.
struct Coverage {
    int menu_entries = 0; // mode -3 (then the main menu)
    int builtin_loads = 0; // mode 0 from the level select, then play
    int custom_loads = 0; // mode 0 from the setup's PLAY page, then play
    int editor_entries = 0; // mode 6 (then the setup)
    int saves = 0; // the editor's save key (mode 8)
    int saves_written = 0;
    int wins = 0; // mode 2 (then the score screen)
};
Coverage trace_coverage(const std::filesystem::path& trace, const SoakScript& script);
std::string coverage_text(const Coverage& coverage);
void check_coverage(const Coverage& coverage, SoakProfile profile, const std::string& slots,
    const std::filesystem::path& folder, SoakReport& report);
