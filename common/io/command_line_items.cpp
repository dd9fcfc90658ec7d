/*
 * Parses single command-line items and sends each failed check through refuse, which throws with
 * the item's text quoted, so the parsers return only values that passed.
 */
#include "io/command_line_items.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

[[noreturn]] void refuse(const char* const* argv, int item, const std::string& name, const std::string& fault) {
  throw CommandLineError(itemName(item, name) + ": \"" + argv[item] + "\" " + fault);
}

}  // namespace

std::string itemName(int item, const std::string& name) {
  return "item " + std::to_string(item) + " (" + name + ")";
}

std::string itemRangeName(int first, int last, const std::string& names) {
  return "items " + std::to_string(first) + " to " + std::to_string(last) + " (" + names + ")";
}

int wholeNumberItem(const char* const* argv, int item, const std::string& name) {
  const char* text = argv[item];
  char* end = nullptr;
  // strtol sets errno on overflow but does not clear it on success, so a stale ERANGE would refuse
  // a valid number.
  errno = 0;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0') refuse(argv, item, name, "is not a whole number");
  // The int limits matter where long is wider: 3000000000 fits a 64-bit long without ERANGE and is
  // refused only by v > INT_MAX.
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) refuse(argv, item, name, "is out of range for a whole number");
  return static_cast<int>(v);
}

double finiteNumberItem(const char* const* argv, int item, const std::string& name) {
  const char* text = argv[item];
  char* end = nullptr;
  const double v = std::strtod(text, &end);
  // An overflow such as 1e999 comes back from strtod as infinity, so isfinite catches it without
  // errno.
  if (end == text || *end != '\0' || !std::isfinite(v)) refuse(argv, item, name, "is not a finite number");
  return v;
}

double nonNegativeItem(const char* const* argv, int item, const std::string& name) {
  const double v = finiteNumberItem(argv, item, name);
  requireItem(v >= 0.0, argv, item, name, ">= 0");
  return v;
}

void requireItem(bool ok, const char* const* argv, int item, const std::string& name, const std::string& rule) {
  if (!ok) refuse(argv, item, name, "must be " + rule);
}
