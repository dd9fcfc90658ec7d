// The one check of a sampled spectrum shared by the convolution and the shift.
#pragma once

#include <vector>

// Throws std::invalid_argument, naming `what`, unless `energies` and
// `intensities` have the same length of at least one point and the energies are
// finite and strictly increasing or strictly decreasing. Returns true for
// increasing (and for a single point). Cost O(n).
bool checkSpectrumGrid(const std::vector<double>& energies, const std::vector<double>& intensities,
                       const char* what);
