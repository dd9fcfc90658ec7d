// Composition of a Hamiltonian from its weighted ingredient files.
#include "spectral/componiH.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "io/input_error.h"

void componiH(Sparsa3A& H, int nh, const std::vector<std::string>& paths, const double* pesi, std::ostream& out) {
  for (int i = 0; i < nh; ++i) {
    out << " aggiungo il file " << paths[i] << "  con peso " << pesi[i] << "\n" << std::flush;
    H.sommaFast(paths[i], pesi[i]);
  }
}

namespace {

// The stored value at (i, j) of compressed rows, 0 when none is stored.
double storedValue(const long* ptr, const int* col, const double* val, long i, long j) {
  const int* b = col + ptr[i];
  const int* e = col + ptr[i + 1];
  const int* q = std::lower_bound(b, e, int(j));
  return q != e && *q == j ? val[q - col] : 0.0;
}

std::string formatNumber(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.17g", v);
  return t;
}

std::string joinPaths(const std::vector<std::string>& paths) {
  std::string files;
  for (const std::string& p : paths) files += (files.empty() ? "" : ", ") + p;
  return files;
}

}  // namespace

void checkHamiltonian(const Sparsa3A& H, const std::vector<std::string>& paths, const std::string& label) {
  const long n = H.rows(), nnz = H.nnz();
  const long* ptr = H.rowPtr();
  const int* col = H.colIdx();
  const double* val = H.values();
  // The first row whose magnitudes sum to more than the square root of the
  // largest double (n when none): the eigensolver's bounds and the shift of the
  // Lanczos chains are such sums, and the solvers square them in the norms of
  // H v.
  const double limit = std::sqrt(std::numeric_limits<double>::max());
  long firstLargeRow = n;
#pragma omp parallel for reduction(min : firstLargeRow) schedule(static)
  for (long i = 0; i < n; ++i) {
    double sum = 0.0;
    for (long k = ptr[i]; k < ptr[i + 1]; ++k) sum += std::fabs(val[k]);
    if (!(sum <= limit)) firstLargeRow = std::min(firstLargeRow, i);
  }
  if (firstLargeRow < n) {
    double sum = 0.0;
    for (long k = ptr[firstLargeRow]; k < ptr[firstLargeRow + 1]; ++k) sum += std::fabs(val[k]);
    char sumText[96] = "do not sum to a finite number";
    if (std::isfinite(sum))
      std::snprintf(sumText, sizeof sumText, "sum to %.3g, above %.3g (the solvers square such sums)", sum, limit);
    throw InputError("the " + label + " (files " + joinPaths(paths) + ") is too large: the magnitudes of row " +
                     std::to_string(firstLargeRow + 1) + " " + std::string(sumText));
  }
  double largest = 0.0;
#pragma omp parallel for reduction(max : largest) schedule(static)
  for (long k = 0; k < nnz; ++k) largest = std::max(largest, std::fabs(val[k]));
  const double tolerance = 1e-10 * largest;
  // The first row holding an entry out of place (n when none).
  long firstAsymmetricRow = n;
#pragma omp parallel for reduction(min : firstAsymmetricRow) schedule(dynamic, 4096)
  for (long i = 0; i < n; ++i)
    for (long k = ptr[i]; k < ptr[i + 1]; ++k)
      if (col[k] != i && !(std::fabs(val[k] - storedValue(ptr, col, val, col[k], i)) <= tolerance)) {
        firstAsymmetricRow = std::min(firstAsymmetricRow, i);
        break;
      }
  if (firstAsymmetricRow == n) return;
  for (long k = ptr[firstAsymmetricRow]; k < ptr[firstAsymmetricRow + 1]; ++k) {
    const long j = col[k];
    const double mirror = storedValue(ptr, col, val, j, firstAsymmetricRow);
    if (j == firstAsymmetricRow || std::fabs(val[k] - mirror) <= tolerance) continue;
    throw InputError("the " + label + " (files " + joinPaths(paths) + ") is not symmetric: entry (" +
                     std::to_string(firstAsymmetricRow + 1) + ", " + std::to_string(j + 1) + ") is " + formatNumber(val[k]) +
                     " but (" + std::to_string(j + 1) + ", " + std::to_string(firstAsymmetricRow + 1) + ") is " +
                     formatNumber(mirror));
  }
}
