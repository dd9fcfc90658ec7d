// marlin: dipole matrices between two atomic configurations.
//
//   marlin fileatomoA fileatomoB
//
// Reads the initial (A) and final (B) configuration files and writes the three
// spherical components of the dipole operator, rows = determinants of B, columns =
// determinants of A, to "dipoliPlus.dat", "dipoliMinus.dat" and "dipoliZ.dat" in the
// current directory. Exit status 0 on success and for the bare usage run, 1 on any
// error (no output file is written then).
#include <exception>
#include <iostream>

#include "ConfigurazioniIncompatibili.h"
#include "InputError.h"
#include "Sparsa3A.h"
#include "asfhfs.h"
#include "dipolo.h"
#include "fichier.h"

const char* usage =
    "nomeprogramma fileatomoA fileatomoB====== Il risultato viene scritto sui files dipoliPlus.dat======  "
    "\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t"
    "  dipoliZero.dat======"
    "                                      "
    "dipoliMinus.dat======  \n";

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cout << usage << "\n";
    return argc == 1 ? 0 : 1;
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
    DipoliPlus.scrivi("dipoliPlus.dat");
    DipoliMinus.scrivi("dipoliMinus.dat");
    DipoliZ.scrivi("dipoliZ.dat");
  } catch (const ConfigurazioniIncompatibili& e) {
    std::cout << e.what() << std::flush;
    return 1;
  } catch (const InputError& e) {
    std::cout << std::flush;
    std::cerr << e.what() << "\n";
    return 1;
  } catch (const std::exception& e) {  // a failure inside the services (memory, a solver that did not converge)
    std::cout << std::flush;
    std::cerr << "marlin: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
