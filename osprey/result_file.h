// The result file of osprey: one line "%e %e %e %e\n" per grid point, the grid
// energy in eV (the file energy times kFileUnitInEV, spectral/units.h), then the
// D+, Dz and D- intensities.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace osprey {

// Writes the np lines of `spectrum` (at least np rows) with grid energies
// energiagriglia(ne, np, e1, e2) into `path`, which appears whole or not at all
// (io/whole_file.h): a file that was there keeps its old content on failure.
// Returns nothing; throws InputError naming the file when it cannot be created or
// written, or naming the energy when an intensity is not finite (a broadening too
// narrow for the grid, a diverging solve). Cost O(np) time and memory (the whole
// text is formed first).
void writeResult(const std::string& path, int np, double e1, double e2,
                 const std::vector<std::array<double, 3>>& spectrum);

}  // namespace osprey
