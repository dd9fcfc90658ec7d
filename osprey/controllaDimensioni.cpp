/*
 * Takes the two Hamiltonian sizes from their ingredient files first, then holds each dipole file
 * to them, stopping at the first mismatch.
 */
#include "controllaDimensioni.h"

#include "MatrixMarket.h"
#include "componiH.h"

Dimensioni controllaDimensioni(const RigaComando& r) {
  Dimensioni d;
  d.base = controllaIngredienti(r.basi);
  d.ex = controllaIngredienti(r.eccitati);
  for (const std::string& path : r.dipoli) {
    const FormaMatrice f = leggiForma(path);
    // With base = 10 and ex = 20, a 20 x 10 dipole file passes and a 10 x 20 one throws.
    if (f.rows != d.ex || f.cols != d.base)
      throw InputError(path + ": dipole matrix is " + std::to_string(f.rows) + " x " +
                       std::to_string(f.cols) + ", but it must be " + std::to_string(d.ex) + " x " +
                       std::to_string(d.base) +
                       " (rows: excited Hamiltonian size, columns: ground Hamiltonian size)");
  }
  return d;
}
