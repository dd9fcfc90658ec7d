/*
 * Turns one Hamiltonian term into a sparse matrix over the determinants, in file energy units, and
 * adds up such matrices. buildTermMatrix first asks for the term's strength and stops at zero; the
 * average and the configuration energies are then written straight onto the diagonal, while the
 * other kinds go through a unit-strength operator that is centred and scaled in one pass. sumTerms
 * works on finished matrices, merging them row by row.
 */
#include "heron/manybody/term_matrices.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "heron/charge_transfer/hybridisation.h"
#include "heron/manybody/coulomb_operator.h"
#include "heron/output/energy_units.h"
#include "heron/manybody/single_particle_operators.h"

namespace {

// Strength (eV) of a term in this configuration; 0 where it does not act.
double strengthEV(const HamiltonianTerm& term, const ConfigurationTerms& c) {
  // The kinds that return 1.0 carry their energies elsewhere; the 1.0 also gets them past the zero
  // test in buildTermMatrix.
  switch (term.kind) {
    case HamiltonianTerm::Average:
      return c.averageEV;
    case HamiltonianTerm::Coulomb:
    case HamiltonianTerm::SpinOrbit: {
      // A parameter that this configuration does not list counts as strength 0, so the term
      // becomes an empty matrix instead of an error.
      const auto it = c.parameters.values.find(term.parameter);
      return it == c.parameters.values.end() ? 0.0 : it->second.used;
    }
    case HamiltonianTerm::ExchangeField:
      return c.ion.exchange;
    case HamiltonianTerm::Zeeman:
      // The length of the field vector; fillUnitOperator supplies the matching direction, so
      // strength times operator gives back both components. Components 3 and 4 give strength 5 and
      // direction (0.6, 0.8).
      return std::hypot(c.ion.zeeman, c.ion.zeemanX);
    case HamiltonianTerm::CrystalFieldTerm:
    case HamiltonianTerm::LigandCrystalField:
      return 1.0;  // the parameters are inside the operator
    case HamiltonianTerm::Hybridisation:
      // chargeTransfer must be set for this kind, and at() throws if the irrep has no entry.
      return c.chargeTransfer->V.at(term.irrep);
    case HamiltonianTerm::Delta:
    case HamiltonianTerm::CoulombDD:
    case HamiltonianTerm::CoulombPD:
      return 1.0;  // the energies per configuration are in the side's table
  }
  return 0.0;
}

// The term's operator with unit strength (crystal field: with its parameters, in eV).
void fillUnitOperator(const HamiltonianTerm& term, const ConfigurationTerms& c, Sparsa3A& H) {
  const SpinOrbitalSet& set = c.ion.active;
  // The crystal and exchange fields act on the last active subshell, so the order of the subshells
  // in the set matters here.
  const int last = static_cast<int>(set.subshells.size()) - 1;
  switch (term.kind) {
    case HamiltonianTerm::Coulomb:
      fillMatrix(coulombOperator(term.integral, set), c.basis, H);
      break;
    case HamiltonianTerm::SpinOrbit:
      fillMatrix(spinOrbitOperator(set, term.shell), c.basis, H);
      break;
    case HamiltonianTerm::CrystalFieldTerm:
      fillMatrix(crystalFieldOperator(set, last, c.ion.crystalField), c.basis, H);
      break;
    case HamiltonianTerm::ExchangeField:
      fillMatrix(exchangeFieldOperator(set, last), c.basis, H);
      break;
    case HamiltonianTerm::Zeeman: {
      // The divisions below need a non-zero field; buildTermMatrix guarantees it by returning
      // early when this same length is 0.
      const double field = std::hypot(c.ion.zeeman, c.ion.zeemanX);
      fillMatrix(zeemanOperator(set, c.ion.zeeman / field, c.ion.zeemanX / field), c.basis, H);
      break;
    }
    case HamiltonianTerm::Hybridisation: {
      const ChargeTransferInput& ct = c.ion.chargeTransfer;
      const auto P = irrepProjector(ct.symmetry, term.irrep, set.subshells[ct.metalShell].l);
      // Hopping can lead out of the last configuration kept, which fillMatrix would answer with an
      // exception; the projected form drops those images.
      fillProjectedMatrix(hoppingOperator(set, ct.metalShell, ct.ligandShell, P), c.basis, H);
      break;
    }
    case HamiltonianTerm::LigandCrystalField:
      fillMatrix(crystalFieldOperator(set, c.ion.chargeTransfer.ligandShell, c.ion.chargeTransfer.ligandField),
                 c.basis, H);
      break;
    case HamiltonianTerm::Average:
    case HamiltonianTerm::Delta:
    case HamiltonianTerm::CoulombDD:
    case HamiltonianTerm::CoulombPD:
      break;
  }
}

// The energy (eV) of a configuration-energy term in configuration k.
double configurationEnergyEV(const HamiltonianTerm& term, const ChargeTransferSide& side, int k) {
  switch (term.kind) {
    case HamiltonianTerm::Delta:
      return side.delta[k];
    case HamiltonianTerm::CoulombDD:
      return side.Udd[k];
    case HamiltonianTerm::CoulombPD:
      return side.Upd[k];
    default:
      return 0.0;
  }
}

bool isConfigurationEnergy(const HamiltonianTerm& term) {
  return term.kind == HamiltonianTerm::Delta || term.kind == HamiltonianTerm::CoulombDD ||
         term.kind == HamiltonianTerm::CoulombPD;
}

// strength * (H minus, on the diagonal of each configuration's block, the
// block's mean diagonal), into H.
void centreWithinConfigurations(Sparsa3A& H, const DeterminantBasis& basis, double strength) {
  // Two passes: the first finds the diagonal and the largest element, the second writes the
  // centred rows. Diagonals 1 and 3 in one configuration and 10 in another have centres 2 and 10,
  // so -1, 1 and nothing are stored, times strength. A row without a stored diagonal counts as 0
  // in the mean and may gain an entry.
  const long dim = H.rows();
  const long* ptr = H.rowPtr();
  const int* col = H.colIdx();
  const double* val = H.values();
  std::vector<double> diagonal(static_cast<std::size_t>(dim), 0.0), centre(basis.configurations, 0.0);
  std::vector<long> count(basis.configurations, 0);
  double largest = 0.0;
  for (long i = 0; i < dim; ++i)
    for (long k = ptr[i]; k < ptr[i + 1]; ++k) {
      largest = std::max(largest, std::abs(val[k]));
      if (col[k] == i) diagonal[i] += val[k];
    }
  for (long i = 0; i < dim; ++i) {
    centre[basis.configurationOf[i]] += diagonal[i];
    ++count[basis.configurationOf[i]];
  }
  for (int k = 0; k < basis.configurations; ++k)
    if (count[k] > 0) centre[k] /= count[k];
  // The threshold is relative to the largest element before scaling, so the strength does not
  // change which entries survive.
  const double negligible = 1e-13 * largest;
  // The rows stay in column order: each row's diagonal goes where its column falls.
  std::vector<long> start{0};
  // The new rows are gathered apart because ptr, col and val are still being read; H is replaced
  // after the last read.
  std::vector<int> column;
  std::vector<double> entry;
  column.reserve(static_cast<std::size_t>(ptr[dim]));
  entry.reserve(static_cast<std::size_t>(ptr[dim]));
  for (long i = 0; i < dim; ++i) {
    const double d = diagonal[i] - centre[basis.configurationOf[i]];
    bool diagonalPending = std::abs(d) > negligible;
    for (long k = ptr[i]; k < ptr[i + 1]; ++k) {
      // In row 2 with columns 0 and 4, the diagonal goes in just before 4. This relies on the
      // columns of each row ascending.
      if (diagonalPending && col[k] > i) {
        column.push_back(static_cast<int>(i));
        entry.push_back(strength * d);
        diagonalPending = false;
      }
      if (col[k] != i && std::abs(val[k]) > negligible) {
        column.push_back(col[k]);
        entry.push_back(strength * val[k]);
      }
    }
    // Reached when the row has no column beyond the diagonal, or no entries at all.
    if (diagonalPending) {
      column.push_back(static_cast<int>(i));
      entry.push_back(strength * d);
    }
    start.push_back(static_cast<long>(column.size()));
  }
  H.setRows(dim, dim, start, column, entry);
}

}  // namespace

void buildTermMatrix(const HamiltonianTerm& term, const ConfigurationTerms& c, Sparsa3A& H) {
  const int dim = c.basis.size();
  // Clearing and shaping come before the strength test, so that the early return still leaves a
  // dim x dim matrix.
  H.pulisci();
  H.setShape(dim, dim);
  // For crystal fields the strength of 1 turns into the bare eV-to-file factor, which centring
  // then applies to the operator. Configuration energies do not use this value further; they are
  // converted one by one below.
  const double strength = toFileUnits(strengthEV(term, c));
  if (strength == 0.0) return;
  if (term.kind == HamiltonianTerm::Average) {
    for (int i = 0; i < dim; ++i) H.aggiungiElemento(strength, i, i);
    return;
  }
  if (isConfigurationEnergy(term)) {
    for (int i = 0; i < dim; ++i) {
      const double e = toFileUnits(configurationEnergyEV(term, *c.chargeTransfer, c.basis.configurationOf[i]));
      if (e != 0.0) H.aggiungiElemento(e, i, i);
    }
    return;
  }
  fillUnitOperator(term, c, H);
  H.setShape(dim, dim);
  centreWithinConfigurations(H, c.basis, strength);
}

void sumTerms(const std::vector<const Sparsa3A*>& terms, Sparsa3A& total) {
  long rows = 0, cols = 0;
  for (const Sparsa3A* H : terms) {
    rows = std::max(rows, H->rows());
    cols = std::max(cols, H->cols());
  }
  // A dense scratch row: each position's sum starts with its first term's value
  // and adds the others in the order of the list.
  std::vector<double> value(static_cast<std::size_t>(cols), 0.0);
  std::vector<char> seen(static_cast<std::size_t>(cols), 0);
  std::vector<int> touched;
  std::vector<long> start{0};
  std::vector<int> column;
  std::vector<double> entry;
  // The first value in a column overwrites whatever an earlier row left there, so only the marks
  // need resetting between rows.
  const auto add = [&](int c, double v) {
    if (seen[c]) {
      value[c] += v;
      return;
    }
    seen[c] = 1;
    value[c] = v;
    touched.push_back(c);
  };
  for (long i = 0; i < rows; ++i) {
    for (const Sparsa3A* H : terms) {
      // A term with fewer rows than the total adds nothing further down, not even its shift.
      if (i >= H->rows()) continue;
      const long* ptr = H->rowPtr();
      const int* col = H->colIdx();
      const double* val = H->values();
      const double a = H->scale(), b = H->shift();
      for (long k = ptr[i]; k < ptr[i + 1]; ++k) add(col[k], a * val[k]);
      // The shift belongs on the diagonal even where the term stores no element.
      if (b != 0.0) add(static_cast<int>(i), b);
    }
    // Terms touch columns in their own order, say 0, 5 and then 2; sorting restores 0, 2, 5. Sums
    // that cancel to zero are still stored.
    std::sort(touched.begin(), touched.end());
    for (int c : touched) {
      column.push_back(c);
      entry.push_back(value[c]);
      seen[c] = 0;
    }
    touched.clear();
    start.push_back(static_cast<long>(column.size()));
  }
  total.setRows(rows, cols, start, column, entry);
}
