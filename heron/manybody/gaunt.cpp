/*
 * Evaluates a Gaunt coefficient as a phase, a square root and two 3j symbols, skipping the table
 * when parity gives zero.
 */
#include "heron/manybody/gaunt.h"

#include <cmath>

#include "atomic/Atomo_sferico.h"

double gauntCk(int k, int l, int m, int lp, int mp) {
  if ((l + k + lp) % 2 != 0) return 0.0;
  const Wignercoef& trej = Atomo_sferico::trej;
  const double phase = (m % 2 == 0) ? 1.0 : -1.0;
  return phase * std::sqrt((2.0 * l + 1) * (2.0 * lp + 1)) * trej(l, k, lp, 0, 0, 0) *
         trej(l, k, lp, -m, m - mp, mp);
}
