#include "mappafluorescenza.h"

#include <algorithm>

#include "LanczosSteps.h"
#include "energiagriglia.h"
#include "filefluorescenza.h"
#include "pesiaccettati.h"
#include "spettroemissione.h"
#include "statointermedio.h"
#include "vettoriemissione.h"

namespace {

// The absorption polarisations used (D+ and D-) and the written pairs, in file order.
constexpr int polarizzazioniAssorbimento[2] = {0, 2};
constexpr int coppie[4][2] = {{0, 0}, {0, 1}, {2, 0}, {2, 1}};

}  // namespace

void mappafluorescenza(const RigaPelican& riga, SistemaPelican& s) {
  const std::vector<StatoAccettato> stati = pesiaccettati(s.eVal, riga.temp);
  if (stati.empty()) return;

  const size_t n1 = static_cast<size_t>(s.Hex.dim);
  const size_t n2 = static_cast<size_t>(s.Hbase2.dim);
  VettoriIntermedi intermedi{std::vector<double>(n1), std::vector<double>(n1), std::vector<double>(n1)};
  VettoriEmissione partenze;
  for (int b = 0; b < 2; ++b) {
    partenze.dumbr[b].assign(n2, 0.0);
    partenze.dumbi[b].assign(n2, 0.0);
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

  for (int ne = 0; ne < riga.npi; ++ne) {
    const double ene = energiagriglia(ne, riga.npi, riga.ei1, riga.ei2);
    for (std::vector<double>& m : media) m.assign(riga.np, 0.0);
    for (const StatoAccettato& stato : stati) {
      const double enebase = s.eVal(stato.k, 0);
      const double* autovettore = &s.eVect(0, stato.k);
      // The chains of an absorption polarisation walk as soon as its start
      // vectors exist; the spectra, which print, follow both absorption steps.
      for (int a = 0; a < 2; ++a) {
        statointermedio(assorbimento, polarizzazioniAssorbimento[a], autovettore, enebase, ene, intermedi);
        vettoriemissione(s.dipolib, intermedi, partenze, appoggio);
        cateneemissione(emissione, steps, partenze, catene[a]);
      }
      for (int c = 0; c < 4; ++c) {
        spettroemissione(emissione, catene[coppie[c][0] / 2], coppie[c][1], enebase, ene, Res.data());
        for (int m = 0; m < riga.np; ++m) media[c][m] += stato.peso * Res[m];
      }
    }
    for (int c = 0; c < 4; ++c)
      scrivifluorescenza(coppie[c][0], coppie[c][1], ene, riga.e1, riga.e2, riga.np, media[c].data());
  }
}
