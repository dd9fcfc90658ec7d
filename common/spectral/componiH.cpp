// Composition of a Hamiltonian from its weighted ingredient files.
#include "componiH.h"

#include <iostream>

#include "InputError.h"
#include "MatrixMarket.h"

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
