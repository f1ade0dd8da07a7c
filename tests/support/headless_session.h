// The in-process headless platform, opened once for the whole test binary.
#pragma once

#include <string>

// Opens the platform on first use, with a fresh copy of data/ as the program
// folder, and answers that folder. Another test may open the platform again
// on a folder of its own, so name files here by their full path.
const std::string& headless_session();
