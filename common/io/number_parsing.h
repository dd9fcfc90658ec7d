// parseNumber: one real number read from text, the way the file readers take it.
//
// Computes: the number at [p, end) as std::from_chars reads it (no leading
//   blanks, no '+'), except that a value too small for a double reads as what it
//   rounds to, a subnormal or a zero of the same sign, as strtod gives it.
// Requires: p <= end, both in one buffer.
// Returns: the end of the number, or null when there is none or it is too large
//   for a double; v is set only on success.
// Throws: std::bad_alloc at most (a value out of range is copied once).
// Cost: O(length of the number).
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
