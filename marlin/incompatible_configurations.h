// ConfigurazioniIncompatibili: the two configurations cannot be paired (different
// radial grids or electron counts). what() is the exact text the driver prints on
// standard output before it exits with status 1; perche is the same fault in plain
// words, which the driver prints on the error stream with the two files' names.
#pragma once

#include <stdexcept>
#include <string>

struct ConfigurazioniIncompatibili : std::runtime_error {
  ConfigurazioniIncompatibili(const std::string& testo, const std::string& perche)
      : std::runtime_error(testo), perche(perche) {}
  std::string perche;
};
