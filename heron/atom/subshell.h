// One subshell of a configuration: the vocabulary type shared by the
// configuration parser, the element tables and the radial solvers.
#pragma once

#include <vector>

// n, l and the (possibly fractional) occupation of one subshell.
struct Subshell {
  int n;
  int l;
  double occupation;
};

// Checks a configuration of an atom of nuclear charge Z before a radial solve.
// Requires nothing. Returns the number of electrons. Throws InputError when Z
// is outside 1..118, the list is empty, a subshell does not exist (l >= n, or l
// above 6) or appears twice, an occupation is outside 0..2(2l+1), or there are
// no electrons or more than Z. Cost O(k^2) for k subshells.
double checkConfiguration(int Z, const std::vector<Subshell>& configuration);
