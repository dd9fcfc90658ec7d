// Lanczos chains of a symmetric operator: plain three-vector recurrence for
// large operators, full reorthogonalisation when the whole basis is small.
#include "krylov/LanczosSteps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "linalg/parallel_vectors.h"

namespace {

// A coupling below this fraction of the operator's scale closes the chain.
constexpr double kCloseFraction = 1e-12;

// Removes from w its components along the first k columns of the dim x k basis Q
// (classical Gram-Schmidt, applied twice for full accuracy). Cost O(k dim).
void orthogonalise(double* w, const double* Q, int k, long dim) {
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < k; ++j) {
      const double* qj = Q + static_cast<std::size_t>(j) * dim;
      const double c = parallelDot(qj, w, dim);
      for (long i = 0; i < dim; ++i) w[i] -= c * qj[i];
    }
}

}  // namespace

void LanczosSteps::inizializza() {
  alpha.clear();
  beta.clear();
}

void LanczosSteps::assicuramemoria(int dim, int n) { reserveWork(dim, n, 1); }

void LanczosSteps::reserveWork(int dim, int n, int nv) {
  const std::size_t d = static_cast<std::size_t>(dim);
  if (work_.size() < 3 * d * nv) work_.resize(3 * d * nv);
  if (dim <= n && base_.size() < d * d * nv) base_.resize(d * d * nv);
  q_.resize(nv);
  qPrev_.resize(nv);
  w_.resize(nv);
  for (int c = 0; c < nv; ++c) {
    q_[c] = work_.data() + (3 * c) * d;
    qPrev_[c] = work_.data() + (3 * c + 1) * d;
    w_[c] = work_.data() + (3 * c + 2) * d;
  }
}

// One pass over the operator for all live chains: w_c = s_c H u_c, and
// a_c = s_c (u_c . w_c) = q_c . H q_c with q_c = s_c u_c the normalised level.
void LanczosSteps::apply(const std::vector<int>& live, double* a) {
  const int nv = static_cast<int>(live.size());
  std::vector<double*>& out = blockOut_;
  std::vector<const double*>& in = blockIn_;
  std::vector<double>& factors = blockFactors_;
  out.resize(nv);
  in.resize(nv);
  factors.resize(nv);
  for (int k = 0; k < nv; ++k) {
    out[k] = w_[live[k]];
    in[k] = q_[live[k]];
    factors[k] = s_[live[k]];
  }
  matrice->multiplyBlock(out.data(), in.data(), factors.data(), nv, a);
  for (int k = 0; k < nv; ++k) a[k] *= factors[k];
}

void LanczosSteps::passeggia(int start, int n, const double* v, int flag) {
  if (start != 0 || flag != 0)
    throw std::invalid_argument("LanczosSteps::passeggia: first and last arguments must be 0");
  walkBlock(n, 1, &v);
}

// The stored levels are not normalised: level j of chain c is q = s_c u_c with
// u_c in q_[c], so that normalising a new level costs no pass over the vector
// (the factor goes into the next product). The full-reorthogonalisation path
// keeps its levels normalised explicitly (s_c = 1).
void LanczosSteps::walkBlock(int n, int nv, const double* const* v) {
  const long dim = matrice->dim;
  const bool reorthogonalise = dim <= n;
  reserveWork(static_cast<int>(dim), n, nv);
  steps_ = n;
  alpha.assign(static_cast<std::size_t>(n) * nv, 0.0);
  beta.assign(static_cast<std::size_t>(n) * nv, 0.0);

  std::vector<int> live;
  std::vector<double> bPrev(nv, 0.0), sPrev(nv, 0.0), opScale(nv, 0.0), a(nv);
  s_.assign(nv, 1.0);
  for (int c = 0; c < nv; ++c) {
    const double norm = std::sqrt(parallelDot(v[c], v[c], dim));
    if (norm == 0.0 || n <= 0) continue;
    if (reorthogonalise) scaleCopy(q_[c], v[c], 1.0 / norm, dim);
    else {
      std::copy(v[c], v[c] + dim, q_[c]);
      s_[c] = 1.0 / norm;
    }
    std::fill(qPrev_[c], qPrev_[c] + dim, 0.0);
    live.push_back(c);
  }

  std::vector<int> stillLive;
  stillLive.reserve(nv);
  for (int j = 0; j < n && !live.empty(); ++j) {
    apply(live, a.data());
    stillLive.clear();
    for (int k = 0; k < static_cast<int>(live.size()); ++k) {
      const int c = live[k];
      double* u = q_[c];
      double* w = w_[c];
      double b2 = subtractAndNorm2(w, u, a[k] * s_[c], qPrev_[c], bPrev[c] * sPrev[c], dim);
      if (reorthogonalise) {
        double* Q = base_.data() + static_cast<std::size_t>(c) * dim * dim;
        std::copy(u, u + dim, Q + static_cast<std::size_t>(j) * dim);
        orthogonalise(w, Q, j + 1, dim);
        b2 = parallelDot(w, w, dim);
      }
      const double b = std::sqrt(b2);
      opScale[c] = std::max(opScale[c], std::fabs(a[k]) + bPrev[c] + b);
      alpha[static_cast<std::size_t>(c) * n + j] = a[k];
      const bool closed = b <= kCloseFraction * opScale[c] || (reorthogonalise && j + 1 >= dim);
      if (closed) continue;
      beta[static_cast<std::size_t>(c) * n + j] = b;
      bPrev[c] = b;
      sPrev[c] = s_[c];
      // The product vector becomes the next level; the old previous one is reused.
      double* spare = qPrev_[c];
      qPrev_[c] = u;
      if (reorthogonalise) scaleCopy(w, w, 1.0 / b, dim);
      else s_[c] = 1.0 / b;
      q_[c] = w;
      w_[c] = spare;
      stillLive.push_back(c);
    }
    live.swap(stillLive);
  }
}
