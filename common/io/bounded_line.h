// Reading a text file line by line with a bound on the length of a line, so
// that a file that is not text (a huge file with no line end, a device) is
// refused instead of being held whole in memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

// Longest line the suite's readers of text tables accept: far beyond a few
// numbers and ignored columns.
inline constexpr std::size_t kMaxLineLength = std::size_t(16) << 20;

// Reads the next line of `in`, without its end ('\n'), into `line`; returns
// false at the end of the file (nothing read). Sets `tooLong` and returns true
// when the line exceeds kMaxLineLength characters, `line` then holding the
// first kMaxLineLength. Cost O(line); memory at most kMaxLineLength.
bool nextBoundedLine(std::istream& in, std::string& line, bool& tooLong);
