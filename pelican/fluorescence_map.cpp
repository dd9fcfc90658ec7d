#include "pelican/fluorescence_map.h"

#include <algorithm>
#include <vector>

#include "driver/progress_meter.h"
#include "spectral/chain_spectrum.h"
#include "spectral/energiagriglia.h"
#include "spectral/thermal.h"
#include "pelican/fluorescence_files.h"
#include "pelican/spettroemissione.h"
#include "pelican/statointermedio.h"
#include "pelican/vettoriemissione.h"

namespace pelican {

namespace {

// The absorption polarisations used (D+ and D-).
constexpr int kAbsorptionPolarisations[2] = {0, 2};

// Tally of the intermediate-state solves that ended above tol (at maxit, or
// where rounding allows no smaller residual). Their results are used as they
// are; the run ends with one warning on the error stream, so that a map made of
// unconverged solves is not taken for a good one.
struct UnconvergedSolves {
  long unconverged = 0, total = 0;
  double worst = 0.0;

  void record(double residual, double tol) {
    ++total;
    if (!(residual <= tol)) {
      ++unconverged;
      worst = std::max(worst, residual);
    }
  }

  void warn(int nit, double tol, std::ostream& out, std::ostream& err) const {
    if (unconverged == 0) return;
    out.flush();
    err << "pelican: warning: " << unconverged << " of " << total
        << " intermediate-state solves ended above tol = " << tol << " within maxit = " << nit
        << " iterations (largest relative residual " << worst << "); their spectra are not converged\n";
  }
};

}  // namespace

long computeFluorescenceMap(const CommandLine& line, PelicanSystem& s, const FluorescenceVisit& visit,
                            std::ostream& out, std::ostream& err) {
  const std::vector<AcceptedState> states = acceptedStates(s.eVal, line.temp);
  if (states.empty()) return 0;

  const size_t n2 = static_cast<size_t>(s.Hbase2.dim);
  EmissionStartVectors starts[2];  // [absorption slot]
  for (EmissionStartVectors& p : starts)
    for (int b = 0; b < 2; ++b) {
      p.fromRe[b].assign(n2, 0.0);
      p.fromIm[b].assign(n2, 0.0);
    }
  std::vector<double> scratch(n2);

  std::vector<double> energies(static_cast<size_t>(line.npi));
  for (int ne = 0; ne < line.npi; ++ne) energies[static_cast<size_t>(ne)] = energiagriglia(ne, line.npi, line.ei1, line.ei2);
  const Absorption absorption{s.absorptionDipoles, s.Hex, s.intermediateBroadening, line.nit, line.tole};
  IntermediateStates intermediate(absorption, states, s.eVal, s.eVect, energies);

  // The final-state chains, on Hbase2 shifted below zero once per run.
  ChainSpectrum finalChains(s.Hbase2);
  const Emission emission{finalChains, s.finalBroadening, line.e1, line.e2, line.np};
  std::vector<double> Res(line.np);
  std::vector<double> average[4];
  UnconvergedSolves unconvergedSolves;
  ProgressMeter progress("pelican", "incoming energies", line.npi, err);

  for (int first = 0; first < line.npi; first += intermediate.batch()) {
    const int count = std::min(intermediate.batch(), line.npi - first);
    intermediate.statointermedio(first, count);
    for (int j = 0; j < count; ++j) {
      const double ene = energies[static_cast<size_t>(first + j)];
      for (std::vector<double>& m : average) m.assign(line.np, 0.0);
      for (size_t i = 0; i < states.size(); ++i) {
        const int slot = static_cast<int>(i);
        const double enebase = s.eVal(states[i].k, 0);
        // The emission start vectors of both absorption polarisations, then their
        // eight chains in one walk (one pass over the matrix per step); the
        // spectra, which print, follow.
        for (int a = 0; a < 2; ++a) {
          out << " pol " << kAbsorptionPolarisations[a] << "\n";
          out << " ene " << ene << "\n";
          out << " ene OK " << ene << "\n";
          unconvergedSolves.record(intermediate.residual(slot, a, j), line.tole);
          vettoriemissione(s.emissionDipoles, intermediate.psiRe(slot, a, j), intermediate.psiIm(slot, a, j),
                           starts[a], scratch);
        }
        const EmissionChains chains = walkEmissionChains(emission, starts);
        for (int c = 0; c < 4; ++c) {
          const auto& [absorptionPol, emissionPol] = kFluorescencePairs[c];
          spettroemissione(emission, chains, absorptionPol / 2, emissionPol, enebase, ene, Res.data(), out);
          for (int m = 0; m < line.np; ++m) average[c][m] += states[i].weight * Res[m];
        }
      }
      visit(first + j, ene, average);
      progress.advance(first + j + 1);
    }
  }
  unconvergedSolves.warn(line.nit, line.tole, out, err);
  return unconvergedSolves.unconverged;
}

void writeFluorescenceMap(const CommandLine& line, PelicanSystem& s, std::ostream& out, std::ostream& err) {
  computeFluorescenceMap(
      line, s,
      [&](int, double ene, const std::vector<double>(&spectra)[4]) {
        for (int c = 0; c < 4; ++c) {
          const auto& [absorptionPol, emissionPol] = kFluorescencePairs[c];
          writeFluorescence(absorptionPol, emissionPol, ene, line.e1, line.e2, line.np, spectra[c].data());
        }
      },
      out, err);
}

}  // namespace pelican
