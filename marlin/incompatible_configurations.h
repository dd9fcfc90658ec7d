// IncompatibleConfigurations: the two configurations of a marlin run cannot be
// paired (different radial grids or electron counts).
//
// Thrown by the dipole computation (marlin/dipolo.h) before any matrix is
// written. It carries two texts: what() is the fixed text marlin prints on
// standard output, and `reason` the same fault in plain words, which marlin's run
// (marlin/marlin_run.h) turns into an InputError naming both files. Nothing here
// throws or costs more than the two strings.
#pragma once

#include <stdexcept>
#include <string>

struct IncompatibleConfigurations : std::runtime_error {
  IncompatibleConfigurations(const std::string& text, const std::string& reason)
      : std::runtime_error(text), reason(reason) {}
  std::string reason;  // "their radial grids have 400 and 401 points", ...
};
