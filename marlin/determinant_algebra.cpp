/*
 * Decides whether two determinants differ by one dipole-allowed jump and, if so, computes the
 * overlap of the electrons left behind. The first function pairs identical spin-orbitals and
 * records their positions in corrispondenze, using the sign to mark where one symmetry class ends
 * and the next begins. The second reads those signed positions back, so it must follow a return of
 * 1 for the same pair, before the arrays are reused.
 */
#include "marlin/determinant_algebra.h"

#include <cstdlib>
#include <vector>

#include "atomic/projections.h"
#include "linalg/uDet.h"

int transizionedipolare(const DETERMINANTE& da, const DETERMINANTE& db, int& dep, int& fin,
                        int* const corrispondenze[2], int& Dmz, int& la, int& lb, int& ma, std::ostream& out) {
  if (!(Sz(da, nullptr) == Sz(db, nullptr))) return 0;
  if (std::abs(Mz(da, nullptr) - Mz(db, nullptr)) > 1) return 0;

  const int nA = da.getnel();
  const int nB = db.getnel();
  std::vector<char> Agia(static_cast<std::size_t>(nA), 0);
  std::vector<char> Bgia(static_cast<std::size_t>(nB), 0);
  // segno flips at the first pair of each pass, so the first block is positive and neighbouring
  // blocks differ in sign. Positions are stored from 1 because 0 could carry no sign: i = 4 in the
  // second block becomes -5.
  int count = 0, segno = -1, spaiati = 0;

  // Each pass that finds a partner collects one symmetry class: the class of the
  // first spin-orbital (from the top) that has an identical partner in db.
  int fatti = 1;
  while (fatti != 0) {
    fatti = 0;
    const LIVELLO* old = nullptr;
    for (int i = nA - 1; i >= 0; --i) {
      const LIVELLO& a = da.getlevel(i);
      if (Agia[i] || (old != nullptr && !sameSymmetryClass(a, *old))) continue;
      for (int j = nB - 1; j >= 0; --j) {
        if (Bgia[j] || !sameSpinOrbital(db.getlevel(j), a)) continue;
        if (old == nullptr) {
          old = &a;
          segno = -segno;
        }
        Agia[i] = 1;
        Bgia[j] = 1;
        corrispondenze[0][count] = segno * (i + 1);
        corrispondenze[1][count] = segno * (j + 1);
        ++count;
        ++fatti;
        break;
      }
      // Without a free partner this is the departing level. A second one ends the search with 0,
      // leaving corrispondenze partly filled.
      if (!Agia[i]) {
        ++spaiati;
        dep = i;
        Agia[i] = 1;
      }
      if (spaiati > 1) return 0;
    }
  }
  if (spaiati != 1) return 0;

  fin = 0;
  while (fin < nB && Bgia[fin]) ++fin;
  const LIVELLO& A = da.getlevel(dep);
  const LIVELLO& B = db.getlevel(fin);
  if (std::abs(A.l - B.l) != 1) return 0;
  if (std::abs(A.mz - B.mz) > 1) {
    out << " problema subrck\n";
    return 0;
  }
  if (A.sz != B.sz) {
    out << " problema jriciek\n";
    return 0;
  }
  Dmz = B.mz - A.mz;
  la = A.l;
  lb = B.l;
  ma = A.mz;
  return 1;
}

double scalarefraduedetconduestatirimossi(const DETERMINANTE& da, const DETERMINANTE& db,
                                          int* const corrispondenze[2],
                                          const uMatrix<double>& ricoprimento,
                                          const uMatrix<int>& Anumorb, const uMatrix<int>& Bnumorb,
                                          std::ostream& out) {
  const int nel = da.getnel();
  std::vector<char> pauliA(static_cast<std::size_t>(nel), 0);
  std::vector<char> pauliB(static_cast<std::size_t>(db.getnel()), 0);
  double res = 1.0;
  int count = 0;
  while (count < nel - 1) {
    const int segno = corrispondenze[0][count] > 0 ? 1 : -1;
    int segnopauli = 1;
    int i = count;
    // The block: consecutive pairs of one sign. Each pair is moved to the front of
    // what is still untaken in both determinants, one sign flip per level passed.
    while (i < nel - 1 && segno * corrispondenze[0][i] > 0) {
      const int ia = segno * corrispondenze[0][i] - 1;
      const int ib = segno * corrispondenze[1][i] - 1;
      // Only levels not yet taken count as passed. With three levels and position 0 departing, ia
      // = 2 and then 1 give two flips and one, so da contributes -1; the same order in db cancels
      // it.
      for (int k = 0; k < ia; ++k)
        if (!pauliA[k]) segnopauli = -segnopauli;
      for (int k = 0; k < ib; ++k)
        if (!pauliB[k]) segnopauli = -segnopauli;
      pauliA[ia] = 1;
      pauliB[ib] = 1;
      ++i;
    }
    const int m = i - count;
    auto overlap = [&](int r, int c) {
      const LIVELLO& levelA = da.getlevel(segno * corrispondenze[0][r] - 1);
      const LIVELLO& levelB = db.getlevel(segno * corrispondenze[1][c] - 1);
      return ricoprimento(Anumorb(levelA.n, levelA.l), Bnumorb(levelB.n, levelB.l));
    };
    // Orbitals of the two sets with different n but one symmetry class can overlap, so a block
    // needs the full determinant; different classes are orthogonal, which lets the blocks simply
    // multiply.
    if (m > 1) {
      uMatrix<double> det(m, m);
      for (int r = count; r < i; ++r)
        for (int c = count; c < i; ++c) det(r - count, c - count) = overlap(r, c);
      res = uDet(det) * segnopauli * res;
      if (res < 0.8) out << " res est " << res << "\n";
    } else {
      res = segnopauli * overlap(count, count) * res;
    }
    count = i;
  }
  return res * da.getsegno() * db.getsegno();
}
