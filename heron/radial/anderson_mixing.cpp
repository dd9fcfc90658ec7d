// Anderson mixing: least-squares combination of the recent residual differences.
#include "heron/radial/anderson_mixing.h"

#include <cmath>
#include <utility>

namespace {

// Solves the small symmetric system A y = b by Gaussian elimination with
// partial pivoting; A is n x n row-major and is overwritten. Returns false if singular.
bool solveSmall(std::vector<double>& A, std::vector<double>& b, std::size_t n) {
  for (std::size_t c = 0; c < n; ++c) {
    std::size_t p = c;
    for (std::size_t r = c + 1; r < n; ++r)
      if (std::abs(A[r * n + c]) > std::abs(A[p * n + c])) p = r;
    // The pivot is the largest entry left in the column, so zero here means that no row can
    // eliminate it.
    if (A[p * n + c] == 0.0) return false;
    if (p != c) {
      for (std::size_t k = 0; k < n; ++k) std::swap(A[c * n + k], A[p * n + k]);
      std::swap(b[c], b[p]);
    }
    for (std::size_t r = c + 1; r < n; ++r) {
      const double m = A[r * n + c] / A[c * n + c];
      for (std::size_t k = c; k < n; ++k) A[r * n + k] -= m * A[c * n + k];
      b[r] -= m * b[c];
    }
  }
  // Back substitution from the last row up; testing before decrementing lets the unsigned index
  // stop after row 0.
  for (std::size_t c = n; c-- > 0;) {
    for (std::size_t k = c + 1; k < n; ++k) b[c] -= A[c * n + k] * b[k];
    b[c] /= A[c * n + c];
  }
  return true;
}

double dot(const std::vector<double>& a, const std::vector<double>& b) {
  double s = 0.0;
  for (std::size_t i = 0; i < a.size(); ++i) s += a[i] * b[i];
  return s;
}

}  // namespace

void AndersonMixing::next(std::vector<double>& x, const std::vector<double>& gx) {
  const std::size_t size = x.size();
  std::vector<double> f(size);
  for (std::size_t i = 0; i < size; ++i) f[i] = gx[i] - x[i];
  // The first call has no predecessor, so the history stays empty and the step is the plain damped
  // x + beta f.
  if (!lastX_.empty()) {
    std::vector<double> dx(size), df(size);
    for (std::size_t i = 0; i < size; ++i) {
      dx[i] = x[i] - lastX_[i];
      df[i] = f[i] - lastF_[i];
    }
    dx_.push_back(std::move(dx));
    df_.push_back(std::move(df));
    // Both queues drop their oldest entry together, so index j means the same step in each.
    if (dx_.size() > history_) {
      dx_.pop_front();
      df_.pop_front();
    }
  }
  // Saved before x is overwritten below, since the next differences need this input with its own
  // residual.
  lastX_ = x;
  lastF_ = f;

  const std::size_t m = df_.size();
  std::vector<double> A(m * m), gamma(m);
  for (std::size_t j = 0; j < m; ++j) {
    gamma[j] = dot(df_[j], f);
    for (std::size_t k = 0; k < m; ++k) A[j * m + k] = dot(df_[j], df_[k]);
    A[j * m + j] *= 1.0 + 1e-10;  // keeps nearly dependent histories solvable
  }
  // A failed solve leaves gamma half reduced, hence the reset to zeros, which again gives the
  // damped step.
  if (m == 0 || !solveSmall(A, gamma, m)) gamma.assign(m, 0.0);
  for (std::size_t i = 0; i < size; ++i) {
    // Example with g(x) = x/2 and beta = 0.5: from 4 the first step gives 3. Then f = -1.5, dx =
    // -1, df = 0.5 and gamma = -3, so v = 2.25 - 2.25 = 0, the fixed point, up to rounding.
    double v = x[i] + beta_ * f[i];
    for (std::size_t j = 0; j < m; ++j) v -= gamma[j] * (dx_[j][i] + beta_ * df_[j][i]);
    x[i] = v;
  }
}
