// Configuration-average Hartree-Fock in a B-spline basis.
//
// Fock operator of subshell i (l, occupation w_i), acting on P_i:
//   F_i = h + sum_j!=i w_j Y0_j + (w_i - 1) (Y0_i - f_l sum_k>0 c_k(l,l) Yk_ii)
//         - sum_j!=i (w_j / 2) sum_k c_k(l, l_j) K^k_j,
// h = -1/2 d2/dr2 + l(l+1)/(2r^2) - Z/r, Y0_j the Hartree potential of one
// electron in j, Yk_ii the potential function of P_i^2, K^k_j the exchange
// operator (K^k_j P)(r) = y^k[P_j P](r) P_j(r), c_k(l,l') = (l k l'; 0 0 0)^2,
// f_l = (2l+1)/(4l+1). For a closed subshell this is the same operator for
// every closed subshell of one l,
//   F = h + sum_j w_j Y0_j - sum_j (w_j / 2) sum_k c_k(l, l_j) K^k_j
// (its self terms included), the canonical closed-shell Fock operator, and
// that form is used for closed subshells; open subshells keep the local form
// of their own self-interaction.
#include "heron/radial/hartree_fock.h"

#include <Eigen/Dense>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <string>

#include "atomic/Wignercoef.h"
#include "heron/atom/subshell_name.h"
#include "heron/radial/anderson_mixing.h"
#include "heron/radial/bspline_basis.h"
#include "heron/radial/radial_grid.h"
#include "heron/radial/radial_solver.h"
#include "io/input_error.h"

namespace {

using Matrix = Eigen::MatrixXd;
using Vector = Eigen::VectorXd;

constexpr double kFineStructure = 7.2973525693e-3;  // CODATA 2018
constexpr double kOrbitalTolerance = 1e-8;  // largest change of a coefficient between iterations (their precision is about 1e-9)
constexpr double kContainedWithin = 55.0;   // bohr: an occupied orbital has (almost) nothing beyond
constexpr double kRotationStep = 1e-3;      // trial angle of the pair rotations, radian
constexpr double kMaxRotation = 0.1;        // largest angle turned in one iteration
constexpr int kRelativisticFromZ = 21;

const int kG = BSplineBasis::kPointsPerInterval;
const int kOrd = BSplineBasis::kOrder;

// (l1 k l2; 0 0 0)^2, from a table filled on first use (l1, l2 <= 6).
double angular(int l1, int k, int l2) {
  static const std::vector<double> table = [] {
    std::vector<double> t(7 * 13 * 7);
    for (int a = 0; a <= 6; ++a)
      for (int kk = 0; kk <= 12; ++kk)
        for (int b = 0; b <= 6; ++b) {
          const double v = threeJRacah(a, kk, b, 0, 0, 0);
          t[(a * 13 + kk) * 7 + b] = v * v;
        }
    return t;
  }();
  return table[(l1 * 13 + k) * 7 + l2];
}

struct Orbital {
  int n = 0, l = 0;
  double w = 0.0;  // occupation
  int block = 0;
  bool closed = false;
  Vector c;                 // coefficients in the basis of its l
  double energy = 0.0;      // diagonal Lagrange multiplier
  std::vector<double> P;    // values at the quadrature points
  Matrix h;                 // one-electron operator (kinetic, relativistic if asked, and nuclear)
  Matrix fock;              // its Fock operator in the last iteration
  std::vector<int> fixedBy;  // the orbitals it was kept orthogonal to
  std::vector<double> K, slope;  // relativistic: K and dV/dr at the quadrature points, last iteration
  double spinOrbitRatio = 1.0;
};

struct Block {
  int l = 0, first = 0, size = 0;
  Matrix S, kinetic, nuclear;  // overlap; 1/2 (B'B' + l(l+1) B B / r^2); -Z B B / r
  Matrix L, Linv;              // Cholesky factor of S = L L^T and its inverse
  std::vector<int> members;    // orbitals of this l, ascending n
};

class Solver {
 public:
  Solver(int Z, const std::vector<Subshell>& configuration, const HartreeFockOptions& options)
      : Z_(Z), configuration_(configuration), options_(options), basis_(Z, options.relativistic) {}

  CentralFieldSolution solve();

 private:
  int Z_;
  std::vector<Subshell> configuration_;
  HartreeFockOptions options_;
  BSplineBasis basis_;
  std::vector<Orbital> orbitals_;
  std::vector<Block> blocks_;

  // Dense symmetric matrix sum_q w_q (f(q) B_a B_b + g(q) B_a' B_b') of block b (f, g may be empty).
  Matrix localMatrix(const Block& b, const std::vector<double>& f, const std::vector<double>& g) const;
  Matrix exchangeMatrix(const Block& b, const std::vector<double>& P, int k) const;
  std::vector<double> valuesOf(const Block& b, const Vector& c) const;
  void setupBlocks();
  void startingOrbitals();
  void updateValues();
  double energy() const;
  void iterate(double& change);
  void rotatePairs();
  void orthonormalise();
  void fixSign(Vector& c) const;
  std::vector<double> gridValues(const Orbital& o, const std::vector<double>& r) const;
  // Eigenpair number `index` (from the bottom) of F in the space S-orthogonal to `fixed`.
  std::pair<double, Vector> projectedEigen(const Block& b, const Matrix& F, const std::vector<Vector>& fixed,
                                           int index) const;
  void spinOrbitRatios();
};

Matrix Solver::localMatrix(const Block& b, const std::vector<double>& f, const std::vector<double>& g) const {
  Matrix M = Matrix::Zero(b.size, b.size);
  const std::vector<double>& w = basis_.weights();
  for (int a = 0; a < b.size; ++a) {
    const int s = b.first + a;
    for (int a2 = a; a2 < std::min(b.size, a + kOrd); ++a2) {
      const int s2 = b.first + a2;
      const std::size_t q0 = basis_.firstPoint(s2), q1 = basis_.endPoint(s);
      double sum = 0.0;
      for (std::size_t q = q0; q < q1; ++q) {
        const std::size_t i = q - basis_.firstPoint(s), i2 = q - q0;
        if (!f.empty()) sum += w[q] * f[q] * basis_.value(s, i) * basis_.value(s2, i2);
        if (!g.empty()) sum += w[q] * g[q] * basis_.slope(s, i) * basis_.slope(s2, i2);
      }
      M(a, a2) = M(a2, a) = sum;
    }
  }
  return M;
}

// K_ab = int int B_a(1) P(1) r<^k / r>^(k+1) B_b(2) P(2). Splines whose supports do
// not overlap give a product of two moments; the others need y^k of B_b P on the
// few intervals around its support.
Matrix Solver::exchangeMatrix(const Block& b, const std::vector<double>& P, int k) const {
  const std::vector<double>& w = basis_.weights();
  const std::vector<double>& rk = basis_.power(k);
  const std::vector<double>& rk1 = basis_.inversePower(k);
  const int M = basis_.intervals();
  Matrix K(b.size, b.size);
  std::vector<double> low(b.size), high(b.size);  // int r^k B P, int r^-(k+1) B P
  for (int a = 0; a < b.size; ++a) {
    const int s = b.first + a;
    double m = 0.0, n = 0.0;
    for (std::size_t q = basis_.firstPoint(s); q < basis_.endPoint(s); ++q) {
      const double f = w[q] * basis_.value(s, q - basis_.firstPoint(s)) * P[q];
      m += rk[q] * f;
      n += f * rk1[q];
    }
    low[a] = m;
    high[a] = n;
  }
  std::vector<double> a1(kOrd * kG), b1(kOrd * kG), inner(kOrd * kG), outer(kOrd * kG), y;
  double partial[BSplineBasis::kPointsPerInterval];
  for (int bb = 0; bb < b.size; ++bb) {
    const int s = b.first + bb;
    const int j0 = basis_.firstInterval(s), j1 = basis_.lastInterval(s);
    const int hi = std::min(M - 1, s + kOrd - 1);
    const std::size_t p0 = basis_.firstPoint(s);
    const int span = j1 - j0 + 1;
    for (std::size_t i = 0; i < static_cast<std::size_t>(span * kG); ++i) {
      const double f = basis_.value(s, i) * P[p0 + i];
      a1[i] = rk[p0 + i] * f;
      b1[i] = f * rk1[p0 + i];
    }
    // Cumulative integrals over the support.
    double acc = 0.0;
    for (int j = 0; j < span; ++j) {
      basis_.partialIntegrals(j0 + j, &a1[j * kG], partial);
      double full = 0.0;
      for (int i = 0; i < kG; ++i) {
        inner[j * kG + i] = acc + partial[i];
        full += w[p0 + j * kG + i] * a1[j * kG + i];
      }
      acc += full;
    }
    acc = 0.0;
    for (int j = span - 1; j >= 0; --j) {
      basis_.partialIntegrals(j0 + j, &b1[j * kG], partial);
      double full = 0.0;
      for (int i = 0; i < kG; ++i) full += w[p0 + j * kG + i] * b1[j * kG + i];
      for (int i = 0; i < kG; ++i) outer[j * kG + i] = acc + full - partial[i];
      acc += full;
    }
    // y^k of B_s P on intervals j0 .. hi.
    y.assign(static_cast<std::size_t>(hi - j0 + 1) * kG, 0.0);
    for (std::size_t i = 0; i < y.size(); ++i) {
      const std::size_t q = p0 + i;
      y[i] = i < static_cast<std::size_t>(span * kG) ? inner[i] * rk1[q] + rk[q] * outer[i] : low[bb] * rk1[q];
    }
    for (int aa = bb; aa < b.size; ++aa) {
      if (aa - bb >= kOrd) {
        K(aa, bb) = K(bb, aa) = high[aa] * low[bb];
        continue;
      }
      const int s2 = b.first + aa;
      double sum = 0.0;
      const std::size_t q0 = basis_.firstPoint(s2);
      for (std::size_t q = q0; q < basis_.endPoint(s2); ++q)
        sum += w[q] * basis_.value(s2, q - q0) * P[q] * y[q - p0];
      K(aa, bb) = K(bb, aa) = sum;
    }
  }
  return K;
}

std::vector<double> Solver::valuesOf(const Block& b, const Vector& c) const {
  std::vector<double> v(basis_.pointCount(), 0.0);
  for (int a = 0; a < b.size; ++a) {
    const int s = b.first + a;
    const std::size_t q0 = basis_.firstPoint(s);
    for (std::size_t q = q0; q < basis_.endPoint(s); ++q) v[q] += c[a] * basis_.value(s, q - q0);
  }
  return v;
}

void Solver::setupBlocks() {
  std::map<int, int> blockOf;
  for (const Subshell& s : configuration_) {
    if (blockOf.count(s.l)) continue;
    blockOf[s.l] = static_cast<int>(blocks_.size());
    Block b;
    b.l = s.l;
    b.first = basis_.firstSpline(s.l);
    b.size = basis_.basisSize(s.l);
    blocks_.push_back(b);
  }
  const std::vector<double>& r = basis_.points();
  std::vector<double> one(r.size(), 1.0), half(r.size(), 0.5), centrifugal(r.size()), nuclear(r.size());
  for (Block& b : blocks_) {
    for (std::size_t q = 0; q < r.size(); ++q) {
      centrifugal[q] = 0.5 * b.l * (b.l + 1) / (r[q] * r[q]);
      nuclear[q] = -Z_ / r[q];
    }
    b.S = localMatrix(b, one, {});
    b.kinetic = localMatrix(b, centrifugal, half);
    b.nuclear = localMatrix(b, nuclear, {});
    Eigen::LLT<Matrix> llt(b.S);
    b.L = llt.matrixL();
    b.Linv = llt.matrixL().solve(Matrix::Identity(b.size, b.size));
  }
  for (std::size_t i = 0; i < configuration_.size(); ++i) {
    const Subshell& s = configuration_[i];
    Orbital o;
    o.n = s.n;
    o.l = s.l;
    o.w = s.occupation;
    o.block = blockOf[s.l];
    o.closed = s.occupation == 2 * (2 * s.l + 1);
    orbitals_.push_back(o);
  }
  for (std::size_t i = 0; i < orbitals_.size(); ++i) blocks_[orbitals_[i].block].members.push_back(static_cast<int>(i));
  for (Block& b : blocks_)
    std::sort(b.members.begin(), b.members.end(), [&](int x, int y) { return orbitals_[x].n < orbitals_[y].n; });
}

void Solver::fixSign(Vector& c) const {
  const double largest = c.cwiseAbs().maxCoeff();
  for (int a = 0; a < c.size(); ++a)
    if (std::abs(c[a]) > 1e-6 * largest) {
      if (c[a] < 0) c = -c;
      return;
    }
}

// Orbitals of the Hartree-Fock-Slater field (or, if that fails, of a
// Thomas-Fermi field), each l solved at once in the basis.
void Solver::startingOrbitals() {
  const std::vector<double>& rq = basis_.points();
  std::vector<double> V(rq.size());
  bool fromCentralField = false;
  try {
    std::vector<Subshell> occupied;
    for (const Subshell& s : configuration_)
      if (s.occupation > 0) occupied.push_back(s);
    const CentralFieldSolution hfs = solveCentralField(Z_, occupied);
    // r V is smooth in x = ln r on the uniform grid: four-point interpolation.
    const double x0 = std::log(hfs.r[0]);
    const std::size_t n = hfs.r.size();
    for (std::size_t q = 0; q < rq.size(); ++q) {
      const double t = (std::log(rq[q]) - x0) / kRadialStep;
      if (t <= 0) {
        V[q] = hfs.potential[0] * hfs.r[0] / rq[q];
        continue;
      }
      std::size_t i = std::min(static_cast<std::size_t>(t), n - 3);
      if (i < 1) i = 1;
      const double u = t - static_cast<double>(i);
      const double f0 = hfs.r[i - 1] * hfs.potential[i - 1], f1 = hfs.r[i] * hfs.potential[i],
                   f2 = hfs.r[i + 1] * hfs.potential[i + 1], f3 = hfs.r[i + 2] * hfs.potential[i + 2];
      const double rv = -u * (u - 1) * (u - 2) / 6 * f0 + (u + 1) * (u - 1) * (u - 2) / 2 * f1 -
                        (u + 1) * u * (u - 2) / 2 * f2 + (u + 1) * u * (u - 1) / 6 * f3;
      V[q] = rv / rq[q];
    }
    fromCentralField = true;
  } catch (const std::exception&) {
  }
  if (!fromCentralField) {
    double electrons = 0.0;
    for (const Subshell& s : configuration_) electrons += s.occupation;
    const double b = 0.88534 / std::cbrt(Z_);
    for (std::size_t q = 0; q < rq.size(); ++q) {
      const double s = 1.0 + 0.53625 * rq[q] / b;
      V[q] = std::min(-Z_ / (rq[q] * s * s), -(Z_ - electrons + 1.0) / rq[q]);
    }
  }
  for (Block& b : blocks_) {
    const Matrix F = b.kinetic + localMatrix(b, V, {});
    Eigen::SelfAdjointEigenSolver<Matrix> eig(b.Linv * F * b.Linv.transpose());
    for (int m : b.members) {
      Orbital& o = orbitals_[m];
      Vector c = b.Linv.transpose() * eig.eigenvectors().col(o.n - o.l - 1);
      fixSign(c);
      o.c = c;
      o.energy = eig.eigenvalues()[o.n - o.l - 1];
    }
  }
  updateValues();
}

void Solver::updateValues() {
  for (Orbital& o : orbitals_) o.P = valuesOf(blocks_[o.block], o.c);
}

// The average energy of the configuration from the current orbitals.
double Solver::energy() const {
  const std::vector<double>& w = basis_.weights();
  double E = 0.0;
  for (const Orbital& o : orbitals_)
    if (o.w > 0) E += o.w * o.c.dot(o.h * o.c);
  const std::size_t nq = basis_.pointCount();
  std::vector<double> rho(nq);
  auto integral = [&](const std::vector<double>& a, const std::vector<double>& b, const std::vector<double>& y) {
    double s = 0.0;
    for (std::size_t q = 0; q < nq; ++q) s += w[q] * a[q] * b[q] * y[q];
    return s;
  };
  for (std::size_t i = 0; i < orbitals_.size(); ++i) {
    const Orbital& a = orbitals_[i];
    if (a.w <= 0) continue;
    for (std::size_t q = 0; q < nq; ++q) rho[q] = a.P[q] * a.P[q];
    const std::vector<double> y0 = basis_.potentialY(0, rho);
    // Self: w(w-1)/2 (F0 - f sum c_k F^k).
    double Eii = integral(a.P, a.P, y0);
    const double f = (2.0 * a.l + 1) / (4.0 * a.l + 1);
    for (int k = 2; k <= 2 * a.l; k += 2)
      Eii -= f * angular(a.l, k, a.l) * integral(a.P, a.P, basis_.potentialY(k, rho));
    E += 0.5 * a.w * (a.w - 1) * Eii;
    for (std::size_t j = i + 1; j < orbitals_.size(); ++j) {
      const Orbital& b = orbitals_[j];
      if (b.w <= 0) continue;
      double Eij = integral(b.P, b.P, y0);
      std::vector<double> pair(nq);
      for (std::size_t q = 0; q < nq; ++q) pair[q] = a.P[q] * b.P[q];
      for (int k = std::abs(a.l - b.l); k <= a.l + b.l; k += 2)
        Eij -= 0.5 * angular(a.l, k, b.l) * integral(a.P, b.P, basis_.potentialY(k, pair));
      E += a.w * b.w * Eij;
    }
  }
  return E;
}

// One pass: Fock operators from the current orbitals, new orbitals from them.
void Solver::iterate(double& change) {
  const std::vector<double>& r = basis_.points();
  const std::size_t nq = r.size();
  // Hartree potentials and the charge inside r, per orbital and in total.
  std::vector<std::vector<double>> y0(orbitals_.size()), inside(orbitals_.size());
  std::vector<double> total(nq, 0.0), totalInside(nq, 0.0), rho(nq);
  for (std::size_t i = 0; i < orbitals_.size(); ++i) {
    const Orbital& o = orbitals_[i];
    for (std::size_t q = 0; q < nq; ++q) rho[q] = o.P[q] * o.P[q];
    y0[i] = basis_.potentialY(0, rho, &inside[i]);
    if (o.w <= 0) continue;
    for (std::size_t q = 0; q < nq; ++q) {
      total[q] += o.w * y0[i][q];
      totalInside[q] += o.w * inside[i][q];
    }
  }

  std::vector<Vector> next(orbitals_.size());
  for (Block& b : blocks_) {
    // Exchange with every occupied subshell; that of each open subshell of
    // this l with itself is kept apart.
    Matrix exchange = Matrix::Zero(b.size, b.size);
    std::map<int, Matrix> selfExchange;
    for (std::size_t j = 0; j < orbitals_.size(); ++j) {
      const Orbital& o = orbitals_[j];
      if (o.w <= 0) continue;
      Matrix Kj = Matrix::Zero(b.size, b.size);
      for (int k = std::abs(b.l - o.l); k <= b.l + o.l; k += 2)
        Kj += 0.5 * o.w * angular(b.l, k, o.l) * exchangeMatrix(b, o.P, k);
      exchange += Kj;
      if (o.block == &b - &blocks_[0] && !o.closed) selfExchange[static_cast<int>(j)] = Kj;
    }
    const Matrix hartree = localMatrix(b, total, {});

    // Occupied orbitals first (ascending n), then empty ones.
    std::vector<int> order;
    for (int m : b.members)
      if (orbitals_[m].w > 0) order.push_back(m);
    for (int m : b.members)
      if (orbitals_[m].w <= 0) order.push_back(m);
    for (int m : order) {
      Orbital& o = orbitals_[m];
      // One-electron part, with the relativistic kinetic energy if asked.
      if (options_.relativistic) {
        std::vector<double> K(nq), g(nq);
        const double a2 = kFineStructure * kFineStructure;
        for (std::size_t q = 0; q < nq; ++q) {
          const double self = o.w > 0 ? 1.0 : 0.0;
          const double V = -Z_ / r[q] + total[q] - self * y0[m][q];
          const double dV = (Z_ - totalInside[q] + self * inside[m][q]) / (r[q] * r[q]);
          const double kq = 1.0 / (1.0 + 0.5 * a2 * (o.energy - V));
          K[q] = 0.5 * kq;
          g[q] = 0.5 * (kq * b.l * (b.l + 1) / (r[q] * r[q]) + kq * kq * 0.5 * a2 * dV / r[q]);
        }
        o.h = localMatrix(b, g, K) + b.nuclear;
        o.K.resize(nq);
        o.slope.resize(nq);
        for (std::size_t q = 0; q < nq; ++q) {
          o.K[q] = 2.0 * K[q];
          o.slope[q] = (Z_ - totalInside[q] + (o.w > 0 ? inside[m][q] : 0.0)) / (r[q] * r[q]);
        }
      } else {
        o.h = b.kinetic + b.nuclear;
      }
      Matrix F = o.h + hartree - exchange;
      if (o.w > 0 && !o.closed) {
        // Open: own Hartree potential with weight w - 1 and the local self-exchange.
        std::vector<double> local(nq);
        for (std::size_t q = 0; q < nq; ++q) {
          rho[q] = o.P[q] * o.P[q];
          local[q] = -y0[m][q];
        }
        const double f = (2.0 * o.l + 1) / (4.0 * o.l + 1);
        for (int k = 2; k <= 2 * o.l; k += 2) {
          const std::vector<double> yk = basis_.potentialY(k, rho);
          const double c = (o.w - 1) * f * angular(o.l, k, o.l);
          for (std::size_t q = 0; q < nq; ++q) local[q] -= c * yk[q];
        }
        F += localMatrix(b, local, {}) + selfExchange[m];
      }
      // The orbital is solved in the space orthogonal to the orbitals of its l
      // that fix it; those directions are pushed far up the spectrum. An
      // occupied orbital is kept orthogonal to the occupied ones below it (the
      // multipliers <i|F|o> of its own equation do that; an inner orbital's
      // equation has none towards outer ones), so closed subshells come out
      // canonical. With stationary pairs, an open orbital is kept orthogonal to
      // every other occupied one and a closed one to the open ones of any n, and
      // rotatePairs then sets the mixing. An empty orbital is kept orthogonal to
      // the occupied ones and to the empty ones below it.
      std::vector<int> others;
      for (int j : b.members) {
        if (j == m) continue;
        const Orbital& p = orbitals_[j];
        bool fixes;
        if (o.w <= 0)
          fixes = p.w > 0 || p.n < o.n;
        else if (options_.stationaryPairs)
          fixes = p.w > 0 && (!o.closed || !p.closed || p.n < o.n);
        else
          fixes = p.w > 0 && p.n < o.n;
        if (fixes) others.push_back(j);
      }
      std::vector<Vector> fixed;
      int below = 0;
      for (int j : others) {
        fixed.push_back(next[j].size() ? next[j] : orbitals_[j].c);
        if (orbitals_[j].n < o.n) ++below;
      }
      const auto [energy, c] = projectedEigen(b, F, fixed, o.n - o.l - 1 - below);
      o.energy = energy;
      o.fock = F;
      o.fixedBy = others;
      next[m] = c;
    }
  }
  change = 0.0;
  for (std::size_t i = 0; i < orbitals_.size(); ++i) {
    change = std::max(change, (next[i] - orbitals_[i].c).cwiseAbs().maxCoeff());
    orbitals_[i].c = next[i];
  }
  updateValues();
}

std::pair<double, Vector> Solver::projectedEigen(const Block& b, const Matrix& F, const std::vector<Vector>& fixed,
                                                 int index) const {
  Matrix Fo = b.Linv * F * b.Linv.transpose();
  if (!fixed.empty()) {
    Matrix D(b.size, static_cast<int>(fixed.size()));
    for (std::size_t k = 0; k < fixed.size(); ++k) D.col(static_cast<int>(k)) = b.L.transpose() * fixed[k];
    Eigen::HouseholderQR<Matrix> qr(D);
    const Matrix Q = qr.householderQ() * Matrix::Identity(b.size, D.cols());
    const Matrix proj = Matrix::Identity(b.size, b.size) - Q * Q.transpose();
    // Above every eigenvalue of F (the largest absolute row sum bounds them).
    const double shift = 2.0 * Fo.cwiseAbs().rowwise().sum().maxCoeff() + 1.0;
    Fo = proj * Fo * proj + shift * Q * Q.transpose();
  }
  Eigen::SelfAdjointEigenSolver<Matrix> eig(Fo);
  Vector c = b.Linv.transpose() * eig.eigenvectors().col(index);
  c /= std::sqrt(c.dot(b.S * c));
  fixSign(c);
  return {eig.eigenvalues()[index], c};
}

// With the relativistic corrections: for each occupied orbital of l >= 1, its
// radial equation solved again with the spin-orbit term of j = l + 1/2 and of
// j = l - 1/2 (l.s = l/2 and -(l+1)/2), and the ratio of the splitting to its
// first-order value (l + 1/2) <K^2 (alpha^2/2) (1/r) dV/dr>, the splitting
// divided by 1 + the norm of the small component (the first-order shift of
// an energy-dependent equation). Near a heavy nucleus the p1/2 and p3/2
// functions differ (Dirac's p1/2 is more contracted), which first order with
// one radial function misses: the ratio is 1.012 for a hydrogenic 2p at
// Z = 28, 1.07 at Z = 64, and 1.000 for a 3d at Z = 28; with it the
// hydrogenic splittings come out as Dirac's.
void Solver::spinOrbitRatios() {
  for (Orbital& o : orbitals_) {
    if (o.l == 0 || o.w <= 0 || o.K.empty()) continue;
    const Block& b = blocks_[o.block];
    // The radial spin-orbit operator K'/r of the same approximation, and the
    // norm of the small component (alpha K / 2) sigma.p of the orbital.
    const std::vector<double>& r = basis_.points();
    const double a2 = kFineStructure * kFineStructure;
    std::vector<double> so(r.size()), K2(r.size()), g2(r.size());
    for (std::size_t q = 0; q < r.size(); ++q) {
      const double k = o.K[q];
      so[q] = k * k * 0.5 * a2 * o.slope[q] / r[q];
      K2[q] = 0.25 * a2 * k * k;
      g2[q] = 0.25 * a2 * (k * k * b.l * (b.l + 1) / (r[q] * r[q]) + 2.0 * k * so[q]);
    }
    const Matrix spinOrbit = localMatrix(b, so, {});
    const Matrix smallNorm = localMatrix(b, g2, K2);
    std::vector<Vector> fixed;
    int below = 0;
    for (int j : o.fixedBy) {
      fixed.push_back(orbitals_[j].c);
      if (orbitals_[j].n < o.n) ++below;
    }
    const int index = o.n - o.l - 1 - below;
    const double up = projectedEigen(b, o.fock + 0.5 * o.l * spinOrbit, fixed, index).first;
    const double down = projectedEigen(b, o.fock - 0.5 * (o.l + 1) * spinOrbit, fixed, index).first;
    // The equation depends on the energy through K: a level shift d of it is
    // d / (1 + small-component norm) in the true energy.
    const double firstOrder = (o.l + 0.5) * o.c.dot(spinOrbit * o.c);
    o.spinOrbitRatio = (up - down) / (firstOrder * (1.0 + o.c.dot(smallNorm * o.c)));
  }
}

// Turns each pair of one l, at least one of them open and both occupied, by
// the angle where the energy is stationary (vertex of the parabola through
// three trial angles).
void Solver::rotatePairs() {
  for (const Block& b : blocks_)
    for (std::size_t x = 0; x < b.members.size(); ++x)
      for (std::size_t y = x + 1; y < b.members.size(); ++y) {
        Orbital& i = orbitals_[b.members[x]];
        Orbital& j = orbitals_[b.members[y]];
        if (i.w <= 0 || j.w <= 0 || (i.closed && j.closed)) continue;
        const Vector ci = i.c, cj = j.c;
        auto turn = [&](double t) {
          i.c = std::cos(t) * ci + std::sin(t) * cj;
          j.c = -std::sin(t) * ci + std::cos(t) * cj;
          i.P = valuesOf(b, i.c);
          j.P = valuesOf(b, j.c);
        };
        turn(-kRotationStep);
        const double minus = energy();
        turn(kRotationStep);
        const double plus = energy();
        turn(0.0);
        const double middle = energy();
        const double curvature = plus - 2 * middle + minus;
        double t = 0.0;
        if (curvature != 0.0) t = -0.5 * kRotationStep * (plus - minus) / curvature;
        t = std::max(-kMaxRotation, std::min(kMaxRotation, t));
        turn(t);
      }
}

// Symmetric orthonormalisation of the occupied orbitals of each l; empty ones
// are then made orthogonal to everything below them.
void Solver::orthonormalise() {
  for (const Block& b : blocks_) {
    std::vector<int> occupied, empty;
    for (int m : b.members) (orbitals_[m].w > 0 ? occupied : empty).push_back(m);
    const int n = static_cast<int>(occupied.size());
    if (n > 0) {
      Matrix C(b.size, n);
      for (int k = 0; k < n; ++k) C.col(k) = orbitals_[occupied[k]].c;
      const Matrix overlap = C.transpose() * b.S * C;
      Eigen::SelfAdjointEigenSolver<Matrix> eig(overlap);
      const Matrix inverseRoot =
          eig.eigenvectors() * eig.eigenvalues().cwiseInverse().cwiseSqrt().asDiagonal() * eig.eigenvectors().transpose();
      C = C * inverseRoot;
      for (int k = 0; k < n; ++k) orbitals_[occupied[k]].c = C.col(k);
    }
    std::vector<int> done = occupied;
    for (int m : empty) {
      Vector c = orbitals_[m].c;
      for (int d : done) c -= orbitals_[d].c.dot(b.S * c) * orbitals_[d].c;
      c /= std::sqrt(c.dot(b.S * c));
      orbitals_[m].c = c;
      done.push_back(m);
    }
  }
  updateValues();
}

std::vector<double> Solver::gridValues(const Orbital& o, const std::vector<double>& r) const {
  const Block& b = blocks_[o.block];
  std::vector<double> c(o.c.data(), o.c.data() + o.c.size());
  return basis_.evaluate(c, b.first, r);
}

CentralFieldSolution Solver::solve() {
  setupBlocks();
  startingOrbitals();
  for (Orbital& o : orbitals_) o.h = blocks_[o.block].kinetic + blocks_[o.block].nuclear;

  std::size_t length = 0;
  for (const Orbital& o : orbitals_) length += static_cast<std::size_t>(o.c.size());
  AndersonMixing mixing(1.0, 10);  // full steps, ten back: fewest iterations over atoms and ions up to Z = 92
  std::vector<double> x(length), gx(length);
  auto pack = [&](std::vector<double>& v) {
    std::size_t p = 0;
    for (const Orbital& o : orbitals_)
      for (int a = 0; a < o.c.size(); ++a) v[p++] = o.c[a];
  };
  auto unpack = [&](const std::vector<double>& v) {
    std::size_t p = 0;
    for (Orbital& o : orbitals_)
      for (int a = 0; a < o.c.size(); ++a) o.c[a] = v[p++];
  };

  int iteration = 0;
  double change = 1.0;
  for (iteration = 1; iteration <= options_.maxIterations; ++iteration) {
    pack(x);
    iterate(change);
    if (options_.stationaryPairs) rotatePairs();
    pack(gx);
    double difference = 0.0;
    for (std::size_t p = 0; p < length; ++p) difference = std::max(difference, std::abs(gx[p] - x[p]));
    if (difference < kOrbitalTolerance) break;
    mixing.next(x, gx);
    unpack(x);
    for (Orbital& o : orbitals_) fixSign(o.c);
    orthonormalise();
  }
  if (iteration > options_.maxIterations)
    throw InputError("Hartree-Fock for " + configurationLabel(Z_, configuration_) + " did not converge in " +
                     std::to_string(options_.maxIterations) + " iterations (orbitals still change by " +
                     std::to_string(change) + ")");
  // An occupied orbital must be bound and die out well inside the basis.
  const std::vector<double>& rq = basis_.points();
  const std::vector<double>& wq = basis_.weights();
  for (const Orbital& o : orbitals_) {
    if (o.w <= 0) continue;
    double outside = 0.0;
    for (std::size_t q = 0; q < rq.size(); ++q)
      if (rq[q] > kContainedWithin) outside += wq[q] * o.P[q] * o.P[q];
    if (o.energy >= 0.0 || outside > 1e-8)
      throw InputError("Hartree-Fock for " + configurationLabel(Z_, configuration_) + ": the " +
                       subshellName(o.n, o.l) + " orbital is not bound or reaches beyond " +
                       std::to_string(static_cast<int>(kContainedWithin)) + " bohr (the radial basis ends at " +
                       std::to_string(static_cast<int>(BSplineBasis::kRadius)) + " bohr)");
  }

  if (options_.relativistic) spinOrbitRatios();
  CentralFieldSolution s;
  s.Z = Z_;
  s.r = radialGrid(Z_);
  s.method = "hartree-fock";
  s.relativistic = options_.relativistic;
  s.iterations = iteration;
  s.totalEnergy = energy();
  // Nuclear plus Hartree potential on the grid (interpolated from the density of the orbitals there).
  std::vector<double> sigma(s.r.size(), 0.0);
  for (const Orbital& o : orbitals_) {
    RadialOrbital ro{o.n, o.l, o.w, o.energy, gridValues(o, s.r)};
    ro.spinOrbitRatio = o.spinOrbitRatio;
    for (std::size_t i = 0; i < s.r.size(); ++i) sigma[i] += o.w * ro.P[i] * ro.P[i];
    s.orbitals.push_back(std::move(ro));
  }
  const std::vector<double> hartree = coulombPotentialY(0, sigma, s.r);
  s.potential.resize(s.r.size());
  for (std::size_t i = 0; i < s.r.size(); ++i) s.potential[i] = -Z_ / s.r[i] + hartree[i];
  return s;
}

}  // namespace

bool relativisticByDefault(int Z) { return Z >= kRelativisticFromZ; }

std::string configurationLabel(int Z, const std::vector<Subshell>& configuration) {
  std::ostringstream text;
  text << "Z = " << Z << ",";
  for (const Subshell& s : configuration) text << " " << subshellName(s.n, s.l) << s.occupation;
  return text.str();
}

CentralFieldSolution solveHartreeFock(int Z, const std::vector<Subshell>& configuration,
                                      const HartreeFockOptions& options) {
  checkConfiguration(Z, configuration);
  // The matrices are small (about 70 x 70): threads in Eigen's products only
  // contend for the cores, so Eigen runs on one thread here.
  struct SerialEigen {
    int previous = Eigen::nbThreads();
    SerialEigen() { Eigen::setNbThreads(1); }
    ~SerialEigen() { Eigen::setNbThreads(previous); }
  } serial;
  return Solver(Z, configuration, options).solve();
}
