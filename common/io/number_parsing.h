// number_parsing: one real number read from text, the way the file readers take it.
//
// parseNumber parses a number at [p, end) as std::from_chars does (no leading
// blanks, no '+'), except that a value too small for a double reads as what it
// rounds to, a subnormal or a zero of the same sign, as strtod gives it; a value
// too large for a double is refused. Returns the end of the number, or null when
// there is none or it is too large; v is set only on success. Cost O(length).
#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

inline const char* parseNumber(const char* p, const char* end, double& v) {
  double r = 0.0;
  auto [q, ec] = std::from_chars(p, end, r);
  if (ec == std::errc::result_out_of_range) {
    // from_chars leaves r untouched here; strtod tells underflow from overflow.
    r = std::strtod(std::string(p, q).c_str(), nullptr);
    if (std::fabs(r) > 1.0) return nullptr;
  } else if (ec != std::errc()) {
    return nullptr;
  }
  v = r;
  return q;
}
