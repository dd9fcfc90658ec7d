// InputError: the one exception of the suite, thrown by every reader and checker
// when outside input (a file, an item of the command line) is missing or malformed.
//
// Its message names the file and, where one applies, the line or JSON path. The
// drivers catch it in main, print it on the error stream and exit with status 1,
// so a bad input never leaves a half-written result.
#pragma once

#include <stdexcept>
#include <string>

struct InputError : std::runtime_error {
  explicit InputError(const std::string& what) : std::runtime_error(what) {}
};
