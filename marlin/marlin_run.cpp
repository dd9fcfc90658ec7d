#include "marlin/marlin_run.h"

#include "atomic/asfhfs.h"
#include "atomic/fichier.h"
#include "io/input_error.h"
#include "io/result_set.h"
#include "marlin/dipolo.h"
#include "marlin/incompatible_configurations.h"
#include "marlin/linear_polarisations.h"
#include "sparse/Sparsa3A.h"

namespace marlin {

namespace {

void readConfiguration(const std::string& path, asfhfs& atomo) {
  fichier f;
  f.aprilecture(path);
  atomo.serializza(f);
  f.chiudi();
}

// The three spherical matrices and the two linear ones (x, y) are written first
// and put in place together, so that a failure leaves the old set (or none)
// rather than a mixed one. Every file is made before any is written: a file that
// cannot be made is found first.
void writeDipoles(Sparsa3A& DipoliPlus, Sparsa3A& DipoliMinus, Sparsa3A& DipoliZ) {
  ResultSet files;
  WholeFile& plus = files.add("dipoliPlus.dat", "matrix file");
  WholeFile& minus = files.add("dipoliMinus.dat", "matrix file");
  WholeFile& z = files.add("dipoliZ.dat", "matrix file");
  WholeFile& x = files.add("dipoliX.dat", "matrix file");
  WholeFile& y = files.add("dipoliY.dat", "matrix file");
  DipoliPlus.scrivi(plus);
  DipoliMinus.scrivi(minus);
  DipoliZ.scrivi(z);
  Sparsa3A X, Y;
  linearPolarisations(DipoliPlus, DipoliMinus, X, Y);
  X.scrivi(x);
  Y.scrivi(y);
  files.commit();
}

}  // namespace

void run(const CommandLine& line, std::ostream& out) {
  asfhfs atomoA;
  asfhfs atomoB;
  readConfiguration(line.fileatomoA, atomoA);
  out << " fine lettura atomoA \n";
  readConfiguration(line.fileatomoB, atomoB);
  out << " fine lettura atomoB \n";
  out << "Ora mi sparo la routine forze  \n";

  Sparsa3A DipoliPlus;
  Sparsa3A DipoliMinus;
  Sparsa3A DipoliZ;
  out << " chiamo dipolo \n";
  try {
    dipolo(atomoA, atomoB, DipoliPlus, DipoliMinus, DipoliZ, out);
  } catch (const IncompatibleConfigurations& e) {
    out << e.what();
    throw InputError("\"" + line.fileatomoA + "\" and \"" + line.fileatomoB + "\" cannot be paired: " + e.reason);
  }
  out << " la routine e' passata\n";
  writeDipoles(DipoliPlus, DipoliMinus, DipoliZ);
}

}  // namespace marlin
