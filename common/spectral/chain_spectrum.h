// ChainSpectrum: broadened spectra of a symmetric Hamiltonian H seen from start
// vectors, by Lanczos chains and their continued fractions (the recipe osprey's
// absorption and pelican's emission share).
//
// H is shifted below zero by its Gershgorin upper bound G: the chains run on a
// view of H - G that shares H's coefficients (no copy). One chain of kSteps
// levels is walked per start vector v, and the spectrum of a chain at energy E
// with half-width eps is the continued fraction
//   recscal(alpha, beta, kSteps, E - G, eps) = -Im <q| (E + i eps - H)^-1 |q>,
// q = v / |v|; when the chain spans the Krylov space of v (dimension <= kSteps)
// this is exactly sum_f |<f|q>|^2 eps / ((E - E_f)^2 + eps^2) over H's eigenpairs
// (E_f, |f>). A zero start vector gives a chain of zero coefficients, whose
// spectrum means nothing: callers weight every chain by |v|^2.
#pragma once

#include <vector>

#include "krylov/LanczosSteps.h"
#include "spectral/Linear_Interpolation.h"
#include "spectral/energiagriglia.h"
#include "sparse/Sparsa3A.h"

// Where one grid point probes a chain: the energy (Hartree, before the shift) and
// the argument at which the broadening table gives the half-width.
struct ChainPoint {
  double energy;
  double broadeningAt;
};

class ChainSpectrum {
public:
  // Levels of every chain: the steps walked and the levels of the continued fraction.
  static constexpr int kSteps = 250;

  // Prepares H: computes its Gershgorin bounds (kept in H), the shifted view and a
  // Lanczos engine attached to it. H must be square, symmetric and composed (scale
  // 1, shift 0), and must outlive this object. Throws only std::bad_alloc. Cost
  // O(nnz(H)); memory: the engine's work vectors, 3 dim doubles to start with.
  explicit ChainSpectrum(Sparsa3A& H);
  ChainSpectrum(const ChainSpectrum&) = delete;
  ChainSpectrum& operator=(const ChainSpectrum&) = delete;

  long dimension() const { return shifted_.dim; }
  double shift() const { return shift_; }  // -G

  // Walks one chain per start vector starts[0 .. count-1] (dimension() doubles
  // each, read only) together, one sweep of products per step for all of them;
  // the chains of an earlier walk are replaced. Chain c of the walk is chain c
  // below. Requires 1 <= count <= 8. Memory 3 count dim doubles (plus count dim^2
  // when dim <= kSteps); cost kSteps passes over H with count vectors.
  void walk(int count, const double* const* starts);

  // The spectrum of chain c of the last walk at `energy` (before the shift) with
  // half-width `width`: recscal(alpha_c, beta_c, kSteps, energy + shift(), width).
  // Cost kSteps complex divisions, no allocation.
  double at(int c, double energy, double width) const;

  // The spectrum of chain c over a grid: for m = 0 .. grid.points-1, with
  // p = pointAt(grid[m]) and width = broadening(p.broadeningAt), calls
  //   visit(m, grid[m], width, at(c, p.energy, width))
  // in increasing m (the values to rounding: the continued fractions of all
  // points are evaluated first, eight at a time). pointAt maps a grid value to a
  // ChainPoint. Cost per point: one table look-up and one continued fraction;
  // three scratch arrays of grid.points doubles, kept for the next call.
  template <class PointAt, class Visit>
  void overGrid(int c, const EnergyGrid& grid, const Linear_Interpolation<double, double>& broadening,
                PointAt pointAt, Visit visit) const {
    const std::size_t np = static_cast<std::size_t>(grid.points > 0 ? grid.points : 0);
    energies_.resize(np);
    widths_.resize(np);
    values_.resize(np);
    for (std::size_t m = 0; m < np; ++m) {
      const ChainPoint p = pointAt(grid[static_cast<int>(m)]);
      energies_[m] = p.energy + shift_;
      widths_[m] = broadening(p.broadeningAt);
    }
    atPoints(c, static_cast<int>(np));
    for (std::size_t m = 0; m < np; ++m) visit(static_cast<int>(m), grid[static_cast<int>(m)], widths_[m], values_[m]);
  }

private:
  // values_[m] = spectrum of chain c at energies_[m] (already shifted), widths_[m], m < np.
  void atPoints(int c, int np) const;

  Sparsa3A shifted_;  // H - G, a view on H
  double shift_;      // -G
  LanczosSteps steps_;
  mutable std::vector<double> energies_, widths_, values_;  // overGrid's scratch
};
