#include "osprey/shape_check.h"

#include "io/matrix_market.h"
#include "spectral/componiH.h"

void checkSizes(const CommandLine& r) {
  const long ground = checkIngredients(r.groundFiles);
  const long excited = checkIngredients(r.excitedFiles);
  for (const std::string& path : r.dipoles) {
    const MatrixShape f = readShape(path);
    if (f.rows != excited || f.cols != ground)
      throw InputError(path + ": dipole matrix is " + std::to_string(f.rows) + " x " +
                       std::to_string(f.cols) + ", but it must be " + std::to_string(excited) + " x " +
                       std::to_string(ground) +
                       " (rows: excited Hamiltonian size, columns: ground Hamiltonian size)");
  }
}
