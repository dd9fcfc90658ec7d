/*
 * Builds a line character by character; any tells a last line without '\n' from the end of the
 * input.
 */
#include "io/bounded_line.h"

bool nextBoundedLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  bool any = false;
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    any = true;
    if (c == '\n') return true;
    if (line.size() == kMaxLineLength) {
      tooLong = true;
      return true;
    }
    line.push_back(char(c));
  }
  return any;
}
