// The spectra of a Problem computed in this process: osprey's absorption
// spectrum (on its even grid, or at any list of energies) and pelican's
// fluorescence map, returned instead of written.
#pragma once

#include <array>
#include <vector>

#include "osprey/absorption.h"
#include "problem.h"

namespace xmultiplet {

// A broadening table (x ascending, f > 0; Linear_Interpolation's rules), checked.
// Throws InputError naming `what` for a table that breaks them.
Linear_Interpolation<double, double> broadeningTable(const std::vector<double>& x, const std::vector<double>& f,
                                                     const char* what);

// osprey's computation on the even grid e1 .. e2 (np points, Hartree): the same
// numbers, bit for bit, as osprey given the files of this problem. Requires
// np >= 1, DENE >= 0, temp >= 0 (checked by the caller). Throws InputError.
// The dipole set of a computation: the circular one (D+, Dz, D-) or the linear
// one (Dx, Dy, Dz).
enum class DipoleSet { kCircular, kLinear };

osprey::AbsorptionResult absorptionOnGrid(const Problem& p, DipoleSet set, const std::vector<double>& weights,
                                          double DENE,
                                          double temp, double e1, double e2, int np,
                                          const Linear_Interpolation<double, double>& broadening);

// The same spectrum at arbitrary transition energies `points` (Hartree), each
// with its own half width `widths[i]` (Hartree, > 0): for every populated ground
// state k and polarisation p, w_k |D_p v_k|^2 times the continued fraction of the
// chain of D_p v_k at points[i] + E_k. Equal to absorptionOnGrid at the grid's
// points. Cost: one ground solve, three chains per populated state, one
// continued fraction per point, state and polarisation.
osprey::AbsorptionResult absorptionAtPoints(const Problem& p, DipoleSet set, const std::vector<double>& weights,
                                            double DENE,
                                            double temp, const std::vector<double>& points,
                                            const std::vector<double>& widths);

struct FluorescenceMap {
  std::vector<double> incoming;           // npi incoming energies, Hartree
  std::vector<std::vector<double>> maps;  // [ne * 4 + pair]: np intensities (pairs as pelican's files)
  long unconverged = 0;                   // intermediate-state solves that ended above tol
};

struct FluorescenceGrids {
  double DENE, temp;
  double ei1, ei2;
  int npi;
  double e1, e2;
  int np;
  int nit;
  double tol;
};

// pelican's computation with the emission back to the ground configuration (the
// absorption dipoles serve as emission dipoles, as heron's run.sh has it): the
// same numbers, bit for bit, as pelican's files given the files of this problem.
// Throws InputError.
FluorescenceMap fluorescenceMap(const Problem& p, const std::vector<double>& weights, const FluorescenceGrids& g,
                                const Linear_Interpolation<double, double>& intermediateBroadening,
                                const Linear_Interpolation<double, double>& finalBroadening);

}  // namespace xmultiplet
