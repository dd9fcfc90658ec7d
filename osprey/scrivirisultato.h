// The result file of osprey: one line "%e %e %e %e\n" per grid point, the grid
// energy in eV (Hartree * 27.2), then the D+, Dz and D- intensities.
#pragma once

#include <array>
#include <string>
#include <vector>

// True when `path` can be opened for writing. Leaves an existing file as it is and
// creates none. O(1).
bool apribile(const std::string& path);

// Writes the np lines of `ass` with grid energies energiagriglia(ne, np, e1, e2)
// into `path` (created or truncated) in one go. Returns false, leaving no file
// behind, when the file cannot be opened or written. O(np).
bool scrivirisultato(const std::string& path, int np, double e1, double e2,
                     const std::vector<std::array<double, 3>>& ass);
