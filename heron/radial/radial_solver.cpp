// Hartree-Fock-Slater self-consistent field for the spherical average of a configuration.
//
// The potential energy of an electron is
//   V(r) = -Z/r + V_H(r) + V_x(r),   V_x = -(3/2) alpha (3 rho / pi)^(1/3)   (Slater's local exchange),
// with rho the spherically averaged density of all electrons and V_H its Hartree
// potential, then cut off by the Latter tail, V = min(V, -(Z - N + 1)/r), so that
// far out an electron sees the ion charge plus one as in Hartree-Fock. The
// occupied orbitals are solved in V, the new density makes a new V, and the two
// are mixed until the potential reproduces itself.
//
// Exchange strength: Slater's full value alpha = 1 (Herman and Skillman's
// choice) overbinds and contracts the valence and core-hole orbitals; for
// Ni2+ 2p5 3d9 it puts G^1(2p,3d) 13 % and zeta(2p) 6 % above Hartree-Fock.
// alpha = 0.7, the usual X-alpha value for transition-metal and rare-earth ions
// (near the Hartree-Fock-matching alpha of these elements), brings the Slater
// integrals within a few percent of Hartree-Fock and the edge energy of Ni2+
// within 1 eV of experiment.
#include "heron/radial/radial_solver.h"

#include "heron/radial/anderson_mixing.h"
#include "heron/radial/radial_equation.h"
#include "heron/atom/subshell_name.h"

#include "io/input_error.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kExchangeAlpha = 0.7;
constexpr int kMaxCycles = 400;
constexpr double kPotentialTolerance = 1e-7;  // max |r (V_out - V_in)|, in units of charge
constexpr double kEnergyTolerance = 1e-9;     // max change of an orbital energy between cycles, Hartree

std::string subshellName(const Subshell& s) { return ::subshellName(s.n, s.l); }


// Potential energy of one electron with the Latter tail: not above -(Z - N + 1)/r.
void applyLatterTail(std::vector<double>& V, const std::vector<double>& r, double Z, double electrons) {
  const double tailCharge = Z - electrons + 1.0;
  for (std::size_t i = 0; i < r.size(); ++i) V[i] = std::min(V[i], -tailCharge / r[i]);
}

// Starting potential: the neutral Thomas-Fermi screening (Tietz's form of the
// screening function), with the Latter tail for the ion's charge.
std::vector<double> startingPotential(const std::vector<double>& r, double Z, double electrons) {
  const double b = 0.88534 / std::cbrt(Z);
  std::vector<double> V(r.size());
  for (std::size_t i = 0; i < r.size(); ++i) {
    const double s = 1.0 + 0.53625 * r[i] / b;
    V[i] = -Z / (r[i] * s * s);
  }
  applyLatterTail(V, r, Z, electrons);
  return V;
}

// The parts of the potential made by a radial electron density sigma
// (electrons per unit r, sigma = sum over subshells of occupation * P^2).
struct ElectronPotential {
  std::vector<double> hartree, exchange;
};

ElectronPotential electronPotential(const std::vector<double>& sigma, const std::vector<double>& r) {
  ElectronPotential p{coulombPotentialY(0, sigma, r), std::vector<double>(r.size())};
  for (std::size_t i = 0; i < r.size(); ++i) {
    const double rho = sigma[i] / (4.0 * kPi * r[i] * r[i]);
    p.exchange[i] = -1.5 * kExchangeAlpha * std::cbrt(3.0 * rho / kPi);
  }
  return p;
}

std::vector<double> radialDensity(const std::vector<RadialOrbital>& orbitals) {
  std::vector<double> sigma(orbitals.front().P.size(), 0.0);
  for (const RadialOrbital& o : orbitals)
    for (std::size_t i = 0; i < sigma.size(); ++i) sigma[i] += o.occupation * o.P[i] * o.P[i];
  return sigma;
}

// Solves every subshell in V, starting from the previous energies where known.
void solveOrbitals(std::vector<RadialOrbital>& orbitals, const std::vector<double>& r, const std::vector<double>& V,
                   int Z, const std::vector<Subshell>& configuration) {
  const bool first = orbitals.empty();
  for (std::size_t k = 0; k < configuration.size(); ++k) {
    const Subshell& s = configuration[k];
    const double guess = first ? -0.5 * Z * Z / (s.n * s.n) : orbitals[k].energy;
    RadialOrbital o;
    try {
      o = solveRadialEquation(r, V, Z, s.n, s.l, guess);
    } catch (const std::runtime_error& e) {
      throw InputError("central field of Z = " + std::to_string(Z) + ": subshell " + subshellName(s) +
                       " is not bound (" + e.what() + ")");
    }
    o.occupation = s.occupation;
    if (first)
      orbitals.push_back(std::move(o));
    else
      orbitals[k] = std::move(o);
  }
}

// Total energy of the Hartree-Fock-Slater functional at the orbitals solved in V:
// kinetic (sum of occupation * (energy - <V>)), nuclear attraction, Hartree
// energy 1/2 int sigma V_H and Slater exchange energy 3/4 int sigma V_x.
double totalEnergy(const std::vector<RadialOrbital>& orbitals, const std::vector<double>& V,
                   const std::vector<double>& r, double Z, bool interacting) {
  const std::vector<double> w = radialWeights(r);
  const std::vector<double> sigma = radialDensity(orbitals);
  double kinetic = 0.0;
  for (const RadialOrbital& o : orbitals) {
    double potential = 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) potential += w[i] * V[i] * o.P[i] * o.P[i];
    kinetic += o.occupation * (o.energy - potential);
  }
  double nuclear = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) nuclear -= w[i] * Z / r[i] * sigma[i];
  if (!interacting) return kinetic + nuclear;
  const ElectronPotential p = electronPotential(sigma, r);
  double hartree = 0.0, exchange = 0.0;
  for (std::size_t i = 0; i < r.size(); ++i) {
    hartree += 0.5 * w[i] * sigma[i] * p.hartree[i];
    exchange += 0.75 * w[i] * sigma[i] * p.exchange[i];
  }
  return kinetic + nuclear + hartree + exchange;
}

}  // namespace

CentralFieldSolution solveCentralField(int Z, const std::vector<Subshell>& configuration) {
  const double electrons = checkConfiguration(Z, configuration);
  CentralFieldSolution s;
  s.Z = Z;
  s.r = radialGrid(Z);
  const std::vector<double>& r = s.r;
  // One electron feels the bare nucleus: the central field has no self-interaction.
  const bool interacting = electrons != 1.0;
  std::vector<double> V(r.size());
  if (interacting) {
    V = startingPotential(r, Z, electrons);
  } else {
    for (std::size_t i = 0; i < r.size(); ++i) V[i] = -Z / r[i];
  }

  // The iteration runs on r V, which is smooth at the nucleus (-> -Z).
  AndersonMixing mixing(0.5, 5);
  std::vector<double> rV(r.size()), rVout(r.size());
  for (int cycle = 1;; ++cycle) {
    std::vector<double> previous;
    for (const RadialOrbital& o : s.orbitals) previous.push_back(o.energy);
    solveOrbitals(s.orbitals, r, V, Z, configuration);
    s.iterations = cycle;
    if (!interacting) break;

    const ElectronPotential p = electronPotential(radialDensity(s.orbitals), r);
    std::vector<double> Vout(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) Vout[i] = -Z / r[i] + p.hartree[i] + p.exchange[i];
    applyLatterTail(Vout, r, Z, electrons);

    double residual = 0.0, energyChange = previous.empty() ? 1.0 : 0.0;
    for (std::size_t i = 0; i < r.size(); ++i) residual = std::max(residual, r[i] * std::abs(Vout[i] - V[i]));
    for (std::size_t k = 0; k < previous.size(); ++k)
      energyChange = std::max(energyChange, std::abs(s.orbitals[k].energy - previous[k]));
    if (residual < kPotentialTolerance && energyChange < kEnergyTolerance) break;
    if (cycle == kMaxCycles)
      throw InputError("central field of Z = " + std::to_string(Z) + " did not become self-consistent in " +
                       std::to_string(kMaxCycles) + " cycles");
    for (std::size_t i = 0; i < r.size(); ++i) {
      rV[i] = r[i] * V[i];
      rVout[i] = r[i] * Vout[i];
    }
    mixing.next(rV, rVout);
    for (std::size_t i = 0; i < r.size(); ++i) V[i] = rV[i] / r[i];
  }
  s.potential = V;
  s.method = "hartree-fock-slater";
  s.totalEnergy = totalEnergy(s.orbitals, V, r, Z, interacting);
  return s;
}
