// Wignercoef: the Wigner 3j symbol (j1 j2 j3; m1 m2 m3) for integer momenta.
//
// Used as a function object. Symbols whose three momenta are all <= lmax are taken
// from the table `wignercoef`, filled once at construction; any other symbol is
// computed on the spot by the Racah formula (exact closed form, evaluated with
// logarithms of factorials in long double; relative accuracy ~1e-15 for small
// momenta). A symbol that violates a selection rule (negative momentum, |m| > j,
// m1 + m2 + m3 != 0, triangle rule) is 0.
#pragma once

#include <vector>

class Wignercoef {
public:
  // Fills the table for momenta 0..lmax (lmax >= 0). Throws only std::bad_alloc.
  // Cost O(lmax^3 * (2 lmax + 1)^2 * lmax), memory (lmax+1)^3 (2 lmax+1)^2 doubles.
  explicit Wignercoef(int lmax = 4);

  // The 3j symbol; throws nothing. O(1) from the table, O(min(j)) by the Racah
  // formula otherwise.
  double operator()(int j1, int j2, int j3, int m1, int m2, int m3) const;

  int lmax;
  std::vector<double> wignercoef;  // indexed by tableIndex(j1, j2, j3, m1, m2)

private:
  int tableIndex(int j1, int j2, int j3, int m1, int m2) const;
};

// The Racah closed form of the 3j symbol, without any table; 0 for a symbol that
// violates a selection rule. Throws nothing. Cost O(min(j)).
double threeJRacah(int j1, int j2, int j3, int m1, int m2, int m3);
