/*
 * Turns osprey's argument list into a CommandLine and supplies the texts for the program runner.
 * The ingredient count is read first, since it fixes both the permitted item counts and the
 * position of everything after the ground files. Only when the total matches are the other items
 * read by computed index.
 */
#include "osprey/command_line.h"

#include "io/command_line_items.h"
#include "spectral/energiagriglia.h"
#include "spectral/units.h"

namespace osprey {

const char* utilizzo =
    "  D+ Dz D-   NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnbase       dene temp e1 e2 np  fileallargamenti \n";

ProgramTexts programTexts() {
  ProgramTexts t;
  t.name = "osprey";
  t.greeting = "Hello, World!\n";
  t.helpWhen = HelpRequest::kBareRun;
  t.help = std::string(utilizzo) + "\n";
  t.usage =
      "usage: osprey D+ Dz D- nh  hb_1 w_1 ... hb_nh w_nh  hx_1 ... hx_nh  dene temp e1 e2 np  table  [x x result]\n"
      "\n"
      "Thermally averaged X-ray absorption for three dipole polarisations.\n"
      "  D+ Dz D-     dipole matrices (Matrix Market), rows excited states, columns ground states;\n"
      "               any three polarisations, e.g. dipoliX.dat dipoliY.dat dipoliZ.dat\n"
      "  nh           number of Hamiltonian ingredients\n"
      "  hb_i w_i     ground-state ingredient file and its weight\n"
      "  hx_i         excited-state ingredient file (same weight w_i)\n"
      "  dene         energy window of the ground states kept (Hartree)\n"
      "  temp         k_B T (Hartree; 0 = lowest level only)\n"
      "  e1 e2 np     transition-energy grid (Hartree) and its number of points\n"
      "  table        broadening table: energy, Lorentzian half width (Hartree)\n"
      "  x x result   optional: two ignored items and the result file (default 'risultato')\n"
      "The result has one line per energy: energy (eV, Hartree x 27.2) and three intensities.\n"
      "Progress with an estimate of the time left goes to standard error on long runs.\n";
  // A refused command line gets the short utilizzo text, as the bare run does, and not the longer
  // usage.
  t.refusedOut = std::string(" ERROR \n") + utilizzo;
  t.tooLarge = "the matrices or the energy grids of this run";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  // Item 4 can be read only when argc is at least 5.
  if (argc < 5)
    throw CommandLineError("too few items: " + std::to_string(argc - 1) + " given, the ingredient count is item 4");
  CommandLine r;
  r.nh = wholeNumberItem(argv, 4, "number of ingredients");
  requireItem(r.nh >= 0, argv, 4, "number of ingredients", ">= 0");
  // For nh = 2 this is 17, so a short command has 16 items after the program name and a long one
  // 19.
  const long shortFormArgc = 3L * r.nh + 11;
  if (argc != shortFormArgc && argc != shortFormArgc + 3)
    throw CommandLineError("wrong number of items: " + std::to_string(argc - 1) + " given, " +
                           std::to_string(shortFormArgc - 1) + " or " + std::to_string(shortFormArgc + 2) +
                           " expected for " + std::to_string(r.nh) + " ingredients");
  // From here on argc is known to fit nh, so the indices computed below stay inside argv.
  for (int i = 0; i < 3; ++i) r.dipoles[i] = argv[i + 1];
  // With nh = 2 the ground files are items 5 and 7, their weights 6 and 8, and the excited files 9
  // and 10.
  for (int i = 0; i < r.nh; ++i) {
    r.groundFiles.push_back(argv[5 + 2 * i]);
    r.weights.push_back(finiteNumberItem(argv, 6 + 2 * i, "weight"));
    r.excitedFiles.push_back(argv[5 + 2 * r.nh + i]);
  }
  // For nh = 2 this is 11, which puts np at 15 and the table at 16.
  const int b = 3 * r.nh + 5;  // the item of DENE
  r.DENE = nonNegativeItem(argv, b, "dene");
  r.temp = nonNegativeItem(argv, b + 1, "temp");
  r.e1 = finiteNumberItem(argv, b + 2, "e1");
  r.e2 = finiteNumberItem(argv, b + 3, "e2");
  r.np = wholeNumberItem(argv, b + 4, "np");
  requireItem(r.np >= 1, argv, b + 4, "np", ">= 1");
  // Finite e1 and e2 are not enough: 1e308 Hartree is a valid double, but overflows once converted
  // to eV for the result file.
  if (!gridIsFinite(r.np, r.e1, r.e2, kFileUnitInEV))
    throw CommandLineError(itemRangeName(b + 2, b + 4, "e1, e2, np") + ": the grid's energies in eV overflow a double");
  r.broadeningFile = argv[b + 5];
  // The two ignored items are b + 6 and b + 7, so the long form's last item is b + 8.
  r.resultFile = argc == shortFormArgc ? "risultato" : argv[b + 8];
  return r;
}

}  // namespace osprey
