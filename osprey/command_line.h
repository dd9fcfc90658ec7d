// The command line of osprey: its items, their checks and the usage text.
//
// Items (numbered from 1): D+ Dz D- nh, then nh pairs (ground file, weight), nh
// excited files, DENE temp e1 e2 np, the broadening table, and in the long form
// two ignored items and the result file name. Short form: 3nh+11 items counting
// the program name; long form: 3nh+14.
#pragma once

#include <string>
#include <vector>

#include "io/input_error.h"

// The usage text printed for a bare run and for a bad command line.
extern const char* utilizzo;

// A command line that cannot be run: wrong item count or a bad number item.
// The message names the item and what is wrong with it.
struct CommandLineError : InputError {
  explicit CommandLineError(const std::string& what) : InputError(what) {}
};

struct CommandLine {
  std::string dipoles[3];              // D+, Dz, D- files
  int nh = 0;                         // ingredients per Hamiltonian
  std::vector<std::string> groundFiles;      // ground ingredient files
  std::vector<double> weights;           // ingredient weights, shared by both Hamiltonians
  std::vector<std::string> excitedFiles;  // excited ingredient files
  double DENE = 0.0;                  // energy window of the ground solve, Hartree
  double temp = 0.0;                  // temperature as an energy, Hartree
  double e1 = 0.0;                    // first grid energy, Hartree
  double e2 = 0.0;                    // last grid energy, Hartree
  int np = 0;                         // grid points
  std::string broadeningFile;       // broadening table
  std::string resultFile;              // result file
};

// Reads and checks every item of argv[1 .. argc-1] (argc > 1) before any file is
// touched: the item count, whole integers for nh and np (nh >= 0, np >= 1), finite
// numbers for the weights, DENE, temp, e1, e2 (DENE >= 0, temp >= 0), and a grid
// whose energies in eV are finite doubles. Throws CommandLineError on the first fault.
// O(argc).
CommandLine readCommandLine(int argc, const char* const* argv);
