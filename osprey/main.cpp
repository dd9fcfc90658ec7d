// osprey: thermally averaged absorption spectrum for the three dipole
// polarisations D+, Dz, D-.
//
// Checks the command line and the matrix sizes, composes the ground and excited
// Hamiltonians from their weighted ingredient files, solves the ground one, weights
// its low-lying states by a Boltzmann distribution and writes, per grid energy, the
// energy in eV and the three broadened intensities. Exit status 0 for a normal end
// and the bare help, 1 for any error (message on standard error, no result file).
#include <array>
#include <exception>
#include <iostream>
#include <new>
#include <vector>

#include "io/whole_file.h"
#include "spectral/Linear_Interpolation.h"
#include "krylov/Risolutore.h"
#include "sparse/Sparsa3A.h"
#include "osprey/accumulaspettro.h"
#include "spectral/componiH.h"
#include "osprey/shape_check.h"
#include "osprey/command_line.h"
#include "osprey/result_file.h"
#include "spectral/thermal.h"
#include "linalg/uMatrix.h"

namespace {

int run(const CommandLine& r) {
  checkSizes(r);
  if (!isWritable(r.resultFile)) {
    std::cout << "problema di apertura file \n" << std::flush;
    std::cerr << "osprey: cannot create result file \"" << r.resultFile << "\"\n";
    return 1;
  }
  Sparsa3A dipoles[3];
  for (int i = 0; i < 3; ++i) dipoles[i].inizializza(r.dipoles[i], 1.0);
  Sparsa3A Hbase, Hex;
  componiH(Hbase, r.nh, r.groundFiles, r.weights.data());
  componiH(Hex, r.nh, r.excitedFiles, r.weights.data());
  checkHamiltonian(Hbase, r.groundFiles, "ground Hamiltonian");
  checkHamiltonian(Hex, r.excitedFiles, "excited Hamiltonian");
  Linear_Interpolation<double, double> broadening;
  broadening.read_file(r.broadeningFile, 2, 1);

  uMatrix<double> eVect, eVal;
  Risolutore H;
  H.inizializza(Hbase);
  H.diagonalizzaH(r.DENE, eVect, eVal);
  const double sommapart = calcolasommapart(eVal, r.temp);

  std::vector<double> dipoleImages(3 * static_cast<std::size_t>(Hex.dim));
  std::vector<std::array<double, 3>> spectrum(r.np, {0.0, 0.0, 0.0});
  stampapopolati(eVal, r.temp, sommapart);
  accumulaspettro(dipoles, Hex, eVal, eVect, r.temp, sommapart, r.e1, r.e2, r.np, broadening,
                  dipoleImages.data(), spectrum);
  std::cout << " stampo\n";
  writeResult(r.resultFile, r.np, r.e1, r.e2, spectrum);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::cout << "Hello, World!" << std::endl;
  if (argc == 1) {
    std::cout << utilizzo << "\n";
    return 0;
  }
  CommandLine line;
  try {
    line = readCommandLine(argc, argv);
  } catch (const CommandLineError& e) {
    std::cout << " ERROR \n" << utilizzo << std::flush;
    std::cerr << "osprey: " << e.what() << "\n";
    return 1;
  }
  try {
    const int status = run(line);
    std::cout.flush();
    return status;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "osprey: out of memory: the matrices or the energy grids of this run are too large for this machine\n";
    return 1;
  } catch (const std::exception& e) {  // InputError for bad input, anything else from the services
    std::cout.flush();
    std::cerr << "osprey: " << e.what() << "\n";
    return 1;
  }
}
