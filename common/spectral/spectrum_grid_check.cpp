/*
 * Validates a sampled spectrum and reports its direction, so that callers can reverse a descending
 * grid before searching it. Emptiness, lengths and finiteness are settled first, and the order of
 * the energies last.
 */
#include "spectral/spectrum_grid_check.h"

#include <cmath>
#include <stdexcept>
#include <string>

bool checkSpectrumGrid(const std::vector<double>& energies, const std::vector<double>& intensities,
                       const char* what) {
  const std::string name(what);
  if (energies.empty()) throw std::invalid_argument(name + ": the spectrum has no point");
  if (energies.size() != intensities.size())
    throw std::invalid_argument(name + ": " + std::to_string(energies.size()) + " energies but " +
                                std::to_string(intensities.size()) + " intensities");
  for (double e : energies)
    if (!std::isfinite(e)) throw std::invalid_argument(name + ": an energy is not finite");
  // The first pair fixes the direction for the whole grid. Equal first energies count as
  // decreasing here and then fail the strict test at point 1.
  const bool increasing = energies.size() < 2 || energies[1] > energies[0];
  for (std::size_t i = 1; i < energies.size(); ++i)
    if (increasing ? !(energies[i] > energies[i - 1]) : !(energies[i] < energies[i - 1]))
      throw std::invalid_argument(name + ": the energies are not strictly monotonic at point " + std::to_string(i));
  return increasing;
}
