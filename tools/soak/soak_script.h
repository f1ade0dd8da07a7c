// Seeded random input for long runs of the headless runner: mostly presses on
// the buttons the game knows, in short sequences that lead through every mode.
#pragma once

#include "platform/headless/runner_config.h"

#include <cstdint>
#include <string>
#include <vector>

// Which kind of run the script is made for.
enum class SoakProfile {
    roam, // menus, built-in and custom levels, the editor at small sizes
    large, // the editor grown to its upper size bound, saved and played
};

// One line of the runner's input: from pass on, the pointer and the keys held.
using SoakLine = InputLine;

struct SoakScript {
    std::vector<SoakLine> lines;
    int passes = 0; // passes the script covers
    bool quits = false; // ends with a press on the main menu's quit button
};

// A script of at least `passes` passes (the last line holds after them).
SoakScript make_soak_script(SoakProfile profile, uint64_t seed, int passes);

// The text the runner reads with --input.
std::string soak_script_text(const SoakScript& script);

// The input line in force at a pass (nothing held before the first).
SoakLine soak_input_at(const SoakScript& script, int pass);
