// One subshell of a configuration: the vocabulary type shared by the
// configuration parser, the element tables and the radial solvers.
#pragma once

// n, l and the (possibly fractional) occupation of one subshell.
struct Subshell {
  int n;
  int l;
  double occupation;
};
