// The in-process headless platform, opened once for the whole test binary.
#pragma once

#include <string>

// Opens the platform on first use, with a fresh copy of data/ as the program
// folder, and answers that folder. Tests that draw or touch files in-process
// call this first instead of headless_open, which may run once per process.
const std::string& headless_session();
