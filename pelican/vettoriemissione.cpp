/*
 * Turns one intermediate state into four real start vectors by applying the emission dipoles to
 * its real and imaginary parts separately. The two combined vectors use the one scratch buffer in
 * turn, so concurrent calls must each bring their own.
 */
#include "pelican/vettoriemissione.h"

#include <algorithm>
#include <cmath>

#include "linalg/vector_operations.h"

namespace pelican {

namespace {

// out = B in, with out cleared first.
void multiplyInto(Sparsa3A& B, const double* in, std::vector<double>& out) {
  std::fill(out.begin(), out.end(), 0.0);
  B.Moltiplica(out.data(), in);
}

// out = (B2 + B0) in / sqrt(2).
void inPlaneCombination(Sparsa3A* emissionDipoles, const double* in, std::vector<double>& out,
                       std::vector<double>& scratch) {
  const int n = static_cast<int>(out.size());
  multiplyInto(emissionDipoles[2], in, out);
  // The second image needs a separate buffer: multiplyInto clears its target and would wipe out
  // the first.
  multiplyInto(emissionDipoles[0], in, scratch);
  somma(out.data(), scratch.data(), 1.0, n);
  normalizza(out.data(), std::sqrt(2.0), n);
}

}  // namespace

void vettoriemissione(Sparsa3A* emissionDipoles, const double* psiRe, const double* psiIm,
                      EmissionStartVectors& starts, std::vector<double>& scratch) {
  inPlaneCombination(emissionDipoles, psiRe, starts.fromRe[0], scratch);
  inPlaneCombination(emissionDipoles, psiIm, starts.fromIm[0], scratch);
  multiplyInto(emissionDipoles[1], psiRe, starts.fromRe[1]);
  multiplyInto(emissionDipoles[1], psiIm, starts.fromIm[1]);
}

}  // namespace pelican
