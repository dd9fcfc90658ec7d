// InputError: the one exception of the suite for outside input (a file, an item
// of the command line) that is missing or malformed.
//
// Computes: nothing; it carries the message.
// Requires: a message that names the file and, where one applies, the line or
//   JSON path.
// Returns: what() the message as given.
// Throws: std::bad_alloc at most, as std::runtime_error does.
// Cost: a copy of the message. The drivers catch it in main, print it on the
//   error stream and exit with status 1, so a bad input never leaves a
//   half-written result.
#pragma once

#include <stdexcept>
#include <string>

struct InputError : std::runtime_error {
  explicit InputError(const std::string& what) : std::runtime_error(what) {}
};
