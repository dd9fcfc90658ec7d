// IncompatibleConfigurations: the two configurations cannot be paired (different
// radial grids or electron counts). what() is the exact text the driver prints on
// standard output before it exits with status 1; reason is the same fault in plain
// words, which the driver prints on the error stream with the two files' names.
#pragma once

#include <stdexcept>
#include <string>

struct IncompatibleConfigurations : std::runtime_error {
  IncompatibleConfigurations(const std::string& text, const std::string& reason)
      : std::runtime_error(text), reason(reason) {}
  std::string reason;
};
