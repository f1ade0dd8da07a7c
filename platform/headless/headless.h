// In-process use of the headless backend, for unit tests and tools that call
// game functions directly instead of running the whole program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Starts the platform headless with dir as the program folder (no window, no
// sound device, no pacing, no trace, no dump). Call once per process, before
// any other platform operation.
void headless_open(const std::string& dir);

// What mouse_state and key_state answer from now on.
void headless_set_pointer(int x, int y, int button1);
void headless_set_keys(const std::vector<int>& key_codes);

// Passes (frames shown) completed so far.
int headless_passes();

// Keeps the trace lines ("PASS op args...", as the runner's --trace writes
// them) in memory from now on, or stops; either way the kept lines are dropped.
void headless_keep_trace(bool on);
// The 320 x 240 RGB565 picture handed over by the last screen_show, pointer
// glyph included (black before the first).
const std::vector<uint16_t>& headless_last_frame();
// The lines kept since the last take.
std::vector<std::string> headless_take_trace();

// Back to the state headless_open left, in the same folder: no input, no
// trace kept, no pass made, a black last frame, and the shared half of the
// platform as platform_reset leaves it. Tests in one process start here.
void headless_reset();

// A fatal error ends the process with status 3 and a quit with status 0, as
// in the runner; tests of fatal paths use EXPECT_EXIT. A program may have the
// end call back first, with that status: a test program leaves by an exception
// to the test, a fuzzer aborts. The process ends when the callback returns.
void headless_on_end(void (*callback)(int status));
