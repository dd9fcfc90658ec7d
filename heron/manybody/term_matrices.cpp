#include "heron/manybody/term_matrices.h"

#include <cmath>

#include "heron/manybody/coulomb_operator.h"
#include "heron/output/energy_units.h"
#include "heron/manybody/single_particle_operators.h"

namespace {

// Strength (eV) of a term in this configuration; 0 where it does not act.
double strengthEV(const HamiltonianTerm& term, const ConfigurationTerms& c) {
  switch (term.kind) {
    case HamiltonianTerm::Average:
      return c.averageEV;
    case HamiltonianTerm::Coulomb:
    case HamiltonianTerm::SpinOrbit: {
      const auto it = c.parameters.values.find(term.parameter);
      return it == c.parameters.values.end() ? 0.0 : it->second.used;
    }
    case HamiltonianTerm::ExchangeField:
      return c.ion.exchange;
    case HamiltonianTerm::Zeeman:
      return std::hypot(c.ion.zeeman, c.ion.zeemanX);
    case HamiltonianTerm::CrystalFieldTerm:
      return 1.0;  // the parameters are inside the operator
  }
  return 0.0;
}

// The term's operator with unit strength (crystal field: with its parameters, in eV).
void fillUnitOperator(const HamiltonianTerm& term, const ConfigurationTerms& c, Sparsa3A& H) {
  const SpinOrbitalSet& set = c.ion.active;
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
      const double field = std::hypot(c.ion.zeeman, c.ion.zeemanX);
      fillMatrix(zeemanOperator(set, c.ion.zeeman / field, c.ion.zeemanX / field), c.basis, H);
      break;
    }
    case HamiltonianTerm::Average:
      break;
  }
}

double trace(const Sparsa3A& H) {
  double t = 0;
  for (long i = 0; i < H.rows(); ++i) t += H.element(i, i);
  return t;
}

}  // namespace

void buildTermMatrix(const HamiltonianTerm& term, const ConfigurationTerms& c, Sparsa3A& H) {
  const int dim = c.basis.size();
  H.pulisci();
  H.setShape(dim, dim);
  const double strength = toFileUnits(strengthEV(term, c));
  if (strength == 0.0) return;
  if (term.kind == HamiltonianTerm::Average) {
    for (int i = 0; i < dim; ++i) H.aggiungiElemento(strength, i, i);
    return;
  }
  fillUnitOperator(term, c, H);
  H.setShape(dim, dim);
  const double centre = dim > 0 ? trace(H) / dim : 0.0;
  H.trasforma(strength, -strength * centre);
}

void addInto(Sparsa3A& total, const Sparsa3A& H) {
  const long* ptr = H.rowPtr();
  const int* col = H.colIdx();
  const double* val = H.values();
  const double a = H.scale(), b = H.shift();
  for (long i = 0; i < H.rows(); ++i) {
    for (long k = ptr[i]; k < ptr[i + 1]; ++k) total.aggiungiElemento(a * val[k], static_cast<int>(i), col[k]);
    if (b != 0.0) total.aggiungiElemento(b, static_cast<int>(i), static_cast<int>(i));
  }
  total.setShape(H.rows(), H.cols());
  total.nnz();
}
