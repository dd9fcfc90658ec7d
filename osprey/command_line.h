// The command line of osprey: its items, their checks, and the program's fixed
// texts (usage, greeting, what runs out of memory).
//
// Items (numbered from 1): D+ Dz D- nh, then nh pairs (ground file, weight), nh
// excited files, DENE temp e1 e2 np, the broadening table, and in the long form
// two ignored items and the result file name. Short form: 3nh+11 items counting
// the program name; long form: 3nh+14.
#pragma once

#include <string>
#include <vector>

#include "driver/program_runner.h"

namespace osprey {

// The usage text printed for a bare run and for a bad command line.
extern const char* utilizzo;

// The texts the program runner prints for osprey.
ProgramTexts programTexts();

struct CommandLine {
  std::string dipoles[3];                // D+, Dz, D- files
  int nh = 0;                            // ingredients per Hamiltonian
  std::vector<std::string> groundFiles;  // ground ingredient files
  std::vector<double> weights;           // ingredient weights, shared by both Hamiltonians
  std::vector<std::string> excitedFiles; // excited ingredient files
  double DENE = 0.0;                     // energy window of the ground solve, Hartree
  double temp = 0.0;                     // temperature as an energy, Hartree
  double e1 = 0.0;                       // first grid energy, Hartree
  double e2 = 0.0;                       // last grid energy, Hartree
  int np = 0;                            // grid points
  std::string broadeningFile;            // broadening table
  std::string resultFile;                // result file, "risultato" in the short form
};

// Reads and checks every item of argv[1 .. argc-1] before any file is touched.
// Requires argc >= 1. Checks the item count, whole numbers for nh and np
// (nh >= 0, np >= 1), finite numbers for the weights, DENE, temp, e1, e2
// (DENE >= 0, temp >= 0), and a grid whose energies in eV are finite doubles.
// Returns the items; throws CommandLineError (io/command_line_items.h) naming the
// first faulty item. Cost O(argc).
CommandLine readCommandLine(int argc, const char* const* argv);

}  // namespace osprey
