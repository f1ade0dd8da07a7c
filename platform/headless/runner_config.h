// What zorvina-headless hands the headless backend before the game starts.
#pragma once

#include <string>
#include <vector>

// From pass `pass` on, until the next line: the pointer and the keys held.
struct InputLine {
    int pass = 0;
    int x = 0;
    int y = 0;
    int button1 = 0;
    std::vector<int> keys;
};

struct ShotRequest {
    int pass = 0;
    std::string file;
};

// The state dump, written by the game side (it knows the game's globals).
using DumpWriter = std::string (*)(int passes, const std::string& ended, int runtime_error);

struct RunnerConfig {
    std::string dir; // the program's folder
    int frames = 0; // passes before the run ends; 0: no end
    std::vector<InputLine> input;
    std::string dump_file; // absolute; empty: no dump
    std::string trace_file; // absolute; empty: no trace
    std::vector<ShotRequest> shots;
    DumpWriter dump = nullptr;
};

// Before game_entry: the run the backend is to make.
void headless_configure(const RunnerConfig& config);

// Writes the 320 x 240 RGB565 picture as an RGB PNG file; false on failure.
bool write_png(const std::string& file, const unsigned short* pixels);
