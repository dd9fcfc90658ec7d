// The command line of pelican: positional items read and checked before any work.
//
// Items (N = nh, item 0 is the program name):
//   1-3 absorption dipoles D+ Dz D-, 4-6 emission dipoles D+ Dz D-, 7 nh,
//   8+2i ground ingredient i, 9+2i its weight, 8+2N+i intermediate ingredient i,
//   8+3N+i final-state ingredient i, then DENE temp ei1 ei2 npi e1 e2 np,
//   the two broadening tables, nit, tole: 4N+20 items in all.
#pragma once

#include <string>
#include <vector>

#include "io/input_error.h"

// The usage text, printed for the bare command and for a bad command line.
extern const char* utilizzo;

// A command line that cannot be used: the message names the item and what is wrong.
struct CommandLineError : InputError {
  explicit CommandLineError(const std::string& what) : InputError(what) {}
};

struct CommandLine {
  std::string absorptionDipoles[3];  // absorption D+, Dz, D-
  std::string emissionDipoles[3];  // emission D+, Dz, D-
  int nh = 0;
  std::vector<double> weights;
  std::vector<std::string> groundIngredients, intermediateIngredients, finalIngredients;
  double DENE = 0, temp = 0;
  double ei1 = 0, ei2 = 0;
  int npi = 0;
  double e1 = 0, e2 = 0;
  int np = 0;
  std::string intermediateBroadeningFile, finalBroadeningFile;
  int nit = 0;
  double tole = 0;
};

// Reads all items of argv[1..argc-1] (argc >= 2). Throws CommandLineError for too few
// items, a "%d" item that is not a whole number, a "%le" item that is not a finite
// number, nh < 0, npi < 1, np < 1, nit < 1, tole <= 0, temp < 0 or DENE < 0, or
// grids whose incoming, offset or emitted energies overflow a double. Items
// beyond 4N+19 are ignored. Cost O(argc).
CommandLine readCommandLine(int argc, const char* const* argv);
