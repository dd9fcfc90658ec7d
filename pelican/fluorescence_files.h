// One result file of pelican: the spectrum of one polarisation pair at one incoming
// energy, named "fluorescence_<idipa>_<idipb>_<ene as %e>" in the current directory,
// np lines "%e %e\n" of (emitted energy - ene, intensity), energies in Hartree.
//
// The whole text is formed first and the file appears whole or not at all
// (io/whole_file.h). Cost O(np).
#pragma once

#include <string>

#include "pelican/command_line.h"

namespace pelican {

// The polarisation pairs of the files of one incoming energy, in the order they
// are written: (absorption D+ = 0 or D- = 2, emission (D- + D+)/sqrt2 = 0 or Dz = 1).
inline constexpr int kFluorescencePairs[4][2] = {{0, 0}, {0, 1}, {2, 0}, {2, 1}};

// The file name of pair (idipa, idipb) at incoming energy ene. O(1), throws nothing.
std::string fluorescenceFileName(int idipa, int idipb, double ene);

// Writes the file of pair (idipa, idipb) at ene: line m holds the offset
// enemis - ene, with enemis = energiagriglia(m, np, e1, e2) + ene, and Res[m]
// (np values). Returns nothing; throws InputError naming the file when it cannot
// be created or written, or naming the file and the offset when an intensity is
// not finite (no file is written then). Cost O(np) time and memory.
void writeFluorescence(int idipa, int idipb, double ene, double e1, double e2, int np, const double* Res);

// Checks, before any computing, that every file the run will write can be made:
// no two incoming energies print alike in the names (one would overwrite the
// other's files), the current folder accepts new files, and no file of the run is
// a folder or a file its owner cannot write. Requires a command line as
// readCommandLine returns it. Returns nothing and writes nothing that stays.
// Throws InputError naming the first name that fails (for two energies alike,
// both energies and the grid's items). Cost: one status query per file name (4 per
// energy); one temporary file made and removed in the current folder, and one more
// for each name that is a link or a special file.
void checkOutputs(const CommandLine& line);

}  // namespace pelican
