// The command line of pelican: positional items read and checked before any
// work, and the program's fixed texts (usage, greeting, what runs out of memory).
//
// Items (N = nh, item 0 is the program name):
//   1-3 absorption dipoles D+ Dz D-, 4-6 emission dipoles D+ Dz D-, 7 nh,
//   8+2i ground ingredient i, 9+2i its weight, 8+2N+i intermediate ingredient i,
//   8+3N+i final-state ingredient i, then DENE temp ei1 ei2 npi e1 e2 np,
//   the two broadening tables, nit, tole: 4N+20 items in all.
#pragma once

#include <string>
#include <vector>

#include "driver/program_runner.h"

namespace pelican {

// The usage text, printed for the bare command and for a bad command line.
extern const char* utilizzo;

// The texts the program runner prints for pelican.
ProgramTexts programTexts();

struct CommandLine {
  std::string absorptionDipoles[3];  // absorption D+, Dz, D-
  std::string emissionDipoles[3];    // emission D+, Dz, D-
  int nh = 0;                        // ingredients per Hamiltonian
  std::vector<double> weights;       // their weights, shared by the three Hamiltonians
  std::vector<std::string> groundIngredients, intermediateIngredients, finalIngredients;
  double DENE = 0, temp = 0;         // ground window and temperature, Hartree
  double ei1 = 0, ei2 = 0;           // incoming energies, Hartree
  int npi = 0;                       // incoming energies in the grid
  double e1 = 0, e2 = 0;             // offsets of the emitted energies, Hartree
  int np = 0;                        // offsets in the grid
  std::string intermediateBroadeningFile, finalBroadeningFile;
  int nit = 0;                       // most steps of a solve
  double tole = 0;                   // tolerance of a solve's residual
};

// Reads all items of argv[1..argc-1]. Requires argc >= 1. Checks the item count,
// whole numbers for nh, npi, np, nit and finite numbers for the rest, with
// nh >= 0, npi >= 1, np >= 1, nit >= 1, 0 < tole < 1, temp >= 0, DENE >= 0, and
// grids whose incoming, offset and emitted energies are finite doubles. Items
// beyond 4N+19 are ignored. Returns the items; throws CommandLineError
// (io/command_line_items.h) naming the first faulty item. Cost O(argc).
CommandLine readCommandLine(int argc, const char* const* argv);

}  // namespace pelican
