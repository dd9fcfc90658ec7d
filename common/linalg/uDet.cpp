/*
 * Multiplies the pivots dgetrf_ leaves in a copy, because that routine overwrites its input.
 */
#include "linalg/uDet.h"

#include <vector>

#include "linalg/lapack.h"

double uDet(const uMatrix<double>& a) {
  const int n = a.rows();
  if (n == 0) return 1.0;
  std::vector<double> lu(a.address(), a.address() + static_cast<std::size_t>(n) * n);
  std::vector<int> ipiv(n);
  int info = 0;
  dgetrf_(&n, &n, lu.data(), &n, ipiv.data(), &info);
  if (info > 0) return 0.0;  // exactly singular
  double det = 1.0;
  for (int k = 0; k < n; ++k) {
    det *= lu[k + static_cast<std::size_t>(k) * n];
    // ipiv is 1-based: at k = 0, 1 means no exchange and 3 means a swap.
    if (ipiv[k] != k + 1) det = -det;
  }
  return det;
}
