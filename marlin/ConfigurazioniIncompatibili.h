// ConfigurazioniIncompatibili: the two configurations cannot be paired (different
// radial grids or electron counts). what() is the exact text the driver prints on
// standard output before it exits with status 1.
#pragma once

#include <stdexcept>
#include <string>

struct ConfigurazioniIncompatibili : std::runtime_error {
  explicit ConfigurazioniIncompatibili(const std::string& testo) : std::runtime_error(testo) {}
};
