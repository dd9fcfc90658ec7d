// Anderson (Pulay) mixing for a fixed-point iteration x = g(x).
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

// Keeps the last few inputs and residuals f = g(x) - x and proposes the next
// input as the combination of them that minimises the linearised residual,
// plus a damped step along it:
//   x_next = x + beta f - sum_j gamma_j (dx_j + beta df_j),
// gamma solving the least-squares problem min |f - sum_j gamma_j df_j|.
// Cost per step O(history * size + history^3).
class AndersonMixing {
 public:
  AndersonMixing(double beta, std::size_t history) : beta_(beta), history_(history) {}

  // Given the current input x and its image gx = g(x), overwrites x with the next input.
  void next(std::vector<double>& x, const std::vector<double>& gx);

 private:
  double beta_;
  std::size_t history_;
  std::vector<double> lastX_, lastF_;
  std::deque<std::vector<double>> dx_, df_;
};
