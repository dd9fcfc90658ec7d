/*
 * Supplies pelican's fixed texts and turns argv into a CommandLine. readCommandLine first secures
 * item 7, because nh sets where the later items lie, then checks the total count before touching
 * any of them. From there it reads from left to right and checks numbers as it goes, so the first
 * bad item is the one reported. The two grids are tested together once all their bounds and point
 * counts are known.
 */
#include "pelican/command_line.h"

#include <algorithm>
#include <cmath>

#include "io/command_line_items.h"
#include "spectral/energiagriglia.h"

namespace pelican {

const char* utilizzo =
    "  D+ Dz D-        D+ Dz D-      NumeroIngredienti ..... mat1base   peso1 .... matnbase   peson     \n"
    "                               mat1exci  .... matnexci     \n"
    "                               mat1base2  .... matnbase2     \n"
    "  dene temp   ei1 ei2      npi    e1 e2 np  fileallargamentiexc    fileallargamentibase2     maxit tol\n";

ProgramTexts programTexts() {
  ProgramTexts t;
  t.name = "pelican";
  t.greeting = "Hello, World!\n";
  t.helpWhen = HelpRequest::kBareRun;
  t.help = std::string(utilizzo) + "\n";
  t.usage =
      "usage: pelican Da+ Daz Da-  Db+ Dbz Db-  nh  hb_1 w_1 ... hb_nh w_nh  hx_1 ... hx_nh  hf_1 ... hf_nh\n"
      "               dene temp  ei1 ei2 npi  e1 e2 np  table_intermediate table_final  nit tol\n"
      "\n"
      "Resonant inelastic scattering (fluorescence) maps.\n"
      "  Da+ Daz Da-    absorption dipoles (rows intermediate states, columns ground states)\n"
      "  Db+ Dbz Db-    emission dipoles (rows intermediate states, columns final states)\n"
      "  nh             number of Hamiltonian ingredients\n"
      "  hb_i w_i       ground-state ingredient and its weight; hx_i intermediate, hf_i final\n"
      "  dene temp      ground-state window and k_B T (Hartree)\n"
      "  ei1 ei2 npi    incoming energies (Hartree, above the ground state) and their number\n"
      "  e1 e2 np       emitted minus incoming energy (Hartree) and its number of points\n"
      "  table_*        broadening tables of the intermediate and the final states\n"
      "  nit tol        iteration limit and tolerance of the intermediate-state solve\n"
      "Writes fluorescence_<a>_<b>_<incoming energy> per incoming energy: a = 0 (D+) or 2 (D-)\n"
      "absorbed, b = 0 (in the xy plane) or 1 (Dz) emitted; lines 'offset intensity'.\n"
      "Progress with an estimate of the time left goes to standard error on long runs.\n";
  t.refusedOut = std::string(utilizzo) + "\n";
  t.tooLarge = "the matrices or the energy grids of this run";
  return t;
}

CommandLine readCommandLine(int argc, const char* const* argv) {
  const int given = argc - 1;  // items after the program name
  // argc counts the program name, so argv[7] exists only from argc = 8 on.
  if (argc < 8) throw CommandLineError("too few items: " + std::to_string(given) + " given, item 7 (nh) is needed to know how many");
  CommandLine r;
  r.nh = wholeNumberItem(argv, 7, "nh");
  requireItem(r.nh >= 0, argv, 7, "nh", ">= 0");
  // Held as a long so that 4 * N + 20 is formed in a wider type than int where long has 64 bits; a
  // huge nh then fails the count check instead of overflowing.
  const long N = r.nh;
  const long requiredArgc = 4 * N + 20;
  if (argc < requiredArgc)
    throw CommandLineError("too few items: " + std::to_string(given) + " given, 4*nh+19 = " +
                           std::to_string(requiredArgc - 1) + " needed for nh = " + std::to_string(N));

  for (int i = 0; i < 3; ++i) r.absorptionDipoles[i] = argv[1 + i];
  for (int i = 0; i < 3; ++i) r.emissionDipoles[i] = argv[4 + i];
  // Ground files and weights alternate, while the other two lists are contiguous. For nh = 2 the
  // ground files are items 8 and 10, the weights 9 and 11, the intermediate files 12 and 13, the
  // final files 14 and 15.
  for (int i = 0; i < N; ++i) {
    r.groundIngredients.push_back(argv[8 + 2 * i]);
    r.weights.push_back(finiteNumberItem(argv, 9 + 2 * i, "weight " + std::to_string(i)));
    r.intermediateIngredients.push_back(argv[8 + 2 * N + i]);
    r.finalIngredients.push_back(argv[8 + 3 * N + i]);
  }
  // The cast loses nothing: argc is an int and is at least 4 * N + 20 here. For nh = 2, b is 8, so
  // dene is item 16 and tol, at b + 19, is item 27, the last one needed.
  const int b = static_cast<int>(4 * N);  // items from DENE on are b + 8, b + 9, ...
  r.DENE = nonNegativeItem(argv, b + 8, "dene");
  r.temp = nonNegativeItem(argv, b + 9, "temp");
  r.ei1 = finiteNumberItem(argv, b + 10, "ei1");
  r.ei2 = finiteNumberItem(argv, b + 11, "ei2");
  r.npi = wholeNumberItem(argv, b + 12, "npi");
  requireItem(r.npi >= 1, argv, b + 12, "npi", ">= 1");
  r.e1 = finiteNumberItem(argv, b + 13, "e1");
  r.e2 = finiteNumberItem(argv, b + 14, "e2");
  r.np = wholeNumberItem(argv, b + 15, "np");
  requireItem(r.np >= 1, argv, b + 15, "np", ">= 1");
  // The emitted energies are the incoming ones plus the offsets.
  const double largest = std::max(std::fabs(r.ei1), std::fabs(r.ei2)) + std::max(std::fabs(r.e1), std::fabs(r.e2));
  // Finite bounds alone do not suffice: ei2 = 1e308 and e2 = 1e308 are both finite doubles, but
  // their sum in largest overflows to infinity.
  if (!gridIsFinite(r.npi, r.ei1, r.ei2) || !gridIsFinite(r.np, r.e1, r.e2) || !std::isfinite(largest))
    throw CommandLineError(itemRangeName(b + 10, b + 15, "ei1, ei2, npi, e1, e2, np") +
                           ": the grids' energies overflow a double");
  r.intermediateBroadeningFile = argv[b + 16];
  r.finalBroadeningFile = argv[b + 17];
  r.nit = wholeNumberItem(argv, b + 18, "maxit");
  requireItem(r.nit >= 1, argv, b + 18, "maxit", ">= 1");
  r.tole = finiteNumberItem(argv, b + 19, "tol");
  // A tolerance of 1 or more is met by the zero vector: every spectrum would be 0.
  requireItem(r.tole > 0 && r.tole < 1, argv, b + 19, "tol", "> 0 and < 1");
  return r;
}

}  // namespace pelican
