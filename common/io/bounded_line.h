// Reading a text file line by line with a bound on the length of a line, so
// that a file that is not text (a huge file with no line end, a device) is
// refused instead of being held whole in memory.
#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "io/input_error.h"
#include "io/input_file.h"

// Longest line the suite's readers of text tables accept: far beyond a few
// numbers and ignored columns.
inline constexpr std::size_t kMaxLineLength = std::size_t(16) << 20;

// Reads the next line of `in`, without its end ('\n'), into `line`; returns
// false at the end of the file (nothing read). Sets `tooLong` and returns true
// when the line exceeds kMaxLineLength characters, `line` then holding the
// first kMaxLineLength. Cost O(line); memory at most kMaxLineLength.
bool nextBoundedLine(std::istream& in, std::string& line, bool& tooLong);

// Reads the text file `path` (checked by type and opened by openInputFile) and
// calls visit(line, number) for each line, `number` counting from 1, the line
// end removed. Throws InputError "<path>: line N: longer than 16 MiB" for a line
// past kMaxLineLength and "<path>: cannot read the file" on a read error;
// whatever `visit` throws passes through. Cost O(file size); memory one line.
template <class Visit>
void forEachBoundedLine(const std::string& path, Visit visit) {
  std::ifstream in = openInputFile(path);
  std::string line;
  long number = 0;
  bool tooLong = false;
  while (nextBoundedLine(in, line, tooLong)) {
    ++number;
    if (tooLong) throw InputError(path + ": line " + std::to_string(number) + ": longer than 16 MiB");
    visit(line, number);
  }
  if (in.bad()) throw InputError(path + ": cannot read the file");
}
