#include "osprey/osprey_run.h"

#include <array>
#include <filesystem>
#include <vector>

#include "io/input_error.h"
#include "io/whole_file.h"
#include "krylov/Risolutore.h"
#include "linalg/uMatrix.h"
#include "osprey/accumulaspettro.h"
#include "osprey/result_file.h"
#include "osprey/shape_check.h"
#include "sparse/Sparsa3A.h"
#include "spectral/Linear_Interpolation.h"
#include "spectral/componiH.h"
#include "spectral/thermal.h"

namespace osprey {

void run(const CommandLine& line, std::ostream& out) {
  checkSizes(line);
  if (!isWritable(line.resultFile)) {
    out << "problema di apertura file \n";
    const bool readOnly = std::filesystem::exists(line.resultFile) && !mayReplace(line.resultFile);
    throw InputError("cannot create result file \"" + line.resultFile + "\"" + (readOnly ? ": it is read-only" : ""));
  }
  Sparsa3A dipoles[3];
  for (int i = 0; i < 3; ++i) dipoles[i].inizializza(line.dipoles[i], 1.0);
  Sparsa3A Hbase, Hex;
  componiH(Hbase, line.nh, line.groundFiles, line.weights.data(), out);
  componiH(Hex, line.nh, line.excitedFiles, line.weights.data(), out);
  checkHamiltonian(Hbase, line.groundFiles, "ground Hamiltonian");
  checkHamiltonian(Hex, line.excitedFiles, "excited Hamiltonian");
  Linear_Interpolation<double, double> broadening;
  broadening.read_file(line.broadeningFile, 2, 1);

  uMatrix<double> eVect, eVal;
  Risolutore H;
  H.inizializza(Hbase);
  H.diagonalizzaH(line.DENE, eVect, eVal);
  const double sommapart = calcolasommapart(eVal, line.temp);

  std::vector<double> dipoleImages(3 * static_cast<std::size_t>(Hex.dim));
  std::vector<std::array<double, 3>> spectrum(line.np, {0.0, 0.0, 0.0});
  stampapopolati(eVal, line.temp, sommapart, out);
  accumulaspettro(dipoles, Hex, eVal, eVect, line.temp, sommapart, line.e1, line.e2, line.np, broadening,
                  dipoleImages.data(), spectrum, out);
  out << " stampo\n";
  writeResult(line.resultFile, line.np, line.e1, line.e2, spectrum);
}

}  // namespace osprey
