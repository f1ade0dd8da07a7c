// The whole game state as JSON, for the headless runner's dump.
#pragma once

#include <string>

// Every scalar by name, the grids as arrays of columns, the record arrays as
// arrays of objects, then passes, ended and runtime_error. Numbers read back
// as the same 32-bit float; infinities and NaN, which JSON numbers cannot
// hold, are the strings "inf", "-inf" and "nan".
std::string state_json(int passes, const std::string& ended, int runtime_error);
