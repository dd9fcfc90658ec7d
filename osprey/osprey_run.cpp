/*
 * Runs the whole calculation in order of rising cost: shapes and the result path are checked
 * first, then the matrices and the broadening table are loaded, and only then does
 * absorptionSpectrum solve and accumulate. The result is written last, from the finished spectrum.
 */
#include "osprey/osprey_run.h"

#include <filesystem>

#include "io/input_error.h"
#include "io/whole_file.h"
#include "osprey/absorption.h"
#include "osprey/result_file.h"
#include "osprey/shape_check.h"
#include "sparse/Sparsa3A.h"
#include "spectral/Linear_Interpolation.h"
#include "spectral/componiH.h"

namespace osprey {

void run(const CommandLine& line, std::ostream& out) {
  checkSizes(line);
  // Tested before loading, so that a bad path does not surface only after the long solve.
  if (!isWritable(line.resultFile)) {
    out << "problema di apertura file \n";
    // Read-only is reported only for a file that exists and may not be replaced; otherwise the
    // message gives no cause.
    const bool readOnly = std::filesystem::exists(line.resultFile) && !mayReplace(line.resultFile);
    throw InputError("cannot create result file \"" + line.resultFile + "\"" + (readOnly ? ": it is read-only" : ""));
  }
  Sparsa3A dipoles[3];
  for (int i = 0; i < 3; ++i) dipoles[i].inizializza(line.dipoles[i], 1.0);
  Sparsa3A Hbase, Hex;
  componiH(Hbase, line.nh, line.groundFiles, line.weights.data(), out);
  // Both Hamiltonians take the same weights, so ingredient i of one must correspond to ingredient
  // i of the other.
  componiH(Hex, line.nh, line.excitedFiles, line.weights.data(), out);
  checkHamiltonian(Hbase, line.groundFiles, "ground Hamiltonian");
  checkHamiltonian(Hex, line.excitedFiles, "excited Hamiltonian");
  Linear_Interpolation<double, double> broadening;
  broadening.read_file(line.broadeningFile, 2, 1);

  const AbsorptionResult result = absorptionSpectrum(dipoles, Hbase, Hex, line.DENE, line.temp, line.e1, line.e2,
                                                     line.np, broadening, out);
  out << " stampo\n";
  writeResult(line.resultFile, line.np, line.e1, line.e2, result.spectrum);
}

}  // namespace osprey
