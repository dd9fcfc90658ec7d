/*
 * Fills the three dipole matrices by visiting subspace pairs of the initial and final
 * configurations and, within them, just the determinant pairs that an index of shared spectators
 * proposes. Each proposal passes through transizionedipolare, which applies the selection rules
 * and fills the correspondence buffers; the radial integral, the spectator overlap and the angular
 * factor then multiply into one element. The buffers are shared by all pairs, so the overlap must
 * be taken before the next pair is tested.
 */
#include "marlin/dipolo.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "marlin/incompatible_configurations.h"
#include "marlin/determinant_algebra.h"
#include "marlin/linked_pairs.h"
#include "marlin/radial_integrals.h"

namespace {

// Number of determinants of a configuration: its list, or the largest subspace end.
int determinantCount(const asfhfs& configuration) {
  // With n_det = 0 and subspaces ending at 10 and 25, the count is 25.
  int n = configuration.n_det;
  for (int s = 0; s < configuration.nsottospazi; ++s) n = std::max(n, configuration.sottospazi[s].fine);
  return n;
}

bool hasDeterminants(const asfhfs& configuration) {
  for (int s = 0; s < configuration.nsottospazi; ++s)
    if (configuration.sottospazi[s].inizio < configuration.sottospazi[s].fine) return true;
  return false;
}

// The angular factor <lb mb| C1q |la ma>, q = Dmz, mb = ma + Dmz.
double angularFactor(int la, int lb, int ma, int Dmz) {
  const int mb = ma + Dmz;
  const double normalization = std::sqrt(static_cast<double>((2 * la + 1) * 3 * (2 * lb + 1)) / 3.0);
  const Wignercoef& trej = Atomo_sferico::trej;
  const double v = normalization * trej(lb, 1, la, -mb, Dmz, ma) * trej(lb, 1, la, 0, 0, 0);
  // mb % 2 is -1 for a negative odd mb, so the parity test compares with 0, not 1.
  return (mb % 2 != 0) ? -v : v;
}

}  // namespace

void dipolo(const asfhfs& atomoA, const asfhfs& atomoB, Sparsa3A& DipoliPlus, Sparsa3A& DipoliMinus,
            Sparsa3A& DipoliZ, std::ostream& out) {
  uMatrix<double> ricoprimento;
  // Done before the matrices are cleared, so a throw here leaves the caller's old contents in
  // place.
  calcolaintegrali(atomoA, atomoB, ricoprimento);
  DipoliPlus.pulisci();
  DipoliMinus.pulisci();
  DipoliZ.pulisci();
  const int rowCount = determinantCount(atomoB);
  const int columnCount = determinantCount(atomoA);
  for (Sparsa3A* D : {&DipoliPlus, &DipoliMinus, &DipoliZ}) D->setShape(rowCount, columnCount);

  // With nothing to pair, the matrices stay empty in their full shape, and the electron counts are
  // not compared.
  if (!hasDeterminants(atomoA) || !hasDeterminants(atomoB)) return;
  if (atomoA.nel != atomoB.nel)
    throw IncompatibleConfigurations(" grosso problema in forze!!! atomoA.nel!=atomoB.nel \n",
                                      "they have " + std::to_string(atomoA.nel) + " and " +
                                          std::to_string(atomoB.nel) + " electrons");

  const SpectatorIndex indexB(atomoB);
  RadialDipoles radialDipoles(atomoA, atomoB);
  std::vector<int> corrA(static_cast<std::size_t>(atomoA.nel)), corrB(static_cast<std::size_t>(atomoB.nel));
  int* const corrispondenze[2] = {corrA.data(), corrB.data()};
  std::vector<std::vector<int>> candidates;

  for (int sA = 0; sA < atomoA.nsottospazi; ++sA) {
    const SOTTOSPAZIO& spA = atomoA.sottospazi[sA];
    const int nA = std::max(0, spA.fine - spA.inizio);
    candidates.resize(static_cast<std::size_t>(nA));
    for (int i = spA.inizio; i < spA.fine; ++i)
      indexB.candidates(spA.base_canonica[i], candidates[static_cast<std::size_t>(i - spA.inizio)]);

    for (int sB = 0; sB < atomoB.nsottospazi; ++sB) {
      const SOTTOSPAZIO& spB = atomoB.sottospazi[sB];
      for (int i = spA.inizio; i < spA.fine; ++i) {
        const DETERMINANTE& da = spA.base_canonica[i];
        const std::vector<int>& candidatesOfDa = candidates[static_cast<std::size_t>(i - spA.inizio)];
        // Candidates are sorted, so this cuts out the part inside spB: from {3, 7, 12} and the
        // range 5 to 10, only 7 is visited.
        for (auto it = std::lower_bound(candidatesOfDa.begin(), candidatesOfDa.end(), spB.inizio);
             it != candidatesOfDa.end() && *it < spB.fine; ++it) {
          const int j = *it;
          const DETERMINANTE& db = spB.base_canonica[j];
          int dep, fin, Dmz, la, lb, ma;
          // An index match is by key alone; the exact comparison and the selection rules are
          // applied here.
          if (!transizionedipolare(da, db, dep, fin, corrispondenze, Dmz, la, lb, ma, out)) continue;
          const LIVELLO& A = da.getlevel(dep);
          const LIVELLO& B = db.getlevel(fin);
          const double R = radialDipoles(A.n, A.l, B.n, B.l);
          if (R == 0.0) continue;  // a jump into or out of a ligand shell
          const double S = scalarefraduedetconduestatirimossi(da, db, corrispondenze, ricoprimento,
                                                              atomoA.num_orbitale, atomoB.num_orbitale, out);
          const double el = S * R * angularFactor(la, lb, ma, Dmz);
          // Dmz is -1, 0 or 1 here, since transizionedipolare refuses larger jumps.
          Sparsa3A& D = Dmz == 1 ? DipoliPlus : (Dmz == -1 ? DipoliMinus : DipoliZ);
          D.aggiungiElemento(el, j, i);
        }
      }
    }
  }
}
