#include "pelican/fluorescence_map.h"

#include <algorithm>
#include <iostream>

#include "krylov/LanczosSteps.h"
#include "spectral/energiagriglia.h"
#include "pelican/fluorescence_files.h"
#include "pelican/accepted_states.h"
#include "pelican/spettroemissione.h"
#include "pelican/statointermedio.h"
#include "pelican/vettoriemissione.h"

namespace {

// The absorption polarisations used (D+ and D-).
constexpr int polarizzazioniAssorbimento[2] = {0, 2};

// Tally of the intermediate-state solves that ended above tol (at maxit, or
// where rounding allows no smaller residual). Their results are used as they
// are; the run ends with one warning on the error stream, so that a map made of
// unconverged solves is not taken for a good one.
struct NonConvergenti {
  long quanti = 0, totale = 0;
  double peggiore = 0.0;

  void conta(double residuo, double tol) {
    ++totale;
    if (!(residuo <= tol)) {
      ++quanti;
      peggiore = std::max(peggiore, residuo);
    }
  }

  void avvisa(int nit, double tol) const {
    if (quanti == 0) return;
    std::cout.flush();
    std::cerr << "pelican: warning: " << quanti << " of " << totale
              << " intermediate-state solves ended above tol = " << tol << " within maxit = " << nit
              << " iterations (largest relative residual " << peggiore << "); their spectra are not converged\n";
  }
};

}  // namespace

void mappafluorescenza(const RigaPelican& riga, SistemaPelican& s) {
  const std::vector<StatoAccettato> stati = pesiaccettati(s.eVal, riga.temp);
  if (stati.empty()) return;

  const size_t n1 = static_cast<size_t>(s.Hex.dim);
  const size_t n2 = static_cast<size_t>(s.Hbase2.dim);
  VettoriIntermedi intermedi{std::vector<double>(n1), std::vector<double>(n1), std::vector<double>(n1)};
  VettoriEmissione partenze[2];  // [absorption polarisation]
  for (VettoriEmissione& p : partenze)
    for (int b = 0; b < 2; ++b) {
      p.dumbr[b].assign(n2, 0.0);
      p.dumbi[b].assign(n2, 0.0);
    }
  CateneEmissione catene[2];
  std::vector<double> appoggio(n2);

  // The final-state operator shifted below zero by its Gershgorin bound, once per run.
  s.Hbase2.gohersch();
  const double shift = -s.Hbase2.goherschMax();
  Sparsa3A shiftata;
  shiftata.inizializza(s.Hbase2);
  shiftata.trasforma(1.0, shift);
  LanczosSteps steps;
  steps.setMatrice(&shiftata, passiLanczos);

  const Assorbimento assorbimento{s.dipolia, s.Hex, s.allargamentiexc, riga.nit, riga.tole};
  const Emissione emissione{&shiftata, shift, s.allargamentibase, riga.e1, riga.e2, riga.np};
  std::vector<double> Res(riga.np);
  std::vector<double> media[4];
  NonConvergenti nonConvergenti;

  for (int ne = 0; ne < riga.npi; ++ne) {
    const double ene = energiagriglia(ne, riga.npi, riga.ei1, riga.ei2);
    for (std::vector<double>& m : media) m.assign(riga.np, 0.0);
    for (const StatoAccettato& stato : stati) {
      const double enebase = s.eVal(stato.k, 0);
      const double* autovettore = &s.eVect(0, stato.k);
      // Both absorption steps first, then the eight chains of their start vectors
      // in one walk (one pass over the matrix per step); the spectra, which
      // print, follow.
      for (int a = 0; a < 2; ++a) {
        nonConvergenti.conta(
            statointermedio(assorbimento, polarizzazioniAssorbimento[a], autovettore, enebase, ene, intermedi),
            riga.tole);
        vettoriemissione(s.dipolib, intermedi, partenze[a], appoggio);
      }
      cateneemissione(emissione, steps, partenze, catene);
      for (int c = 0; c < 4; ++c) {
        const auto& [assorbe, emette] = coppieFluorescenza[c];
        spettroemissione(emissione, catene[assorbe / 2], emette, enebase, ene, Res.data());
        for (int m = 0; m < riga.np; ++m) media[c][m] += stato.peso * Res[m];
      }
    }
    for (int c = 0; c < 4; ++c) {
      const auto& [assorbe, emette] = coppieFluorescenza[c];
      scrivifluorescenza(assorbe, emette, ene, riga.e1, riga.e2, riga.np, media[c].data());
    }
  }
  nonConvergenti.avvisa(riga.nit, riga.tole);
}
