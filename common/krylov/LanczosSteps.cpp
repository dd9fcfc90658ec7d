// Lanczos chains of a symmetric operator: plain three-vector recurrence for
// large operators, full reorthogonalisation when the whole basis is small.
#include "krylov/LanczosSteps.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// A coupling below this fraction of the operator's scale closes the chain.
constexpr double kChiusura = 1e-12;

// Vector kernels over n doubles; parallel only where the vectors are long.
constexpr long kParallelo = 1 << 16;

double prodotto(const double* a, const double* b, long n) {
  double s = 0.0;
#pragma omp parallel for reduction(+ : s) schedule(static) if (n > kParallelo)
  for (long i = 0; i < n; ++i) s += a[i] * b[i];
  return s;
}

// w -= a q + b p, returns |w|^2.
double togliEMisura(double* w, const double* q, double a, const double* p, double b, long n) {
  double s = 0.0;
#pragma omp parallel for reduction(+ : s) schedule(static) if (n > kParallelo)
  for (long i = 0; i < n; ++i) {
    const double x = w[i] - a * q[i] - b * p[i];
    w[i] = x;
    s += x * x;
  }
  return s;
}

// out = in * c.
void scala(double* out, const double* in, double c, long n) {
#pragma omp parallel for schedule(static) if (n > kParallelo)
  for (long i = 0; i < n; ++i) out[i] = in[i] * c;
}

// Removes from w its components along the first k columns of the dim x k basis Q
// (classical Gram-Schmidt, applied twice for full accuracy). Cost O(k dim).
void ortogonalizza(double* w, const double* Q, int k, long dim) {
  for (int pass = 0; pass < 2; ++pass)
    for (int j = 0; j < k; ++j) {
      const double* qj = Q + static_cast<std::size_t>(j) * dim;
      const double c = prodotto(qj, w, dim);
      for (long i = 0; i < dim; ++i) w[i] -= c * qj[i];
    }
}

}  // namespace

void LanczosSteps::inizializza() {
  alpha.clear();
  beta.clear();
}

void LanczosSteps::assicuramemoria(int dim, int n) { riserva(dim, n, 1); }

void LanczosSteps::riserva(int dim, int n, int nv) {
  const std::size_t d = static_cast<std::size_t>(dim);
  if (lavoro_.size() < 3 * d * nv) lavoro_.resize(3 * d * nv);
  if (dim <= n && base_.size() < d * d * nv) base_.resize(d * d * nv);
  q_.resize(nv);
  qprec_.resize(nv);
  w_.resize(nv);
  for (int c = 0; c < nv; ++c) {
    q_[c] = lavoro_.data() + (3 * c) * d;
    qprec_[c] = lavoro_.data() + (3 * c + 1) * d;
    w_[c] = lavoro_.data() + (3 * c + 2) * d;
  }
}

// One pass over the operator for all live chains: w_c = s_c H u_c, and
// a_c = s_c (u_c . w_c) = q_c . H q_c with q_c = s_c u_c the normalised level.
void LanczosSteps::applica(const std::vector<int>& vive, double* a) {
  const int nv = static_cast<int>(vive.size());
  std::vector<double*>& out = bloccoOut_;
  std::vector<const double*>& in = bloccoIn_;
  std::vector<double>& fattori = bloccoFattori_;
  out.resize(nv);
  in.resize(nv);
  fattori.resize(nv);
  for (int k = 0; k < nv; ++k) {
    out[k] = w_[vive[k]];
    in[k] = q_[vive[k]];
    fattori[k] = s_[vive[k]];
  }
  matrice->MoltiplicaBlocco(out.data(), in.data(), fattori.data(), nv, a);
  for (int k = 0; k < nv; ++k) a[k] *= fattori[k];
}

void LanczosSteps::passeggia(int start, int n, const double* v, int flag) {
  if (start != 0 || flag != 0)
    throw std::invalid_argument("LanczosSteps::passeggia: first and last arguments must be 0");
  passeggiaBlocco(n, 1, &v);
}

// The stored levels are not normalised: level j of chain c is q = s_c u_c with
// u_c in q_[c], so that normalising a new level costs no pass over the vector
// (the factor goes into the next product). The full-reorthogonalisation path
// keeps its levels normalised explicitly (s_c = 1).
void LanczosSteps::passeggiaBlocco(int n, int nv, const double* const* v) {
  const long dim = matrice->dim;
  const bool riortogonalizza = dim <= n;
  riserva(static_cast<int>(dim), n, nv);
  passi_ = n;
  alpha.assign(static_cast<std::size_t>(n) * nv, 0.0);
  beta.assign(static_cast<std::size_t>(n) * nv, 0.0);

  std::vector<int> vive;
  std::vector<double> bprec(nv, 0.0), sprec(nv, 0.0), scalaOp(nv, 0.0), a(nv);
  s_.assign(nv, 1.0);
  for (int c = 0; c < nv; ++c) {
    const double norma = std::sqrt(prodotto(v[c], v[c], dim));
    if (norma == 0.0 || n <= 0) continue;
    if (riortogonalizza) scala(q_[c], v[c], 1.0 / norma, dim);
    else {
      std::copy(v[c], v[c] + dim, q_[c]);
      s_[c] = 1.0 / norma;
    }
    std::fill(qprec_[c], qprec_[c] + dim, 0.0);
    vive.push_back(c);
  }

  std::vector<int> ancora;
  ancora.reserve(nv);
  for (int j = 0; j < n && !vive.empty(); ++j) {
    applica(vive, a.data());
    ancora.clear();
    for (int k = 0; k < static_cast<int>(vive.size()); ++k) {
      const int c = vive[k];
      double* u = q_[c];
      double* w = w_[c];
      double b2 = togliEMisura(w, u, a[k] * s_[c], qprec_[c], bprec[c] * sprec[c], dim);
      if (riortogonalizza) {
        double* Q = base_.data() + static_cast<std::size_t>(c) * dim * dim;
        std::copy(u, u + dim, Q + static_cast<std::size_t>(j) * dim);
        ortogonalizza(w, Q, j + 1, dim);
        b2 = prodotto(w, w, dim);
      }
      const double b = std::sqrt(b2);
      scalaOp[c] = std::max(scalaOp[c], std::fabs(a[k]) + bprec[c] + b);
      alpha[static_cast<std::size_t>(c) * n + j] = a[k];
      const bool chiusa = b <= kChiusura * scalaOp[c] || (riortogonalizza && j + 1 >= dim);
      if (chiusa) continue;
      beta[static_cast<std::size_t>(c) * n + j] = b;
      bprec[c] = b;
      sprec[c] = s_[c];
      // The product vector becomes the next level; the old previous one is reused.
      double* libero = qprec_[c];
      qprec_[c] = u;
      if (riortogonalizza) scala(w, w, 1.0 / b, dim);
      else s_[c] = 1.0 / b;
      q_[c] = w;
      w_[c] = libero;
      ancora.push_back(c);
    }
    vive.swap(ancora);
  }
}
