// marlin: dipole matrices between two atomic configurations.
//
//   marlin fileatomoA fileatomoB
//
// Reads the initial (A) and final (B) configuration files and writes the three
// spherical components of the dipole operator, rows = determinants of B, columns =
// determinants of A, to "dipoliPlus.dat", "dipoliMinus.dat" and "dipoliZ.dat" in the
// current directory. Exit status 0 on success and for the bare usage run, 1 on any
// error (no output file is written then; the files of an earlier run stay as they were).
#include <exception>
#include <iostream>
#include <new>

#include "marlin/incompatible_configurations.h"
#include "io/whole_file.h"
#include "io/input_error.h"
#include "sparse/Sparsa3A.h"
#include "atomic/asfhfs.h"
#include "marlin/dipolo.h"
#include "atomic/fichier.h"

const char* usage =
    "nomeprogramma fileatomoA fileatomoB====== Il risultato viene scritto sui files dipoliPlus.dat======  "
    "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "  dipoliZero.dat======"
    "                                      "
    "dipoliMinus.dat======  \n";

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cout << usage << "\n";
    if (argc == 1) return 0;
    std::cerr << "marlin: expected two configuration files, got " << argc - 1 << " items\n";
    return 1;
  }
  try {
    asfhfs atomoA;
    asfhfs atomoB;
    fichier f;
    f.aprilecture(argv[1]);
    atomoA.serializza(f);
    f.chiudi();
    std::cout << " fine lettura atomoA \n";
    f.aprilecture(argv[2]);
    atomoB.serializza(f);
    f.chiudi();
    std::cout << " fine lettura atomoB \n";
    std::cout << "Ora mi sparo la routine forze  \n";

    Sparsa3A DipoliPlus;
    Sparsa3A DipoliMinus;
    Sparsa3A DipoliZ;
    std::cout << " chiamo dipolo \n";
    dipolo(atomoA, atomoB, DipoliPlus, DipoliMinus, DipoliZ);
    std::cout << " la routine e' passata\n";
    // The three files are written first and put in place together, so that a
    // failure leaves the old set (or none) rather than a mixed one.
    WholeFile plus("dipoliPlus.dat", "matrix file"), minus("dipoliMinus.dat", "matrix file"),
        z("dipoliZ.dat", "matrix file");
    DipoliPlus.scrivi(plus);
    DipoliMinus.scrivi(minus);
    DipoliZ.scrivi(z);
    for (WholeFile* f : {&plus, &minus, &z}) f->close();
    for (WholeFile* f : {&plus, &minus, &z}) f->commit();
  } catch (const IncompatibleConfigurations& e) {
    std::cout << e.what() << std::flush;
    std::cerr << "marlin: \"" << argv[1] << "\" and \"" << argv[2] << "\" cannot be paired: " << e.reason << "\n";
    return 1;
  } catch (const InputError& e) {
    std::cout << std::flush;
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "marlin: out of memory: the configurations of this run are too large for this machine\n";
    return 1;
  } catch (const std::exception& e) {  // a failure inside the services (memory, a solver that did not converge)
    std::cout << std::flush;
    std::cerr << "marlin: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
