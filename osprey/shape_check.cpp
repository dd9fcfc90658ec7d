#include "osprey/shape_check.h"

#include "io/matrix_market.h"
#include "spectral/componiH.h"

void controllaDimensioni(const RigaComando& r) {
  const long base = controllaIngredienti(r.basi);
  const long ex = controllaIngredienti(r.eccitati);
  for (const std::string& path : r.dipoli) {
    const FormaMatrice f = leggiForma(path);
    if (f.rows != ex || f.cols != base)
      throw InputError(path + ": dipole matrix is " + std::to_string(f.rows) + " x " +
                       std::to_string(f.cols) + ", but it must be " + std::to_string(ex) + " x " +
                       std::to_string(base) +
                       " (rows: excited Hamiltonian size, columns: ground Hamiltonian size)");
  }
}
