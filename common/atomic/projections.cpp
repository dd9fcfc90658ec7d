/*
 * Filters a determinant's levels by (n, l) and sums sz/2 or mz over the matches; a shell that no
 * level belongs to gives 0.
 */
#include "atomic/projections.h"

namespace {

bool inShell(const LIVELLO& a, const COUCHE* shell) {
  return shell == nullptr || (a.n == shell->n && a.l == shell->l);
}

}  // namespace

double Sz(const DETERMINANTE& d, const COUCHE* shell) {
  if (shell == nullptr) return d.preSz;
  double s = 0.0;
  // Matching levels with sz 1, 1 and -1 give 0.5.
  for (int i = 0; i < d.getnel(); ++i)
    if (inShell(d.getlevel(i), shell)) s += 0.5 * d.getlevel(i).sz;
  return s;
}

double Mz(const DETERMINANTE& d, const COUCHE* shell) {
  if (shell == nullptr) return d.preMz;
  double m = 0.0;
  for (int i = 0; i < d.getnel(); ++i)
    if (inShell(d.getlevel(i), shell)) m += d.getlevel(i).mz;
  return m;
}
