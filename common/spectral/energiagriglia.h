// Even energy grids: the one formula for every grid point of osprey and pelican.
#pragma once

// Point ne of an even grid of n points from a to b: ((n-1-ne) a + ne b) / (n-1),
// both products first, then their sum, then one division; a single-point grid
// (n == 1) is a. Point 0 is a and point n-1 is b; the points descend when a > b.
// Requires n >= 1 (ne outside 0 .. n-1 extrapolates). O(1), throws nothing.
double energiagriglia(int ne, int n, double a, double b);

// True when every point of that grid, every sum in its formula and every point
// times `scale` (kFileUnitInEV of spectral/units.h for points shown in eV) is a
// finite double: the largest of them is (n-1) max(|a|, |b|), or max(|a|, |b|)
// scale. O(1), throws nothing.
bool gridIsFinite(int n, double a, double b, double scale = 1.0);

// An even grid of `points` energies from `first` to `last`, read by point index:
// grid[m] == energiagriglia(m, points, first, last).
struct EnergyGrid {
  int points;
  double first;
  double last;
  double operator[](int m) const { return energiagriglia(m, points, first, last); }
};
