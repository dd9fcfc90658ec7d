// Composition of a Hamiltonian from its weighted ingredient files.
#include "spectral/componiH.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <limits>

#include "io/input_error.h"
#include "io/matrix_market.h"

long controllaIngredienti(const std::vector<std::string>& paths) {
  long size = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const FormaMatrice f = leggiForma(paths[i]);
    if (f.rows != f.cols)
      throw InputError(paths[i] + ": ingredient matrix is " + std::to_string(f.rows) + " x " +
                       std::to_string(f.cols) + ", not square");
    if (i == 0) {
      size = f.rows;
    } else if (f.rows != size) {
      throw InputError(paths[i] + ": ingredient matrix is " + std::to_string(f.rows) + " x " +
                       std::to_string(f.cols) + " but " + paths[0] + " is " + std::to_string(size) +
                       " x " + std::to_string(size));
    }
  }
  return size;
}

void componiH(Sparsa3A& H, int nh, const std::vector<std::string>& paths, const double* pesi) {
  for (int i = 0; i < nh; ++i) {
    std::cout << " aggiungo il file " << paths[i] << "  con peso " << pesi[i] << "\n" << std::flush;
    H.sommaFast(paths[i], pesi[i]);
  }
}

namespace {

// The stored value at (i, j) of compressed rows, 0 when none is stored.
double valoreIn(const long* ptr, const int* col, const double* val, long i, long j) {
  const int* b = col + ptr[i];
  const int* e = col + ptr[i + 1];
  const int* q = std::lower_bound(b, e, int(j));
  return q != e && *q == j ? val[q - col] : 0.0;
}

std::string numero(double v) {
  char t[32];
  std::snprintf(t, sizeof t, "%.17g", v);
  return t;
}

std::string elenco(const std::vector<std::string>& paths) {
  std::string files;
  for (const std::string& p : paths) files += (files.empty() ? "" : ", ") + p;
  return files;
}

}  // namespace

void controllaHamiltoniana(const Sparsa3A& H, const std::vector<std::string>& paths, const std::string& nome) {
  const long n = H.rows(), nnz = H.nnz();
  const long* ptr = H.rowPtr();
  const int* col = H.colIdx();
  const double* val = H.values();
  // The first row whose magnitudes sum to more than the square root of the
  // largest double (n when none): the eigensolver's bounds and the shift of the
  // Lanczos chains are such sums, and the solvers square them in the norms of
  // H v.
  const double limite = std::sqrt(std::numeric_limits<double>::max());
  long rigaGrande = n;
#pragma omp parallel for reduction(min : rigaGrande) schedule(static)
  for (long i = 0; i < n; ++i) {
    double somma = 0.0;
    for (long k = ptr[i]; k < ptr[i + 1]; ++k) somma += std::fabs(val[k]);
    if (!(somma <= limite)) rigaGrande = std::min(rigaGrande, i);
  }
  if (rigaGrande < n) {
    double somma = 0.0;
    for (long k = ptr[rigaGrande]; k < ptr[rigaGrande + 1]; ++k) somma += std::fabs(val[k]);
    char quanto[96] = "do not sum to a finite number";
    if (std::isfinite(somma))
      std::snprintf(quanto, sizeof quanto, "sum to %.3g, above %.3g (the solvers square such sums)", somma, limite);
    throw InputError("the " + nome + " (files " + elenco(paths) + ") is too large: the magnitudes of row " +
                     std::to_string(rigaGrande + 1) + " " + std::string(quanto));
  }
  double massimo = 0.0;
#pragma omp parallel for reduction(max : massimo) schedule(static)
  for (long k = 0; k < nnz; ++k) massimo = std::max(massimo, std::fabs(val[k]));
  const double soglia = 1e-10 * massimo;
  // The first row holding an entry out of place (n when none).
  long primaRiga = n;
#pragma omp parallel for reduction(min : primaRiga) schedule(dynamic, 4096)
  for (long i = 0; i < n; ++i)
    for (long k = ptr[i]; k < ptr[i + 1]; ++k)
      if (col[k] != i && !(std::fabs(val[k] - valoreIn(ptr, col, val, col[k], i)) <= soglia)) {
        primaRiga = std::min(primaRiga, i);
        break;
      }
  if (primaRiga == n) return;
  for (long k = ptr[primaRiga]; k < ptr[primaRiga + 1]; ++k) {
    const long j = col[k];
    const double specchio = valoreIn(ptr, col, val, j, primaRiga);
    if (j == primaRiga || std::fabs(val[k] - specchio) <= soglia) continue;
    throw InputError("the " + nome + " (files " + elenco(paths) + ") is not symmetric: entry (" +
                     std::to_string(primaRiga + 1) + ", " + std::to_string(j + 1) + ") is " + numero(val[k]) +
                     " but (" + std::to_string(j + 1) + ", " + std::to_string(primaRiga + 1) + ") is " +
                     numero(specchio));
  }
}
