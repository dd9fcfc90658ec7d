/*
 * Solves for the lowest states of H, computes the spin and orbital moments of those populated at
 * kT, and formats them as JSON or a text table. Sz and Lz are tabulated once per determinant and
 * weighted by squared amplitudes, while S^2 and L^2 also need the raising operators as sparse
 * matrices. Both output functions derive their average line from thermalAverage.
 */
#include "heron/manybody/ground_state_report.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include "heron/manybody/second_quantized.h"
#include "krylov/Risolutore.h"
#include "linalg/uMatrix.h"
#include "spectral/thermal.h"
#include "spectral/units.h"

namespace {

// S+ (spin down to up in every spatial orbital) or L+ (ml to ml + 1, with
// sqrt(l(l+1) - ml(ml+1))) of all active electrons.
OneBodyOperator raising(const SpinOrbitalSet& set, bool spin) {
  OneBodyOperator op(static_cast<int>(set.orbitals.size()));
  for (int q = 0; q < static_cast<int>(set.orbitals.size()); ++q) {
    const SpinOrbital& o = set.orbitals[q];
    // The raised orbital comes first and the occupied one second. Spin-up orbitals get no entry,
    // since S+ annihilates them.
    if (spin && o.spin == -1) op.add(set.find(o.n, o.l, o.ml, 1), q, 1.0);
    // The top orbital ml = l is skipped: its factor is zero and it has no higher partner. For l =
    // 2, ml = 1 the factor is sqrt(6 - 2) = 2.
    if (!spin && o.ml < o.l)
      op.add(set.find(o.n, o.l, o.ml + 1, o.spin), q, std::sqrt(double(o.l * (o.l + 1) - o.ml * (o.ml + 1))));
  }
  return op;
}

// Sz and Lz of one determinant, over all its electrons or over those of the
// atomic subshells alone (the ligand shell left out).
void projections(std::uint64_t mask, const SpinOrbitalSet& set, bool atomicOnly, double& sz, double& lz) {
  sz = lz = 0.0;
  for (int q = 0; q < static_cast<int>(set.orbitals.size()); ++q)
    if (mask >> q & 1 && !(atomicOnly && set.subshells[set.subshellOf[q]].ligand)) {
      sz += 0.5 * set.orbitals[q].spin;
      lz += set.orbitals[q].ml;
    }
}

// X from X(X+1) = x, the root >= 0.
double quantumNumber(double x) { return 0.5 * (std::sqrt(1.0 + 4.0 * std::max(x, 0.0)) - 1.0); }

}  // namespace

std::vector<StateMoments> groundStateMoments(const Sparsa3A& H, const DeterminantBasis& basis,
                                             const SpinOrbitalSet& set, double window, double kT) {
  Risolutore solver;
  solver.inizializza(H);
  uMatrix<double> eVect, eVal;
  solver.diagonalizzaH(window, eVect, eVal);
  const int dim = basis.size();
  Sparsa3A Splus, Lplus;
  // S+ and L+ move an electron only within its subshell, so the image keeps its configuration. The
  // norms below are complete only if the basis holds every determinant of each configuration.
  fillMatrix(raising(set, true), basis, Splus);
  fillMatrix(raising(set, false), basis, Lplus);
  Splus.setShape(dim, dim);
  Lplus.setShape(dim, dim);
  std::vector<double> sz(dim), lz(dim), szMetal(dim), lzMetal(dim), image(dim);
  for (int i = 0; i < dim; ++i) {
    projections(basis.masks[i], set, false, sz[i], lz[i]);
    projections(basis.masks[i], set, true, szMetal[i], lzMetal[i]);
  }

  std::vector<StateMoments> states;
  for (const PopulatedState& state : populatedStates(eVal, kT)) {
    // Eigenvector k is read as a contiguous run of eVect.rows() amplitudes, in the order of the
    // basis.
    const double* v = eVect.address() + static_cast<std::size_t>(state.k) * eVect.rows();
    StateMoments m{};
    // Energies are counted from eVal(0, 0), which must therefore be the lowest eigenvalue.
    m.energy = state.energy - eVal(0, 0);
    m.weight = state.weight;
    double sz2 = 0, lz2 = 0;
    for (int i = 0; i < dim; ++i) {
      const double p = v[i] * v[i];
      m.Sz += p * sz[i];
      m.Lz += p * lz[i];
      m.SzMetal += p * szMetal[i];
      m.LzMetal += p * lzMetal[i];
      sz2 += p * sz[i] * sz[i];
      lz2 += p * lz[i] * lz[i];
    }
    auto normSquared = [&](Sparsa3A& raise) {
      // The buffer serves both operators and every state, so it is cleared before each product.
      std::fill(image.begin(), image.end(), 0.0);
      raise.Moltiplica(image.data(), v);
      double s = 0;
      for (double x : image) s += x * x;
      return s;
    };
    // Needs m.Sz and sz2 complete, hence after the loop. A single spin-down electron gives 1 + 1/4
    // - 1/2 = 3/4, and a spin-up one 0 + 1/4 + 1/2 = 3/4, both S = 1/2.
    m.S2 = normSquared(Splus) + sz2 + m.Sz;
    m.L2 = normSquared(Lplus) + lz2 + m.Lz;
    m.S = quantumNumber(m.S2);
    m.L = quantumNumber(m.L2);
    m.Jz = m.Sz + m.Lz;
    states.push_back(m);
  }
  return states;
}

StateMoments thermalAverage(const std::vector<StateMoments>& states) {
  StateMoments a{};
  for (const StateMoments& m : states) {
    // The sums are not divided by the total weight, so the weights must already add up to 1.
    a.energy += m.weight * m.energy;
    a.weight += m.weight;
    a.S2 += m.weight * m.S2;
    a.L2 += m.weight * m.L2;
    a.Sz += m.weight * m.Sz;
    a.Lz += m.weight * m.Lz;
    a.Jz += m.weight * m.Jz;
    a.SzMetal += m.weight * m.SzMetal;
    a.LzMetal += m.weight * m.LzMetal;
  }
  // S and L come from the averaged squares, not from averaging S and L, because the root is not
  // linear. Equal weights of S = 0 and S = 1 give S2 = 1 and S = 0.618, not 0.5.
  a.S = quantumNumber(a.S2);
  a.L = quantumNumber(a.L2);
  return a;
}

namespace {

std::string fields(const StateMoments& m, bool ligandShell) {
  char b[500];
  // n is the length written so far, where the ligand-shell fields are appended.
  int n = std::snprintf(b, sizeof b,
                        "\"energy_eV\": %.10g, \"weight\": %.10g, \"S\": %.10g, \"L\": %.10g, \"S2\": %.10g, "
                        "\"L2\": %.10g, \"Sz\": %.10g, \"Lz\": %.10g, \"Jz\": %.10g",
                        m.energy * kFileUnitInEV, m.weight, m.S, m.L, m.S2, m.L2, m.Sz, m.Lz, m.Jz);
  if (ligandShell)
    std::snprintf(b + n, sizeof b - n, ", \"Sz_metal\": %.10g, \"Lz_metal\": %.10g", m.SzMetal, m.LzMetal);
  return b;
}

}  // namespace

std::string groundStateJson(const std::vector<StateMoments>& states, bool ligandShell) {
  std::string s = "{\n  \"states\": [\n";
  for (std::size_t k = 0; k < states.size(); ++k)
    s += "    {" + fields(states[k], ligandShell) + (k + 1 < states.size() ? "},\n" : "}\n");
  s += "  ],\n  \"average\": {" + fields(thermalAverage(states), ligandShell) + "}\n}\n";
  return s;
}

void printGroundState(std::ostream& out, const std::vector<StateMoments>& states, bool ligandShell) {
  char b[200];
  out << " populated initial states (energy above the lowest, weight, S, L, Sz, Lz, Jz):\n";
  for (const StateMoments& m : states) {
    std::snprintf(b, sizeof b, "   %10.6f eV  %8.5f  S %6.4f  L %6.4f  Sz %+7.4f  Lz %+7.4f  Jz %+7.4f\n",
                  m.energy * kFileUnitInEV, m.weight, m.S, m.L, m.Sz, m.Lz, m.Jz);
    out << b;
  }
  const StateMoments a = thermalAverage(states);
  std::snprintf(b, sizeof b, "   thermal average       S %6.4f  L %6.4f  Sz %+7.4f  Lz %+7.4f  Jz %+7.4f\n", a.S, a.L,
                a.Sz, a.Lz, a.Jz);
  out << b;
  // Without a ligand shell the metal moments equal the totals, so the extra line would only repeat
  // them.
  if (!ligandShell) return;
  std::snprintf(b, sizeof b, "   metal shells alone                    Sz %+7.4f  Lz %+7.4f\n", a.SzMetal, a.LzMetal);
  out << b;
}
